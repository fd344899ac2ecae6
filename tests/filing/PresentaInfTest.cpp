/*
 * Checks the viewer of incidence files, first its text functions and then the PresentaInf window.
 * The file is decoded, its lines are cut and indented according to the window title, and the
 * result is shown and printed. The window tests set the tag, which becomes the title, and the file
 * path before mostrarModal. Printing goes to a PDF whose text is read back.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPrinter>
#include <QTimer>

#include "common/CarpetaTemporal.h"
#include "common/PdfPrueba.h"
#include "core/DialogosGuion.h"
#include "core/ImpresoraActual.h"
#include "core/base/Texto1252.h"
#include "filing/TextoIncidencias.h"
#include "filing/ui/PresentaInf.h"

namespace
{

// The title is more than a label: with this one, the text before the marks | and # is cut from
// each line.
const QString kDeposito = QStringLiteral("INCIDENCIAS DEPOSITO DE CUENTAS");

TEST(TextoIncidencias, CortesBajoElTituloDelDeposito)
{
    struct Caso {
        const char *linea, *titulo, *esperado;
    };
    const Caso casos[] = {
        {"12|Falta el NIF", "INCIDENCIAS DEPOSITO DE CUENTAS", "     Falta el NIF\n"},
        {"12|Falta el NIF", "INCIDENCIAS MODULO DE IMPRESION DEL MODELO : 123", "     12|Falta el NIF\n"},
        {"a#b|c", "INCIDENCIAS DEPOSITO DE CUENTAS", "     c\n"},
        {"a|b#c", "INCIDENCIAS DEPOSITO DE CUENTAS", "     c\n"},
        {"sin marcas", "INCIDENCIAS DEPOSITO DE CUENTAS", "     sin marcas\n"},
        {"l1\r\nl2\r\n", "X", "     l1\n     l2\n"},
    };
    // Either mark may come first: a#b|c and a|b#c both end as c. Each line gets five blanks and a
    // line feed, and a final CR LF adds no empty line.
    for (const Caso &c : casos)
        EXPECT_EQ(TextoIncidencias(QString::fromUtf8(c.linea), QString::fromUtf8(c.titulo)),
                  QString::fromUtf8(c.esperado))
            << c.linea;
}

TEST(TextoIncidencias, Utf8O1252SiempreConSusAcentos)
{
    const QString frase = QString::fromUtf8("Índice: declaración, año, €");
    // The same phrase is given in both encodings and must come out equal, so the encoding is
    // recognised from the bytes.
    EXPECT_EQ(DecodificarTexto(frase.toUtf8()), frase);
    EXPECT_EQ(DecodificarTexto(aWindows1252(frase)), frase);
    // Un fichero que ya traía UTF-8 leído como 1252: se reparan las cinco vocales.
    EXPECT_EQ(CambiarLosAcentos(QString::fromUtf8("Ã¡Ã©Ã\u00ADÃ³Ãº")), QString::fromUtf8("áéíóú"));
}

TEST(PresentaInf, MuestraElFicheroYLoImprime)
{
    CarpetaTemporal t;
    GuionInstalado guion;
    t.escribir(QStringLiteral("ERRORES.TXT"), aWindows1252(QString::fromUtf8("1|Falta la memoria de la sociedad\r\n"
                                                                              "2#Número de socios erróneo\r\n")));
    PresentaInf v;
    v.setTag(kDeposito);
    v.setParametros(t.ruta(QStringLiteral("ERRORES.TXT")));
    // A reference to the shared printer, so the PDF settings made here are the ones the window
    // prints with.
    QPrinter &p = ImpresoraActual();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(t.ruta(QStringLiteral("inf.pdf")));
    bool impreso = false;
    // Runs inside mostrarModal, once the window has been activated and its text loaded. The reject
    // at the end is what lets mostrarModal return.
    QObject::connect(&v, &VentanaBase::primeraActivacionHecha, &v, [&] {
        EXPECT_EQ(v.windowTitle(), kDeposito);
        EXPECT_EQ(v.texto(), QString::fromUtf8("     Falta la memoria de la sociedad\n     Número de socios erróneo\n"));
        // Accepts the printer dialog without showing it. The null afterwards takes the replacement
        // away again.
        instalarDialogoImpresora([](QPrinter &, QWidget *) { return true; });
        v.ImprimirInf();
        instalarDialogoImpresora(nullptr);
        impreso = true;
        v.reject();
    });
    v.mostrarModal();
    // Without this flag the test would also pass if the signal never came, as the checks above sit
    // in the lambda.
    ASSERT_TRUE(impreso);
    EXPECT_TRUE(guion->mensajes().empty());
    const QString texto = PdfPrueba::TextoPaginas(t.ruta(QStringLiteral("inf.pdf"))).value(0);
    EXPECT_TRUE(texto.contains(kDeposito)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Número de socios erróneo"))) << texto.toStdString();
}

TEST(PresentaInf, SinFicheroAvisaYSeCierra)
{
    GuionInstalado guion;
    PresentaInf v;
    v.setTag(kDeposito);
    v.setParametros(QStringLiteral("/no/existe/ERRORES.TXT"));
    QTimer::singleShot(2000, &v, &QDialog::reject); // por si no se cerrara sola
    v.mostrarModal();
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("No existe el fichero: \r\r/no/existe/ERRORES.TXT"));
}

} // namespace
