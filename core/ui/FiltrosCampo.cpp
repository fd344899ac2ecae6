/*
 * Adds key and focus behaviour to input boxes without subclassing them. The Instalar functions
 * only set options on the single FiltroCampo that each box owns, and its event filter reads them
 * when a key or the focus arrives. A key goes through navigation, then the calculator, then the
 * character filter, and stops at the first step that consumes it. CalculadoraCampo exchanges its
 * value with the calculator through the shared RetornoDialogo.
 */
#include "core/ui/FiltrosCampo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QTimer>

#include "core/AyudaYManuales.h"
#include "core/ControlCampos.h"
#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RutinasGenerales.h"
#include "core/base/FormatoEs.h"
#include "core/ui/Calculadora.h"

namespace
{

// Empty until InstalarAbrirAyuda fills it; being a function-local static, it is built on first
// use.
std::function<void()> &abrirAyuda()
{
    static std::function<void()> f;
    return f;
}

// A box holds one of these at a time, so the last character filter installed replaces the previous
// one.
enum class FiltroTecla { Ninguno, Control, SoloDigitos, Importe, Decimal };

class FiltroCampo final : public QObject
{
public:
    // As a child of the box, the filter is destroyed with it.
    explicit FiltroCampo(QWidget *caja) : QObject(caja), m_caja(caja) { caja->installEventFilter(this); }

    // Returns the box's filter, creating it on the first request. Sharing one object fixes the
    // order of the steps; separate Qt filters would run in reverse order of installation. The
    // class has no Q_OBJECT, hence the dynamic_cast over the children.
    static FiltroCampo *de(QWidget *caja)
    {
        for (QObject *h : caja->children())
            if (auto *f = dynamic_cast<FiltroCampo *>(h))
                return f;
        return new FiltroCampo(caja);
    }

    FiltroTecla tecla = FiltroTecla::Ninguno;
    QString formato;
    bool navegacion = false;
    bool seleccionar = false;
    bool saltar = false;
    QString ventana;
    int indice = -1;
    bool calculadora = false;
    bool negativos = true;

protected:
    // Returning true consumes the event. The focus event is acted on here but still reaches the
    // box, which needs it to show its cursor.
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (obj != m_caja)
            return false;
        if (e->type() == QEvent::KeyPress)
            return teclaPulsada(static_cast<QKeyEvent *>(e));
        if (e->type() == QEvent::FocusIn)
            focoRecibido();
        return false;
    }

private:
    bool teclaPulsada(QKeyEvent *e)
    {
        if (navegacion) {
            int k = e->key();
            const auto m = e->modifiers();
            switch (TeclasNavegacion(k, m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier)) {
            case Navegacion::Siguiente:
                MoverFoco(true, m_caja);
                return true;
            case Navegacion::Anterior:
                MoverFoco(false, m_caja);
                return true;
            case Navegacion::Ayuda:
                // Sin otra ayuda instalada, la del programa.
                if (abrirAyuda())
                    abrirAyuda()();
                else
                    AbrirAyuda();
                // F1 is not consumed here: it goes on to the steps below.
                break;
            case Navegacion::Nada:
                break;
            }
        }
        auto *linea = qobject_cast<QLineEdit *>(m_caja);
        // Only a bare F4 counts, so Alt+F4 and the like keep their usual meaning.
        if (calculadora && linea && e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) {
            CalculadoraCampo(linea, negativos);
            return true;
        }
        if (tecla == FiltroTecla::Ninguno || !linea)
            return false;
        const int original = CodigoCaracterTecla(e);
        if (original < 0)
            return false;
        int codigo = original;
        // The filters work on this copy of the text and cursor, and on codigo. The Tag is read on
        // each key press, so a later change to the property takes effect.
        CajaTexto c{linea->text(), linea->cursorPosition(), linea->property(kPropiedadTag).toString()};
        const QString antes = c.texto;
        switch (tecla) {
        case FiltroTecla::Control:
            ControlTecla(c, codigo, formato);
            break;
        case FiltroTecla::SoloDigitos:
            SoloDigitos(codigo);
            break;
        case FiltroTecla::Importe:
            TeclaImporte(c, codigo);
            break;
        case FiltroTecla::Decimal:
            TeclaDecimal(c.texto, codigo);
            break;
        case FiltroTecla::Ninguno:
            break;
        }
        // Written back only if changed, because setText moves the cursor to the end and clears the
        // undo history.
        if (c.texto != antes)
            linea->setText(c.texto);
        if (c.texto != antes || c.cursor != linea->cursorPosition())
            linea->setCursorPosition(c.cursor);
        // With the code untouched, the box handles the key itself, including selection and undo.
        if (codigo == original)
            return false;
        // A code of 0 swallows the key; any other replaces it. If a filter turned '.' (46) into
        // ',' (44), the comma would be inserted here and the original key consumed.
        if (codigo != 0)
            linea->insert(QString(QChar(codigo)));
        return true;
    }

    void focoRecibido()
    {
        // Skipping comes first: a field that passes the focus on does not get its text selected.
        if (saltar && EsCampoQueSeSalta(ventana, indice)) {
            MoverFoco(true, m_caja);
            return;
        }
        if (seleccionar)
            if (auto *linea = qobject_cast<QLineEdit *>(m_caja)) {
                // Tras el clic que dio el foco, que movería el cursor.
                QPointer<QLineEdit> p(linea);
                QTimer::singleShot(0, linea, [p] {
                    if (p)
                        SeleccionarTexto(p);
                });
            }
    }

    QWidget *m_caja;
};

} // namespace

void InstalarControlTecla(QLineEdit *caja, const QString &formato)
{
    auto *f = FiltroCampo::de(caja);
    f->tecla = FiltroTecla::Control;
    f->formato = formato;
}

void InstalarSoloDigitos(QLineEdit *caja)
{
    FiltroCampo::de(caja)->tecla = FiltroTecla::SoloDigitos;
}

void InstalarTeclaImporte(QLineEdit *caja)
{
    FiltroCampo::de(caja)->tecla = FiltroTecla::Importe;
}

void InstalarTeclaDecimal(QLineEdit *caja)
{
    FiltroCampo::de(caja)->tecla = FiltroTecla::Decimal;
}

void InstalarTeclasNavegacion(QWidget *caja)
{
    FiltroCampo::de(caja)->navegacion = true;
}

void InstalarSeleccionarTexto(QLineEdit *caja)
{
    FiltroCampo::de(caja)->seleccionar = true;
}

void InstalarSaltarCampo(QWidget *caja, const QString &ventana, int indice)
{
    auto *f = FiltroCampo::de(caja);
    f->saltar = true;
    f->ventana = ventana;
    f->indice = indice;
}

void InstalarCalculadoraCampo(QLineEdit *caja, bool negativos)
{
    auto *f = FiltroCampo::de(caja);
    f->calculadora = true;
    f->negativos = negativos;
}

void InstalarAbrirAyuda(std::function<void()> f)
{
    // An empty function brings back the program's own help on F1.
    abrirAyuda() = std::move(f);
}

int CodigoCaracterTecla(const QKeyEvent *e)
{
    // Shortcuts such as Ctrl+C give -1, so the character filters never see them.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return -1;
    switch (e->key()) {
    case Qt::Key_Backspace:
        return kTeclaRetroceso;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kTeclaIntro;
    case Qt::Key_Escape:
        return kTeclaEsc;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return -1;
    default:
        break;
    }
    const QString t = e->text();
    // Keys without text, such as the arrows, give -1, and so do characters that take two UTF-16
    // units.
    if (t.size() != 1)
        return -1;
    return t.at(0).unicode();
}

void SeleccionarTexto(QLineEdit *caja)
{
    const int n = static_cast<int>(caja->text().size());
    // Seleccionado de atrás adelante, para que el cursor quede al principio.
    caja->setSelection(n, -n);
}

void CalculadoraCampo(QLineEdit *caja, bool negativos)
{
    auto &estado = Estado();
    // RetornoDialogo carries the starting value in and the answer out. The text is passed on as
    // typed, once it is known to read as a number.
    estado.RetornoDialogo = LeerNumeroEs(caja->text()) ? caja->text() : QStringLiteral("0");
    const QPalette anterior = caja->palette();
    QPalette verde = anterior;
    verde.setColor(QPalette::Base, QColor(192, 255, 192));
    caja->setPalette(verde);
    {
        Calculadora calc(estado.RetornoDialogo, caja->window());
        calc.exec();
    }
    caja->setPalette(anterior);
    const QString respuesta = estado.RetornoDialogo;
    // Cleared so that the answer does not linger in the shared state; "*" then means the box is
    // left as it was.
    estado.RetornoDialogo.clear();
    if (respuesta == QLatin1String("*"))
        return;
    // An answer that does not read as a number counts as 0 here and is accepted. With negativos
    // false, "-5" shows the message and leaves the box alone.
    if (negativos || LeerNumeroEs(respuesta).value_or(0) >= 0)
        caja->setText(respuesta);
    else
        MsgInformacion(QStringLiteral("Este campo no acepta números negativos."));
}
