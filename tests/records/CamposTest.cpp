/*
 * Checks how a record column becomes the text of a box and goes back to a value to store. A tag
 * carries all that is needed: five characters of format, whose letter decides the treatment,
 * followed for lists by the description that Lista builds. TextoDeColumna loads, FormatearNumero
 * reshapes numbers while the user edits, and ValorDeCampo converts for storage. The other tests
 * check the catalogue of lists and the field tables of five windows, which must follow the same
 * conventions.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>

#include "core/DialogosGuion.h"
#include "core/storage/Recordset.h"
#include "records/DefinicionCampo.h"
#include "records/DefinicionesCampos.h"
#include "records/ListaValores.h"
#include "records/OperacionesRegistro.h"
#include "records/TransferenciaCampo.h"

namespace
{

// The description has four characters of width, two digits of rows and then text|value pairs:
// Lista("TIPOEJER", 3) begins with "****03". The padding matters because the row count takes up
// exactly two characters.
QString Lista(const char *lista, int filas)
{
    return QStringLiteral("****") + QString::number(filas).rightJustified(2, QLatin1Char('0')) +
           ListaValores(QLatin1String(lista));
}

TEST(DefinicionCampo, LongitudMaximaPorLetra)
{
    // For decimals the length adds the comma: D1102 is 11 + 1 + 2 = 14. Zero belongs to a known
    // letter, while nullopt means that the letter is unknown.
    const struct {
        const char *formato;
        std::optional<int> largo;
    } casos[] = {
        {"D1102", 14}, {"D0202", 5}, {"D0302", 6}, {"S1102", 14},           {"n04  ", 4}, {"N09  ", 9}, {"F10  ", 10},
        {"A40  ", 40}, {"M20  ", 0}, {"LA2  ", 0}, {"X05  ", std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(LongitudMaxima(QLatin1String(c.formato)), c.largo) << c.formato;
}

TEST(DefinicionCampo, DescripcionDeLista)
{
    const QString tipoEjer = Lista("TIPOEJER", 3);
    EXPECT_TRUE(TieneLista(tipoEjer));
    EXPECT_FALSE(TieneLista(kSinLista));
    EXPECT_EQ(FilasLista(tipoEjer), 3);
    // Four asterisks stand for no fixed width and read as -1; digits in their place are the width
    // itself.
    EXPECT_EQ(AnchoLista(tipoEjer), -1);
    EXPECT_EQ(AnchoLista(QStringLiteral("300002a|b")), 3000);
    EXPECT_EQ(TextosLista(tipoEjer), (QStringList{QStringLiteral("Año natural"), QStringLiteral("No año natural"),
                                                  QStringLiteral("Inferior a 12 meses")}));
    // Shown text and stored value are the two halves of a pair and are looked up whole, so they
    // can differ, as here. A value or text without a pair gives an empty string in either
    // direction.
    EXPECT_EQ(TextoDeValor(tipoEjer, QStringLiteral("3-Inferior a 2 meses")), QStringLiteral("Inferior a 12 meses"));
    EXPECT_EQ(ValorDeTexto(tipoEjer, QStringLiteral("Inferior a 12 meses")), QStringLiteral("3-Inferior a 2 meses"));
    EXPECT_EQ(TextoDeValor(tipoEjer, QStringLiteral("9-Otro")), QString());
    EXPECT_EQ(ValorDeTexto(tipoEjer, QStringLiteral("Otro")), QString());
    // Cutting the five characters of format must return the description untouched, which is why
    // the format is padded with blanks.
    EXPECT_EQ(ListaDeTag(QStringLiteral("LA1  ") + tipoEjer), tipoEjer);
    // Mid counts from 1, so starting at 3 skips two characters, such as the "3-" in
    // "3-participaciones".
    EXPECT_EQ(ExpresionMid(QStringLiteral("Clase"), 1), QStringLiteral(",mid([Clase],3) as vClase"));
}

TEST(ListaValores, CatalogoExacto)
{
    GuionInstalado guion;
    // List names are found whatever their case: "SINO" is used further down for the same list.
    EXPECT_EQ(ListaValores(QStringLiteral("sino")), QStringLiteral("No|No|Sí|Sí"));
    EXPECT_EQ(ListaValores(QStringLiteral("Moneda")), QStringLiteral("Pesetas|P|Euros|E"));
    // El primer texto de DEVOLUCION es un blanco y se guarda ".".
    EXPECT_EQ(ValorDeTexto(Lista("DEVOLUCION", 3), QStringLiteral(" ")), QStringLiteral("."));
    EXPECT_EQ(ValorDeTexto(Lista("CLASEREPRE", 4), QStringLiteral("Otras participaciones")),
              QStringLiteral("3-participaciones"));
    // GRAVAMENSOC lleva el 06 antes que el 05.
    const QStringList gravamen = TextosLista(Lista("GRAVAMENSOC", 7));
    // The size is asserted first because at() requires an index within the list.
    ASSERT_EQ(gravamen.size(), 7);
    EXPECT_EQ(gravamen.at(4), QStringLiteral("Creación empleo"));
    EXPECT_EQ(gravamen.at(5), QStringLiteral("Resto entidades"));
    // Las divisas y las clases se guardan como se muestran.
    const QString divisas = Lista("DIVISA_NR", 10);
    const QStringList textos = TextosLista(divisas);
    // The 10 rows in the description do not limit the list: all 13 pairs are read, and likewise 33
    // classes with 28 rows.
    ASSERT_EQ(textos.size(), 13);
    for (const QString &t : textos)
        EXPECT_EQ(ValorDeTexto(divisas, t), t);
    EXPECT_TRUE(textos.contains(QStringLiteral("554-Dólar neozelandés")));
    EXPECT_EQ(textos.last(), QStringLiteral("999-Otras monedas"));
    const QStringList clases = TextosLista(Lista("CLASE210", 28));
    ASSERT_EQ(clases.size(), 33);
    // Joining with the separator makes "|31-" match just at the start of an entry. As class 31
    // does not exist, index 30 already holds class 32.
    EXPECT_FALSE(clases.join(QLatin1Char('|')).contains(QStringLiteral("|31-")));
    EXPECT_EQ(clases.at(30), QStringLiteral("32-Solicitud devolución Propiedad Intelectual"));
    EXPECT_EQ(TextosLista(Lista("TIPORENTA", 4)), (QStringList{QStringLiteral("210 I"), QStringLiteral("210 R"),
                                                               QStringLiteral("210 G"), QStringLiteral("210 H")}));
    // Nothing may have been reported so far; otherwise the count of one message below would not
    // prove that it comes from the unknown list.
    EXPECT_TRUE(guion->mensajes().empty());

    EXPECT_EQ(ListaValores(QStringLiteral("colores")), QString());
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("Lista colores no encontrada."));
    EXPECT_EQ(guion->mensajes()[0].titulo, QStringLiteral("Información"));
}

TEST(TransferenciaCampo, CargaDeValores)
{
    const QString tipoEjer = QStringLiteral("LA1  ") + Lista("TIPOEJER", 3);
    // A null number loads as "0" even in a field with decimals, and a null text or date as an
    // empty string. N groups thousands and n does not, so 6201 keeps its form as a code. A list
    // value without a pair loads as empty text, whereas an unknown letter returns nullopt, meaning
    // there is no text to set.
    const struct {
        QString tag;
        QVariant valor;
        std::optional<QString> texto;
    } casos[] = {
        {QStringLiteral("D1102"), QVariant(), QStringLiteral("0")},
        {QStringLiteral("D1102"), 1234.5, QStringLiteral("1.234,50")},
        {QStringLiteral("D0302"), -0.5, QStringLiteral("-0,50")},
        {QStringLiteral("N09  "), 1234567.0, QStringLiteral("1.234.567")},
        {QStringLiteral("N09  "), QVariant(), QStringLiteral("0")},
        {QStringLiteral("n04  "), QStringLiteral("6201"), QStringLiteral("6201")},
        {QStringLiteral("n04  "), QVariant(), QStringLiteral("0")},
        {QStringLiteral("n03  "), 12, QStringLiteral("12")},
        {QStringLiteral("A40  "), QVariant(), QString()},
        {QStringLiteral("A40  "), QStringLiteral("Calle"), QStringLiteral("Calle")},
        {QStringLiteral("F10  "), QVariant(), QString()},
        {QStringLiteral("F10  "), QDateTime(QDate(2025, 3, 5), QTime(0, 0)), QStringLiteral("05-03-2025")},
        {tipoEjer, QStringLiteral("3-Inferior a 2 meses"), QStringLiteral("Inferior a 12 meses")},
        {tipoEjer, QStringLiteral("7-Otro"), QString()},
        {QStringLiteral("X05  "), QStringLiteral("x"), std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoDeColumna(c.tag, c.valor), c.texto) << c.tag.toStdString() << c.valor.toString().toStdString();
}

TEST(TransferenciaCampo, FormaAlTomarYDejarElFoco)
{
    // With miles false the points go away for editing, and with true they come back along with the
    // decimals: 1234,5 becomes 1.234,50. An empty number turns into a zero with the decimals of
    // its format. Text that is not a number stays as typed, so ValorDeCampo can still report it.
    const struct {
        const char *tag, *texto;
        bool miles;
        const char *resultado;
    } casos[] = {
        {"D1102", "1.234,50", false, "1234,50"},
        {"D1102", "1234,5", true, "1.234,50"},
        {"D1102", "", false, "0,00"},
        {"D1102", "", true, "0,00"},
        {"D0202", "0", true, "0,00"},
        {"N09  ", "1.234", false, "1234"},
        {"N09  ", "1234", true, "1.234"},
        {"N09  ", "", false, "0"},
        {"S0302", "12", true, "12,00"},
        {"A40  ", "1234", true, "1234"},
        {"D1102", "abc", true, "abc"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatearNumero(QLatin1String(c.tag), QString::fromUtf8(c.texto), c.miles),
                  QString::fromUtf8(c.resultado))
            << c.tag << " " << c.texto;
}

TEST(TransferenciaCampo, ValorQueSeGuarda)
{
    using E = ValorColumna::Estado;
    // Blanks in a date give an invalid QVariant, that is, no value. An empty text stays an empty
    // string, and an empty number becomes zero.
    EXPECT_FALSE(ValorDeCampo(QStringLiteral("F10  "), QStringLiteral("  ")).valor.isValid());
    EXPECT_EQ(ValorDeCampo(QStringLiteral("A40  "), QString()).valor, QVariant(QString()));
    EXPECT_EQ(ValorDeCampo(QStringLiteral("D0202"), QString()).valor.value<Importe>(), Importe());
    EXPECT_EQ(ValorDeCampo(QStringLiteral("D1102"), QStringLiteral("1.234,50")).valor.value<Importe>(),
              Importe::desdeDouble(1234.5));
    // Una caja "n" se guarda como "N".
    EXPECT_EQ(ValorDeCampo(QStringLiteral("n04  "), QStringLiteral("12")).valor.value<Importe>(),
              Importe::desdeDouble(12));
    // The state separates a number that cannot be read from a format that is unknown, which is
    // Ignorar further down.
    EXPECT_EQ(ValorDeCampo(QStringLiteral("D1102"), QStringLiteral("12x")).estado, E::NoNumerico);
    // Un importe pegado con punto decimal es ese importe; uno ambiguo no es un número.
    EXPECT_EQ(ValorDeCampo(QStringLiteral("D1102"), QStringLiteral("1234.5")).valor.value<Importe>(),
              Importe::desdeDouble(1234.5));
    EXPECT_EQ(ValorDeCampo(QStringLiteral("D1102"), QStringLiteral("1.234.5")).estado, E::NoNumerico);
    EXPECT_EQ(ValorDeCampo(QStringLiteral("X05  "), QStringLiteral("1")).estado, E::Ignorar);
    const QString sino = Lista("SINO", 2);
    EXPECT_EQ(ValorDeCampo(QStringLiteral("LA2  ") + sino, QStringLiteral("Sí")).valor, QVariant(QStringLiteral("Sí")));
    EXPECT_EQ(ValorDeCampo(QStringLiteral("LA2  ") + sino, QString()).valor, QVariant(QString()));
    // The second letter of a list tag sets the type stored: LA keeps the text, LN a number. Here
    // "Dos" gives 2, and a text that is not in the list gives 0 instead of an empty string.
    EXPECT_EQ(ValorDeCampo(QStringLiteral("LN1  ****02Uno|1|Dos|2"), QStringLiteral("Dos")).valor, QVariant(2));
    EXPECT_EQ(ValorDeCampo(QStringLiteral("LN1  ****02Uno|1|Dos|2"), QStringLiteral("Tres")).valor, QVariant(0));
}

TEST(DefinicionesCampos, TablasDeLasCincoVentanas)
{
    GuionInstalado guion;
    const struct {
        const char *ventana;
        int campos;
    } casos[] = {
        {"EntradaDatos", 41}, {"EntradaDatosNR", 47}, {"Representantes", 34}, {"TipoRenta210", 65}, {"IngresoDev", 16},
    };
    for (const auto &c : casos) {
        const auto campos = CamposDeVentana(QLatin1String(c.ventana));
        ASSERT_TRUE(campos) << c.ventana;
        EXPECT_EQ(campos->size(), c.campos) << c.ventana;
        // Sets drop repeated entries, so matching the expected size proves that no index or column
        // is used twice in a window.
        QSet<int> indices;
        QSet<QString> columnas;
        for (const DefinicionCampo &d : *campos) {
            EXPECT_TRUE(d.indice >= 0 && d.indice <= 125);
            EXPECT_EQ(d.formato.size(), 5) << d.columna.toStdString();
            // This checks that the letter is known; a length of 0 also passes, since the optional
            // does hold a value.
            EXPECT_TRUE(LongitudMaxima(d.formato)) << d.columna.toStdString();
            // Both ways at once: a list format needs a description, and a description is allowed
            // for no other letter.
            EXPECT_EQ(LetraFormato(d.formato) == QLatin1Char('L'), TieneLista(d.lista)) << d.columna.toStdString();
            indices.insert(d.indice);
            columnas.insert(d.columna);
        }
        EXPECT_EQ(indices.size(), c.campos) << c.ventana;
        EXPECT_EQ(columnas.size(), c.campos) << c.ventana;
    }
    EXPECT_TRUE(guion->mensajes().empty());
    EXPECT_FALSE(CamposDeVentana(QStringLiteral("Otra")));

    // La ventana de sociedades da su índice como número de ayuda, salvo al código, las notas y la moneda.
    const auto sociedades = *CamposDeVentana(QStringLiteral("EntradaDatos"));
    for (const DefinicionCampo &d : sociedades) {
        const bool sinAyuda = d.columna == QLatin1String("Codigo") || d.columna == QLatin1String("Notas") ||
                              d.columna == QLatin1String("Moneda");
        EXPECT_EQ(d.ayuda, sinAyuda ? 0 : d.indice) << d.columna.toStdString();
    }
    const auto nr = *CamposDeVentana(QStringLiteral("EntradaDatosNR"));
    EXPECT_TRUE(std::all_of(nr.begin(), nr.end(), [](const DefinicionCampo &d) { return d.ayuda == 0; }));
    // GRAVAMENSOC por defecto se enseña como "Carácter general".
    const auto gravamen = std::find_if(sociedades.begin(), sociedades.end(), [](const DefinicionCampo &d) {
        return d.columna == QLatin1String("GravamenSociedades");
    });
    // Must come before the dereference, which is undefined for end().
    ASSERT_NE(gravamen, sociedades.end());
    EXPECT_EQ(TextoDeValor(gravamen->lista, QStringLiteral("01-Carácter general")), QStringLiteral("Carácter general"));
}

TEST(DefinicionesCampos, ValoresDeUnContribuyenteNuevo)
{
    const auto valores = ValoresNuevoContribuyente();
    // The default values are kept in a fixed order; the last pair is checked by position.
    ASSERT_EQ(valores.size(), 7);
    // El gravamen por defecto es el código "01" de su lista y se enseña como tal.
    const QString gravamen = Lista("GRAVAMENSOC", 7);
    for (const auto &[columna, valor] : valores)
        if (columna == QLatin1String("GravamenSociedades")) {
            EXPECT_EQ(TextoDeValor(gravamen, valor.toString()), QStringLiteral("Carácter general"));
        }
    EXPECT_EQ(valores.last(), (QPair<QString, QVariant>{QStringLiteral("Apl4"), 1}));
    // A window without defaults returns an empty list, which is not an error.
    EXPECT_TRUE(ValoresNuevoRegistro(QStringLiteral("IngresoDev")).isEmpty());
}

} // namespace
