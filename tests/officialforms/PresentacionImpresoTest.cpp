/*
 * Checks the texts and file choices around a form: the reply of the code dialog, the background
 * image of a sheet, window and sheet titles, and the size and documents of the help panel. Most
 * checks are plain calls with an expected result. Those that search for files first fill a
 * temporary folder with good names and near misses, so the matching rules show in what is left
 * out.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "common/CarpetaTemporal.h"
#include "officialforms/AyudaImpreso.h"
#include "officialforms/PresentacionImpreso.h"

// The first comma ends the prefix and the last one starts the code, so whatever lies between is
// the type, commas included: E,ID,1,2,NR7 gives ID,1,2. The code is trimmed and put in capitals.
// An empty type is accepted, an empty code is not.
TEST(PresentacionImpreso, RespuestaDelDialogoDeCodigo)
{
    struct Caso {
        const char *respuesta;
        bool valida;
        const char *prefijo, *tipo, *codigo;
    };
    const Caso casos[] = {
        {"E,A,b1", true, "E", "A", "B1"},
        {"E,2, c1 ", true, "E", "2", "C1"},
        // Un identificador del 210 con comas no vacía el código.
        {"E,ID,1,2,NR7", true, "E", "ID,1,2", "NR7"},
        {"E,,C1", true, "E", "", "C1"},
        {"E,A,", false, "", "", ""},
        {"E,A", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Caso &c : casos) {
        const auto r = LeerRespuestaCodigo(QString::fromUtf8(c.respuesta));
        ASSERT_EQ(r.has_value(), c.valida) << c.respuesta;
        // Rejected replies hold no value to read, so the remaining columns of those rows are not
        // compared.
        if (!r)
            continue;
        EXPECT_EQ(r->prefijo, QString::fromUtf8(c.prefijo)) << c.respuesta;
        EXPECT_EQ(r->tipo, QString::fromUtf8(c.tipo)) << c.respuesta;
        EXPECT_EQ(r->codigo, QString::fromUtf8(c.codigo)) << c.respuesta;
    }
}

// The name is model, E, variant and two-digit sheet: 202, 3 and 1 give 202E301.JPG. Case is
// ignored when searching, but the path returned keeps the name as it is on disk. Variant 2 has no
// image here and falls back to 1.
TEST(PresentacionImpreso, ImagenDeLaHojaConReservaYSoloLetrasYCifras)
{
    CarpetaTemporal d;
    // The name with two dots really exists, so the check with that variant shows it is passed
    // over, not just absent.
    for (const char *n : {"202E101.JPG", "202E301.JPG", "200ea12.jpg", "202E..01.JPG"})
        d.escribir(QString::fromLatin1(n), "x");
    d.escribir(QStringLiteral("sub/202E101.JPG"), "x");
    const QString c = d.ruta();
    EXPECT_EQ(RutaImagenHoja(c, QStringLiteral("202"), QStringLiteral("3"), 1), c + QStringLiteral("202E301.JPG"));
    EXPECT_EQ(RutaImagenHoja(c, QStringLiteral("202"), QStringLiteral("2"), 1), c + QStringLiteral("202E101.JPG"));
    EXPECT_EQ(RutaImagenHoja(c, QStringLiteral("200"), QStringLiteral("A"), 12), c + QStringLiteral("200ea12.jpg"));
    EXPECT_EQ(RutaImagenHoja(c, QStringLiteral("200"), QStringLiteral("A"), 1), QString());
    // Ni "A" ni "1" caen en otra variante cuando les falta la suya.
    EXPECT_EQ(RutaImagenHoja(c, QStringLiteral("202"), QStringLiteral("A"), 1), QString());
    // Una variante con otros caracteres nunca forma una ruta: se usa la "1".
    EXPECT_EQ(RutaImagenHoja(c, QStringLiteral("202"), QStringLiteral(".."), 1), c + QStringLiteral("202E101.JPG"));
    EXPECT_EQ(RutaImagenHoja(c, QStringLiteral("202"), QStringLiteral("/sub/"), 1), c + QStringLiteral("202E101.JPG"));
    EXPECT_EQ(VarianteImagen(QStringLiteral("210"), QStringLiteral("ID7")), QStringLiteral("A"));
    EXPECT_EQ(VarianteImagen(QStringLiteral("202"), QStringLiteral("3")), QStringLiteral("3"));
}

TEST(PresentacionImpreso, TitulosDeVentanaYDeHojasDel200)
{
    // The quarter appears for variant 2 and is left out for variant A.
    EXPECT_EQ(TituloVentanaImpreso(QStringLiteral("Pago fraccionado"), QStringLiteral("2"), QStringLiteral("2"), 1),
              QStringLiteral("Pago fraccionado - Trimestre 2, hoja 1"));
    EXPECT_EQ(TituloVentanaImpreso(QStringLiteral("Sociedades"), QStringLiteral("A"), QStringLiteral("A"), 12),
              QStringLiteral("Sociedades, hoja 12"));
    EXPECT_EQ(TituloHoja200(1), QStringLiteral("Carátula"));
    // Las hojas 20, 22 y 29 llevan el título de lo que guardan: lo que importan
    // las cooperativas, la transparencia fiscal y el resumen que lee el listado.
    EXPECT_EQ(TituloHoja200(20), QStringLiteral("Régimen de cooperativas: resultados"));
    EXPECT_EQ(TituloHoja200(22), QStringLiteral("Transparencia fiscal"));
    EXPECT_EQ(TituloHoja200(29), QStringLiteral("Resumen de la liquidación"));
    // The blank at the end of this title and the next is part of the expected text; the comparison
    // is exact.
    EXPECT_EQ(TituloHoja200(24), QStringLiteral("Deducciones por reinversión "));
    EXPECT_EQ(TituloHoja200(26), QStringLiteral("Reservas y dotaciones "));
    EXPECT_EQ(TituloHoja200(32), QStringLiteral("Documento de ingreso"));
    // A number past the last title gives an empty text.
    EXPECT_EQ(TituloHoja200(33), QString());
}

TEST(AyudaImpreso, TamanoDelPanel)
{
    // Three lines give a fixed 1200, not 3 × 225 + 575 = 1250; six lines do follow the formula and
    // give 1925.
    EXPECT_EQ(AlturaAyuda(QStringLiteral("a\r\nb\r\nc\r\n")), 1200);
    EXPECT_EQ(AlturaAyuda(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n")), 6 * 225 + 575);
    // The longest line sets the width: 40 characters at 115 each, 4600.
    EXPECT_EQ(AnchoAyuda(QStringLiteral("  corta \r\n") + QString(40, QLatin1Char('x')) + QStringLiteral("\r\n"), 9000),
              40 * 115);
    // El último trozo no cuenta; sin nada, el ancho de la ventana menos 4000.
    EXPECT_EQ(AnchoAyuda(QStringLiteral("sin salto de línea"), 9000), 5000);
}

TEST(AyudaImpreso, DocumentosDelModeloPorNumero)
{
    CarpetaTemporal d;
    // Left out are another model's number, non-digits in place of the number, the DOC extension
    // and a name cut short. Number 3 comes twice, and one entry must remain.
    for (const char *n :
         {"AYU20001 Instrucciones.PDF", "ayu20003-Novedades 2025.htm", "AYU20003 Otra.pdf", "AYU20009 Fuera.PDF",
          "AYU200XX Mal.PDF", "AYU20201 De otro.PDF", "AYU20002 Hoja.DOC", "AYU2000", "LEEME.TXT"})
        d.escribir(QString::fromUtf8(n), "x");
    // A folder with a valid document name must not be listed as a document.
    QDir().mkpath(d.ruta(QStringLiteral("AYU20004 Carpeta.PDF")));
    const auto docs = DocumentosAyuda(d.ruta(), QStringLiteral("200"));
    // Stops here if the count is wrong, since the lines below index both entries.
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0].numero, 1);
    EXPECT_EQ(docs[0].titulo, QStringLiteral("Instrucciones"));
    EXPECT_EQ(docs[0].ruta, d.ruta(QStringLiteral("AYU20001 Instrucciones.PDF")));
    EXPECT_EQ(docs[1].numero, 3);
    EXPECT_EQ(docs[1].titulo, QStringLiteral("Novedades 2025")); // el último en orden de nombre
    EXPECT_TRUE(DocumentosAyuda(d.ruta(), QStringLiteral("123")).empty());
}
