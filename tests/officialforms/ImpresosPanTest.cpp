/*
 * Drives the form window with real keys, clicks and close requests, and checks its titles,
 * editors, messages, saved rows and printed drafts. Each test declares fields and sheet images on
 * a VentanaPrueba and then calls abrir, which opens the window over them. Questions are answered
 * from a script: the reply is queued before the action that asks, and messages pile up until the
 * script is cleared. Typing recalculates the form and marks it as changed, whereas tests that
 * write straight into a field skip the editor. Each VentanaPrueba has its own liquidations table,
 * where saving, deleting and importing are checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "officialforms/Impreso.h"
#include "officialforms/LiquidacionesImpreso.h"
#include "officialforms/support/VentanaPrueba.h"

namespace
{

using R = DialogosGuion::Registro;

// Field reference as formulas write it, two digits of sheet and three of index: Ref(2, 1) gives
// "02001", so the sum in TresHojas reads "F=+02001+02002".
QString Ref(int hoja, int indice)
{
    return QString::number(hoja).rightJustified(2, QLatin1Char('0')) +
           QString::number(indice).rightJustified(3, QLatin1Char('0'));
}

// Un 200 de tres hojas: la hoja 1 suma lo que se teclea en la 2; la 3 es la última.
void TresHojas(VentanaPrueba &v)
{
    v.campo(1, 1, "A");
    // campo() returns the stored row, so it can still be adjusted here. The total is made not
    // accessible and the cursor skips it.
    v.campo(1, 2, "N", QStringLiteral("F=+") + Ref(2, 1) + QLatin1Char('+') + Ref(2, 2)).Accesible = false;
    v.campo(2, 1, "N");
    v.campo(2, 2, "N");
    v.campo(3, 1, "N");
    for (int h = 1; h <= 3; ++h)
        v.imagen(h, QStringLiteral("A"));
}

// Needs pdftotext on the path. The final "-" sends the text to standard output, and -layout keeps
// the arrangement of the page. If the tool cannot start the result is empty, and the counts in the
// tests fail.
QString TextoPdf(const QString &ruta)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the "Pages:" line of pdfinfo; mid(6) drops that label, so "Pages:   4" gives 4. Without
// such a line it returns -1, which matches no expected count.
int PaginasPdf(const QString &ruta)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {ruta});
    p.waitForFinished();
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Pages:")))
            return l.mid(6).trimmed().toInt();
    return -1;
}

// Replaces the choice of printer with a PDF file. The lambda keeps its own copy of the path
// because it runs after this function has returned, and the caller becomes the owner of the
// writer.
ServiciosImpresosPan AlPdf(const QString &ruta)
{
    ServiciosImpresosPan s;
    s.elegirImpresora = [ruta]() -> std::unique_ptr<QPagedPaintDevice> {
        auto w = std::make_unique<QPdfWriter>(ruta);
        w->setResolution(300);
        return w;
    };
    return s;
}

} // namespace

// The window opens on quarter 2 while only images of type 1 exist, so sheets 1 and 2 are shown
// over those. Sheet 3 has no image of either kind.
TEST(ImpresosPan, TrimestreDel202SobreLaImagenDeReservaYUnSoloAvisoDeImagen)
{
    VentanaPrueba v(QStringLiteral("202"), QStringLiteral("1"));
    v.campo(1, 33, "P");
    v.campo(2, 1, "N");
    v.campo(3, 1, "N");
    v.imagen(1, QStringLiteral("1"));
    v.imagen(2, QStringLiteral("1"));
    // The reply carries the quarter in its second part and the code in its third. The lower case
    // and the trailing space are deliberate: the label must show "C1".
    v.respuestaCodigo = QStringLiteral("E,2,c1 ");
    ImpresosPan &w = v.abrir(QStringLiteral("T202"));

    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Modelo 202 - Trimestre 2, hoja 1"));
    EXPECT_EQ(w.hojaActual(), 1);
    EXPECT_EQ(w.imagenHoja().size(), QSize(700, 1200));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("LbCod"))->text(), QStringLiteral("Código  C1"));
    EXPECT_TRUE(w.editorEnUso()->isVisible());
    EXPECT_TRUE(v.guion->mensajes().empty());

    QTest::keyClick(w.editorEnUso(), Qt::Key_F7);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Modelo 202 - Trimestre 2, hoja 2"));
    QTest::keyClick(w.editorEnUso(), Qt::Key_F7); // la hoja 3 no tiene imagen
    ASSERT_EQ(v.guion->mensajes().size(), 1u);
    // The notice names the image of the quarter asked for, 202E2, and not the one of type 1 used
    // in its place.
    EXPECT_EQ(v.guion->mensajes()[0].texto, QStringLiteral("No se ha encontrado la hoja 03 del modelo 202E2."));
    EXPECT_FALSE(w.findChild<QLineEdit *>(QStringLiteral("Cmp0"))->isVisible());
    // Leaving sheet 3 and coming back must not repeat the notice, so the count stays at one.
    w.PresentarHoja(2);
    w.PresentarHoja(3);
    EXPECT_EQ(v.guion->mensajes().size(), 1u);
    // The key goes to the scroll bar because on a sheet without image the editor is hidden.
    QTest::keyClick(w.findChild<QWidget *>(QStringLiteral("Vs")), Qt::Key_F7); // en la última: pitido
    EXPECT_EQ(w.hojaActual(), 3);

    // Cambio de código a otro trimestre: el título lo nombra.
    v.respuestaCodigo = QStringLiteral("E,3,C1");
    w.OpCambioCodigo();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Modelo 202 - Trimestre 3, hoja 1"));
    EXPECT_EQ(w.cambiado(), 0);
}

// Three ways of not getting a code: an empty reply, a code that does not exist and a reply without
// its third part. In all of them the window ends up closed and no message appears.
TEST(ImpresosPan, CancelarElCodigoOUnCodigoInexistenteCierraSinPreguntar)
{
    for (const QString &respuesta : {QString(), QStringLiteral("E,A,NOHAY"), QStringLiteral("E,A")}) {
        VentanaPrueba v;
        TresHojas(v);
        v.respuestaCodigo = respuesta;
        ImpresosPan &w = v.abrir(QStringLiteral("A200"));
        EXPECT_FALSE(w.isVisible()) << respuesta.toStdString();
        EXPECT_TRUE(v.guion->mensajes().empty()) << respuesta.toStdString();
    }
}

TEST(ImpresosPan, LoTecleadoSeRecalculaEnHojasAnterioresYSeRepinta)
{
    VentanaPrueba v;
    TresHojas(v);
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.findChild<QAction *>() != nullptr, true);

    QTest::keyClick(w.editorEnUso(), Qt::Key_F7);
    ASSERT_EQ(w.hojaActual(), 2);
    QLineEdit *ed = w.editorEnUso();
    // Numeric fields are edited in Cmp0 and text fields in Cmp1, so the object name tells which
    // kind of field has the cursor.
    EXPECT_EQ(ed->objectName(), QStringLiteral("Cmp0"));
    EXPECT_EQ(ed->text(), QStringLiteral("0,00"));
    QTest::keyClicks(ed, QStringLiteral("1234.5")); // el punto se toma como coma
    EXPECT_EQ(ed->text(), QStringLiteral("1234,5"));
    QTest::keyClick(ed, Qt::Key_Return);
    // There is no Return after this amount: the total on sheet 1 must already be 1234.5 + 10 =
    // 1244.5, because each key recalculates, also on sheets before the current one.
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(w.impreso()->campo(1, 2)->ValorNume, 1244.5);
    // -1 means there are changes to save, 0 that there are none.
    EXPECT_EQ(w.cambiado(), -1);

    // Enter en el último campo accesible: pitido y se queda.
    const int pitidos = v.guion->pitidos();
    QTest::keyClick(w.editorEnUso(), Qt::Key_Return);
    EXPECT_EQ(v.guion->pitidos(), pitidos + 1);
    // Slots count from zero within the sheet, so 1 is the second field.
    EXPECT_EQ(w.huecoActual(), 1);
    // Flecha arriba dos veces: al primero, y pitido.
    QTest::keyClick(w.editorEnUso(), Qt::Key_Up);
    QTest::keyClick(w.editorEnUso(), Qt::Key_Up);
    EXPECT_EQ(w.huecoActual(), 0);
    EXPECT_EQ(v.guion->pitidos(), pitidos + 2);

    // La hoja 1 muestra la suma al volver.
    QTest::keyClick(w.editorEnUso(), Qt::Key_F5);
    EXPECT_EQ(w.hojaActual(), 1);
    EXPECT_EQ(w.editorEnUso()->objectName(), QStringLiteral("Cmp1")); // el único accesible es de texto
    EXPECT_EQ(w.editorEnUso()->text(), QString());
}

// Una tecla redibuja sólo los campos cuyo texto cambia, y la hoja repinta sus
// rectángulos, no el que los abarca (que taparía el campo de en medio).
TEST(ImpresosPan, UnaTeclaRepintaSoloLosCamposQueCambian)
{
    // Field 3 copies field 1, while field 2 copies field 4, which stays at zero. Typing in field 1
    // must therefore repaint field 3 and skip field 2, which lies between them.
    VentanaPrueba v;
    v.campo(1, 1, "N");
    v.campo(1, 2, "N", QStringLiteral("F=+") + Ref(1, 4)).Accesible = false;
    v.campo(1, 3, "N", QStringLiteral("F=+") + Ref(1, 1)).Accesible = false;
    v.campo(1, 4, "N");
    v.imagen(1, QStringLiteral("A"));
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    QWidget *hoja = w.findChild<QWidget *>(QStringLiteral("PcFondo"));
    ASSERT_TRUE(hoja);
    QApplication::processEvents();
    // Adds up the regions painted on the sheet. It returns false so that the sheet still receives
    // the event and paints as usual.
    struct Filtro : QObject {
        QRegion pintado;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                pintado += static_cast<QPaintEvent *>(e)->region();
            return false;
        }
    } filtro;
    hoja->installEventFilter(&filtro);
    QTest::qWait(20); // lo que quedara por pintar de la apertura
    // Paints from the opening have been let through by now. Without emptying the region they would
    // count as painted by the key and the two negative checks would fail.
    filtro.pintado = QRegion();
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("7"));
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(w.impreso()->campo(1, 3)->ValorNume, 7);
    // Centro de la caja del campo del hueco t (3000 twips a la derecha, 600 + 450 t abajo).
    auto centro = [](int t) { return QPoint((3000 + 900) / 15, (600 + 450 * t + 120) / 15); };
    EXPECT_TRUE(filtro.pintado.contains(centro(2)));
    EXPECT_FALSE(filtro.pintado.contains(centro(1)));
    EXPECT_FALSE(filtro.pintado.contains(centro(3)));
}

TEST(ImpresosPan, CerrarPreguntaSalirConNoPorDefectoOGrabarSiHayCambios)
{
    VentanaPrueba v;
    TresHojas(v);
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    // The reply has to be queued before close(), which asks the question before it returns.
    v.guion->responder(Respuesta::No);
    w.close();
    ASSERT_TRUE(w.isVisible());
    ASSERT_EQ(v.guion->mensajes().size(), 1u);
    // A copy, so that it does not depend on the list of messages, which is cleared further down.
    const R m = v.guion->mensajes()[0];
    // The comparison is exact, trailing spaces included.
    EXPECT_EQ(m.texto, QStringLiteral("¿Salir del modelo 200?              "));
    EXPECT_EQ(m.titulo, QStringLiteral("Salir"));
    EXPECT_EQ(m.defecto, Respuesta::No);

    // Con cambios: "¿Grabar los cambios realizados?"; Sí graba y cierra.
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("ACME"));
    // Clearing leaves the next question as message 0 and brings the count back to one.
    v.guion->limpiar();
    v.guion->responder(Respuesta::Si);
    w.close();
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(v.guion->mensajes().size(), 1u);
    EXPECT_EQ(v.guion->mensajes()[0].texto, QStringLiteral("¿Grabar los cambios realizados?"));
    EXPECT_EQ(v.filas(QStringLiteral("ValorAlfa = 'ACME'")), 1);
}

TEST(ImpresosPan, GrabarEscribeUnaFilaPorCampoYUnFalloLoDeshaceTodo)
{
    VentanaPrueba v;
    TresHojas(v);
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    w.impreso()->campo(2, 1)->ValorNume = 7.0;
    EXPECT_EQ(w.OpAceptar(), QStringLiteral("S"));
    // TresHojas declares 2 + 2 + 1 fields and each gets a row, also the empty ones and the total
    // that cannot be edited.
    EXPECT_EQ(v.filas(), 5);
    EXPECT_EQ(w.OpAceptar(), QStringLiteral("S")); // sin cambios: las mismas filas
    EXPECT_EQ(v.filas(), 5);

    // Un texto más largo que la columna (255) falla a mitad de la grabación.
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("X"));
    w.impreso()->campo(2, 1)->ValorNume = 99.0;
    w.impreso()->campo(1, 1)->ValorAlfa = QString(300, QLatin1Char('x'));
    v.guion->limpiar();
    EXPECT_EQ(w.OpAceptar(), QStringLiteral("N"));
    // The changes are still pending after the failure, so the user can correct the text and save
    // again.
    EXPECT_EQ(w.cambiado(), -1);
    EXPECT_FALSE(v.guion->mensajes().empty()); // el informe de error
    EXPECT_EQ(v.filas(), 5);
    // The 99 must not survive: sheet 2 keeps the 7 of the earlier save, so the old rows were
    // neither lost nor half replaced.
    EXPECT_EQ(v.filas(QStringLiteral("Hoja = 2 AND IndexCampo = 1 AND ValorNume = 7")), 1);

    // Un cierre que pidió grabar y no pudo deja la ventana abierta.
    v.guion->responder(Respuesta::Si);
    // Answering Yes starts a save that fails again on the 300 characters. Closing anyway would
    // lose what was typed.
    w.close();
    EXPECT_TRUE(w.isVisible());
}

// Field 33 of sheet 1 holds the tax rate. While it is zero the save is refused with a notice, and
// OpAceptar returns "N"; once 25 is typed, the same call saves.
TEST(ImpresosPan, El202SinTipoDeGravamenNoSeGraba)
{
    VentanaPrueba v(QStringLiteral("202"), QStringLiteral("1"));
    v.campo(1, 33, "P");
    v.imagen(1, QStringLiteral("1"));
    ImpresosPan &w = v.abrir(QStringLiteral("T202"));
    EXPECT_EQ(w.OpAceptar(), QStringLiteral("N"));
    ASSERT_EQ(v.guion->mensajes().size(), 1u);
    EXPECT_EQ(v.guion->mensajes()[0].texto,
              QStringLiteral("El tipo de gravamen del Impuesto sobre Sociedades debe estar informado."));
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("25"));
    EXPECT_EQ(w.OpAceptar(), QStringLiteral("S"));
    EXPECT_EQ(v.filas(QStringLiteral("Tipo = '1' AND ValorNume = 25")), 1);
}

TEST(ImpresosPan, EliminarBorraSoloEseTipoYCierra)
{
    VentanaPrueba v(QStringLiteral("202"), QStringLiteral("1"));
    v.campo(1, 33, "P");
    v.imagen(1, QStringLiteral("1"));
    // A saved row for quarter 2 exists before the window opens on quarter 1. It must still be
    // there at the end, which shows that the deletion is limited to one type.
    GrabarLiquidaciones(v.fuente.bd, QStringLiteral("EC1"), QStringLiteral("202E"), QStringLiteral("2"),
                        {{QStringLiteral("EC1"), QStringLiteral("202E"), QStringLiteral("2"), 1, 33,
                          QStringLiteral("P"), 25, QString()}});
    ImpresosPan &w = v.abrir(QStringLiteral("T202"));
    // The save is refused because the rate is zero: the 25 saved for quarter 2 was not loaded into
    // quarter 1.
    EXPECT_EQ(w.OpAceptar(), QStringLiteral("N"));
    w.impreso()->campo(1, 33)->ValorNume = 20;
    ASSERT_EQ(w.OpAceptar(), QStringLiteral("S"));
    v.guion->limpiar();
    v.guion->responder(Respuesta::Si);
    w.OpEliminar();
    ASSERT_FALSE(v.guion->mensajes().empty());
    EXPECT_EQ(v.guion->mensajes()[0].texto, QStringLiteral("¿Eliminar los datos de este trimestre?"));
    EXPECT_EQ(v.guion->mensajes()[0].defecto, Respuesta::No);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(v.filas(QStringLiteral("Tipo = '1'")), 0);
    EXPECT_EQ(v.filas(QStringLiteral("Tipo = '2'")), 1);
}

TEST(ImpresosPan, UnBorradoQueFallaSeInformaYLaVentanaSigue)
{
    VentanaPrueba v;
    TresHojas(v);
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    // Dropping the table under the open window makes the deletion fail in the database after the
    // user has said yes.
    v.fuente.bd.execute(QStringLiteral("DROP TABLE Liquidaciones"));
    v.guion->responder(Respuesta::Si);
    w.OpEliminar();
    EXPECT_TRUE(w.isVisible());
    EXPECT_GE(v.guion->mensajes().size(), 2u); // la pregunta y el informe del error
}

TEST(ImpresosPan, InicializarLaHojaRecalculaDesdeLaPrimera)
{
    VentanaPrueba v;
    TresHojas(v);
    // With "D=T" the field takes the type of the form as its initial value, here "A". Overwriting
    // it with "zz" further down lets the test see it restored, not just emptied.
    v.campo(2, 3, "A", QStringLiteral("D=T"));
    v.imagen(2, QStringLiteral("A"));
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    QTest::keyClick(w.editorEnUso(), Qt::Key_F7);
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("50"));
    ASSERT_DOUBLE_EQ(w.impreso()->campo(1, 2)->ValorNume, 50.0);
    w.impreso()->campo(2, 3)->ValorAlfa = QStringLiteral("zz");
    v.guion->responder(Respuesta::Si);
    w.OpIniCampos();
    EXPECT_EQ(v.guion->mensajes().back().texto, QStringLiteral("¿Inicializar los campos de esta hoja?"));
    EXPECT_DOUBLE_EQ(w.impreso()->campo(2, 1)->ValorNume, 0.0);
    EXPECT_DOUBLE_EQ(w.impreso()->campo(1, 2)->ValorNume, 0.0); // la suma de la hoja 1 ya no cuenta lo borrado
    EXPECT_EQ(w.impreso()->campo(2, 3)->ValorAlfa, QStringLiteral("A"));
    // Initialising changes the form in memory only, so it is left pending to be saved.
    EXPECT_EQ(w.cambiado(), -1);
    EXPECT_EQ(w.huecoActual(), 0);
}

TEST(ImpresosPan, ElEjercicioAnteriorSeTraeAlActual)
{
    VentanaPrueba v;
    v.campo(1, 5, "n");
    v.campo(1, 8, "n");
    v.campo(2, 1, "N");
    v.campo(20, 1, "N");
    v.imagen(1, QStringLiteral("A"));
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));

    // Sin KEL25.MDB: no hay nada que traer y nada cambia.
    w.OpImportarEjerAnt();
    ASSERT_EQ(v.guion->mensajes().size(), 1u);
    EXPECT_EQ(v.guion->mensajes()[0].texto, QStringLiteral("No exiten datos para realizar la importación."));
    EXPECT_EQ(v.guion->mensajes()[0].titulo, QStringLiteral("Importar datos del Ejercicio anterior"));

    // A row of this year on sheet 20, saved once the window is open. The import has to delete it
    // even though it brings nothing for that sheet.
    GrabarLiquidaciones(v.fuente.bd, QStringLiteral("EC1"), QStringLiteral("200E"), QStringLiteral("A"),
                        {{QStringLiteral("EC1"), QStringLiteral("200E"), QStringLiteral("A"), 20, 1,
                          QStringLiteral("N"), 5, QString()}});
    {
        // The block limits the life of this connection: last year's database is filled and closed
        // before the import opens it.
        Database ant = VentanaPrueba::crearBaseLiquidaciones(Estado().PathDatos + QStringLiteral("KEL25.MDB"),
                                                             ContrasenaBasesDatos());
        auto fila = [](int hoja, int indice, double n) {
            return FilaLiquidacion{QStringLiteral("EC1"),
                                   QStringLiteral("200E"),
                                   QStringLiteral("A"),
                                   hoja,
                                   indice,
                                   QStringLiteral("N"),
                                   n,
                                   QString()};
        };
        // Of these six rows four arrive: 14/32 and the one on sheet 20 are left out. Row 14/31 is
        // kept although the test declares no such field. In 1/5 the 2024 becomes 2025, while the
        // zero in 1/8 stays zero.
        GrabarLiquidaciones(
            ant, QStringLiteral("EC1"), QStringLiteral("200E"), QStringLiteral("A"),
            {fila(1, 5, 2024), fila(1, 8, 0), fila(2, 1, 321.5), fila(14, 31, 1), fila(14, 32, 9), fila(20, 1, 77)});
        ant.close();
    }
    v.guion->limpiar();
    v.guion->responder(Respuesta::Si);
    w.OpImportarEjerAnt();
    ASSERT_EQ(v.guion->mensajes().size(), 2u);
    EXPECT_EQ(v.guion->mensajes()[0].texto,
              QStringLiteral("Con la importación se inicializarán todos los campos.\r\r¿Desea continuar?"));
    EXPECT_EQ(v.guion->mensajes()[1].texto, QStringLiteral("Fin del proceso de importación."));
    EXPECT_EQ(v.filas(), 4); // 1/5, 1/8, 2/1 y 14/31; la hoja 20 de este año se ha borrado
    EXPECT_EQ(v.filas(QStringLiteral("Hoja = 1 AND IndexCampo = 5 AND ValorNume = 2025")), 1);
    EXPECT_EQ(v.filas(QStringLiteral("Hoja = 1 AND IndexCampo = 8 AND ValorNume = 0")), 1);
    EXPECT_DOUBLE_EQ(w.impreso()->campo(2, 1)->ValorNume, 321.5);
    EXPECT_DOUBLE_EQ(w.impreso()->campo(20, 1)->ValorNume, 0.0);
    // The imported rows are already in the table, so the window has nothing pending to save.
    EXPECT_EQ(w.cambiado(), 0);
    EXPECT_EQ(w.hojaActual(), 1);
}

TEST(ImpresosPan, BorradorEnPdfConSusHojasYPies)
{
    VentanaPrueba v;
    TresHojas(v);
    const QString pdf = v.carpeta.ruta(QStringLiteral("borrador.pdf"));
    ImpresosPan &w = v.abrir(QStringLiteral("A200"), AlPdf(pdf));
    w.impreso()->campo(2, 1)->ValorNume = 1234.5;
    w.impreso()->campo(1, 1)->ValorAlfa = QStringLiteral("ACME SL");
    w.impreso()->campo(3, 1)->ValorNume = 55555;
    bool dibujar = false;
    // The values above were written without the editor. This call brings the total on sheet 1 up
    // to date before printing; without it the amount would not appear there.
    w.impreso()->IRecalcularModelo(1, 0, dibujar);
    w.OpBorrador();
    ASSERT_EQ(PaginasPdf(pdf), 4); // hojas 1 y 2, dos ejemplares; la última no
    const QString t = TextoPdf(pdf);
    // The footer is printed on every page: two sheets for each copy, so each text appears twice.
    EXPECT_EQ(t.count(QStringLiteral("Ejemplar para la Administración")), 2);
    EXPECT_EQ(t.count(QStringLiteral("Ejemplar para el Interesado")), 2);
    EXPECT_EQ(t.count(QStringLiteral("1.234,50")), 4); // en la hoja 2 y en la suma de la 1
    EXPECT_EQ(t.count(QStringLiteral("ACME SL")), 2);
    EXPECT_FALSE(t.contains(QStringLiteral("55.555,00")));
    ASSERT_FALSE(v.guion->mensajes().empty());
    EXPECT_EQ(v.guion->mensajes().back().texto, QStringLiteral("Final de la impresión del modelo 200 (Borrador)."));
}

// With a single sheet, that sheet is also the last one and yet it is printed, in two copies.
// Leaving out the last sheet applies to the form of several sheets tested above.
TEST(ImpresosPan, BorradorDeUnaHojaYBorradorQueFalla)
{
    {
        VentanaPrueba v(QStringLiteral("050"));
        v.campo(1, 1, "N");
        v.imagen(1, QStringLiteral("A"));
        const QString pdf = v.carpeta.ruta(QStringLiteral("una.pdf"));
        ImpresosPan &w = v.abrir(QStringLiteral("A050"), AlPdf(pdf));
        w.impreso()->campo(1, 1)->ValorNume = -12.5;
        w.OpBorrador();
        EXPECT_EQ(PaginasPdf(pdf), 2);
        EXPECT_EQ(TextoPdf(pdf).count(QStringLiteral("-12,50")), 2);
    }
    {
        VentanaPrueba v;
        TresHojas(v);
        // Removes the image of sheet 2 that TresHojas has just created, so the draft cannot be
        // completed. There must be some message, but not the one that announces the end of
        // printing.
        QFile::remove(Estado().carpetaAno() + QStringLiteral("200EA02.JPG"));
        ImpresosPan &w = v.abrir(QStringLiteral("A200"), AlPdf(v.carpeta.ruta(QStringLiteral("mal.pdf"))));
        v.guion->limpiar();
        w.OpBorrador();
        for (const R &m : v.guion->mensajes())
            EXPECT_FALSE(m.texto.startsWith(QStringLiteral("Final de la impresión"))) << m.texto.toStdString();
        EXPECT_FALSE(v.guion->mensajes().empty());
    }
}

TEST(ImpresosPan, MenusDeHojasTitulosDel200YUnaSolaHoja)
{
    VentanaPrueba v;
    TresHojas(v);
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    QStringList visibles;
    // Entries with no text, such as separators, are left out. What counts is visibility: the menu
    // offers only titles of sheets this form has, so with three sheets "Activo (II)" does not
    // show.
    for (QAction *a : w.findChildren<QAction *>())
        if (a->isVisible() && !a->text().isEmpty())
            visibles << a->text();
    EXPECT_TRUE(visibles.contains(QStringLiteral("Carátula")));
    EXPECT_TRUE(visibles.contains(QStringLiteral("Balance: Activo (I)")));
    EXPECT_FALSE(visibles.contains(QStringLiteral("Balance: Activo (II)")));
    EXPECT_TRUE(visibles.contains(QStringLiteral("Importar del ejercicio anterior")));
    EXPECT_TRUE(visibles.contains(QStringLiteral("&Siguiente")));

    VentanaPrueba u(QStringLiteral("123"), QStringLiteral("1"));
    u.campo(1, 1, "N");
    u.imagen(1, QStringLiteral("1"));
    ImpresosPan &w1 = u.abrir(QStringLiteral("T123"));
    for (QAction *a : w1.findChildren<QAction *>())
        EXPECT_FALSE(a->isVisible() && a->text() == QLatin1String("&Siguiente"));
    const int pitidos = u.guion->pitidos();
    // On a form of one sheet F6 and F7 do nothing and make no sound, unlike F7 on the last sheet
    // of a longer one, which beeps.
    QTest::keyClick(w1.editorEnUso(), Qt::Key_F7);
    QTest::keyClick(w1.editorEnUso(), Qt::Key_F6);
    EXPECT_EQ(u.guion->pitidos(), pitidos);
    EXPECT_EQ(w1.windowTitle(), QStringLiteral("Modelo 123 - Trimestre 1, hoja 1"));
}

// With no field to edit, the window still opens and shows the sheet, and both editors stay hidden.
TEST(ImpresosPan, UnaHojaSinCamposAccesiblesSeMuestraSinEditor)
{
    VentanaPrueba v;
    v.campo(1, 1, "N").Accesible = false;
    v.imagen(1, QStringLiteral("A"));
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.findChild<QLineEdit *>(QStringLiteral("Cmp0"))->isVisible());
    EXPECT_FALSE(w.findChild<QLineEdit *>(QStringLiteral("Cmp1"))->isVisible());
}

TEST(ImpresosPan, RatonYRuedaSobreLaHoja)
{
    VentanaPrueba v;
    for (int i = 1; i <= 4; ++i)
        v.campo(1, i, "N");
    // Rows are stored in the order they were declared, so position 2 is field 3, and slot 2 for
    // the click below.
    v.fuente.filasPosiciones[2].Accesible = false;
    // The tall image gives the scroll bar enough travel for a step of 400; the check on its
    // maximum makes sure of it.
    v.imagen(1, QStringLiteral("A"), 3000);
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    QWidget *hoja = w.findChild<QWidget *>(QStringLiteral("PcFondo"));
    // Turns the centre of a field's box from twips to pixels of the sheet, where the click is
    // sent.
    auto centro = [&](int tab) {
        const FilaPosicion &f = v.fuente.filasPosiciones[static_cast<size_t>(tab)];
        return QPoint((f.PCurrX + f.PAncho / 2) / 15, (f.PCurrY + f.PAlto / 2) / 15);
    };
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("5"));
    const int pitidos = v.guion->pitidos();
    QTest::mouseClick(hoja, Qt::LeftButton, {}, centro(2)); // no accesible
    EXPECT_EQ(v.guion->pitidos(), pitidos + 1);
    EXPECT_EQ(w.huecoActual(), 0);
    QTest::mouseClick(hoja, Qt::LeftButton, {}, centro(3));
    EXPECT_EQ(w.huecoActual(), 3);
    // Moving away with the mouse keeps what was typed in the field that was left.
    EXPECT_DOUBLE_EQ(w.impreso()->campo(1, 1)->ValorNume, 5.0);

    auto *vs = w.findChild<QScrollBar *>(QStringLiteral("Vs"));
    ASSERT_GT(vs->maximum(), 400);
    w.editorEnUso()->setFocus();
    QApplication::setActiveWindow(&w);
    // An angle of -120 is one notch of the wheel towards the user. It is sent to the editor, not
    // to the sheet, to check that the editor does not swallow it while it has the focus.
    QWheelEvent rueda(QPointF(5, 5), w.editorEnUso()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    vs->setValue(0);
    QApplication::sendEvent(w.editorEnUso(), &rueda);
    ASSERT_TRUE(w.editorEnUso()->hasFocus());
    EXPECT_EQ(vs->value(), 400);
    QWheelEvent arriba(QPointF(5, 5), w.editorEnUso()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 360),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.editorEnUso(), &arriba);
    EXPECT_EQ(vs->value(), 0); // un paso por mensaje, sin pasar de 0
}

TEST(ImpresosPan, CapturaDeUnImpresoConValores)
{
    VentanaPrueba v;
    v.campo(1, 1, "A", QString(), 30);
    v.campo(1, 2, "N");
    v.campo(1, 3, "N");
    v.campo(1, 4, "N", QStringLiteral("F=+") + Ref(1, 2) + QLatin1Char('+') + Ref(1, 3)).Accesible = false;
    v.imagen(1, QStringLiteral("A"));
    v.imagen(2, QStringLiteral("A"));
    v.campo(2, 1, "N");
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("ACME, S.L."));
    QTest::keyClick(w.editorEnUso(), Qt::Key_Return);
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("1234567,8"));
    QTest::keyClick(w.editorEnUso(), Qt::Key_Return);
    // The minus sign may come after the figure: "250-" counts as -250, so the total is 1234567.8 -
    // 250 = 1234317.8.
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("250-"));
    EXPECT_DOUBLE_EQ(w.impreso()->campo(1, 4)->ValorNume, 1234317.8);
    // El editor queda justo encima de su campo.
    const FilaPosicion &f = v.fuente.filasPosiciones[2];
    // The 15 twips added move the editor one pixel to the right of its field: with x = 3000 it
    // starts at pixel 201 instead of 200. The other three measures are plain conversions.
    EXPECT_EQ(w.editorEnUso()->geometry(), QRect((f.PCurrX + 15) / 15, f.PCurrY / 15, f.PAncho / 15, f.PAlto / 15));
    const QString png = QDir::current().absoluteFilePath(QStringLiteral("ImpresosPanCaptura.png"));
    EXPECT_TRUE(w.grab().save(png));
}

// One field of each type, visited from top to bottom with the Down key. The editor is asked for
// again after each move, because text fields use another one.
TEST(ImpresosPan, TeclasYFiltrosDelEditorPorTipoDeCampo)
{
    VentanaPrueba v;
    v.campo(1, 1, "P");
    v.campo(1, 2, "N", QStringLiteral("D=%01001N0,25"));
    v.campo(1, 3, "A", QStringLiteral("D=T"), 1);
    v.campo(1, 4, "L");
    v.campo(1, 5, "n").Ayuda = QStringLiteral("Número de hijos\r\nsin contar al titular\r\n");
    v.imagen(1, QStringLiteral("A"));
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    QLineEdit *ed = w.editorEnUso();
    ASSERT_EQ(ed->text(), QStringLiteral("0,00"));
    // The whole text is selected on entering the field, which is why the first figure typed
    // replaces it.
    EXPECT_EQ(ed->selectedText(), QStringLiteral("0,00"));
    QTest::keyClick(ed, Qt::Key_Comma); // sobre "0,00" seleccionado: se traga
    EXPECT_EQ(ed->text(), QStringLiteral("0,00"));
    ed->selectAll();
    QTest::keyClicks(ed, QStringLiteral("12."));
    EXPECT_EQ(ed->text(), QStringLiteral("12,"));

    QTest::keyClick(ed, Qt::Key_Down); // al porcentaje: teclear una cifra lo marca como tecleado
    ASSERT_EQ(w.huecoActual(), 1);
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("5"));
    // On a number with a default formula, typing leaves "F" in ValorAlfa, next to the value.
    EXPECT_EQ(w.impreso()->campo(1, 2)->ValorAlfa, QStringLiteral("F"));
    EXPECT_DOUBLE_EQ(w.impreso()->campo(1, 2)->ValorNume, 5.0);

    QTest::keyClick(w.editorEnUso(), Qt::Key_Down); // texto con fórmula y una sola letra: "A"
    ed = w.editorEnUso();
    ASSERT_EQ(ed->objectName(), QStringLiteral("Cmp1"));
    ASSERT_EQ(ed->text(), QStringLiteral("A"));
    // With the cursor at the end and room for one letter, the 7 does not fit. In a text field
    // ValorAlfa is the content itself, so an "F" written there would destroy it.
    ed->setCursorPosition(1);
    QTest::keyClick(ed, Qt::Key_7); // no cabe: la marca de tecleado no se pone en un texto
    EXPECT_EQ(w.impreso()->campo(1, 3)->ValorAlfa, QStringLiteral("A"));

    QTest::keyClick(ed, Qt::Key_Down); // "L": ninguna tecla cambia el texto
    ed = w.editorEnUso();
    const QString antes = ed->text();
    QTest::keyClicks(ed, QStringLiteral("9x,"));
    EXPECT_EQ(ed->text(), antes);

    QTest::keyClick(ed, Qt::Key_Down); // "n": sólo cifras; muestra su ayuda
    ed = w.editorEnUso();
    ed->selectAll();
    // Only 3 and 4 get through: the letter, the comma and the sign are dropped one by one without
    // ending the input.
    QTest::keyClicks(ed, QStringLiteral("3a,-4"));
    EXPECT_EQ(ed->text(), QStringLiteral("34"));
    auto *ayuda = w.findChild<QFrame *>(QStringLiteral("pcAyuda"));
    ASSERT_TRUE(ayuda->isVisible());
    // The line breaks of the help, stored as "\r\n", reach the label as "\n".
    EXPECT_TRUE(
        w.findChild<QLabel *>(QStringLiteral("lbInfo"))->text().startsWith(QStringLiteral("Número de hijos\n")));
    EXPECT_EQ(ayuda->height(), 1200 / 15);

    // Inicio y Fin sin Control no mueven de campo; con Control, al primero y al último.
    QTest::keyClick(ed, Qt::Key_Home);
    EXPECT_EQ(w.huecoActual(), 4);
    QTest::keyClick(ed, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.huecoActual(), 0);
    // The first field has no help, so the panel is hidden on arriving there.
    EXPECT_FALSE(ayuda->isVisible());
    QTest::keyClick(w.editorEnUso(), Qt::Key_End);
    EXPECT_EQ(w.huecoActual(), 0);
    QTest::keyClick(w.editorEnUso(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.huecoActual(), 4);
}

TEST(ImpresosPan, SalidaDelImpresoConSusComprobaciones)
{
    VentanaPrueba v;
    v.campo(1, 1, "N");
    v.campo(31, 1, "A");
    v.campo(31, 81, "A");
    v.imagen(1, QStringLiteral("A"));
    QString tag, parametros;
    ServiciosImpresosPan s;
    // Stands in for the output window and notes what it is asked to open. If tag is still empty,
    // it was not called.
    s.abrirImprimir = [&](const QString &t, const QString &p) {
        tag = t;
        parametros = p;
    };
    ImpresosPan &w = v.abrir(QStringLiteral("A200"), s);
    // On the 200 the output is held back while the representatives on sheet 31 are blank. Filling
    // in field 81 is enough to let it go on, even with field 1 empty.
    w.OpImprimir();
    ASSERT_EQ(v.guion->mensajes().size(), 1u);
    EXPECT_EQ(v.guion->mensajes()[0].texto,
              QStringLiteral("Debe rellenar los datos de los representantes antes de presentar la declaracion"));
    EXPECT_EQ(v.guion->mensajes()[0].icono, Icono::Ninguno);
    EXPECT_TRUE(tag.isEmpty());
    w.impreso()->campo(31, 81)->ValorAlfa = QStringLiteral("Ana");
    w.OpImprimir();
    EXPECT_EQ(tag, QStringLiteral("EC1"));
    // The parameters start with the type and the model; with the 202 below, the type is the
    // quarter.
    EXPECT_EQ(parametros, QStringLiteral("A,200,E,1"));

    // El 202 se graba antes; sin tipo de gravamen no se abre la salida.
    VentanaPrueba u(QStringLiteral("202"), QStringLiteral("1"));
    u.campo(1, 33, "P");
    u.imagen(1, QStringLiteral("1"));
    u.respuestaCodigo = QStringLiteral("E,3,C1");
    // Clears what the first window left, so that an empty tag now speaks only of the 202.
    tag.clear();
    ImpresosPan &w2 = u.abrir(QStringLiteral("T202"), s);
    w2.OpImprimir();
    EXPECT_TRUE(tag.isEmpty());
    w2.impreso()->campo(1, 33)->ValorNume = 25;
    w2.OpImprimir();
    EXPECT_EQ(parametros, QStringLiteral("3,202,E,1"));
    // No test step called OpAceptar: the row was saved by OpImprimir itself before it opened the
    // output.
    EXPECT_EQ(u.filas(QStringLiteral("Tipo = '3'")), 1);
}

TEST(ImpresosPan, CambioDeCodigoSinGrabarCargaElNuevoSinCambios)
{
    VentanaPrueba v;
    TresHojas(v);
    // The code must exist among the taxpayers for the change to be accepted, even if it has no
    // data.
    v.fuente.contribuyentes[QStringLiteral("C2")] = {};
    GrabarLiquidaciones(v.fuente.bd, QStringLiteral("EC2"), QStringLiteral("200E"), QStringLiteral("A"),
                        {{QStringLiteral("EC2"), QStringLiteral("200E"), QStringLiteral("A"), 2, 1, QStringLiteral("N"),
                          42, QString()}});
    ImpresosPan &w = v.abrir(QStringLiteral("A200"));
    QTest::keyClicks(w.editorEnUso(), QStringLiteral("ACME"));
    v.respuestaCodigo = QStringLiteral("E,A,c2");
    // No discards what was typed but does not cancel the change of code: C2 is loaded with its
    // saved 42, and nothing is written for the previous one.
    v.guion->responder(Respuesta::No);
    w.OpCambioCodigo();
    EXPECT_EQ(v.guion->mensajes()[0].texto, QStringLiteral("¿Grabar los cambios realizados?"));
    EXPECT_EQ(v.guion->mensajes()[0].titulo, QStringLiteral("Cambio de Código"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("LbCod"))->text(), QStringLiteral("Código  C2"));
    EXPECT_DOUBLE_EQ(w.impreso()->campo(2, 1)->ValorNume, 42.0);
    EXPECT_EQ(w.cambiado(), 0);
    EXPECT_EQ(v.filas(QStringLiteral("Codigo = 'EC1'")), 0);
}
