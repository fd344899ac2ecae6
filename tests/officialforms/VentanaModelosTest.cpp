// El 210 y las cuentas anuales en la ventana del impreso, con el diseño y las
// imágenes de las hojas que se entregan: se teclea con el ratón y el teclado,
// se recalcula, se graba y se vuelve a abrir.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "core/EstadoAplicacion.h"
#include "officialforms/DisenoImpreso.h"
#include "officialforms/Impreso.h"
#include "officialforms/support/VentanaPrueba.h"

namespace
{

// Carga en la ventana de prueba el diseño entregado y copia sus imágenes.
void Entregado(VentanaPrueba &v, const QString &modelo)
{
    std::vector<ErrorDiseno> errores;
    const DisenoImpreso d = LeerDisenoFichero(
        QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/impresos/") + modelo + QStringLiteral("E_A.dis"), errores);
    // A failed assertion leaves only this helper; the test that called it would go on with the
    // form half loaded.
    ASSERT_TRUE(errores.empty()) << errores.front().mensaje().toStdString();
    for (const CampoDiseno &c : d.campos) {
        // Positions and help texts go into the memory source of the test window, so the tests call
        // this before v.abrir.
        v.fuente.filasPosiciones.push_back(c.fila);
        v.fuente.ayudas[d.claveAyuda(c)] = c.ayuda;
    }
    for (int h = 1; h <= d.numHojas(); ++h) {
        const QString nombre = NombreImagenHoja(d, h);
        // QFile::copy doesn't overwrite, so an image already present in the year folder makes this
        // fail.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/2026/") + nombre, Estado().carpetaAno() + nombre))
            << nombre.toStdString();
    }
}

// Pulsa con el ratón en el campo hoja/índice de la hoja que se ve y teclea el texto.
void Teclear(VentanaPrueba &v, int hoja, int indice, const QString &texto)
{
    ImpresosPan &w = *v.ventana;
    // Only the sheet on view can be clicked, so the test has to change sheet first, with F7.
    ASSERT_EQ(w.hojaActual(), hoja);
    const FilaPosicion *f = nullptr;
    for (const FilaPosicion &p : v.fuente.filasPosiciones)
        if (p.Hoja == hoja && p.IndexCampo == indice)
            f = &p;
    ASSERT_NE(f, nullptr);
    // Positions are in twips and 15 of them make a pixel: a field at 1500 with width 1500 has its
    // centre at (1500 + 750) / 15 = 150. Clicking the centre keeps rounding away from the edges.
    QTest::mouseClick(w.findChild<QWidget *>(QStringLiteral("PcFondo")), Qt::LeftButton, {},
                      QPoint((f->PCurrX + f->PAncho / 2) / 15, (f->PCurrY + f->PAlto / 2) / 15));
    // Confirms that the click chose the wanted field; otherwise the text would go into another one
    // and later sums would fail with no clear cause.
    ASSERT_EQ(w.huecoActual(), f->TabCampo) << hoja << "/" << indice;
    // With everything selected, the first key replaces the old content instead of adding to it.
    w.editorEnUso()->selectAll();
    QTest::keyClicks(w.editorEnUso(), texto);
}

void Captura(ImpresosPan &w, const QString &nombre)
{
    // Only the saving is checked; the picture isn't compared with anything. It goes to the current
    // directory under a fixed name, so another run writes over it.
    EXPECT_TRUE(w.grab().save(QDir::current().absoluteFilePath(nombre)));
}

TEST(VentanaModelos, El210SeRellenaSeRecalculaSeGrabaYSeVuelveAAbrir)
{
    VentanaPrueba v(QStringLiteral("210"));
    Entregado(v, QStringLiteral("210"));
    // Set before opening; its second item, 7, is the Tipo that the saved row has in the query
    // further down.
    v.respuestaCodigo = QStringLiteral("E,7,C1"); // el identificador de la renta
    ImpresosPan &w = v.abrir(QStringLiteral("A210"));
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(v.guion->mensajes().empty()); // ninguna imagen que falte
    Teclear(v, 1, 16, QStringLiteral("X1234567L"));
    Teclear(v, 1, 18, QStringLiteral("SMITH JOHN"));
    Teclear(v, 1, 101, QStringLiteral("10000"));
    Teclear(v, 1, 103, QStringLiteral("1500"));
    Teclear(v, 1, 108, QStringLiteral("19"));
    Teclear(v, 1, 116, QStringLiteral("1000"));
    // 8.500 × 19 % = 1.615, menos 1.000 de retenciones.
    EXPECT_DOUBLE_EQ(w.impreso()->campo(1, 104)->ValorNume, 8500);
    EXPECT_DOUBLE_EQ(w.impreso()->campo(1, 118)->ValorNume, 615);
    Captura(w, QStringLiteral("Modelo210Hoja1.png"));
    QTest::keyClick(w.editorEnUso(), Qt::Key_F7);
    ASSERT_EQ(w.hojaActual(), 2);
    // Sheet 2 takes the result and the number typed in field 16 from sheet 1, with nothing typed
    // here yet.
    EXPECT_DOUBLE_EQ(w.impreso()->campo(2, 8)->ValorNume, 615);
    EXPECT_EQ(w.impreso()->campo(2, 0)->ValorAlfa, QStringLiteral("X1234567L"));
    Teclear(v, 2, 13, QStringLiteral("ES9121000418450200051332"));
    Captura(w, QStringLiteral("Modelo210Hoja2.png"));

    EXPECT_EQ(w.OpAceptar(), QStringLiteral("S"));
    EXPECT_EQ(v.filas(QStringLiteral("Tipo = '7' AND Hoja = 1 AND IndexCampo = 118 AND ValorNume = 615")), 1);
    // The window is destroyed before opening again, so the values checked next have to come from
    // what was saved. From here on the test uses otra, not w.
    v.ventana.reset();
    ImpresosPan &otra = v.abrir(QStringLiteral("A210"));
    EXPECT_EQ(otra.impreso()->campo(1, 18)->ValorAlfa, QStringLiteral("SMITH JOHN"));
    EXPECT_DOUBLE_EQ(otra.impreso()->campo(2, 8)->ValorNume, 615);
    EXPECT_EQ(otra.impreso()->campo(2, 13)->ValorAlfa, QStringLiteral("ES9121000418450200051332"));
}

TEST(VentanaModelos, El050TraeLaSociedadYSumaElBalance)
{
    VentanaPrueba v(QStringLiteral("050"));
    Entregado(v, QStringLiteral("050"));
    // Only three of these columns get a value below; the others are known to the source but empty,
    // and opening must raise no message for them.
    v.fuente.columnas = {QStringLiteral("Nif"),
                         QStringLiteral("Apellido1"),
                         QStringLiteral("Domicilio"),
                         QStringLiteral("Poblacion"),
                         QStringLiteral("CodigoPostal"),
                         QStringLiteral("Provincia"),
                         QStringLiteral("Telefono"),
                         QStringLiteral("Email"),
                         QStringLiteral("CNAE"),
                         QStringLiteral("FechaPeriodoInicial"),
                         QStringLiteral("FechaPeriodoFinal")};
    v.fuente.contribuyentes[v.codigo] = {{QStringLiteral("Nif"), QStringLiteral("B12345674")},
                                         {QStringLiteral("Apellido1"), QStringLiteral("ACME, S.L.")},
                                         {QStringLiteral("FechaPeriodoFinal"), QStringLiteral("31/12/2025")}};
    ImpresosPan &w = v.abrir(QStringLiteral("A050"));
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(v.guion->mensajes().empty());
    EXPECT_EQ(w.impreso()->campo(1, 5)->ValorAlfa, QStringLiteral("ACME, S.L."));
    Teclear(v, 1, 1, QStringLiteral("X"));
    Captura(w, QStringLiteral("Modelo050Hoja1.png"));
    QTest::keyClick(w.editorEnUso(), Qt::Key_F7);
    Teclear(v, 2, 2, QStringLiteral("1000"));   // inmovilizado intangible
    Teclear(v, 2, 4, QStringLiteral("2500,5")); // material
    Teclear(v, 2, 30, QStringLiteral("300"));   // efectivo
    // The comma typed above is the decimal mark, so field 0 holds 1000 + 2500.5 = 3500.5. The 300
    // of cash brings field 32 to 3800.5, which also reaches sheet 1, before the sheet it comes
    // from.
    EXPECT_DOUBLE_EQ(w.impreso()->campo(2, 0)->ValorNume, 3500.5);
    EXPECT_DOUBLE_EQ(w.impreso()->campo(2, 32)->ValorNume, 3800.5);
    EXPECT_DOUBLE_EQ(w.impreso()->campo(1, 21)->ValorNume, 3800.5);
    Captura(w, QStringLiteral("Modelo050Hoja2.png"));
    QTest::keyClick(w.editorEnUso(), Qt::Key_F7);
    EXPECT_EQ(w.impreso()->campo(3, 1)->ValorAlfa, QStringLiteral("ACME, S.L."));
    EXPECT_EQ(w.impreso()->campo(3, 2)->ValorAlfa, QStringLiteral("31/12/2025"));
    EXPECT_EQ(w.OpAceptar(), QStringLiteral("S"));
    v.ventana.reset();
    ImpresosPan &otra = v.abrir(QStringLiteral("A050"));
    EXPECT_DOUBLE_EQ(otra.impreso()->campo(2, 32)->ValorNume, 3800.5);
    EXPECT_EQ(otra.impreso()->campo(1, 1)->ValorAlfa, QStringLiteral("X"));
}

} // namespace
