/*
 * Tests the company and non-resident taxpayer entry windows through their own widgets, over
 * databases created in a temporary folder. The fixture points the global state at that folder,
 * writes tiny reference tables and installs a scripted message box and a fake desktop, so that
 * questions, beeps and opened addresses can be read back. A test usually inserts rows, opens a
 * window, drives it with clicks or keys and then compares the boxes, the stored columns and the
 * recorded messages. Modal dialogs block their caller, so whatever has to act inside one is armed
 * beforehand with a polling timer. State, registered subwindows and the desktop are shared by the
 * whole process, and the order of setup and teardown matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QSet>
#include <algorithm>

#include "common/CarpetaTemporal.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/OpcionesPrincipal.h"
#include "core/VentanasRegistradas.h"
#include "core/support/EscritorioFalso.h"
#include "records/OperacionesContribuyente.h"
#include "records/support/BasePrueba.h"
#include "records/ui/EntradaDatos.h"
#include "records/ui/EntradaDatosNR.h"
#include "records/ui/SelectorReferencia.h"
#include "records/ui/SubventanasContribuyente.h"
#include "records/ui/VentanasRegistros.h"

namespace {

// Bases de datos reales hechas de las plantillas del programa, en una carpeta
// de datos nueva, y una carpeta del año con ficheros de referencia pequeños.
class EntradaDatosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state is global to the process, so it goes back to its defaults before any path is
        // set; otherwise paths or return values left by an earlier test would leak into this one.
        Estado() = EstadoAplicacion{};
        Estado().PathAplicacion = QStringLiteral(VELMORA_PROGRAM_DIR "/");
        Estado().PathDatos = m_dir.ruta("datos/");
        ASSERT_TRUE(CrearPathDatos(m_dir.ruta("datos")));
        // A result of -1 means success here. Creating and opening the databases has to come before
        // PathAplicacion is redirected below, because the templates live in the program's own
        // folder and not in the test's.
        ASSERT_EQ(AbrirBDs(), -1);
        // Las plantillas ya están abiertas: los selectores leen la carpeta de la prueba.
        Estado().PathAplicacion = m_dir.ruta("prog/");
        // SetUp writes no file at this path. A test that needs real help texts points
        // FicheroIniAyudas at the program's KEL26.INI before opening its window.
        Estado().FicheroIniAyudas = m_dir.ruta("KEL26.INI");
        m_dir.escribir("prog/2026/MUNICIPIOS.TAB", "01001 UNO\r\n12345 ALFA\r\n");
        // Builds 52 lines keyed by two digits: i = 1 gives "01;P" and i = 12 gives "12;Beta".
        // Number 12 gets its own name so that choosing municipality 12345, whose first two digits
        // are 12, can be recognised by the "Beta" it brings along.
        QByteArray provincias;
        for (int i = 1; i <= 52; ++i)
            provincias += QByteArray::number(i).rightJustified(2, '0') + ";" + (i == 12 ? "Beta" : "P") + "\r\n";
        m_dir.escribir("prog/2026/PROVINCIAS.TAB", provincias);
        // The code takes the first five characters. The row with 12 and three blanks supplies the
        // general name for that prefix, so choosing 12600 yields both GAMMA and BETA.
        m_dir.escribir("prog/2026/ADMON.TAB", "12   BETA\r\n12600GAMMA\r\n");
        m_dir.escribir("prog/2026/PAISES.TXT", "FR Francia\r\nDE Alemania\r\n");
        m_dir.escribir("prog/2026/TIPOVIA.TAB", "CALLE Calle\r\nPLAZA Plaza\r\n");
        // Ownership passes to instalarEscritorio on the next line. The raw pointer is kept so that
        // tests can inspect what was opened, and it must not be used once TearDown has put the
        // former desktop back.
        m_escritorio = new EscritorioFalso;
        m_anterior = instalarEscritorio(std::unique_ptr<Escritorio>(m_escritorio));
        QuitarSubventanas();
    }
    // The window goes first, while the databases, the registered subwindows and the fake desktop
    // it may use still exist. The databases are closed last for the same reason.
    void TearDown() override
    {
        m_v.reset();
        QuitarSubventanas();
        instalarEscritorio(std::move(m_anterior));
        CerrarBDs();
    }

    // The defaults give a row with Apl4 = 1 and Apl1 = 0, the plain case for these windows. An
    // empty name becomes "Empresa " plus the code, for example "Empresa A1". The Nif is the same
    // in all rows made here, so tests tell them apart by code.
    static void anadir(const QString &codigo, int apl4 = 1, int apl1 = 0, const QString &nombre = QString())
    {
        BDGeneral().execute(
            QStringLiteral("INSERT INTO Contribuyentes (Codigo, Nif, Apellido1, Apl1, Apl4) VALUES (?, ?, ?, ?, ?)"),
            {codigo, QStringLiteral("B12345678"), nombre.isEmpty() ? QStringLiteral("Empresa ") + codigo : nombre,
             apl1, apl4});
    }

    // Opens a window of type V and leaves it owned by m_v. A subwindow of -1 means none is
    // pending, and the value has to be set before show so that it is there when the events of
    // opening run. Two rounds of events let work queued by the first round finish. Answers to
    // questions asked while opening must be scripted before the call.
    template <class V = EntradaDatos>
    V *abrir(int subventana = -1)
    {
        auto v = std::make_unique<V>();
        v->cargar();
        v->setSubventanaPendiente(subventana);
        v->show();
        QApplication::processEvents();
        QApplication::processEvents();
        V *p = v.get();
        // The assignment destroys the window held until now, so a pointer returned by an earlier
        // call is no longer valid. The new window already exists at that moment, which means both
        // are alive for a while.
        m_v = std::move(v);
        return p;
    }

    // Hace `accion` con el diálogo modal que se abra a continuación.
    static void conElDialogo(std::function<void(QWidget *)> accion)
    {
        // A modal dialog runs its own event loop and does not return to the test until it closes,
        // so a timer ticking inside that loop does the work. It must be armed before the action
        // that opens the dialog. If none appears, the timer keeps ticking and will take the next
        // one, even if it was meant for something else.
        auto *t = new QTimer;
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, [t, accion] {
            QWidget *w = QApplication::activeModalWidget();
            // Taxpayer windows are passed over, so the timer waits for a dialog opened on top of
            // them and does not act on the window under test.
            if (w && !dynamic_cast<VentanaContribuyente *>(w)) {
                // Stopping comes before the action because the action may process events or open
                // another dialog; a live timer would then fire again and repeat it. Deletion is
                // deferred since this code runs inside the timer's own signal.
                t->stop();
                t->deleteLater();
                accion(w);
            }
        });
        t->start();
    }
    // Elige en el selector la línea que contiene el texto.
    static void elegirEnSelector(const QString &texto)
    {
        // Call this before the key or click that opens the selector. The search does not stop at
        // the first match, so if several lines contain the text the last one is chosen; the texts
        // used in the tests appear in a single line. The assertion inside leaves just this lambda,
        // not the test.
        conElDialogo([texto](QWidget *w) {
            auto *s = qobject_cast<SelectorReferencia *>(w);
            ASSERT_TRUE(s);
            auto *lista = s->findChild<QListWidget *>(QStringLiteral("List1"));
            for (int i = 0; i < lista->count(); ++i)
                if (lista->item(i)->text().contains(texto))
                    lista->setCurrentRow(i);
            s->Elegir();
        });
    }

    // Reads the stored value instead of what the window shows. A missing row gives "<ninguna>",
    // which keeps it apart from a row whose column is empty or null, since both of those convert
    // to an empty string.
    static QString columna(const QString &codigo, const char *col)
    {
        Recordset rs = BDGeneral().openRecordset(QStringLiteral("SELECT * FROM Contribuyentes WHERE Codigo = ?"),
                                                 RecordsetType::Snapshot, {codigo});
        return rs.recordCount() ? rs.value(QLatin1String(col)).toString() : QStringLiteral("<ninguna>");
    }
    static QString leerUltimo()
    {
        return LeerIni(Estado().FicheroIni, QStringLiteral("General"), kUltimoCodigoKel);
    }
    QString codigo() const { return m_v->LbCodigo()->text(); }
    // El foco a la caja, con la ventana activa (tras un diálogo modal no lo está).
    void enfocar(QWidget *w)
    {
        QApplication::setActiveWindow(m_v.get());
        w->setFocus();
        QApplication::processEvents();
    }
    // Types after whatever the box already holds and then presses the closing key, Intro by
    // default. With an empty text it just presses that key, which is how tests accept content that
    // is already there.
    void teclear(QLineEdit *caja, const QString &texto, int tecla = Qt::Key_Return)
    {
        caja->setFocus();
        QTest::keyClicks(caja, texto);
        QTest::keyClick(caja, static_cast<Qt::Key>(tecla));
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the window
    // and the scripted dialogs even if something is left for the destructors.
    CarpetaTemporal m_dir;
    GuionInstalado m_guion;
    EscritorioFalso *m_escritorio = nullptr;
    std::unique_ptr<Escritorio> m_anterior;
    std::unique_ptr<VentanaContribuyente> m_v;
};

// The answer is queued before opening because the question is asked during the opening itself.
// Answering No leaves the window hidden, but the object is still owned by m_v, so reading it
// afterwards is valid.
TEST_F(EntradaDatosTest, TablaVaciaPreguntaSiCrearYNoCierra)
{
    m_guion->responder(Respuesta::No);
    auto *v = abrir();
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("No existen registros. ¿Crear un registro ahora?"));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Nuevo"));
    QApplication::processEvents();
    EXPECT_FALSE(v->isVisible());
}

// Accepting a code inserts the row at once with its initial values, so the checks read the
// database first and then the boxes. The stored and the shown value can differ: "01-Carácter
// general" is stored, while the box shows it without the "01-" prefix. The initial Nif is a single
// space, not an empty string.
TEST_F(EntradaDatosTest, CodigoNuevoConSusValoresIniciales)
{
    m_guion->responder(Respuesta::Si);
    auto *v = abrir();
    ASSERT_TRUE(v->tecleandoCodigo());
    EXPECT_FALSE(v->Cmp(1)->isEnabled());
    EXPECT_FALSE(v->LbOp(3)->isEnabled());
    // Sólo pasan letras, dígitos, "-" y las letras propias; el código se recorta.
    for (QChar c : QStringLiteral(" Añ-1?*")) {
        // The events are built by hand so that characters such as "ñ" arrive as text without
        // needing a key code. From " Añ-1?*" the space, "?" and "*" are dropped, which leaves
        // "Añ-1".
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(v->Cmp(0), &tecla);
    }
    EXPECT_EQ(v->Cmp(0)->text(), QStringLiteral("Añ-1"));
    teclear(v->Cmp(0), QString());
    EXPECT_FALSE(v->tecleandoCodigo());
    EXPECT_EQ(codigo(), QStringLiteral("Añ-1"));
    EXPECT_EQ(columna(QStringLiteral("Añ-1"), "IvaTrimestre4"), QStringLiteral("C"));
    EXPECT_EQ(columna(QStringLiteral("Añ-1"), "Siglas"), QStringLiteral("CL"));
    EXPECT_EQ(columna(QStringLiteral("Añ-1"), "SociedadCivil"), QStringLiteral("No"));
    EXPECT_EQ(columna(QStringLiteral("Añ-1"), "CuentaCorrienteTributaria"), QStringLiteral("No"));
    EXPECT_EQ(columna(QStringLiteral("Añ-1"), "Moneda"), QStringLiteral("E"));
    EXPECT_EQ(columna(QStringLiteral("Añ-1"), "GravamenSociedades"), QStringLiteral("01-Carácter general"));
    EXPECT_EQ(columna(QStringLiteral("Añ-1"), "Apl4"), QStringLiteral("1"));
    EXPECT_EQ(columna(QStringLiteral("Añ-1"), "Nif"), QStringLiteral(" "));
    EXPECT_EQ(v->Cmp(32)->text(), QStringLiteral("Carácter general"));
    EXPECT_EQ(v->Cmp(6)->text(), QStringLiteral("CL"));
    EXPECT_TRUE(v->ChInterviene(4)->isChecked());
    EXPECT_TRUE(v->Cmp(1)->isEnabled());
    EXPECT_TRUE(v->LbMnt(1)->isEnabled());
    // Sin representantes ni plan contable todavía, sus pestañas quedan deshabilitadas.
    EXPECT_FALSE(v->LbMnt(0)->isEnabled());
    EXPECT_FALSE(v->LbMnt(2)->isEnabled());
    EXPECT_FALSE(v->LbOp(7)->isEnabled());
}

// Follows the three ways out of code entry that create nothing. An empty code beeps without a
// message, a repeated one gives a notice and stays in entry, and Esc goes back to an existing
// record with the window still open.
TEST_F(EntradaDatosTest, CodigoQueYaExisteOVacio)
{
    anadir(QStringLiteral("EMP1"));
    auto *v = abrir();
    m_guion->limpiar();
    // The change is made without pressing save, to show that nuevoCodigo writes the current record
    // before it clears the way for the new one.
    v->Cmp(19)->setText(QStringLiteral("B99999999"));
    v->nuevoCodigo();
    ASSERT_TRUE(v->tecleandoCodigo());
    EXPECT_EQ(columna(QStringLiteral("EMP1"), "Nif"), QStringLiteral("B99999999")) << "se graba antes del nuevo";
    teclear(v->Cmp(0), QString());
    EXPECT_EQ(m_guion->pitidos(), 1);
    // "emp1" collides with the stored "EMP1", so a difference in letter case does not make a code
    // new.
    teclear(v->Cmp(0), QStringLiteral("emp1"));
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("El código ya existe."));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Información"));
    EXPECT_TRUE(v->tecleandoCodigo());
    // Esc deja el código nuevo y vuelve a un registro.
    QTest::keyClick(v->Cmp(0), Qt::Key_Escape);
    EXPECT_FALSE(v->tecleandoCodigo());
    EXPECT_EQ(codigo(), QStringLiteral("EMP1"));
    EXPECT_TRUE(v->isVisible());
}

// Opening at B2 and moving to the next record reaches C3, and that is what closing must write. The
// second half stores a code that has no row: the window then falls back to the first one, A1.
// Opening that second window destroys the first, so v must not be used after it.
TEST_F(EntradaDatosTest, EmpiezaEnElUltimoCodigoYLoGuardaAlCerrar)
{
    for (const char *c : {"A1", "B2", "C3"})
        anadir(QLatin1String(c));
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), kUltimoCodigoKel, QStringLiteral("B2"));
    auto *v = abrir();
    EXPECT_EQ(codigo(), QStringLiteral("B2"));
    v->LbMov_Click(3);
    v->LbOp_Click(0);
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(leerUltimo(), QStringLiteral("C3"));
    // Un código borrado empieza en el primero; la ventana de no residentes comparte la clave.
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), kUltimoCodigoKel, QStringLiteral("BORRADO"));
    abrir<EntradaDatosNR>();
    EXPECT_EQ(codigo(), QStringLiteral("A1"));
}

// Previous and next skip rows whose Apl4 is 0, with one exception: when no suitable row remains in
// that direction they stop at the end of the table, whatever its Apl4. From B1, next jumps over C0
// to D1, and from D1 it lands on E0, the last row. First and last go to the ends without looking
// at Apl4.
TEST_F(EntradaDatosTest, MovimientosPasanPorAltoOtrasAplicaciones)
{
    anadir(QStringLiteral("A0"), 0);
    anadir(QStringLiteral("B1"));
    anadir(QStringLiteral("C0"), 0);
    anadir(QStringLiteral("D1"));
    anadir(QStringLiteral("E0"), 0);
    auto *v = abrir();
    struct Paso {
        int movimiento;
        const char *codigo;
    };
    // Movements are 0 first, 1 previous, 3 next and 4 last; 2 opens the search and is tried apart
    // because it needs a dialog. The second step asks for previous on the first row and must stay
    // on A0.
    const Paso pasos[] = {{0, "A0"}, {1, "A0"}, {3, "B1"}, {3, "D1"}, {3, "E0"}, {1, "D1"},
                          {1, "B1"}, {1, "A0"}, {4, "E0"}};
    for (const Paso &p : pasos) {
        v->LbMov_Click(p.movimiento);
        EXPECT_EQ(codigo(), QLatin1String(p.codigo)) << "movimiento " << p.movimiento;
    }
    // "Buscar" abre el buscador; sin elegir nada se queda donde estaba.
    conElDialogo([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    v->LbMov_Click(2);
    EXPECT_EQ(codigo(), QStringLiteral("E0"));
    // F7 es "Siguiente" también desde una caja.
    v->LbMov_Click(0);
    QTest::keyClick(v->Cmp(1), Qt::Key_F7);
    EXPECT_EQ(codigo(), QStringLiteral("B1"));
}

// Box 1 is stored in Apl1 and box 4 in Apl4. The row starts with 0 and 1, so one click on each
// swaps them, which proves that both ticking and unticking reach the database.
TEST_F(EntradaDatosTest, CasillasDeAplicacionesSeGrabanYUnaCasillaEsUnCambio)
{
    anadir(QStringLiteral("A1"));
    auto *v = abrir();
    EXPECT_FALSE(v->ChInterviene(1)->isChecked());
    v->ChInterviene(1)->click();
    EXPECT_EQ(v->marcaCambios, QStringLiteral("*"));
    v->ChInterviene(4)->click();
    ASSERT_TRUE(v->LbOp_Click(2));
    EXPECT_EQ(columna(QStringLiteral("A1"), "Apl1"), QStringLiteral("1"));
    EXPECT_EQ(columna(QStringLiteral("A1"), "Apl4"), QStringLiteral("0"));
}

// The taxpayer's rows live in many tables, and Liquidaciones keys them with an "E" in front of the
// code. Z9 gets the same set of rows as a control: after the deletion the first code must have
// none left, and Z9 exactly one in each table. The quote in the code would break any statement
// that joined it to the SQL text instead of passing it as a parameter.
TEST_F(EntradaDatosTest, BorradoQuitaTodasLasFilasDelContribuyente)
{
    const QString codigo = QStringLiteral("O'B1"); // un código traído de fuera, con comilla
    // Apl1 is set so that the record counts as used by another application, which is what brings
    // the longer warning checked below. Z9 lacks it and gets the short question.
    anadir(codigo, 1, 1);
    anadir(QStringLiteral("Z9"));
    Database kel = BDEjercicio();
    for (const QString &c : {codigo, QStringLiteral("Z9")}) {
        kel.execute(QStringLiteral("INSERT INTO Liquidaciones (Codigo, Modelo, Tipo, Hoja, IndexCampo) VALUES (?, '200E', 'A', 1, 1)"),
                    {QStringLiteral("E") + c});
        kel.execute(QStringLiteral("INSERT INTO [Plan General Contable] (Codigo, Cuenta) VALUES (?, '100')"), {c});
        for (const QString &t : TablasBorradoContribuyente())
            if (t != QLatin1String("Plan General Contable"))
                kel.execute(QStringLiteral("INSERT INTO [") + t + QStringLiteral("] (Codigo) VALUES (?)"), {c});
    }
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), kUltimoCodigoKel, codigo);
    auto *v = abrir();
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    ASSERT_EQ(this->codigo(), codigo);

    m_guion->responder(Respuesta::No);
    // Answering No and answering Yes both return -1, so the result does not tell whether anything
    // was deleted; a failed deletion gives 0. That is why the stored row is checked after each
    // call.
    EXPECT_EQ(v->RegEliminarM(), -1);
    EXPECT_EQ(columna(codigo, "Codigo"), codigo);
    m_guion->responder(Respuesta::Si);
    EXPECT_EQ(v->RegEliminarM(), -1);
    const auto m = m_guion->mensajes();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].texto, QStringLiteral("Este código se utiliza en otras aplicaciones de Zov.\r"
                                         "Si se elimina el resto de aplicaciones ya no podrá utilizarlo.\r\r"
                                         "¿Eliminar el registro?"));
    EXPECT_EQ(m[1].titulo, QStringLiteral("Eliminar"));
    EXPECT_EQ(m[1].botones, Botones::SiNo);
    EXPECT_EQ(this->codigo(), QStringLiteral("Z9"));
    EXPECT_EQ(columna(codigo, "Codigo"), QStringLiteral("<ninguna>"));
    QStringList tablas = TablasBorradoContribuyente();
    tablas << QStringLiteral("Liquidaciones");
    for (const QString &t : tablas) {
        // Both forms of the key are searched in every table, for example "O'B1" and "EO'B1", so
        // the same query serves Liquidaciones and the tables that use the plain code.
        const QVariantList claves{codigo, QStringLiteral("E") + codigo};
        Recordset rs = kel.openRecordset(QStringLiteral("SELECT Codigo FROM [") + t + QStringLiteral("] WHERE Codigo IN (?, ?)"),
                                         RecordsetType::Snapshot, claves);
        EXPECT_EQ(rs.recordCount(), 0) << t.toStdString();
        Recordset otro = kel.openRecordset(QStringLiteral("SELECT Codigo FROM [") + t + QStringLiteral("] WHERE Codigo IN ('Z9', 'EZ9')"),
                                           RecordsetType::Snapshot);
        EXPECT_EQ(otro.recordCount(), 1) << t.toStdString();
    }

    // El último: el aviso y la ventana se cierra.
    m_guion->limpiar();
    m_guion->responder(Respuesta::Si);
    v->LbOp_Click(1);
    const auto fin = m_guion->mensajes();
    ASSERT_EQ(fin.size(), 2u);
    EXPECT_EQ(fin[0].texto, QStringLiteral("¿Eliminar el registro?"));
    EXPECT_EQ(fin[1].texto, QStringLiteral("Se han eliminado todos los registros."));
    QApplication::processEvents();
    EXPECT_FALSE(v->isVisible());
}

// One choice in a selector fills several boxes: municipality 12345 also brings its name and the
// province, found by the leading 12. The shortcut and the button beside the box must lead to the
// same selector. Each choice is armed before the selector opens, because opening it blocks.
TEST_F(EntradaDatosTest, SelectoresEscribenEnLasCajasDeLaSociedad)
{
    anadir(QStringLiteral("A1"));
    auto *v = abrir();
    elegirEnSelector(QStringLiteral("ALFA"));
    enfocar(v->Cmp(26));
    EXPECT_TRUE(v->ImBrw()->isVisible());
    QTest::keyClick(v->Cmp(26), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(v->Cmp(26)->text(), QStringLiteral("12345"));
    EXPECT_EQ(v->Cmp(13)->text(), QStringLiteral("ALFA"));
    EXPECT_EQ(v->Cmp(14)->text(), QStringLiteral("Beta"));
    // The chosen line travels through this global text. It has to be empty again afterwards, or a
    // later selector closed without choosing could be taken for a choice.
    EXPECT_TRUE(Estado().RetornoTexto.isEmpty());

    elegirEnSelector(QStringLiteral("GAMMA"));
    enfocar(v->Cmp(16));
    v->ImBrw()->alPulsar();
    EXPECT_EQ(v->Cmp(16)->text(), QStringLiteral("12600"));
    EXPECT_EQ(v->Cmp(17)->text(), QStringLiteral("GAMMA"));
    EXPECT_EQ(v->Cmp(18)->text(), QStringLiteral("BETA"));
    EXPECT_EQ(v->marcaCambios, QStringLiteral("*"));
    // Box 1 has no selector, so moving there must hide the button that box 16 was showing.
    enfocar(v->Cmp(1));
    EXPECT_FALSE(v->ImBrw()->isVisible());

    // Esc en el selector de municipios deja las cajas como estaban.
    conElDialogo([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QTest::keyClick(v->Cmp(13), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(v->Cmp(13)->text(), QStringLiteral("ALFA"));
}

// The keys are sent straight to each box, which has its own selector: countries for 45 and 9,
// street types for 11 and municipalities for 22. The municipality fills 25, 22 and 24, and box 23
// must stay empty although it lies between them.
TEST_F(EntradaDatosTest, SelectoresEscribenEnLasCajasDelNoResidente)
{
    anadir(QStringLiteral("A1"));
    auto *v = abrir<EntradaDatosNR>();
    elegirEnSelector(QStringLiteral("Francia"));
    QTest::keyClick(v->Cmp(45), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(v->Cmp(45)->text(), QStringLiteral("FR"));
    EXPECT_EQ(v->Cmp(46)->text(), QStringLiteral("Francia"));
    elegirEnSelector(QStringLiteral("Alemania"));
    QTest::keyClick(v->Cmp(9), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(v->Cmp(9)->text(), QStringLiteral("DE"));
    elegirEnSelector(QStringLiteral("PLAZA"));
    QTest::keyClick(v->Cmp(11), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(v->Cmp(11)->text(), QStringLiteral("PLAZA"));
    elegirEnSelector(QStringLiteral("ALFA"));
    QTest::keyClick(v->Cmp(22), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(v->Cmp(25)->text(), QStringLiteral("12345"));
    EXPECT_EQ(v->Cmp(22)->text(), QStringLiteral("ALFA"));
    EXPECT_EQ(v->Cmp(24)->text(), QStringLiteral("Beta"));
    EXPECT_TRUE(v->Cmp(23)->text().isEmpty());
}

TEST_F(EntradaDatosTest, NoResidenteRepresentanteYCasillasEnMayusculas)
{
    anadir(QStringLiteral("N1"));
    BDEjercicio().execute(
        QStringLiteral("INSERT INTO Representantes (Codigo, Nif, Apellido1, Apellido2, Nombre) VALUES ('N1', '12345678Z', 'Pérez', 'Gil', 'Ana')"));
    auto *v = abrir<EntradaDatosNR>();
    enfocar(v->Cmp(38));
    // The eight digits are completed with their control letter: 12345678 modulo 23 is 14, which
    // corresponds to Z. The completed number is then what matches the stored representative, whose
    // name appears in the label.
    teclear(v->Cmp(38), QStringLiteral("12345678"));
    EXPECT_EQ(v->Cmp(38)->text(), QStringLiteral("12345678Z"));
    EXPECT_EQ(v->LbRepre()->text(), QStringLiteral("Pérez Gil Ana"));
    // Setting the text does not pass through the keyboard path, so the lookup is called directly.
    // A number with no representative must clear the name left by the previous one.
    v->Cmp(38)->setText(QStringLiteral("X1"));
    v->PresentarRepre();
    EXPECT_TRUE(v->LbRepre()->text().isEmpty());

    enfocar(v->Cmp(34));
    QTest::keyClicks(v->Cmp(34), QStringLiteral("s"));
    enfocar(v->Cmp(37));
    QTest::keyClicks(v->Cmp(37), QStringLiteral("t"));
    // Leaving the box is part of the test: the lower-case letters typed above must read and be
    // stored in upper case once the focus has gone elsewhere.
    enfocar(v->Cmp(1));
    EXPECT_EQ(v->Cmp(34)->text(), QStringLiteral("S"));
    v->Cmp(1)->setText(QStringLiteral("X1234567L"));
    ASSERT_TRUE(v->LbOp_Click(2));
    EXPECT_EQ(columna(QStringLiteral("N1"), "EnCondicionDe_P"), QStringLiteral("S"));
    EXPECT_EQ(columna(QStringLiteral("N1"), "EnCondicionDe_T"), QStringLiteral("T"));
}

// Subwindows are replaced by lambdas that note how they were called. The first one asks for tab 2,
// and the owner opens that tab after the first has returned. Without a window registered for it,
// the user gets a notice and the pending value returns to -1, so the chain cannot start again by
// itself.
TEST_F(EntradaDatosTest, PestanasDelNoResidenteAbrenLasSubventanasEnCadena)
{
    anadir(QStringLiteral("N1"));
    QStringList abiertas;
    RegistrarSubventana(kSubIngresoDev, [&](const LlamadaSubventana &l) {
        abiertas << QStringLiteral("101:") + l.parametros + QLatin1Char(':') + l.tag;
        // Su pestaña "210 Tipo Renta": graba, se cierra y deja pendiente la otra.
        l.pedirSubventana(2);
    });
    auto *v = abrir<EntradaDatosNR>();
    EXPECT_TRUE(v->LbMnt(1)->isEnabled());
    EXPECT_FALSE(v->LbMnt(2)->isEnabled());
    // A value left in Tag must not reach the subwindow: the note taken is "101:1:", with nothing
    // after the last colon.
    v->Tag = QStringLiteral("x");
    v->LbMnt(1)->alPulsar();
    EXPECT_EQ(abiertas, QStringList{QStringLiteral("101:1:")});
    // La del 210 aún no está: el aviso y se acaba la cadena.
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("Esta opción no está disponible en estos momentos."));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Zov Información"));
    EXPECT_EQ(v->subventanaPendiente(), -1);

    RegistrarSubventana(kSubTipoRenta210, [&](const LlamadaSubventana &l) {
        abiertas << QStringLiteral("102:") + l.parametros + QLatin1Char(':') + l.dueno->Cmp(0)->text();
    });
    abiertas.clear();
    v->LbMnt(1)->alPulsar();
    EXPECT_EQ(abiertas, (QStringList{QStringLiteral("101:1:"), QStringLiteral("102:2:N1")}));
}

// The company window takes the number 100 itself, while the non-resident one takes the number of
// its tab, so its 1 leads to subwindow 101. The pending value is used up on opening and goes back
// to -1; otherwise the subwindow would open again.
TEST_F(EntradaDatosTest, SubventanaPendienteDeLaLineaDeOrdenes)
{
    anadir(QStringLiteral("A1"));
    QStringList abiertas;
    RegistrarSubventana(kSubRepresentantes, [&](const LlamadaSubventana &l) {
        abiertas << l.parametros + QLatin1Char(':') + l.desde + QLatin1Char(':') + l.dueno->Cmp(0)->text();
    });
    auto *v = abrir(100);
    EXPECT_EQ(abiertas, QStringList{QStringLiteral("100:ED:A1")});
    EXPECT_EQ(v->subventanaPendiente(), -1);
    EXPECT_TRUE(v->LbMnt(0)->isEnabled());
    // En la de no residentes el número es el de su pestaña (101 sin ventana: el aviso).
    m_guion->limpiar();
    abrir<EntradaDatosNR>(1);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("Esta opción no está disponible en estos momentos."));
}

TEST_F(EntradaDatosTest, CorreoYDatosFiscalesPorElEscritorio)
{
    anadir(QStringLiteral("A1"));
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QStringLiteral("SedeAEAT"),
              QStringLiteral("https://sede.example/"));
    auto *v = abrir();
    // The address carries "&" and "?cc=otro" on purpose. They must travel encoded as part of the
    // address, because a bare "?" in a mailto URL starts the header fields and would add a
    // recipient.
    v->Cmp(5)->setText(QStringLiteral("ana&b@x.es?cc=otro"));
    QTest::keyClick(v->Cmp(5), Qt::Key_F4);
    ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
    const QUrl correo = m_escritorio->abiertos[0];
    EXPECT_EQ(correo.scheme(), QStringLiteral("mailto"));
    EXPECT_FALSE(correo.toString(QUrl::FullyEncoded).contains(QStringLiteral("?cc=otro")));
    v->LbMnt(1)->alPulsar();
    ASSERT_EQ(m_escritorio->abiertos.size(), 2u);
    EXPECT_EQ(m_escritorio->abiertos[1].toString(QUrl::FullyEncoded),
              QStringLiteral("https://sede.example/wlpl/OVCT-CXEW/DialogoRepresentacion"
                             "?ref=%2Fwlpl%2FIIIC-DFIS%2FVisuSocDF25Net"));
}

TEST_F(EntradaDatosTest, RegistroEnLaVentanaPrincipal)
{
    // The registry is global, so it is emptied before the check, to be sure the entries come from
    // this call, and again at the end, so that later tests do not find real windows where they
    // expect none.
    quitarVentanasRegistradas();
    RegistrarVentanasRegistros();
    EXPECT_TRUE(ventanaRegistrada(Ventana::EntradaDatos));
    EXPECT_TRUE(ventanaRegistrada(Ventana::EntradaDatosNR));
    for (int n : {0, 100, 101, 102})
        EXPECT_TRUE(FormularioPorCodigo(n)) << n;
    EXPECT_FALSE(FormularioPorCodigo(103));
    quitarVentanasRegistradas();
}

// Un fallo a mitad del borrado (aquí una tabla que falta) lo deshace todo:
// el contribuyente y sus filas siguen, y la ventana se cierra tras el aviso.
TEST_F(EntradaDatosTest, BorradoQueFallaNoPierdeNada)
{
    anadir(QStringLiteral("A1"));
    anadir(QStringLiteral("B1"));
    Database kel = BDEjercicio();
    // The taxpayer row is in the general database and these rows are in the year's one, so undoing
    // the deletion has to cover both. Liquidaciones carries the "E" prefix again: "EA1" for A1.
    kel.execute(QStringLiteral("INSERT INTO Liquidaciones (Codigo, Modelo, Tipo, Hoja, IndexCampo) VALUES ('EA1', '200E', 'A', 1, 1)"));
    kel.execute(QStringLiteral("INSERT INTO Representantes (Codigo, Nif) VALUES ('A1', 'X')"));
    kel.deleteTableDef(QStringLiteral("IngresoDevolucion"));
    auto *v = abrir();
    ASSERT_EQ(codigo(), QStringLiteral("A1"));
    m_guion->responder(Respuesta::Si);
    // Here 0 stands for failure, against the -1 of a deletion that finished or was declined. The
    // second message is the error notice, recognised by the procedure's name in its text.
    EXPECT_EQ(v->RegEliminarM(), 0);
    ASSERT_EQ(m_guion->mensajes().size(), 2u);
    EXPECT_TRUE(m_guion->mensajes()[1].texto.contains(QStringLiteral("RegEliminarM%()")));
    EXPECT_EQ(columna(QStringLiteral("A1"), "Codigo"), QStringLiteral("A1"));
    for (const char *sql : {"SELECT * FROM Liquidaciones WHERE Codigo = 'EA1'", "SELECT * FROM Representantes WHERE Codigo = 'A1'"})
        EXPECT_EQ(kel.openRecordset(QLatin1String(sql), RecordsetType::Snapshot).recordCount(), 1) << sql;
}

// La casilla de cerrar pregunta si hay cambios: Cancelar la deja abierta, No cierra sin grabar.
TEST_F(EntradaDatosTest, CerrarConCambiosPregunta)
{
    anadir(QStringLiteral("A1"));
    auto *v = abrir();
    v->Cmp(4)->setText(QStringLiteral("999"));
    // The mark is what makes closing ask. It is set by hand because setText, unlike typing, does
    // not emit textEdited.
    v->marcaCambios = QStringLiteral("*");
    m_guion->responder(Respuesta::Cancelar);
    v->close();
    EXPECT_TRUE(v->isVisible());
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("¿ Grabar antes de Salir ?"));
    m_guion->responder(Respuesta::No);
    v->close();
    EXPECT_FALSE(v->isVisible());
    EXPECT_NE(columna(QStringLiteral("A1"), "Telefono"), QStringLiteral("999"));
    // The last code is written on closing even when the changes are discarded; that value and the
    // record's data are saved separately.
    EXPECT_EQ(leerUltimo(), QStringLiteral("A1"));
}

// Grabar deja el registro sin cambios aunque al enseñar lo grabado cambie su
// forma ("100" vuelve como "100,00", "15/03/2020" como "15-03-2020"): salir
// después no pregunta.
TEST_F(EntradaDatosTest, TrasGrabarNoPreguntaAunqueLoGrabadoCambieDeForma)
{
    anadir(QStringLiteral("A1"));
    auto *v = abrir();
    // Un campo que se deja antes de grabar y otro que tiene el foco al grabar.
    enfocar(v->Cmp(27));
    // Two paths are covered: box 27 is left with Tab before saving, so it has already run its
    // leaving code, while box 30 is still being edited when the save takes place.
    teclear(v->Cmp(27), QStringLiteral("100"), Qt::Key_Tab);
    enfocar(v->Cmp(30));
    QTest::keyClicks(v->Cmp(30), QStringLiteral("15/03/2020"));
    ASSERT_TRUE(v->LbOp_Click(2));
    QApplication::processEvents();
    EXPECT_EQ(columna(QStringLiteral("A1"), "PersonalFijo"), QStringLiteral("100"));
    // Going in and out of box 27 runs its focus handling on the text now shown. The column holds
    // "100" and the box "100,00"; if that difference in form counted as an edit, the mark would
    // come back and closing would ask.
    enfocar(v->Cmp(4));
    enfocar(v->Cmp(27));
    enfocar(v->Cmp(4));
    EXPECT_EQ(v->Cmp(27)->text(), QStringLiteral("100,00"));
    EXPECT_TRUE(v->marcaCambios.isEmpty());
    v->close();
    EXPECT_FALSE(v->isVisible());
    EXPECT_TRUE(m_guion->mensajes().empty())
        << (m_guion->mensajes().empty() ? std::string() : m_guion->mensajes()[0].texto.toStdString());
}

// Con el esquema azul elegido, las ventanas de la sociedad y del no residente
// toman sus colores, como la ventana principal.
TEST_F(EntradaDatosTest, VentanasConLosColoresDelEsquemaElegido)
{
    anadir(QStringLiteral("A1"));
    AsignaColorAPL(0);
    const EsquemaColor azul = ColoresDeEsquema(0);
    // The same checks run on both windows, 0 for the company and 1 for the non-resident; the
    // number is printed on failure to tell which one it was. Opening the second destroys the
    // first.
    for (int nr = 0; nr < 2; ++nr) {
        VentanaContribuyente *v = nr ? static_cast<VentanaContribuyente *>(abrir<EntradaDatosNR>()) : abrir();
        EXPECT_EQ(v->palette().color(QPalette::Window), azul.ColorFondo2) << nr;
        EXPECT_EQ(v->Cmp(1)->palette().color(QPalette::Base), azul.ColorFondo3) << nr;
        EXPECT_EQ(v->LbOp(2)->palette().color(QPalette::Window), azul.ColorFondo3) << nr;
        EXPECT_EQ(v->LbMnt(0)->palette().color(QPalette::Window), azul.ColorBorde) << nr;
        for (QLabel *l : v->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("NIF"))
                EXPECT_EQ(l->palette().color(QPalette::WindowText), azul.ColorLetra) << nr;
    }
    // The colour scheme outlives the test, so it is set back to number 1 for the ones that follow.
    AsignaColorAPL(1);
}

// Recorre la ventana con Intro desde su primera caja: cada paso lleva a la
// pieza siguiente en orden de lectura (por filas, de izquierda a derecha) y
// cada caja con ayuda en KEL26.INI la enseña en la línea de ayuda.
void RevisarOrdenYAyudas(VentanaMnt *v, const QSet<int> &sinAyuda)
{
    const QString nombre = v->objectName();
    QApplication::setActiveWindow(v);
    QList<QWidget *> piezas;
    // Unused numbers give a null pointer and are skipped. Hidden, disabled and read-only boxes are
    // left out too, as the walk has to start at a box that can take the focus.
    for (int i = 0; i <= 125; ++i)
        if (QLineEdit *c = v->Cmp(i); c && c->isVisible() && c->isEnabled() && !c->isReadOnly())
            piezas << c;
    ASSERT_FALSE(piezas.isEmpty()) << nombre.toStdString();
    auto sitio = [v](QWidget *w) { return QRect(w->mapTo(v, QPoint(0, 0)), w->size()); };
    auto antes = [](const QRect &a, const QRect &b) {
        // b sigue a a: en una fila más abajo, o en la misma fila más a la derecha.
        if (b.center().y() > a.bottom())
            return true;
        // Boxes in one row need not be level. With a spanning heights 10 to 29, a b centred at 20
        // is in the same row and follows if it starts further right; centred at 40 it belongs to a
        // lower row, wherever it starts horizontally.
        return b.center().y() >= a.top() && b.left() > a.left();
    };
    std::sort(piezas.begin(), piezas.end(), [&](QWidget *a, QWidget *b) { return antes(sitio(a), sitio(b)); });
    QWidget *primera = piezas.first();
    primera->setFocus();
    QApplication::processEvents();
    QWidget *actual = QApplication::focusWidget();
    ASSERT_EQ(actual, primera) << nombre.toStdString();
    int visitadas = 0;
    QSet<QWidget *> vistas{actual};
    // The limit of 200 steps and the set of widgets already seen guarantee an end even if Intro
    // goes round in a circle that misses the first box.
    for (int paso = 0; paso < 200; ++paso) {
        if (auto *caja = qobject_cast<QLineEdit *>(actual)) {
            // The number is read from the fourth character of the name on, so "Cmp26" gives 26. It
            // is compared with the boxes that the caller declares to have no help.
            const int indice = caja->objectName().mid(3).toInt();
            if (!sinAyuda.contains(indice))
                EXPECT_FALSE(v->LbAyuda()->text().trimmed().isEmpty())
                    << nombre.toStdString() << ": sin ayuda en " << caja->objectName().toStdString();
        }
        QTest::keyClick(actual, Qt::Key_Return);
        QApplication::processEvents();
        QWidget *siguiente = QApplication::focusWidget();
        // Vuelta al principio: el recorrido ha terminado.
        if (!siguiente || vistas.contains(siguiente) || siguiente->window() != v)
            break;
        vistas.insert(siguiente);
        EXPECT_TRUE(antes(sitio(actual), sitio(siguiente)))
            << nombre.toStdString() << ": de " << actual->objectName().toStdString() << " a "
            << siguiente->objectName().toStdString();
        actual = siguiente;
        ++visitadas;
    }
    // Without this check, a window where Intro stops working at once would pass, since the order
    // is tested just on the steps that were taken.
    EXPECT_GT(visitadas, 5) << nombre.toStdString();
    if (const QString capturas = qEnvironmentVariable("VELMORA_CAPTURAS"); !capturas.isEmpty())
        v->grab().save(capturas + QLatin1Char('/') + nombre + QStringLiteral(".png"));
}

// Intro recorre cada ventana de entrada en orden de lectura y la línea de
// ayuda enseña la ayuda de cada campo, en las cinco ventanas.
TEST_F(EntradaDatosTest, IntroEnOrdenDeLecturaYAyudaDeCadaCampo)
{
    // The fixture's path leads to a file it never wrote, so the program's real help is put in
    // place before any window opens.
    Estado().FicheroIniAyudas = QStringLiteral(VELMORA_PROGRAM_DIR "/2026/KEL26.INI");
    anadir(QStringLiteral("N1"));
    BDEjercicio().execute(QStringLiteral("INSERT INTO IngresoDevolucion (Codigo, NIF, Titular) VALUES ('N1', 'X1234567L', 'Ana')"));
    BDEjercicio().execute(QStringLiteral("INSERT INTO TipoRenta (Codigo, TipoRenta) VALUES ('N1', '210 H')"));
    BDEjercicio().execute(QStringLiteral("INSERT INTO Representantes (Codigo, Contador, Nif, Apellido1) VALUES ('N1', 1, '12345678Z', 'Rep')"));
    // The set lists the boxes for which no help text is demanded; their order is still checked.
    RevisarOrdenYAyudas(abrir(), {0, 28, 33});
    RegistrarVentanasRegistros();
    auto *v = abrir<EntradaDatosNR>();
    RevisarOrdenYAyudas(v, {0, 39});
    QStringList vistas;
    conElDialogo([&](QWidget *w) {
        vistas << w->objectName();
        RevisarOrdenYAyudas(static_cast<VentanaMnt *>(w), {});
        static_cast<QDialog *>(w)->reject();
    });
    v->LbMnt(0)->alPulsar();
    conElDialogo([&](QWidget *ingreso) {
        vistas << ingreso->objectName();
        RevisarOrdenYAyudas(static_cast<VentanaMnt *>(ingreso), {});
        // Arm this waiter right before pressing the tab and not earlier. It takes whichever modal
        // dialog is active, and the review above processes events, so armed sooner it would act on
        // this same window instead of the one that follows.
        conElDialogo([&](QWidget *rentas) {
            vistas << rentas->objectName();
            RevisarOrdenYAyudas(static_cast<VentanaMnt *>(rentas), {});
            static_cast<QDialog *>(rentas)->reject();
        });
        static_cast<VentanaMnt *>(ingreso)->LbMnt(2)->alPulsar();
    });
    v->LbMnt(1)->alPulsar();
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("Representantes"), QStringLiteral("IngresoDev"),
                                   QStringLiteral("TipoRenta210")}));
    quitarVentanasRegistradas();
}

// En la ventana del no residente cada caja y cada etiqueta que toca un marco
// queda dentro de su parte interior (bajo el título), sin pisar sus bordes.
TEST_F(EntradaDatosTest, CajasDelNoResidenteDentroDeSusMarcos)
{
    // Widths depend on the font actually used, so the old family name is mapped to a fixed one;
    // otherwise the measurements would vary with each machine's default substitute.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    anadir(QStringLiteral("N1"));
    auto *v = abrir<EntradaDatosNR>();
    const QList<QGroupBox *> marcos = v->findChildren<QGroupBox *>();
    ASSERT_EQ(marcos.size(), 5);
    for (QGroupBox *m : marcos) {
        QStyleOptionGroupBox opt;
        opt.initFrom(m);
        opt.text = m->title();
        // The label has to be among the subcontrols, and the title in the option, for the style to
        // take the height of the title off the inner area.
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        QRect dentro = m->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, m);
        // The style answers in the frame's own coordinates. The boxes are children of the window
        // and not of the frame, so the area is moved to the window's coordinates before comparing.
        dentro.translate(m->pos());
        int contenidas = 0;
        for (QWidget *w : v->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible() || qobject_cast<QGroupBox *>(w) ||
                (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QLabel *>(w) && !qobject_cast<QCheckBox *>(w)))
                continue;
            // Since the frames do not own the boxes, touching one is what counts as belonging to
            // it. A box that strays over a border still intersects, and so reaches the check below
            // and fails there.
            if (!w->geometry().intersects(m->geometry()))
                continue;
            ++contenidas;
            EXPECT_TRUE(dentro.contains(w->geometry()))
                << m->title().toStdString() << ": " << w->objectName().toStdString() << " "
                << (qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text().toStdString() : std::string());
        }
        EXPECT_GT(contenidas, 1) << m->title().toStdString();
    }
}

// Una opción deshabilitada dice por qué en su ayuda emergente; habilitada
// vuelve a la suya.
TEST_F(EntradaDatosTest, OpcionDeshabilitadaDicePorQue)
{
    auto *v = abrir();
    // Tabla vacía: tras la pregunta de crear uno, la ventana espera el código.
    for (EtiquetaMnt *l : {v->LbMov(3), v->LbOp(2)}) {
        EXPECT_FALSE(l->isEnabled());
        EXPECT_TRUE(l->toolTip().contains(QStringLiteral("código del nuevo contribuyente"))) << l->text().toStdString();
    }
    anadir(QStringLiteral("A1"));
    // Closes the window that is still waiting for a code before the next one opens; abrir alone
    // would build the new one while the old one was alive.
    m_v.reset();
    v = abrir();
    EXPECT_TRUE(v->LbMov(3)->isEnabled());
    EXPECT_EQ(v->LbMov(3)->toolTip(), QStringLiteral(" F7  Siguiente "));
    // Lo que esta edición aún no tiene.
    EXPECT_FALSE(v->LbMnt(2)->isEnabled());
    EXPECT_EQ(v->LbMnt(2)->toolTip(), AvisoNoDisponible());
    EXPECT_FALSE(v->LbOp(7)->isEnabled());
    EXPECT_EQ(v->LbOp(7)->toolTip(), AvisoNoDisponible());
    // Reaches code entry from an existing record, to show that the reason replaces the normal
    // tooltip here too and not just with an empty table.
    v->nuevoCodigo();
    EXPECT_FALSE(v->LbMov(0)->isEnabled());
    EXPECT_TRUE(v->LbMov(0)->toolTip().contains(QStringLiteral("código del nuevo contribuyente")));
}

// F1 en un campo abre la ayuda del programa que se entrega en la carpeta del año.
TEST_F(EntradaDatosTest, F1AbreLaAyudaDelPrograma)
{
    anadir(QStringLiteral("A1"));
    auto *v = abrir();
    // Changed after opening, because the path is consulted when F1 is pressed. The file opened
    // must be the real one, whose sections are then looked for in its text.
    Estado().PathAplicacion = QStringLiteral(VELMORA_PROGRAM_DIR "/");
    enfocar(v->Cmp(1));
    QTest::keyClick(v->Cmp(1), Qt::Key_F1);
    ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
    const QString ruta = m_escritorio->abiertos[0].toLocalFile();
    EXPECT_TRUE(ruta.endsWith(QStringLiteral("/2026/KEL26.HTM"))) << ruta.toStdString();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    for (const char *parte : {"Sociedades y no residentes", "Teclas", "Dónde están los datos",
                              "Lo que esta edición no hace en Linux"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte;
    EXPECT_TRUE(m_guion->mensajes().empty());
}

// Con las ventanas relacionadas de verdad: "Doc.Ingreso" y, desde ella, "210
// Tipo Renta" acaba con la ventana de rentas abierta sobre la del no residente.
TEST_F(EntradaDatosTest, DocIngresoYDesdeEllaLasRentasDel210)
{
    anadir(QStringLiteral("N1"));
    BDEjercicio().execute(QStringLiteral("INSERT INTO IngresoDevolucion (Codigo, NIF, Titular) VALUES ('N1', 'X1234567L', 'Ana')"));
    BDEjercicio().execute(QStringLiteral("INSERT INTO TipoRenta (Codigo, TipoRenta) VALUES ('N1', '210 I')"));
    RegistrarVentanasRegistros();
    auto *v = abrir<EntradaDatosNR>();
    QStringList vistas;
    conElDialogo([&](QWidget *ingreso) {
        vistas << ingreso->objectName();
        conElDialogo([&](QWidget *rentas) {
            // The final digit is 1 when the parent is the non-resident window. It shows that the
            // income window does not open the rentals itself: it closes, leaves them pending, and
            // its owner opens them.
            vistas << rentas->objectName() + QStringLiteral(":") +
                          QString::number(rentas->parentWidget() == v);
            static_cast<QDialog *>(rentas)->reject();
        });
        static_cast<VentanaMnt *>(ingreso)->LbMnt(2)->alPulsar();
    });
    v->LbMnt(1)->alPulsar();
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("IngresoDev"), QStringLiteral("TipoRenta210:1")}));
    EXPECT_TRUE(v->isVisible());
    quitarVentanasRegistradas();
}

// Las etiquetas caben enteras y ninguna etiqueta o caja pisa a otra; con
// VELMORA_CAPTURAS se guarda además la imagen de cada ventana en esa carpeta.
TEST_F(EntradaDatosTest, PantallasSinEtiquetasCortadasNiCajasSolapadas)
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    anadir(QStringLiteral("A1"), 1, 1, QStringLiteral("Construcciones del Norte, S.A."));
    const QString capturas = qEnvironmentVariable("VELMORA_CAPTURAS");
    auto revisar = [&](VentanaContribuyente *v, const QString &nombre) {
        QList<QWidget *> piezas;
        for (QWidget *w : v->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // The title, the brand label, the help line and the information image are exempt from
            // the width and overlap checks; the direct children of the remaining kinds named below
            // are all measured.
            if (!w->isVisible() || w == v->LbTitulo() || w == v->LbZov() || w == v->LbAyuda() ||
                w == v->ImInfo())
                continue;
            if (!qobject_cast<QLabel *>(w) && !qobject_cast<QLineEdit *>(w) && !qobject_cast<QCheckBox *>(w))
                continue;
            piezas << w;
            // A label that shows an image has no text to cut, so the width is compared just for
            // labels with text and no pixmap.
            if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty() && l->pixmap().isNull())
                EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()))
                    << nombre.toStdString() << ": " << l->text().toStdString();
            EXPECT_TRUE(v->rect().contains(w->geometry())) << nombre.toStdString() << ": " << w->objectName().toStdString();
        }
        // Each pair is compared once. Sharing an edge is allowed: a box from 10 to 29 and another
        // starting at 30 do not intersect.
        for (int i = 0; i < piezas.size(); ++i)
            for (int j = i + 1; j < piezas.size(); ++j)
                EXPECT_FALSE(piezas[i]->geometry().intersects(piezas[j]->geometry()))
                    << nombre.toStdString() << ": " << piezas[i]->objectName().toStdString() << " ("
                    << (qobject_cast<QLabel *>(piezas[i]) ? qobject_cast<QLabel *>(piezas[i])->text().toStdString() : "")
                    << ") / " << piezas[j]->objectName().toStdString() << " ("
                    << (qobject_cast<QLabel *>(piezas[j]) ? qobject_cast<QLabel *>(piezas[j])->text().toStdString() : "")
                    << ")";
        if (!capturas.isEmpty())
            v->grab().save(capturas + QLatin1Char('/') + nombre + QStringLiteral(".png"));
    };
    revisar(abrir(), QStringLiteral("EntradaDatos"));
    // The same window is measured a second time while it waits for a code, since that state shows
    // a different set of widgets' conditions; it has to happen before the next call to abrir,
    // which destroys it.
    m_v->nuevoCodigo();
    revisar(m_v.get(), QStringLiteral("EntradaDatos-nuevo"));
    revisar(abrir<EntradaDatosNR>(), QStringLiteral("EntradaDatosNR"));
}

} // namespace
