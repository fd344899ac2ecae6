/*
 * Drives the print and filing dialog as a user would and checks which controls it offers, what it
 * stores in the ini file and which output routine it starts. Prueba prepares a temporary program
 * folder, scripted answers for the message boxes and a recorder in place of the real output
 * routines; abrir then loads and shows the dialog. The tests fill in fields, choose an option and
 * press a button, and afterwards read the messages, the ini values and the recorded calls.
 * Scripted answers and stored settings have to be in place before the step that uses them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <set>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/PosicionVentana.h"
#include "filing/ui/Imprimir.h"
#include "officialforms/Impreso.h"
#include "officialforms/support/VentanaPrueba.h"

namespace
{

// salida is a copy taken at the moment of the call, so a test can still look at the folder, the
// tag or the certificate after the dialog has closed.
struct Llamada {
    QString rutina;
    QStringList argumentos;
    SalidaImpreso salida;
};

// Las rutinas que arranca el diálogo, anotadas en lugar de hechas.
class RutinasAnotadas : public RutinasSalida
{
public:
    // Keeps a reference to the caller's vector, so the vector must outlive the time these routines
    // stay installed.
    explicit RutinasAnotadas(std::vector<Llamada> &l) : m_l(l) {}
    void GenerarFichero(SalidaImpreso &s, const QString &modelo, const QString &moneda, const QString &copia,
                        int opcion, int boton) override
    {
        // The arguments are flattened into texts in the order of the signature, numbers included.
        // The expected lists in the tests rely on that order: model, currency, copy, option and
        // button, with the period type before the button in the periodic variant.
        anotar(s, QStringLiteral("GenerarFichero"),
               {modelo, moneda, copia, QString::number(opcion), QString::number(boton)});
    }
    void GenerarFicheroPeriodo(SalidaImpreso &s, const QString &modelo, const QString &moneda, const QString &copia,
                               int opcion, const QString &tipo, int boton) override
    {
        anotar(s, QStringLiteral("GenerarFicheroPeriodo"),
               {modelo, moneda, copia, QString::number(opcion), tipo, QString::number(boton)});
    }
    void GenerarTelematica_05x(SalidaImpreso &s, const QString &modelo) override
    {
        anotar(s, QStringLiteral("GenerarTelematica_05x"), {modelo});
    }
    void OpBorrador(SalidaImpreso &s) override { anotar(s, QStringLiteral("OpBorrador"), {}); }
    void OpBorradorPantalla(SalidaImpreso &s) override { anotar(s, QStringLiteral("OpBorradorPantalla"), {}); }
    void OpTexto(SalidaImpreso &s, const QString &papel) override { anotar(s, QStringLiteral("OpTexto"), {papel}); }
    // Answers with a fixed certificate and records nothing, so choosing one does not change the
    // number of calls that the tests count.
    QString ElegirCertificado(SalidaImpreso &) override { return QStringLiteral("ANA PEREZ - 12345678Z"); }

private:
    void anotar(SalidaImpreso &s, const QString &r, const QStringList &a) { m_l.push_back({r, a, s}); }
    std::vector<Llamada> &m_l;
};

// Holds everything one dialog needs. The members are destroyed in reverse order, so the window
// goes before the scripted answers and the temporary folder it may use.
class Prueba
{
public:
    CarpetaTemporal t;
    GuionInstalado guion;
    std::vector<Llamada> llamadas;
    std::unique_ptr<Imprimir> w;

    // Estado() is shared by the whole program, so when a test builds a second Prueba,
    // PathAplicacion points to the folder of the newer one. With anotar false a null pointer is
    // installed instead of the recorder, which lets a test see what the dialog does when it has no
    // routine to start.
    explicit Prueba(bool anotar = true)
    {
        Estado().PathAplicacion = t.ruta(QStringLiteral("prog/"));
        QDir().mkpath(Estado().carpetaAno());
        if (anotar)
            m_anteriores = instalarRutinasSalida(std::make_unique<RutinasAnotadas>(llamadas));
        else
            m_anteriores = instalarRutinasSalida(nullptr);
    }
    // Puts the former routines back before the members are destroyed, while the vector that the
    // recorder refers to still exists. Two fixtures in one test unwind in reverse order, so the
    // first one to be built restores the original routines last.
    ~Prueba() { instalarRutinasSalida(std::move(m_anteriores)); }

    // The tag and the parameters are set before cargar, and the window is shown last. The loop
    // then lets events run for up to 50 waits of 5 ms, because activation arrives through the
    // event loop and decides the initial option. It stops early if the dialog has closed itself,
    // and running out of waits is not reported as a failure.
    Imprimir &abrir(const QString &parametros, const QString &tag = QStringLiteral("EB1234"))
    {
        w = std::make_unique<Imprimir>();
        w->setTag(tag);
        w->setParametros(parametros);
        w->cargar();
        w->show();
        for (int i = 0; i < 50 && !w->activada() && w->isVisible(); ++i)
            QTest::qWait(5);
        return *w;
    }
    void ini(const char *clave, const QString &valor)
    {
        GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QLatin1String(clave), valor);
    }
    QString ini(const char *clave)
    {
        return LeerIni(Estado().FicheroIni, QStringLiteral("General"), QLatin1String(clave));
    }
    template <class T> T *c(const QString &n) { return w->findChild<T *>(n); }
    QRadioButton *op(int i) { return c<QRadioButton>(QStringLiteral("Op%1").arg(i)); }
    QLineEdit *cmp(int i) { return c<QLineEdit>(QStringLiteral("Cmp%1").arg(i)); }
    QPushButton *boton(int i) { return c<QPushButton>(QStringLiteral("CmOp%1").arg(i)); }
    // isVisibleTo asks whether the control would show if the dialog were shown, so the answer does
    // not depend on the dialog being on screen.
    bool visto(QWidget *x) { return x->isVisibleTo(w.get()); }
    // Una carpeta de salida que existe.
    QString salida()
    {
        const QString d = t.ruta(QStringLiteral("Salida Mixta/"));
        QDir().mkpath(d);
        return d;
    }

private:
    // Owns the routines that were installed before this fixture, until the destructor hands them
    // back.
    std::unique_ptr<RutinasSalida> m_anteriores;
};

} // namespace

TEST(Imprimir, Modelo200AbreConLaPresentacionTelematicaElegida)
{
    Prueba p;
    // The parameters are read by position. As the recorded calls further down show, the first is
    // handed on as the period type, the second is the model, the third the currency and the fourth
    // ends up in salida.hoja, 31 here.
    Imprimir &w = p.abrir(QStringLiteral("A,200,E,31"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tipo de Impresión"));
    EXPECT_TRUE(p.op(4)->isChecked());
    EXPECT_EQ(p.op(4)->text(), QStringLiteral("Presentación &Telemática"));
    EXPECT_EQ(w.opcion(), 4);
    EXPECT_TRUE(p.visto(p.c<QCheckBox>(QStringLiteral("ChDomiciliaPago"))));
    EXPECT_TRUE(p.visto(p.boton(3)));
    EXPECT_EQ(p.boton(3)->text(), QStringLiteral("&Presentación Directa"));
    EXPECT_TRUE(p.boton(2)->isEnabled());
    // The proposed name comes from the tag and the model: EB1234 loses its first letter and takes
    // the model as extension, which gives B1234.200.
    EXPECT_EQ(p.cmp(0)->text(), QStringLiteral("B1234.200"));
    EXPECT_EQ(p.c<QLabel>(QStringLiteral("LbCod"))->text(), QStringLiteral("Código B1234 "));
    EXPECT_EQ(p.c<QLabel>(QStringLiteral("LbModelo"))->text(), QStringLiteral("Modelo 200"));
    EXPECT_TRUE(
        p.c<QLabel>(QStringLiteral("LbPrinter"))->text().startsWith(QStringLiteral("La impresora activa es: ")));
    EXPECT_EQ(p.c<QWidget>(QStringLiteral("ImBrw0"))->toolTip(), QStringLiteral(" Buscar directorio "));
    EXPECT_EQ(p.c<QWidget>(QStringLiteral("ImPrn"))->toolTip(), QStringLiteral(" Ctrl+P  Ver impresoras instaladas "));
    EXPECT_EQ(p.cmp(2)->maxLength(), 9);
    EXPECT_EQ(p.cmp(3)->maxLength(), 60);
}

TEST(Imprimir, LaDisposicionDeCadaModelo)
{
    // Every row describes the dialog just after activation, before any click. The labels and
    // positions are listed only where a model changes them, so a null label or a zero position
    // skips that check and does not demand a default.
    const struct {
        const char *modelo;
        std::set<int> opciones; // las visibles
        int elegida;            // -1: ninguna
        bool domicilia, directa, copia, copiaActiva, pantalla, pantallaActiva, enviar, enviarActivo, ficheroActivo;
        const char *rotulos[5]; // nullptr: el de siempre
        int arriba[5];          // 0: el de diseño
        const char *lbModelo;
    } casos[] = {
        // clang-format off
        //       opciones   elegida dom    directa copia  c.act. pant.  p.act. enviar e.act. fichero
        {"200", {2, 3, 4}, 4,  true,  true,  false, true,  false, true,  true,  true,  true,
         {nullptr, nullptr, "Imprimir borrador", "Validar declaración", nullptr}, {0, 0, 2500, 2000, 1100}, "Modelo 200"},
        {"202", {2, 3, 4}, 4,  true,  true,  false, true,  false, true,  true,  true,  true,
         {nullptr, nullptr, "Validar declaración", "Imprimir borrador", nullptr}, {0, 0, 2000, 2500, 1250}, "Modelo 202"},
        {"123", {3, 4},    4,  true,  false, false, true,  false, true,  true,  true,  true,
         {nullptr, nullptr, nullptr, "&Borrador", nullptr}, {0, 0, 0, 2000, 1250}, "Modelo 123"},
        {"210", {0, 3, 4}, -1, false, false, false, true,  false, true,  true,  false, true, {}, {1500, 0, 0, 0, 0}, "Modelo 210"},
        {"193", {0, 3, 4}, -1, false, false, true,  false, true,  false, true,  false, true,
         {"PDF (No válido para su presentación)", nullptr, nullptr, nullptr, nullptr}, {}, "Modelo 193"},
        {"050", {0, 4},    -1, false, false, false, true,  true,  true,  false, false, true,  {}, {}, ""},
        {"051", {0, 4},    -1, false, false, false, true,  true,  true,  false, false, true,  {}, {}, ""},
        {"052", {0},       -1, false, false, false, true,  true,  true,  false, false, false, {}, {}, "Modelo 052"},
        {"053", {0},       -1, false, false, false, true,  true,  true,  false, false, false, {}, {}, "Modelo 053"},
        {"054", {0},       -1, false, false, false, true,  true,  true,  false, false, false, {}, {}, "Modelo 054"},
        {"347", {0, 3, 4}, 0,  false, false, true,  true,  true,  true,  true,  false, true,  {}, {}, "Modelo 347"},
        // clang-format on
    };
    // A new fixture for every model keeps the controls and settings of one row from reaching the
    // next.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.modelo);
        Prueba p;
        Imprimir &w = p.abrir(QStringLiteral("A,%1,E,1").arg(QLatin1String(c.modelo)));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(p.visto(p.op(i)), c.opciones.count(i) == 1) << "Op" << i;
            // With elegida at -1 no index matches, so all five options must be unchecked.
            EXPECT_EQ(p.op(i)->isChecked(), i == c.elegida) << "Op" << i;
            if (c.rotulos[i]) {
                EXPECT_EQ(p.op(i)->text(), QString::fromUtf8(c.rotulos[i]));
            }
            if (c.arriba[i]) {
                // The table gives positions in twips while the widgets work in pixels, so the
                // expected value goes through TwipsAPixeles.
                EXPECT_EQ(p.op(i)->y(), TwipsAPixeles(c.arriba[i])) << "Op" << i;
            }
        }
        // With nothing checked the dialog still reports option 0, which is why -1 is raised to 0
        // here. Accepting model 210 untouched therefore sends "0" as the option.
        EXPECT_EQ(w.opcion(), std::max(0, c.elegida));
        auto *domicilia = p.c<QCheckBox>(QStringLiteral("ChDomiciliaPago"));
        EXPECT_EQ(p.visto(domicilia), c.domicilia);
        if (c.domicilia) {
            EXPECT_EQ(domicilia->x(), p.op(4)->x());
        }
        EXPECT_EQ(p.visto(p.boton(3)), c.directa);
        auto *copia = p.c<QCheckBox>(QStringLiteral("ChCopia"));
        auto *pantalla = p.c<QCheckBox>(QStringLiteral("ChPantalla"));
        EXPECT_EQ(p.visto(copia), c.copia);
        EXPECT_EQ(copia->isEnabled(), c.copiaActiva);
        EXPECT_EQ(p.visto(pantalla), c.pantalla);
        EXPECT_EQ(pantalla->isEnabled(), c.pantallaActiva);
        if (QLatin1String(c.modelo).startsWith(QLatin1String("05"))) {
            EXPECT_EQ(pantalla->pos(), copia->pos()); // en el sitio de la copia
        }
        EXPECT_EQ(p.visto(p.boton(2)), c.enviar);
        EXPECT_EQ(p.boton(2)->isEnabled(), c.enviarActivo);
        // The file name, the folder and the browse button go together. They are off for 052, 053
        // and 054, the models in the table that do not offer option 4.
        EXPECT_EQ(p.cmp(0)->isEnabled(), c.ficheroActivo);
        EXPECT_EQ(p.cmp(1)->isEnabled(), c.ficheroActivo);
        EXPECT_EQ(p.visto(p.c<QWidget>(QStringLiteral("ImBrw0"))), c.ficheroActivo);
        EXPECT_EQ(p.c<QLabel>(QStringLiteral("LbModelo"))->text(), QString::fromUtf8(c.lbModelo));
        // El presentador sólo con la opción telemática.
        EXPECT_EQ(p.cmp(2)->isEnabled(), c.elegida == 4);
        EXPECT_EQ(p.visto(p.c<QWidget>(QStringLiteral("ImSel0"))), c.elegida == 4);
    }
}

TEST(Imprimir, LaReglaDeLasOpciones)
{
    Prueba p;
    Imprimir &w = p.abrir(QStringLiteral("A,347,E,1"));
    // The click goes near the left edge at mid height, where the indicator is. The centre of a
    // radio button wider than its text can lie outside the part that answers to the mouse.
    QTest::mouseClick(p.op(4), Qt::LeftButton, {}, QPoint(5, p.op(4)->height() / 2));
    EXPECT_EQ(w.opcion(), 4);
    EXPECT_FALSE(p.visto(p.c<QCheckBox>(QStringLiteral("ChCopia"))));
    for (QWidget *x :
         {static_cast<QWidget *>(p.boton(2)), static_cast<QWidget *>(p.boton(3)), static_cast<QWidget *>(p.cmp(2)),
          static_cast<QWidget *>(p.cmp(3)), static_cast<QWidget *>(p.cmp(4))})
        EXPECT_TRUE(x->isEnabled());
    EXPECT_TRUE(p.visto(p.c<QWidget>(QStringLiteral("ImSel0"))));
    // Going back to option 0 must undo what option 4 did: the copy box returns, and the
    // certificate field and its selector are withdrawn.
    w.Op_Click(0);
    EXPECT_TRUE(p.visto(p.c<QCheckBox>(QStringLiteral("ChCopia"))));
    EXPECT_FALSE(p.cmp(4)->isEnabled());
    EXPECT_FALSE(p.visto(p.c<QWidget>(QStringLiteral("ImSel0"))));

    // En las cuentas anuales "Enviar AEAT" no se habilita nunca.
    Prueba q;
    q.abrir(QStringLiteral("A,050,E,1")).Op_Click(4);
    EXPECT_FALSE(q.boton(2)->isEnabled());
    EXPECT_TRUE(q.cmp(2)->isEnabled());
}

TEST(Imprimir, AceptarGuardaElPresentadorEnMayusculasYLaCarpetaConSusMayusculas)
{
    Prueba p;
    Imprimir &w = p.abrir(QStringLiteral("A,200,E,31"));
    // The folder does not exist and has no final slash. The dialog must offer to create it and
    // then store it with the slash added, keeping its capitals, while the filer's details are
    // turned into upper case.
    const QString carpeta = p.t.ruta(QStringLiteral("Nueva Carpeta/Declaraciones"));
    p.cmp(1)->setText(carpeta);
    p.cmp(2)->setText(QStringLiteral("b12345678"));
    p.cmp(3)->setText(QString::fromUtf8("pérez garcía, ana"));
    p.cmp(4)->setText(QStringLiteral("ana - 1z"));
    p.c<QCheckBox>(QStringLiteral("ChDomiciliaPago"))->setChecked(true);
    // The answer is queued before the button is pressed, because the question appears and is
    // answered inside CmOp_Click.
    p.guion->responder(Respuesta::Si); // crear la carpeta
    w.CmOp_Click(1);

    ASSERT_EQ(p.guion->mensajes().size(), 1u);
    EXPECT_EQ(p.guion->mensajes()[0].texto, QStringLiteral("El Directorio no existe. ¿Desea crearlo ahora?"));
    EXPECT_EQ(p.guion->mensajes()[0].botones, Botones::SiNo);
    EXPECT_TRUE(QDir(carpeta).exists());
    EXPECT_EQ(p.ini("PathInternet"), carpeta + QLatin1Char('/'));
    EXPECT_EQ(p.ini("PresentarDeclaCerNIF"), QStringLiteral("B12345678"));
    EXPECT_EQ(p.ini("PresentarDeclaCerNOM"), QString::fromUtf8("PÉREZ GARCÍA, ANA"));
    EXPECT_EQ(p.ini("PresentarDeclaCerTODO"), QStringLiteral("ANA - 1Z"));
    EXPECT_FALSE(w.isVisible());

    ASSERT_EQ(p.llamadas.size(), 1u);
    const Llamada &l = p.llamadas[0];
    EXPECT_EQ(l.rutina, QStringLiteral("GenerarFichero"));
    // The single space is the copy argument that goes with option 4; the button number closes the
    // list.
    EXPECT_EQ(l.argumentos, (QStringList{"200", "E", " ", "4", "1"}));
    EXPECT_EQ(l.salida.rutaSalida(), carpeta + QStringLiteral("/B1234.200"));
    EXPECT_EQ(l.salida.Tag, QStringLiteral("EB1234"));
    EXPECT_EQ(l.salida.hoja, 31);
    EXPECT_TRUE(l.salida.domiciliaPago);
    EXPECT_TRUE(l.salida.presentacionDirecta.isEmpty());

    // Al abrirlo de nuevo lee lo guardado.
    Prueba q;
    // The settings have to be written before abrir, since the fields are filled while the dialog
    // loads.
    q.ini("PathInternet", carpeta + QLatin1Char('/'));
    q.ini("PresentarDeclaCerNIF", QStringLiteral("B12345678"));
    q.abrir(QStringLiteral("A,200,E,31"));
    EXPECT_EQ(q.cmp(1)->text(), carpeta + QLatin1Char('/'));
    EXPECT_EQ(q.cmp(2)->text(), QStringLiteral("B12345678"));
}

TEST(Imprimir, CancelarNoTocaLaConfiguracion)
{
    Prueba p;
    // Two settings start with a value and the name starts without one, so the test notices both an
    // overwritten value and a newly written one.
    p.ini("PathInternet", QStringLiteral("/antes/"));
    p.ini("PresentarDeclaCerNIF", QStringLiteral("A1"));
    Imprimir &w = p.abrir(QStringLiteral("A,200,E,1"));
    p.cmp(1)->setText(p.salida());
    p.cmp(2)->setText(QStringLiteral("otro"));
    p.cmp(3)->setText(QStringLiteral("nombre"));
    // Escape is sent to a text field and not to the dialog, which shows that it cancels even while
    // the user is typing.
    QTest::keyClick(p.cmp(2), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(p.ini("PathInternet"), QStringLiteral("/antes/"));
    EXPECT_EQ(p.ini("PresentarDeclaCerNIF"), QStringLiteral("A1"));
    EXPECT_TRUE(p.ini("PresentarDeclaCerNOM").isEmpty());
    EXPECT_TRUE(p.llamadas.empty());
    EXPECT_TRUE(p.guion->mensajes().empty());
}

TEST(Imprimir, ComprobacionesAlAceptar)
{
    // A null mensaje stands for the long text about "/" and "..", which two of the cases share.
    // foco is the index of the field that the user must correct.
    const struct {
        const char *caso;
        const char *fichero;
        bool carpeta;
        const char *mensaje;
        int foco;
    } casos[] = {
        {"sin fichero", "  ", true, "El nombre del fichero debe estar informado.", 0},
        {"fichero con carpeta", "../B1234.200", true, nullptr, 0},
        {"fichero con barra", "sub/B1234.200", true, nullptr, 0},
        {"sin carpeta", "B1234.200", false, "El directorio debe estar informado.", 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Prueba p;
        Imprimir &w = p.abrir(QStringLiteral("A,200,E,1"));
        p.cmp(0)->setText(QString::fromLatin1(c.fichero));
        p.cmp(1)->setText(c.carpeta ? p.salida() : QString());
        p.cmp(2)->setText(QStringLiteral("nuevo"));
        w.CmOp_Click(1);
        // Exactly one message is expected, so the checks must stop at the first one that fails.
        ASSERT_EQ(p.guion->mensajes().size(), 1u);
        const QString m = p.guion->mensajes()[0].texto;
        const QString esperado =
            c.mensaje ? QString::fromUtf8(c.mensaje)
                      : QStringLiteral("El nombre del fichero no puede llevar \"/\" ni \"..\": escriba sólo el "
                                       "nombre; el fichero se graba en el directorio indicado.");
        EXPECT_EQ(m, esperado);
        EXPECT_EQ(p.guion->mensajes()[0].titulo, QStringLiteral("Información"));
        EXPECT_TRUE(w.isVisible());
        // On a platform that never activates the window no widget has the focus, so a null focus
        // widget is accepted as well.
        EXPECT_TRUE(p.cmp(c.foco)->hasFocus() || QApplication::focusWidget() == nullptr);
        EXPECT_TRUE(p.llamadas.empty());
        EXPECT_TRUE(p.ini("PresentarDeclaCerNIF").isEmpty()); // nada se ha guardado
    }

    // Sin crear la carpeta no se sigue; en el 052 fichero y carpeta en blanco pasan.
    Prueba p;
    Imprimir &w = p.abrir(QStringLiteral("A,200,E,1"));
    p.cmp(1)->setText(p.t.ruta(QStringLiteral("no existe")));
    // Answering No leaves things as they were: the dialog stays open and the folder is not
    // created.
    p.guion->responder(Respuesta::No);
    w.CmOp_Click(1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(QDir(p.t.ruta(QStringLiteral("no existe"))).exists());
    Prueba q;
    Imprimir &w2 = q.abrir(QStringLiteral("A,052,E,1"));
    q.cmp(0)->clear();
    w2.CmOp_Click(1);
    ASSERT_EQ(q.llamadas.size(), 1u);
    EXPECT_EQ(q.llamadas[0].rutina, QStringLiteral("OpBorrador"));
}

TEST(Imprimir, PresentacionDirecta)
{
    Prueba p;
    Imprimir &w = p.abrir(QStringLiteral("A,202,E,1"));
    p.cmp(1)->setText(p.salida());
    p.cmp(2)->setText(QStringLiteral("b1"));
    p.cmp(3)->setText(QStringLiteral("ana"));
    // No certificate has been chosen yet. The check for it comes after the filer's details are
    // stored, unlike the file and folder checks, which leave the ini file untouched.
    w.CmOp_Click(3);
    ASSERT_EQ(p.guion->mensajes().size(), 1u);
    EXPECT_EQ(p.guion->mensajes()[0].texto,
              QStringLiteral("Para realizar la presentación directa debe elegir un certificado."));
    EXPECT_EQ(p.guion->mensajes()[0].titulo, QStringLiteral("Presentación directa"));
    EXPECT_EQ(p.ini("PresentarDeclaCerNIF"), QStringLiteral("B1")); // ya guardado
    EXPECT_TRUE(p.llamadas.empty());

    // The chosen certificate fills three fields: the whole text goes to Cmp4, the part before " -
    // " to Cmp3 as the name, and the part after it to Cmp2 as the tax number.
    QTest::mouseClick(p.c<QWidget>(QStringLiteral("ImSel0")), Qt::LeftButton);
    EXPECT_EQ(p.cmp(4)->text(), QStringLiteral("ANA PEREZ - 12345678Z"));
    EXPECT_EQ(p.cmp(2)->text(), QStringLiteral("12345678Z"));
    EXPECT_EQ(p.cmp(3)->text(), QStringLiteral("ANA PEREZ"));
    w.CmOp_Click(3);
    ASSERT_EQ(p.llamadas.size(), 1u);
    EXPECT_EQ(p.llamadas[0].rutina, QStringLiteral("GenerarFicheroPeriodo"));
    // Button 3 reaches the routine as button 2. What sets direct filing apart is
    // presentacionDirecta, which is "1" here and stays empty after a plain accept.
    EXPECT_EQ(p.llamadas[0].argumentos, (QStringList{"202", "E", " ", "4", "A", "2"}));
    EXPECT_EQ(p.llamadas[0].salida.presentacionDirecta, QStringLiteral("1"));
    EXPECT_EQ(p.llamadas[0].salida.certificado, QStringLiteral("ANA PEREZ - 12345678Z"));
}

TEST(Imprimir, CadaOpcionArrancaSuRutina)
{
    // Models 202 and 210 use the periodic routine, which also receives the period type from the
    // first parameter, while 200, 193 and 347 use GenerarFichero. The same option number can mean
    // different things: option 3 prints the draft in 202, whereas in 200 it validates the return
    // and goes to GenerarFichero.
    const struct {
        const char *parametros;
        int opcion; // -1: la que deja la activación
        const char *casilla;
        int boton;
        const char *rutina;
        QStringList argumentos;
    } casos[] = {
        {"3,202,E,1", 4, nullptr, 1, "GenerarFicheroPeriodo", {"202", "E", " ", "4", "3", "1"}},
        {"3,202,E,1", 2, nullptr, 1, "GenerarFicheroPeriodo", {"202", "E", "", "2", "3", "1"}},
        {"3,202,E,1", 3, nullptr, 1, "OpBorrador", {}},
        {"A,200,E,1", 3, nullptr, 1, "GenerarFichero", {"200", "E", "", "3", "1"}},
        {"A,200,E,1", 2, nullptr, 1, "GenerarFichero", {"200", "E", "", "2", "1"}},
        {"A,200,E,1", 4, nullptr, 2, "GenerarFichero", {"200", "E", " ", "4", "2"}},
        {"1T,123,E,1", 3, nullptr, 1, "OpBorrador", {}},
        {"A,210,E,1", -1, nullptr, 1, "GenerarFicheroPeriodo", {"210", "E", " ", "0", "A", "1"}},
        {"A,193,E,1", 4, nullptr, 1, "GenerarFichero", {"193", "E", " ", "4", "1"}},
        {"A,050,E,1", -1, "ChPantalla", 1, "OpBorradorPantalla", {}},
        {"A,051,E,1", -1, nullptr, 1, "OpBorrador", {}},
        {"A,347,E,1", -1, "ChCopia", 1, "GenerarFichero", {"347", "E", "A", "0", "1"}},
        {"A,347,E,1", 3, nullptr, 1, "OpBorrador", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.parametros) + " opción " + std::to_string(c.opcion));
        Prueba p;
        Imprimir &w = p.abrir(QString::fromLatin1(c.parametros));
        p.cmp(1)->setText(p.salida());
        // setChecked does not emit clicked, so the handler is called by hand after the button is
        // marked. With -1 both steps are skipped and the option left by the activation is the one
        // tested.
        if (c.opcion >= 0) {
            p.op(c.opcion)->setChecked(true);
            w.Op_Click(c.opcion);
        }
        if (c.casilla)
            p.c<QCheckBox>(QLatin1String(c.casilla))->setChecked(true);
        w.CmOp_Click(c.boton);
        ASSERT_EQ(p.llamadas.size(), 1u);
        EXPECT_EQ(p.llamadas[0].rutina, QLatin1String(c.rutina));
        EXPECT_EQ(p.llamadas[0].argumentos, c.argumentos);
        EXPECT_FALSE(w.isVisible());
    }
}

TEST(Imprimir, DepositoDeCuentasSoloConLosImpresosPublicados)
{
    // Option 4 is hidden for 052 and 054, but setting it from code reaches the same check. Without
    // the published forms the dialog warns and starts nothing.
    for (const char *modelo : {"050", "052", "054"}) {
        SCOPED_TRACE(modelo);
        Prueba p;
        Imprimir &w = p.abrir(QStringLiteral("A,%1,E,1").arg(QLatin1String(modelo)));
        p.cmp(1)->setText(p.salida());
        p.op(4)->setChecked(true);
        w.Op_Click(4);
        w.CmOp_Click(1);
        ASSERT_EQ(p.guion->mensajes().size(), 1u);
        EXPECT_EQ(p.guion->mensajes()[0].texto,
                  QStringLiteral("No se puede acceder a esta opción hasta la publicación de los impresos."));
        EXPECT_TRUE(p.llamadas.empty());
    }
    Prueba p;
    // The file is named after 050 although the model opened next is 053: that one file unlocks the
    // option for 053 too. The year in the path is written out, so it has to match the year folder
    // that Estado() uses.
    p.t.escribir(QStringLiteral("prog/2026/050.xml"), "<x/>");
    Imprimir &w = p.abrir(QStringLiteral("A,053,E,1"));
    p.op(4)->setChecked(true);
    w.Op_Click(4);
    w.CmOp_Click(1);
    ASSERT_EQ(p.llamadas.size(), 1u);
    EXPECT_EQ(p.llamadas[0].rutina, QStringLiteral("GenerarTelematica_05x"));
    EXPECT_EQ(p.llamadas[0].argumentos, QStringList{QStringLiteral("053")});
}

TEST(Imprimir, ElModelo007AceptaPorSiSoloFueraDeLaPantalla)
{
    Prueba p;
    // Nobody types a folder in this test, so it has to be in the settings before the dialog opens.
    p.ini("PathInternet", p.salida());
    // No button is pressed here: the dialog accepts by itself, and the fact that the call returns
    // shows that it also closed.
    AbrirImprimir(QStringLiteral("EB1234"), QStringLiteral("A,007,E,1"), nullptr, {});
    ASSERT_EQ(p.llamadas.size(), 1u);
    EXPECT_EQ(p.llamadas[0].rutina, QStringLiteral("OpBorrador"));
    EXPECT_EQ(p.llamadas[0].salida.fichero, QStringLiteral("B1234.007"));
    EXPECT_TRUE(p.guion->mensajes().empty());

    // Sin carpeta de salida sus comprobaciones avisan y se cierra igual.
    Prueba q;
    AbrirImprimir(QStringLiteral("EB1234"), QStringLiteral("A,007,E,1"), nullptr, {});
    ASSERT_EQ(q.guion->mensajes().size(), 1u);
    EXPECT_EQ(q.guion->mensajes()[0].texto, QStringLiteral("El directorio debe estar informado."));
    EXPECT_TRUE(q.llamadas.empty());
}

TEST(Imprimir, SinSuRutinaLaOpcionAvisaQueNoEstaDisponible)
{
    // El fichero de un modelo anual que no es el 200 ni el 193.
    Prueba p(false);
    // Model 347 opens with option 0 already chosen, so accepting goes straight to the missing
    // routine. The dialog closes after the notice and does not stay open for another choice.
    Imprimir &w = p.abrir(QStringLiteral("A,347,E,1"));
    p.cmp(1)->setText(p.salida());
    w.CmOp_Click(1);
    ASSERT_EQ(p.guion->mensajes().size(), 1u);
    EXPECT_EQ(p.guion->mensajes()[0].texto, QStringLiteral("Esta opción todavía no está disponible en esta edición."));
    EXPECT_FALSE(w.isVisible());
}

TEST(Imprimir, ElBotonDeCarpetaConservaLasMayusculas)
{
    Prueba p;
    Imprimir &w = p.abrir(QStringLiteral("A,200,E,1"));
    // The scripted path has no final slash and the field must show it with one. The path is queued
    // before the click, because the folder dialog is answered inside it.
    p.guion->responderRuta(p.t.ruta(QStringLiteral("Mis Declaraciones")));
    QTest::mouseClick(p.c<QWidget>(QStringLiteral("ImBrw0")), Qt::LeftButton);
    EXPECT_EQ(p.cmp(1)->text(), p.t.ruta(QStringLiteral("Mis Declaraciones/")));
    ASSERT_FALSE(p.guion->registros().empty());
    EXPECT_EQ(p.guion->registros().back().titulo,
              QStringLiteral("Seleccionar la Partición donde se desea copiar el archivo"));
    // The shared return value of the dialogs must be left empty, so that a later dialog does not
    // pick up this path.
    EXPECT_TRUE(Estado().RetornoDialogo.isEmpty());
    (void)w;
}

TEST(Imprimir, SeAbreDesdeLaVentanaDelImpreso)
{
    VentanaPrueba v;
    AsignaColorAPL(1);
    v.campo(1, 1, "N");
    v.campo(31, 1, "A");
    v.imagen(1, QStringLiteral("A"));
    v.respuestaCodigo = QStringLiteral("E,A,B1234");
    v.fuente.contribuyentes[QStringLiteral("B1234")] = {};
    std::vector<Llamada> llamadas;
    auto anteriores = instalarRutinasSalida(std::make_unique<RutinasAnotadas>(llamadas));
    ServiciosImpresosPan s;
    // The callback below captures this pointer by reference. It is still null when the callback is
    // created and gets its value after v.abrir returns, before OpImprimir runs the callback.
    ImpresosPan *ventana = nullptr;
    QImage captura;
    s.abrirImprimir = [&](const QString &tag, const QString &parametros) {
        // Mientras está abierto, se mira como lo ve el usuario y se cancela.
        QTimer::singleShot(50, [&] {
            // This runs inside the modal loop of AbrirImprimir, which is why the timer is started
            // before that call. A failed assertion here leaves just the lambda, not the test.
            auto *d = qobject_cast<Imprimir *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            captura = d->grab().toImage();
            // The picture is written to disk only when VELMORA_CAPTURAS names a folder; otherwise
            // it stays in memory and is merely checked for not being null.
            if (!qEnvironmentVariableIsEmpty("VELMORA_CAPTURAS"))
                captura.save(qEnvironmentVariable("VELMORA_CAPTURAS") + QStringLiteral("/Imprimir.png"));
            // CmOp1 is the accept button, the one the other tests press with CmOp_Click(1), so
            // exactly one recorded call is expected once the window returns.
            d->findChild<QPushButton *>(QStringLiteral("CmOp1"))->click();
        });
        AbrirImprimir(tag, parametros, ventana->impreso(), {}, ventana);
    };
    ImpresosPan &w = v.abrir(QStringLiteral("A200"), s);
    ventana = &w;
    w.impreso()->campo(31, 1)->ValorAlfa = QStringLiteral("Ana");
    // Without a stored folder the accept would stop at the folder check and no call would be
    // recorded.
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QStringLiteral("PathInternet"), v.carpeta.ruta());
    w.OpImprimir();
    EXPECT_FALSE(captura.isNull());
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(llamadas[0].salida.Tag, QStringLiteral("EB1234"));
    EXPECT_EQ(llamadas[0].salida.Parametros, QStringLiteral("A,200,E,1"));
    // The routine must receive the very form that the window shows, not another with the same
    // data, so the pointers are compared.
    EXPECT_EQ(llamadas[0].salida.impreso, w.impreso());
    // The recorder refers to the local vector llamadas, so it has to be replaced before the test
    // ends.
    instalarRutinasSalida(std::move(anteriores));
}
