/*
 * Checks the search for a value across all the tables of both databases, from the text of a result
 * line up to the Buscar window. BuscarLinea tests the formatting functions with no database.
 * BuscarDatos fills both databases and runs BuscarValor over one after the other into a single
 * result, which the last test repeats through the window and its messages.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/storage/Database.h"
#include "records/BusquedaDatos.h"
#include "records/support/BasesListados.h"
#include "records/ui/Buscar.h"

namespace
{

TEST(BuscarLinea, FormatoDeLaLinea)
{
    // The table name takes 25 characters: "Contribuyentes" has 14 and gets 11 spaces, and the long
    // name below is cut after its 25th letter, so the values start right after it.
    EXPECT_EQ(LineaResultado("Contribuyentes", "A|B|C|"), "Contribuyentes           A|B|C|");
    EXPECT_EQ(LineaResultado("TablaConUnNombreMuyLargoDeVerdad", "x|"), "TablaConUnNombreMuyLargoDx|");
    EXPECT_EQ(ValorBuscado("  peña  "), "PEÑA");
    // Un salto de línea dentro de un valor no parte la línea del resultado.
    EXPECT_EQ(LineaResultado("Contribuyentes", "A|una\r\nnota\ncon saltos|"),
              QStringLiteral("Contribuyentes           A|una\u00B6nota\u00B6con saltos|"));
    // Null and binary values give empty text, numbers use a decimal comma with no thousands
    // separator, and a date at midnight shows no time.
    struct Caso {
        QVariant valor;
        const char *texto;
    } casos[] = {
        {QVariant(), ""},
        {QString("Texto"), "Texto"},
        {1234567.5, "1234567,5"},
        {42, "42"},
        {QDateTime(QDate(2025, 3, 5), QTime(0, 0)), "05/03/2025"},
        {true, "Verdadero"},
        {QByteArray("\x01\x02"), ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TextoValorBusqueda(c.valor), QString::fromUtf8(c.texto)) << c.texto;
}

class BuscarDatos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        b.contribuyente("PE1", "Construcciones Peña SL", 1, {{"Apellido2", "Norte"}, {"Telefono", "600111222"}});
        b.contribuyente("OT1", "Otra SA");
        b.filaEjercicio("Representantes", {{"Codigo", "PE1"}, {"Nif", "1X"}, {"Apellido1", "Peñalver"}});
        // This row matches the search for "peñ" on purpose, to prove that its table is skipped.
        b.filaEjercicio("CodigosTraspasados", {{"Codigo", "PEÑA"}});
        // A table made up here can be found only if the search walks the tables present in the
        // database rather than a fixed list.
        TableDef larga("TablaConUnNombreMuyLargoDeVerdad");
        larga.appendField("Texto", JetType::Text, 20);
        BDEjercicio().createTable(larga);
        b.filaEjercicio("TablaConUnNombreMuyLargoDeVerdad", {{"Texto", "peña larga"}});
    }

    QStringList buscar(const QString &valor)
    {
        // Both calls add to the same result, so matches from the general database come first.
        BusquedaEnMemoria m;
        BuscarValor(BDGeneral(), ValorBuscado(valor), m);
        BuscarValor(BDEjercicio(), ValorBuscado(valor), m);
        return m.lineas();
    }

    BasesListados b;
};

TEST_F(BuscarDatos, GruposPorTabla)
{
    // Sólo en una fila de Contribuyentes: la fila y el separador.
    const QStringList una = buscar("600111");
    ASSERT_EQ(una.size(), 2);
    // The match is in the telephone, yet the line starts with the first fields of the row.
    EXPECT_TRUE(una[0].startsWith("Contribuyentes           PE1|BPE1|Construcciones Peña SL|Norte|"))
        << una[0].toStdString();
    EXPECT_EQ(una[1], "-");

    // "ñ" encuentra "Ñ"; tres tablas con aciertos, cada grupo cerrado; nunca CodigosTraspasados.
    const QStringList varias = buscar("peñ");
    // Three tables with one row each, and a "-" closing each group: six lines.
    ASSERT_EQ(varias.size(), 6) << varias.join('\n').toStdString();
    EXPECT_TRUE(varias[0].startsWith("Contribuyentes "));
    EXPECT_EQ(varias[1], "-");
    EXPECT_TRUE(varias[2].startsWith("Representantes           PE1|"));
    EXPECT_EQ(varias[3], "-");
    EXPECT_TRUE(varias[4].startsWith("TablaConUnNombreMuyLargoDpeña larga|"));
    EXPECT_EQ(varias[5], "-");

    // Un "|" une dos campos vecinos; las tildes cuentan.
    EXPECT_EQ(buscar("SL|NORTE").size(), 2);
    // Case is ignored, but n does not match ñ.
    EXPECT_TRUE(buscar("pena").isEmpty());
}

TEST_F(BuscarDatos, VentanaAvisaSinValorYSinAciertos)
{
    GuionInstalado g;
    Buscar ventana(BDGeneral(), BDEjercicio());
    ventana.show();
    // Spaces are trimmed away, so this counts as no value and gives the first message.
    ventana.campo()->setText("   ");
    QTest::keyClick(ventana.campo(), Qt::Key_Return);
    ventana.campo()->setText("no está en ningún sitio");
    ventana.IniciarBusqueda();
    ASSERT_EQ(g->mensajes().size(), 2u);
    EXPECT_EQ(g->mensajes()[0].texto, "Se ha de informar el valor que se desea buscar.");
    EXPECT_EQ(g->mensajes()[0].titulo, "Información");
    EXPECT_EQ(g->mensajes()[1].texto, "El valor a buscar no se ha encontrado.");

    ventana.campo()->setText("otra");
    QTest::keyClick(ventana.campo(), Qt::Key_Return);
    // A search with matches adds no message; the list gets the row and its separator, with the
    // first line selected.
    EXPECT_EQ(g->mensajes().size(), 2u);
    ASSERT_EQ(ventana.resultados()->count(), 2);
    EXPECT_EQ(ventana.resultados()->currentRow(), 0);
    EXPECT_TRUE(ventana.lineaTabla()->text().isEmpty());
}

} // namespace
