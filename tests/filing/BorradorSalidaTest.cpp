/*
 * Prints drafts of made-up forms and reads the resulting PDF back. Each test declares the fields,
 * opens the form, sets values, writes the background images it needs and prints; then it checks
 * pages, text and the messages the scripted dialogs recorded. The current printer is shared state:
 * SetUp points it at a PDF, so whether that file exists tells whether a job was started. Answers
 * must be queued in the script before printing, because the questions appear during the call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "common/CarpetaTemporal.h"
#include "common/PdfPrueba.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/ImpresoraActual.h"
#include "core/support/EscritorioFalso.h"
#include "filing/BorradorSalida.h"
#include "filing/SalidaImpreso.h"
#include "officialforms/support/FormularioPrueba.h"

namespace
{

// Un impreso de prueba, las imágenes de sus hojas hechas en la prueba y la
// impresora en curso escribiendo un PDF.
class Borrador : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before carpetaAno() is asked for, so that the images go under the test's folder; the
        // path ends in a slash because names are appended to it directly.
        Estado().PathAplicacion = t.ruta(QStringLiteral("prog/"));
        QDir().mkpath(Estado().carpetaAno());
        QPrinter &p = ImpresoraActual();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf());
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageOrientation(QPageLayout::Portrait);
    }
    QString pdf() const { return t.ruta(QStringLiteral("borrador.pdf")); }

    void imagenes(const QString &nombre, const QString &variante, int hojas)
    {
        for (int h = 1; h <= hojas; ++h) {
            // Roughly the proportions of the A4 page set up in SetUp.
            QImage img(794, 1123, QImage::Format_RGB32);
            img.fill(Qt::white);
            // The name is model, "E", variant and a two-digit sheet number: sheet 3 of model 202,
            // variant 1, is 202E103.JPG.
            img.save(Estado().carpetaAno() + nombre + QStringLiteral("E") + variante +
                         QString::number(h).rightJustified(2, QLatin1Char('0')) + QStringLiteral(".JPG"),
                     "JPG");
        }
    }

    // Un campo de texto en cada hoja con "Hoja<n>".
    void hojasConTexto(const QString &modelo, int hojas, const QString &tipoDiseno = QStringLiteral("A"))
    {
        // Model, design type and fields have to be in place before the form is opened; the values
        // are set afterwards. The tests write their text in field 2 of each sheet.
        f.modelo = modelo;
        f.tipoDiseno = tipoDiseno;
        for (int h = 1; h <= hojas; ++h) {
            f.campo(h, 0, "A");
            f.campo(h, 1, "A");
            f.campo(h, 2, "A");
        }
    }

    // The type given here is the one printed and may differ from the one the form was opened with,
    // as the 210 test uses. The form stays owned by the fixture, so it outlives the call.
    void imprimir(const QString &tipo, int hojaActual = 1)
    {
        s.impreso = f.impreso.get();
        s.modelo = f.modelo;
        s.tipo = tipo;
        s.hoja = hojaActual;
        RutinasSalida().OpBorrador(s);
    }

    QStringList textosMensajes()
    {
        QStringList r;
        for (const auto &m : guion->mensajes())
            r << m.texto;
        return r;
    }

    CarpetaTemporal t;
    GuionInstalado guion;
    FormularioPrueba f;
    SalidaImpreso s;
};

TEST_F(Borrador, PeriodicoDel202UsaLaVariante1Y210LaA)
{
    hojasConTexto(QStringLiteral("202"), 2, QStringLiteral("1"));
    ASSERT_TRUE(f.abrir(QStringLiteral("2")));
    f.c(1, 2).ValorAlfa = QStringLiteral("Hoja1");
    f.c(2, 2).ValorAlfa = QStringLiteral("Hoja2");
    imagenes(QStringLiteral("202"), QStringLiteral("A"), 2); // las de la variante anual no sirven
    imagenes(QStringLiteral("202"), QStringLiteral("1"), 2);
    imprimir(QStringLiteral("2"));
    // Comparing the whole list also proves that no warning came before the final message.
    EXPECT_EQ(textosMensajes(), QStringList{QStringLiteral("Final de la impresión.")});
    const QStringList paginas = PdfPrueba::TextoPaginas(pdf());
    ASSERT_EQ(paginas.size(), 2);
    // Pages count from 0 and sheets from 1, so sheet 2 is paginas[1].
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Hoja2"))) << paginas[1].toStdString();
    // Model 202 maps the periodic type "2" to variant "1" and keeps "A" for the annual one; model
    // 210 gives "A" even for "X12".
    EXPECT_EQ(VarianteBorrador(QStringLiteral("202"), QStringLiteral("2")), QStringLiteral("1"));
    EXPECT_EQ(VarianteBorrador(QStringLiteral("202"), QStringLiteral("A")), QStringLiteral("A"));
    EXPECT_EQ(VarianteBorrador(QStringLiteral("210"), QStringLiteral("X12")), QStringLiteral("A"));
}

TEST_F(Borrador, El210ConCualquierTipoUsaLaA)
{
    hojasConTexto(QStringLiteral("210"), 2);
    ASSERT_TRUE(f.abrir(QStringLiteral("A")));
    imagenes(QStringLiteral("210"), QStringLiteral("A"), 2);
    // No image exists for type "3", so two pages can come out only if variant A was chosen.
    imprimir(QStringLiteral("3"));
    EXPECT_EQ(PdfPrueba::Paginas(pdf()), 2);
}

TEST_F(Borrador, ImagenQueFaltaNoDaTrabajo)
{
    hojasConTexto(QStringLiteral("202"), 3, QStringLiteral("1"));
    ASSERT_TRUE(f.abrir(QStringLiteral("1")));
    imagenes(QStringLiteral("202"), QStringLiteral("1"), 2); // falta la hoja 3
    imprimir(QStringLiteral("1"));
    // Two of the three images exist, yet not even those sheets are printed: one missing image
    // stops the job before the file is created.
    EXPECT_FALSE(QFile::exists(pdf()));
    EXPECT_EQ(PdfPrueba::Paginas(pdf()), 0);
    const QStringList m = textosMensajes();
    ASSERT_EQ(m.size(), 1);
    // The single message names the missing file, and there is no final message after it.
    EXPECT_TRUE(m[0].contains(QStringLiteral("202E103.JPG"))) << m[0].toStdString();
}

TEST_F(Borrador, El007ConNoSaleUnaSolaHojaYConSiSaltaLasVacias)
{
    hojasConTexto(QStringLiteral("007"), 3);
    ASSERT_TRUE(f.abrir(QStringLiteral("A")));
    f.c(1, 2).ValorAlfa = QStringLiteral("Primera");
    // A sheet holding nothing but spaces counts as empty and is skipped when all are printed.
    f.c(2, 2).ValorAlfa = QStringLiteral("  ");
    f.c(3, 2).ValorAlfa = QStringLiteral("Tercera");
    // Sheet 3 prints below with this image alone, so the sheets of the 007 share the image of the
    // first one.
    imagenes(QStringLiteral("007"), QStringLiteral("A"), 1); // sólo la imagen de la hoja 1
    guion->responder(Respuesta::No);
    imprimir(QStringLiteral("A"), 3);
    ASSERT_FALSE(guion->mensajes().empty());
    // No is the default answer, and it prints just the current sheet, here the third.
    EXPECT_EQ(guion->mensajes()[0].defecto, Respuesta::No);
    EXPECT_EQ(guion->mensajes()[0].titulo, QStringLiteral("Imprimir"));
    ASSERT_EQ(PdfPrueba::Paginas(pdf()), 1);
    EXPECT_TRUE(PdfPrueba::TextoPaginas(pdf()).value(0).contains(QStringLiteral("Tercera")));

    // With Yes the current sheet no longer matters: sheets 1 and 3 are printed and the blank
    // second one leaves no empty page.
    guion->responder(Respuesta::Si);
    imprimir(QStringLiteral("A"), 3);
    const QStringList paginas = PdfPrueba::TextoPaginas(pdf());
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Primera")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Tercera")));

    guion->limpiar();
    // The PDF of the previous run must go, or the check after cancelling would find it.
    QFile::remove(pdf());
    guion->responder(Respuesta::Cancelar);
    imprimir(QStringLiteral("A"), 3);
    EXPECT_FALSE(QFile::exists(pdf()));
    // Just the question: cancelling does not show the final message.
    EXPECT_EQ(guion->mensajes().size(), 1u);

    // Ninguna hoja rellena: ningún trabajo.
    for (int h = 1; h <= 3; ++h)
        f.c(h, 2).ValorAlfa.clear();
    guion->limpiar();
    guion->responder(Respuesta::Si);
    imprimir(QStringLiteral("A"), 3);
    EXPECT_FALSE(QFile::exists(pdf()));
    EXPECT_EQ(guion->mensajes().size(), 2u); // la pregunta y el final
}

TEST_F(Borrador, Hoja9Del050ImprimeElRotuloYElImpresoNoCambia)
{
    f.modelo = QStringLiteral("050");
    for (int h = 1; h <= 9; ++h)
        f.campo(h, 0, "A");
    // Field 0 was added first, so fields 1 to 6 fall in slots 1 to 6 of sheet 9, which is why
    // field and slot numbers agree below.
    for (int i = 1; i <= 6; ++i)
        f.campo(9, i, "n", QString(), 2);
    ASSERT_TRUE(f.abrir(QStringLiteral("A")));
    f.c(9, 2).ValorNume = 3; // hueco 2: tipo de declaración
    f.c(9, 6).ValorNume = 2; // hueco 6: tipo de identificación
    imagenes(QStringLiteral("050"), QStringLiteral("A"), 9);
    imprimir(QStringLiteral("A"));
    const QStringList paginas = PdfPrueba::TextoPaginas(pdf());
    ASSERT_EQ(paginas.size(), 9);
    // The code 3 comes out on paper as "RECTIFICACION" and the code 2 of field 6 as "NIF".
    EXPECT_TRUE(paginas[8].contains(QStringLiteral("RECTIFICACION"))) << paginas[8].toStdString();
    EXPECT_TRUE(paginas[8].contains(QStringLiteral("NIF"))) << paginas[8].toStdString();
    // The label exists on paper alone: value, type and text of the field must be as before, or the
    // form would be changed by printing it.
    EXPECT_EQ(f.c(9, 2).ValorNume, 3);
    EXPECT_EQ(f.c(9, 2).TipoCampo, QLatin1Char('n'));
    EXPECT_TRUE(f.c(9, 2).ValorAlfa.isEmpty());
}

TEST_F(Borrador, EnPantallaEscribeElPdfYLoAbre)
{
    // Takes the place of the desktop and records what would be opened, so no viewer starts during
    // the test.
    EscritorioInstalado escritorio;
    hojasConTexto(QStringLiteral("051"), 2);
    ASSERT_TRUE(f.abrir(QStringLiteral("A")));
    f.c(2, 2).ValorAlfa = QStringLiteral("Cuentas");
    imagenes(QStringLiteral("051"), QStringLiteral("A"), 2);
    s.impreso = f.impreso.get();
    s.modelo = f.modelo;
    s.tipo = QStringLiteral("A");
    // Called directly because imprimir() goes to the printer through OpBorrador.
    RutinasSalida().OpBorradorPantalla(s);
    ASSERT_EQ(escritorio->abiertos.size(), 1u);
    const QString abierto = escritorio->abiertos[0].toLocalFile();
    EXPECT_TRUE(abierto.endsWith(QStringLiteral("/CVuvidud.pdf")));
    EXPECT_EQ(PdfPrueba::Paginas(abierto), 2);
    // A second PDF is expected beside the one that is opened.
    EXPECT_TRUE(QFile::exists(QFileInfo(abierto).dir().filePath(QStringLiteral("ZovWim.pdf"))));
    // value(1) gives an empty text if the page is missing, so the check fails without reading out
    // of range.
    EXPECT_TRUE(PdfPrueba::TextoPaginas(abierto).value(1).contains(QStringLiteral("Cuentas")));
}

} // namespace
