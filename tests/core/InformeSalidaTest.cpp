/*
 * Follows a composed report out to PDF, HTML, plain text, RTF and spreadsheet. The tests build a
 * small report from in-memory rows, export it, and then read the file back or compare it with the
 * text the converter returns. The fee of row n is 100.25 times n, so expected totals can be worked
 * out by hand. Two file readers and a PDF check are shared by the tests, and the last test covers
 * a destination that cannot be created.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <zip.h>

#include "core/ErrorVelmora.h"
#include "core/base/FormatoEs.h"
#include "core/base/Texto1252.h"
#include "core/informes/SalidaInforme.h"
#include "core/ui/VistaPreviaInforme.h"
#include "tests/common/CarpetaTemporal.h"
#include "tests/core/support/DatosInforme.h"

namespace
{

// Un fichero de dentro de un zip (el libro xlsx).
QByteArray leerDeZip(const QString &zip, const char *nombre)
{
    // A missing archive or entry gives an empty array, so the caller's check on the content fails
    // instead of the program.
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray r;
    zip_stat_t st;
    if (zip_stat(z, nombre, 0, &st) == 0)
        if (zip_file_t *f = zip_fopen(z, nombre, 0)) {
            // The buffer takes the entry's declared size before reading and is then cut to the
            // bytes really read. zip_fread returns -1 on failure, which the maximum turns into an
            // empty result.
            r.resize(qsizetype(st.size));
            r.resize(qsizetype(std::max<zip_int64_t>(0, zip_fread(f, r.data(), st.size))));
            zip_fclose(f);
        }
    zip_close(z);
    return r;
}

// An unreadable file gives an empty array, so comparing it with a non-empty expected text fails.
QByteArray leer(const QString &fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Expects the 60-row report, which fills two pages. The ASSERT leaves just this function when the
// count is wrong, which protects the indexing below but lets the calling test go on.
void comprobarPaginasPdf(const QString &fichero)
{
    const QStringList paginas = PaginasDePdf(fichero);
    ASSERT_EQ(paginas.size(), 2) << fichero.toStdString();
    const QString fecha = FechaLargaEs(HoyInforme());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(paginas[i].contains(fecha)) << paginas[i].toStdString();
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("%1/2").arg(i + 1))) << paginas[i].toStdString();
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("Resultado de Sociedades")));
    }
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Primera SL")));
    // 51 × 100.25 = 5112.75, a row near the foot of the first page.
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("5.112,75"))) << "cuota de la fila 51";
    // The numbers 1 to 60 add up to 1830, and 1830 × 100.25 = 183457.50.
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("183.457,50"))) << "total del informe";
}

TEST(InformeSalida, ImprimirSinDialogoEnUnPdfDaLasMismasPaginas)
{
    CarpetaTemporal carpeta;
    auto origen = OrigenListados(60);
    const Informe informe = InformeListados(origen.get());
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(carpeta.ruta("impreso.pdf"));
    ASSERT_TRUE(ImprimirInforme(informe, false, &impresora));
    comprobarPaginasPdf(carpeta.ruta("impreso.pdf"));

    // Here the pages are composed beforehand and handed over together; the result must match what
    // the printer wrote.
    GuardarPdf(informe.componer(), carpeta.ruta("copia.pdf"));
    comprobarPaginasPdf(carpeta.ruta("copia.pdf"));
    // Compuesto de página en página (sin tenerlas todas): lo mismo.
    GuardarPdf(informe, carpeta.ruta("por-paginas.pdf"));
    comprobarPaginasPdf(carpeta.ruta("por-paginas.pdf"));
    // Un intervalo del diálogo: sólo esa página, con su número y el total.
    impresora.setOutputFileName(carpeta.ruta("segunda.pdf"));
    // The printer is reused, so from here on it keeps the range. The page must still say 2/2,
    // which means the total comes from the whole report and not from the pages printed.
    impresora.setPrintRange(QPrinter::PageRange);
    impresora.setFromTo(2, 2);
    ASSERT_TRUE(ImprimirInforme(informe, false, &impresora));
    const QStringList segunda = PaginasDePdf(carpeta.ruta("segunda.pdf"));
    ASSERT_EQ(segunda.size(), 1);
    EXPECT_TRUE(segunda[0].contains(QStringLiteral("2/2")));
    EXPECT_TRUE(segunda[0].contains(QStringLiteral("183.457,50")));
}

TEST(InformeSalida, HtmlLlenaLaPlantillaYEscapaLosValores)
{
    // The name carries the characters that HTML reserves, plus an accent, to show that data is
    // escaped just like the title.
    auto origen = OrigenListados(3, QStringLiteral("Pérez & Hijos <SL>"));
    Informe informe = InformeListados(origen.get());
    informe.ponerTitulo(QStringLiteral("Resultado <2025> & más"));
    const QString html = TextoHtmlInforme(informe.componer(), PlantillaHtmlInforme());
    // A marker left in the text would mean that some part of the template was not filled in.
    EXPECT_FALSE(html.contains(QLatin1String("<!--MSDBRPT_Template_")));
    EXPECT_TRUE(html.startsWith(
        QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>Resultado &lt;2025&gt; &amp; m&#225;s</TITLE>\r\n")));
    EXPECT_TRUE(html.contains(QStringLiteral("<TD>P&#233;rez &amp; Hijos &lt;SL&gt;</TD>"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<SL>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<TD ALIGN=\"RIGHT\">100,25</TD>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<TD ALIGN=\"CENTER\">1/1</TD>")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</TABLE>\r\n\r\n</BODY>\r\n</HTML>")));

    CarpetaTemporal carpeta;
    ExportarInforme(informe.componer(), informe.formatosExportacion().front(), carpeta.ruta("r.htm"));
    // Latin-1 is enough for the comparison because accented letters were already written as
    // numeric references, such as é as &#233;.
    EXPECT_EQ(leer(carpeta.ruta("r.htm")), html.toLatin1());
}

TEST(InformeSalida, TextoRtfYHoja)
{
    CarpetaTemporal carpeta;
    auto origen = OrigenListados(3, QStringLiteral("Año {uno}"));
    const PaginasInforme p = InformeListados(origen.get()).componer();

    const QString texto = TextoPlanoInforme(p);
    const QStringList lineas = texto.split(QStringLiteral("\r\n"));
    // Searches for one line that holds code, name and fee together: finding them on separate lines
    // would mean the row had been broken up.
    EXPECT_TRUE(std::any_of(lineas.begin(), lineas.end(), [](const QString &l) {
        return l.trimmed().startsWith(QStringLiteral("A000")) && l.contains(QStringLiteral("Año {uno}")) &&
               l.contains(QStringLiteral("100,25"));
    })) << texto.toStdString();
    FormatoExportacion txt{QStringLiteral("Texto"), TipoExportacion::Texto, {}, QStringLiteral("*.txt"), {}};
    ExportarInforme(p, txt, carpeta.ruta("r.txt"));
    // The file is written in Windows-1252, so the text is converted before comparing bytes.
    EXPECT_EQ(leer(carpeta.ruta("r.txt")), aWindows1252(texto));

    const QByteArray rtf = TextoRtfInforme(p);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    // ñ is character 241; the question mark after it is what a reader without Unicode shows.
    // Braces open and close groups in RTF, so those in the data need a backslash.
    EXPECT_TRUE(rtf.contains("A\\u241?o \\{uno\\}"));
    EXPECT_TRUE(rtf.contains("\\tqr\\tx"));
    EXPECT_TRUE(rtf.endsWith("}\r\n"));

    FormatoExportacion xlsx{QStringLiteral("RptXls"), TipoExportacion::Hoja, {}, QStringLiteral("*.XLSX"), {}};
    ExportarInforme(p, xlsx, carpeta.ruta("r.xlsx"));
    // Cabeceras en la fila 2 y 3, filas de detalle desde la 4: la cuota es un
    // número en la columna de su cabecera (D), el total del informe debajo.
    const QByteArray hoja = leerDeZip(carpeta.ruta("r.xlsx"), "xl/worksheets/sheet1.xml");
    const QString xml = QString::fromUtf8(hoja);
    // The t="s" marks a cell that holds an index into the shared strings, which is why the name is
    // looked for in another entry of the archive.
    EXPECT_TRUE(xml.contains(QRegularExpression(R"(<c r="D2" s="\d+" t="s">)"))) << hoja.toStdString();
    // The cell stores the raw number with a decimal point, not the printed "100,25", so the sheet
    // can calculate with it.
    EXPECT_TRUE(xml.contains(QRegularExpression(R"(<c r="D4" s="\d+"><v>100.25</v>)")));
    // Three detail rows fill 4 to 6 and the total falls in 7: 100.25 × (1 + 2 + 3) = 601.5.
    EXPECT_TRUE(xml.contains(QRegularExpression(R"(<c r="D7" s="\d+"><v>601.5</v>)")));
    EXPECT_TRUE(leerDeZip(carpeta.ruta("r.xlsx"), "xl/sharedStrings.xml").contains("Año {uno}"));
    // Just r.txt and r.xlsx may remain. Hidden files are listed as well, since a temporary could
    // have a name starting with a dot.
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "sin temporales sueltos";
}

TEST(InformeSalida, UnFicheroQueNoSePuedeEscribirDaUnMensaje)
{
    auto origen = OrigenListados(1);
    const PaginasInforme p = InformeListados(origen.get()).componer();
    const QString destino = QStringLiteral("/no-existe/carpeta/r.htm");
    for (TipoExportacion tipo : {TipoExportacion::Html, TipoExportacion::Hoja}) {
        FormatoExportacion f;
        f.tipo = tipo;
        try {
            ExportarInforme(p, f, destino);
            // Records the failure without leaving the test, so the second format is still tried.
            ADD_FAILURE();
        } catch (const ErrorVelmora &e) {
            EXPECT_EQ(e.descripcion(), QStringLiteral("No se ha podido guardar el fichero «%1».").arg(destino));
        }
    }
}

} // namespace
