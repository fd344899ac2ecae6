/*
 * Checks how values become the fixed-width texts of a filing file, first through the number
 * patterns and then through the field types. Two tests walk tables of inputs and expected texts,
 * and in the field table a null expectation means that the call must throw. The other two leave
 * the tables: one looks at the bytes of a text field in Windows-1252, and one compares thousands
 * of amounts with FormatoEs, which acts as the reference.
 */
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "core/base/FormatoEs.h"
#include "core/base/Texto1252.h"
#include "filing/FormatoFichero.h"

namespace
{

struct CasoTexto {
    double valor;
    const char *patron;
    const char *esperado;
};

struct CasoCampo {
    const char *nombre;
    ValorFichero valor;
    const char *tipo;
    int longitud;
    const char *formato;
    const char *esperado; // nullptr: el importe no cabe
};

// Decodes the expected text as UTF-8, so that Ñ or Ç compares as one character. The patterns and
// field types are plain ASCII and go through fromLatin1 instead.
QString U(const char *t)
{
    return QString::fromUtf8(t);
}

} // namespace

TEST(FormatoFichero, TextosDeNumeroPorPatron)
{
    // Halves round away from zero, so with "#" 2.5 gives 3 and -2.5 gives -3. The same pattern
    // turns zero into an empty text, while an empty pattern keeps the decimals the value has.
    const CasoTexto casos[] = {
        {7, "", "7"},
        {1234.5, "", "1234,5"},
        {-0.25, "", "-0,25"},
        {1234.5, "0.000", "1234,500"},
        {0.25, "0.000", "0,250"},
        {1234.5, "#,##0.00", "1.234,50"},
        {0, "#,##0.00", "0,00"},
        {1234.5, "#", "1235"},
        {2.5, "#", "3"},
        {-2.5, "#", "-3"},
        {0, "#", ""},
        {0.25, ".000", ",250"},
        {1.5, ".000", "1,500"},
        {5.25, "00.00", "05,25"},
    };
    for (const CasoTexto &c : casos)
        EXPECT_EQ(TextoNumeroFichero(c.valor, QString::fromLatin1(c.patron)), U(c.esperado))
            << c.valor << " " << c.patron;
    EXPECT_TRUE(EsNumeroFichero(QStringLiteral(" -1.234,5 ")));
    EXPECT_FALSE(EsNumeroFichero(QStringLiteral("12a")));
    EXPECT_FALSE(EsNumeroFichero(QString()));
}

TEST(FormatoFichero, CadaTipoDeCampo)
{
    // The decimals are implied by position. With N, length 15 and "0.000", 1234.5 ends in its two
    // cents digits, 123450, after the zeros; a negative amount gives its first position to the
    // letter N and keeps 14 digits. Length 7 takes four decimals instead, so 12.5 becomes 012
    // followed by 5000. The result can be shorter than the length: P with "#" and length 5 gives
    // 0525, and a phone number is not padded.
    const CasoCampo casos[] = {
        // Textos: sin acentos, en mayúsculas, rellenos o cortados a la longitud.
        {"A con acentos", QString::fromUtf8("Pérez Muñoz, José"), "A", 20, "0.000", "PEREZ MUÑOZ, JOSE   "},
        {"A control y euro", QString::fromUtf8("ça\tñ€"), "A", 6, "0.000", "ÇA Ñ  "},
        {"A ordinales", QString::fromUtf8("1º 2ª Ýÿ"), "A", 8, "#", "1O 2A YY"},
        {"A cortado", QStringLiteral("abcdef"), "A", 3, "0.000", "ABC"},
        {"A vacío", QStringLiteral("   "), "A", 4, "0.000", "    "},
        // Importes con el formato de los escritores: la longitud incluye los decimales.
        {"N negativo", -1234.5, "N", 15, "0.000", "N00000000123450"},
        {"N positivo", 1234.5, "N", 15, "0.000", "000000000123450"},
        {"N cero", 0.0, "N", 15, "0.000", "000000000000000"},
        {"N mil millones", 1234567890.12, "N", 15, "0.000", "000123456789012"},
        {"N negativo grande", -98765432109.99, "N", 15, "0.000", "N09876543210999"},
        {"N de 7: tres enteros y cuatro decimales", 12.5, "N", 7, "0.000", "0125000"},
        {"N redondeo a céntimos", 0.125, "N", 6, "0.000", "000013"},
        {"N texto con miles", QStringLiteral("1.234,50"), "N", 10, "0.000", "0000123450"},
        {"N no numérico", QStringLiteral("abc"), "N", 5, "0.000", "     "},
        {"N vacío", QString(), "N", 5, "0.000", "     "},
        {"Y positivo", 1234.5, "Y", 17, "0.000", " 0000000000123450"},
        {"Y negativo", -1234.5, "Y", 17, "0.000", "N0000000000123450"},
        {"X", 0.25, "X", 4, "0.000", "0250"},
        {"X con entero", 1.5, "X", 4, "0.000", "1500"},
        {"P como D", 5.25, "P", 5, "0.000", "00525"},
        {"P sin separador de miles", QStringLiteral("1.234,50"), "P", 8, "0.000", "00123450"},
        {"D no numérico", QStringLiteral("x"), "D", 4, "#", "    "},
        // Modo entero y longitudes cortas.
        {"N entero", 1234.5, "N", 5, "#", "01235"},
        {"N entero negativo", -12.0, "N", 5, "#", "N0012"},
        {"N de 2", 5.0, "N", 2, "0.000", "05"},
        {"P de 5", 5.25, "P", 5, "#", "0525"},
        {"P de 3", 5.25, "P", 3, "#", "525"},
        {"P no numérico", QStringLiteral("x"), "P", 5, "#", "00000"},
        {"P1", 12.0, "P1", 4, "#", "0012"},
        {"P1 no numérico", QStringLiteral("x"), "P1", 4, "#", "0000"},
        {"porcentaje", 5.25, "%", 5, "#", "05,25"},
        {"porcentaje no numérico", QStringLiteral("x"), "%", 5, "#", "     "},
        {"teléfono", QStringLiteral("(+34) 91-234.56 78 / *"), "T", 15, "#", "+34912345678"},
        {"teléfono de letras", QStringLiteral("llamar"), "T", 9, "#", "0"},
        {"fecha", QStringLiteral("20250305"), "F", 8, "0.000", "20250305"},
        {"otro tipo", QStringLiteral(" ABC "), "Z", 3, "0.000", "abc"},
        // Lo que no cabe en el campo no se corta: detiene el fichero.
        {"N que no cabe", 1e13, "N", 15, "0.000", nullptr},
        {"N negativo que no cabe", -1234567890123.0, "N", 15, "0.000", nullptr},
        {"Y que no cabe", 100000000000000.0, "Y", 17, "0.000", nullptr},
        {"X que no cabe", 12.5, "X", 4, "0.000", nullptr},
        {"N de 2 que no cabe", 123.0, "N", 2, "0.000", nullptr},
        {"porcentaje de 100", 100.0, "%", 5, "#", nullptr},
        {"importe enorme", 1e300, "N", 15, "0.000", nullptr},
    };
    for (const CasoCampo &c : casos) {
        SCOPED_TRACE(c.nombre);
        // For an amount that does not fit, returning at all is the failure, hence ADD_FAILURE
        // right after the call. The description is checked as well as the number, because it has
        // to mention the field that was too short.
        if (!c.esperado) {
            try {
                FormatearValorFichero(c.valor, QString::fromLatin1(c.tipo), c.longitud, 0,
                                      QString::fromLatin1(c.formato));
                ADD_FAILURE() << "debía no caber";
            } catch (const ErrorVelmora &e) {
                EXPECT_EQ(e.numero(), kErrorImporteNoCabe);
                EXPECT_TRUE(e.descripcion().contains(QStringLiteral("no cabe en un campo de")))
                    << e.descripcion().toStdString();
            }
            continue;
        }
        const QString r =
            FormatearValorFichero(c.valor, QString::fromLatin1(c.tipo), c.longitud, 0, QString::fromLatin1(c.formato));
        EXPECT_EQ(r, U(c.esperado));
        // Neither a thousands separator nor a decimal point may reach the field, not even when the
        // input text carries one, as "1.234,50" does.
        EXPECT_FALSE(r.contains(QLatin1Char('.')));
    }
}

TEST(FormatoFichero, LasLetrasDelTipoAEnWindows1252)
{
    // The 14 characters must give 14 bytes, so Ñ and Ç take one byte apiece. In the literal, the
    // letter O after \xD1 and \xC7 is not a hexadecimal digit and therefore ends the escape.
    const QByteArray b = aWindows1252(
        FormatearValorFichero(QString::fromUtf8("Castaño Açores"), QStringLiteral("A"), 14, 0, QStringLiteral("#")));
    EXPECT_EQ(b, QByteArray("CASTA\xD1O A\xC7ORES"));
}

// El camino rápido de los importes de diezmilésimas da lo mismo que el formateador general.
TEST(FormatoFichero, LosImportesExactosDanLoMismoQueElFormateadorGeneral)
{
    // The fixed seed repeats the same amounts on every run. The hand-picked values sit on the
    // edges: 0.0005 is half of the last decimal kept, 0.0004 is just below it, and
    // 99999999999.9999 carries into one more digit when rounded.
    std::mt19937_64 azar(2026);
    std::vector<double> valores = {0.0005,  -0.0005,   0.0004,   -0.0004,          0.0015,
                                   -0.0015, 1234.5,    -1234.5,  99999999999.9999, -99999999999.9999,
                                   1e11,    0.1 + 0.2, 1.0 / 3.0};
    for (int i = 0; i < 20000; ++i) {
        // Odd turns draw small amounts and even turns large ones: divided by 10000, the limits are
        // 10000 and 99999999999.9999. The remainder of 2 * tope + 1, less tope, covers -tope to
        // tope with both ends included.
        const std::int64_t tope = i % 2 ? 100000000 : 999999999999999;
        const std::int64_t n = static_cast<std::int64_t>(azar() % static_cast<std::uint64_t>(2 * tope + 1)) - tope;
        valores.push_back(static_cast<double>(n) / 10000.0);
        valores.push_back(static_cast<double>(n) / 1000.0);
        // Dividing by 7 mostly gives values with no short decimal form, unlike the two divisions
        // above, so amounts that are not whole ten-thousandths are compared too.
        valores.push_back(static_cast<double>(n) / 7.0);
    }
    for (double v : valores) {
        SCOPED_TRACE(v);
        EXPECT_EQ(TextoNumeroFichero(v, QStringLiteral("0.000")), FormatoEs(v, QStringLiteral("0.000")));
    }
}
