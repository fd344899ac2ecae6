/*
 * Prints rich text to a PDF through the current printer and measures the result. The fixture
 * points that shared printer at a temporary file, the tests call the printing code, and the PDF
 * helpers read back page count, text and word positions. Margins go in as twips and come back as
 * points, 20 twips to the point. The printer's settings outlive a call, which is why they are set
 * again before each test.
 */
#include <gtest/gtest.h>

#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "common/CarpetaTemporal.h"
#include "common/PdfPrueba.h"
#include "core/DialogosGuion.h"
#include "core/rtf/Rtf.h"
#include "core/ui/ImpresionRTF.h"
#include "core/ImpresoraActual.h"

namespace
{

// La impresora en curso escribe un PDF A4 en la carpeta de la prueba.
class ImpresionRTFTest : public ::testing::Test
{
protected:
    // Some tests leave the printer in landscape, so paper and orientation are restored here. The
    // file name must change too, because each test has its own folder.
    void SetUp() override
    {
        QPrinter &p = ImpresoraActual();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(m_dir.ruta(QStringLiteral("carta.pdf")));
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageOrientation(QPageLayout::Portrait);
    }
    QString pdf() const { return m_dir.ruta(QStringLiteral("carta.pdf")); }
    CarpetaTemporal m_dir;
};

TEST_F(ImpresionRTFTest, TextoLargoEnTresPaginasConLosMismosMargenes)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int i = 1; i <= 3; ++i) {
        if (i > 1)
            rtf += "\\page ";
        rtf += "Pagina" + QByteArray::number(i) + " Estimado cliente: \\par ";
        for (int l = 0; l < 20; ++l)
            rtf += "Linea de la carta con texto suficiente para varias lineas.\\par ";
    }
    QTextDocument doc;
    // The closing brace ends the group opened by the first piece of RTF; it is added here because
    // the loop keeps appending text before it.
    ASSERT_TRUE(Rtf::Leer(rtf + "}", doc));
    // Margen izquierdo 2 cm, superior 3 cm.
    ImprimirRTF(doc, 1, 1134, 1134, 1701, 1134);
    ASSERT_EQ(PdfPrueba::Paginas(pdf()), 3);
    const auto primeras = PdfPrueba::PrimeraPalabra(pdf());
    ASSERT_EQ(primeras.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // 1134 twips are 56.7 points, and the tolerance leaves room for the blank space at the
        // left of the first glyph.
        EXPECT_NEAR(primeras[i].left(), 1134 / 20.0, 1.5) << i;
        EXPECT_NEAR(primeras[i].top(), primeras[0].top(), 0.5) << i;
        EXPECT_GT(primeras[i].top(), 1701 / 20.0 - 1);
    }
    EXPECT_TRUE(PdfPrueba::TextoPaginas(pdf()).value(2).contains(QStringLiteral("Pagina3")));
}

TEST_F(ImpresionRTFTest, DocumentoVacioDaUnaPaginaYMargenCeroElBorde)
{
    QTextDocument vacio;
    ImprimirRTF(vacio, 1, 0, 0, 0, 0);
    EXPECT_EQ(PdfPrueba::Paginas(pdf()), 1);

    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Borde"));
    // Prints over the same carta.pdf, so the measurement below belongs to this document and not to
    // the empty one.
    ImprimirRTF(doc, 1, 0, 0, 0, 0);
    EXPECT_LT(PdfPrueba::PrimeraPalabra(pdf()).value(0).left(), 1.0);
}

TEST_F(ImpresionRTFTest, AjustarDaElAnchoYParteLasLineas)
{
    QTextEdit caja;
    int ancho = 0, alto = 0;
    AjustarRTFImpresora(caja, 1, 567, 567, 1000, 1000, ancho, alto);
    // A4 is 11906 by 16838 twips: 11906 less the two side margins of 567 leaves 10772.
    EXPECT_EQ(ancho, 10772);
    EXPECT_EQ(alto, 16838 - 2000);
    EXPECT_EQ(caja.lineWrapMode(), QTextEdit::FixedPixelWidth);

    AjustarRTFImpresora(caja, 2, 567, 567, 1000, 1000, ancho, alto);
    // In landscape the long side becomes the width, so the side margins are now taken from 16838.
    EXPECT_EQ(ancho, 16838 - 1134);
    EXPECT_EQ(ImpresoraActual().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(ImpresionRTFTest, OrientacionYDobleCaraSoloDelTrabajo)
{
    // The orientation is the last argument, with 1 for portrait and 2 for landscape; the 1 before
    // it asks for single-sided printing.
    ConfigurarOrientacionDuplex(nullptr, 1, 2);
    EXPECT_EQ(ImpresoraActual().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(ImpresoraActual().duplex(), QPrinter::DuplexNone);
    ConfigurarOrientacionDuplex(nullptr, 2, 1);
    EXPECT_EQ(ImpresoraActual().pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(ImpresionRTFTest, PropiedadesDeImpresoraDesconocida)
{
    // Must exist before the call, since the message is then read from it.
    GuionInstalado guion;
    PropiedadesImpresora(nullptr, QStringLiteral("No-Existe-En-El-Sistema"));
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("No se ha podido seleccionar la impresora."));
}

} // namespace
