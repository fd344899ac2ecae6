/*
 * Drives the calculator at three depths: the bare machine fed key by key, the window fed with
 * simulated keyboard events, and the helper that opens the window modally over a text box. In the
 * machine tests a short string stands for the keys pressed and the resulting display text is
 * compared. A GuionInstalado collects the messages, so the tests can check both the warnings and
 * their absence. The window hands back its answer through the global Estado().RetornoDialogo, so
 * that string has to be empty before a window test and is expected to be empty again after the
 * text box helper.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/MaquinaCalculadora.h"
#include "core/ui/Calculadora.h"
#include "core/ui/FiltrosCampo.h"

namespace {

// Pulsa en la máquina las teclas de la secuencia: dígitos, ".", operadores,
// "%", "C" (borrar), "E" (borrar último) y "V" (importar).
void teclear(MaquinaCalculadora &m, const char *secuencia)
{
    // One character is one key press. Whatever matches no earlier branch goes to operador(), which
    // is how "+", "x", "/" and "=" arrive, so a mistyped letter in a sequence is also sent as an
    // operator and is not reported here.
    for (const char *p = secuencia; *p; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            m.digito(c - '0');
        else if (c == '.')
            m.puntoDecimal();
        else if (c == '%')
            m.porcentaje();
        else if (c == 'C')
            m.borrar();
        else if (c == 'E')
            m.borrarUltimo();
        else if (c == 'V')
            m.importarValor();
        else
            m.operador(QLatin1Char(c));
    }
}

TEST(MaquinaCalculadora, Pantalla)
{
    // Each case holds the initial value, the keys and the expected display. A typed whole number
    // keeps a trailing comma ("12,") while a computed one does not ("10"). "200+5%=" gives 200 x 5
    // / 100 = 10, and importing "1234,56" rounds to "1235,". "0,4" rounds to zero, which is shown
    // as a lone comma.
    const std::tuple<const char *, const char *, const char *> casos[] = {
        {"", "", "0,"},
        {"5", "12.5", "12,5"},
        {"5", "12", "12,"},
        {"", "-5+3=", "-2"},
        {"", "5x-3=", "2"},          // el menos reemplaza a la "x" pendiente
        {"", "200+5%=", "10"},       // el porcentaje reemplaza al operador pendiente
        {"", "200x5%=", "10"},
        {"", "1+2+3=", "6"},
        {"", "7/2=", "3,5"},
        {"", "-.5x2=", "-1"},
        {"", "12E3+4=", "7"},        // CE borra sólo lo último
        {"", "12+3C", "0,"},
        {"", "1.1+2.2=", "3,3"},
        {"1234,56", "V", "1235,"},
        {"-1234,5", "V", "-1235,"},
        {"0,4", "V", ","},
        {"", "V", "0,"},             // calculadora libre: no hay valor que importar
    };
    for (auto [tag, secuencia, pantalla] : casos) {
        // A new script for each case keeps the final check on messages from seeing those of an
        // earlier sequence.
        GuionInstalado g;
        MaquinaCalculadora m(QString::fromUtf8(tag));
        teclear(m, secuencia);
        EXPECT_EQ(m.pantalla(), QString::fromUtf8(pantalla)) << secuencia;
        EXPECT_TRUE(g->mensajes().empty()) << secuencia;
    }
}

TEST(MaquinaCalculadora, AceptarHaceElIgualFinal)
{
    // aceptar() completes the pending operation itself: "2x3" has no "=" and still answers "6".
    // With nothing pending it returns the display as it stands, including the trailing comma or
    // the "0," of an untouched machine.
    const std::pair<const char *, const char *> casos[] = {{"12.5", "12,5"}, {"7", "7,"}, {"2x3", "6"}, {"", "0,"}};
    for (auto [secuencia, respuesta] : casos) {
        MaquinaCalculadora m(QStringLiteral("0"));
        teclear(m, secuencia);
        EXPECT_EQ(m.aceptar(), QString::fromUtf8(respuesta)) << secuencia;
    }
}

TEST(MaquinaCalculadora, DividirPorCeroAvisaYDejaElPrimerOperando)
{
    GuionInstalado g;
    MaquinaCalculadora m;
    teclear(m, "8/0=");
    const auto msg = g->mensajes();
    // The size is asserted, not just expected, because msg[0] is read next and would be out of
    // range with no message.
    ASSERT_EQ(msg.size(), 1u);
    EXPECT_EQ(msg[0].texto, QStringLiteral("No se puede dividir por cero."));
    EXPECT_EQ(msg[0].titulo, QStringLiteral("Calculadora"));
    EXPECT_EQ(msg[0].icono, Icono::Aviso);
    EXPECT_EQ(m.pantalla(), QStringLiteral("8,"));
    // The machine stays usable after the warning: the 8 that was kept is a valid first operand, so
    // 8 + 2 gives 10.
    teclear(m, "+2=");
    EXPECT_EQ(m.pantalla(), QStringLiteral("10"));
}

TEST(VentanaCalculadora, TeclasYRespuesta)
{
    // The answer travels in global state, so it is cleared first; otherwise a value left by
    // another test could satisfy the last check.
    Estado().RetornoDialogo.clear();
    Calculadora c(QStringLiteral("100"));
    c.show();
    QTest::keyClicks(&c, QStringLiteral("12,.5"));   // la coma no hace nada
    EXPECT_EQ(c.pantalla(), QStringLiteral("12,5"));
    // Upper case "X" multiplies and "i" acts as the equals key: 12,5 x 2 = 25. The focus check
    // that follows therefore expects the button of the last key, "i".
    QTest::keyClicks(&c, QStringLiteral("X2i"));
    EXPECT_EQ(c.pantalla(), QStringLiteral("25"));
    EXPECT_EQ(c.focusWidget(), c.boton(QStringLiteral("Operator4"))); // cada tecla da el foco a su botón
    QTest::keyClick(&c, Qt::Key_Insert);
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("25"));
}

TEST(VentanaCalculadora, LibreSinImportarNiAceptarYEscCancela)
{
    Estado().RetornoDialogo.clear();
    // The braces matter: with parentheses, Calculadora c(QString()) would be parsed as a function
    // declaration. A null string opens the free calculator, with nothing to import and no field to
    // answer to.
    Calculadora c{QString()};
    c.show();
    EXPECT_FALSE(c.boton(QStringLiteral("Importar"))->isEnabled());
    EXPECT_FALSE(c.boton(QStringLiteral("CmOp0"))->isEnabled());
    // The keyboard has to respect the disabled buttons: "v" must not import and Insert must not
    // accept, so the display stays at "9," and the window stays open.
    QTest::keyClicks(&c, QStringLiteral("9v"));
    QTest::keyClick(&c, Qt::Key_Insert);
    EXPECT_TRUE(c.isVisible());
    EXPECT_EQ(c.pantalla(), QStringLiteral("9,"));
    QTest::keyClick(&c, Qt::Key_Escape);
    EXPECT_FALSE(c.isVisible());
    // A cancelled dialog answers with an asterisk, which cannot be mistaken for a number.
    EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("*"));
}

// Maneja la calculadora modal que CalculadoraCampo abre: lee su pantalla y
// teclea la secuencia dada.
class ManejarCalculadora {
public:
    ManejarCalculadora(QString teclas, bool aceptar) : m_teclas(std::move(teclas)), m_aceptar(aceptar)
    {
        // CalculadoraCampo blocks until the dialog closes, so the work is queued beforehand and
        // runs inside the dialog's own event loop. This object must be created before that call
        // and must outlive it, because the timer keeps a bare pointer to it.
        QTimer::singleShot(0, [this] { manejar(); });
    }
    QString pantallaInicial;
    QString tag;

private:
    void manejar()
    {
        // The cast gives null both when no modal window is up yet and when it is of another class;
        // in either case the attempt is repeated 10 ms later.
        auto *c = dynamic_cast<Calculadora *>(QApplication::activeModalWidget());
        if (!c) {
            QTimer::singleShot(10, [this] { manejar(); });
            return;
        }
        // Importing brings the opening value to the display, where it can be recorded. The
        // "Cancel" button then clears the entry without closing the dialog; if the 5 stayed, "-8="
        // would give -3 instead of -8.
        c->boton(QStringLiteral("Importar"))->click();
        pantallaInicial = c->pantalla();
        c->boton(QStringLiteral("Cancel"))->click();
        QTest::keyClicks(c, m_teclas);
        // One of these two keys must close the dialog, or CalculadoraCampo would not return to the
        // test.
        QTest::keyClick(c, m_aceptar ? Qt::Key_Insert : Qt::Key_Escape);
    }
    QString m_teclas;
    bool m_aceptar;
};

TEST(CalculadoraCampo, CampoNRechazaUnaRespuestaNegativa)
{
    GuionInstalado g;
    QLineEdit caja(QStringLiteral("5"));
    ManejarCalculadora m(QStringLiteral("-8="), true);
    // With false the field refuses negatives, so the answer -8 is dropped, the box keeps its "5"
    // and a single notice is shown.
    CalculadoraCampo(&caja, false);
    EXPECT_EQ(m.pantallaInicial, QStringLiteral("5,"));
    EXPECT_EQ(caja.text(), QStringLiteral("5"));
    const auto msg = g->mensajes();
    ASSERT_EQ(msg.size(), 1u);
    EXPECT_EQ(msg[0].texto, QStringLiteral("Este campo no acepta números negativos."));
    EXPECT_EQ(msg[0].titulo, QStringLiteral("Información"));
    EXPECT_EQ(msg[0].icono, Icono::Informacion);
}

TEST(CalculadoraCampo, RespuestaALaCajaYCancelarLaDejaIgual)
{
    struct Caso {
        const char *texto;
        const char *teclas;
        bool aceptar;
        bool negativos;
        const char *inicial; // la pantalla tras "V": el valor con que se abrió
        const char *final;
    };
    const Caso casos[] = {
        {"5", "-8=", true, true, "5,", "-8,"},      // "D": acepta negativos
        {"5", "2x4=", true, false, "5,", "8"},
        {"abc", "7", true, false, "", "7,"},        // no es un número: se abre con 0
        {"12", "99", false, false, "12,", "12"},    // cancelada: la caja no cambia
    };
    for (const auto &c : casos) {
        GuionInstalado g;
        QLineEdit caja(QString::fromUtf8(c.texto));
        // Taken before the call so that any colour change made while the calculator is open has to
        // be undone by the time it returns.
        const QColor fondo = caja.palette().color(QPalette::Base);
        ManejarCalculadora m(QString::fromUtf8(c.teclas), c.aceptar);
        CalculadoraCampo(&caja, c.negativos);
        // An empty expected value in the table stands for ",", the way an imported zero is
        // displayed; it is the case of "abc", which is not a number.
        EXPECT_EQ(m.pantallaInicial, c.inicial[0] ? QString::fromUtf8(c.inicial) : QStringLiteral(",")) << c.texto;
        EXPECT_EQ(caja.text(), QString::fromUtf8(c.final)) << c.texto;
        EXPECT_EQ(caja.palette().color(QPalette::Base), fondo);
        EXPECT_TRUE(g->mensajes().empty()) << c.texto;
        // The helper must consume the shared answer, also the asterisk of a cancelled dialog, so
        // that it does not reach whoever reads it next.
        EXPECT_TRUE(Estado().RetornoDialogo.isEmpty());
    }
}

} // namespace
