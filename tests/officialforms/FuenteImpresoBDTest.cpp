/*
 * Checks how tax forms are loaded from real databases through FuenteImpresoBD, both on its own and
 * feeding an Impreso. The fixture writes design rows, help texts and scales into the reference
 * database, opens the set of databases and then adds one contributor; the tests add the saved
 * values they need to the year's database. CargarImpreso merges design, saved values, defaults,
 * help and scale, and the assertions read the merged fields back by hoja and index. The remaining
 * tests query the source directly and make its opening fail.
 */
#include <gtest/gtest.h>

#include "common/BasesPrueba.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/storage/StorageError.h"
#include "officialforms/FuenteImpresoBD.h"
#include "officialforms/Impreso.h"

namespace
{

using Valores = QList<QPair<QString, QVariant>>;

// Una fila de Posiciones del diseño.
Valores Posicion(const char *modelo, const char *tipo, int hoja, int tab, int index, const char *tipoCampo,
                 const QString &calculo = QString(), const QString &ayuda = QString())
{
    // Tab and index are separate numbers: the field with index 7 sits at tab 0, so a lookup by tab
    // would not find it. The position follows the tab, so tab 2 gives PCurrX 200, while PCurrY
    // stays at 200 in each row.
    return {{QStringLiteral("Modelo"), QLatin1String(modelo)},
            {QStringLiteral("Tipo"), QLatin1String(tipo)},
            {QStringLiteral("Hoja"), hoja},
            {QStringLiteral("TabCampo"), tab},
            {QStringLiteral("IndexCampo"), index},
            {QStringLiteral("TipoCampo"), QLatin1String(tipoCampo)},
            {QStringLiteral("NumCar"), 30},
            {QStringLiteral("Accesible"), true},
            {QStringLiteral("PCurrX"), 100 * tab},
            {QStringLiteral("PCurrY"), 200},
            {QStringLiteral("PAncho"), 900},
            {QStringLiteral("PAlto"), 240},
            {QStringLiteral("Calculo"), calculo},
            {QStringLiteral("Ayuda"), ayuda}};
}

// Codigo is the stored key, with an E before the contributor's code, so rows for C1 are written as
// EC1. TipoCampo is N even for a row that carries text, and an omitted alfa is stored as Null.
Valores Liquidacion(const char *codigo, const char *modelo, const char *tipo, int hoja, int index, double nume,
                    const QVariant &alfa = QVariant())
{
    return {{QStringLiteral("Codigo"), QLatin1String(codigo)},
            {QStringLiteral("Modelo"), QLatin1String(modelo)},
            {QStringLiteral("Tipo"), QLatin1String(tipo)},
            {QStringLiteral("Hoja"), hoja},
            {QStringLiteral("IndexCampo"), index},
            {QStringLiteral("TipoCampo"), QStringLiteral("N")},
            {QStringLiteral("ValorNume"), nume},
            {QStringLiteral("ValorAlfa"), alfa}};
}

QVariant Imp(int euros)
{
    return QVariant::fromValue(Importe::desdeEntero(euros));
}

// Un Modelo 200 de dos hojas y un 202 con sólo el diseño "1", en bases reales.
class FuenteImpresoBDTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            // The handle on the reference database lives in this inner block, so it is gone before
            // abrir() opens the databases the tests work with.
            Database legal = m_bases.referencia();
            for (const Valores &p :
                 {Posicion("200E", "A", 1, 0, 7, "A", QStringLiteral("C=Apellido1"), QStringLiteral("de la columna")),
                  Posicion("200E", "A", 1, 1, 3, "N", QStringLiteral("D=125,5")),
                  Posicion("200E", "A", 1, 2, 4, "N", QStringLiteral("F=+01003+01004")),
                  Posicion("200E", "A", 2, 0, 1, "N"), Posicion("200E", "A", 2, 1, 2, "A"),
                  Posicion("202E", "1", 1, 0, 1, "N"), Posicion("202E", "1", 1, 1, 2, "n", QStringLiteral("D=T"))})
                BasesPrueba::fila(legal, QStringLiteral("Posiciones"), p);
            // The key is three digits for the model, two for the hoja and three for the index:
            // 20001003 is 200, hoja 1, index 3. The rows cover a plain text, a reference to
            // another key written with =, a Null text and a key of another model.
            for (const auto &[clave, texto] : std::initializer_list<std::pair<const char *, QVariant>>{
                     {"20001003", QStringLiteral("Ayuda del importe")},
                     {"20001004", QStringLiteral("=20001003")},
                     {"20002001", QVariant()},
                     {"20101003", QStringLiteral("De otro modelo")}})
                BasesPrueba::fila(
                    legal, QStringLiteral("Ayudas"),
                    {{QStringLiteral("CodAyuda"), QLatin1String(clave)}, {QStringLiteral("Ayuda"), texto}});
            // Inserted as 2 and then 1, so that reading in insertion order would fail the test.
            // Indice 1 gets base 0, a Null Cuota and 15 per cent; indice 2 gets 10000, 1500 and 15
            // + 5 = 20.
            for (int i : {2, 1})
                BasesPrueba::fila(legal, QStringLiteral("Escalas"),
                                  {{QStringLiteral("Modelo"), QStringLiteral("200E")},
                                   {QStringLiteral("Indice"), i},
                                   {QStringLiteral("base"), Imp(i == 1 ? 0 : 10000)},
                                   {QStringLiteral("Cuota"), i == 1 ? QVariant() : Imp(1500)},
                                   {QStringLiteral("Porcentaje"), Imp(15 + 5 * (i - 1))}});
        }
        // A fatal failure here keeps the test body from running against databases that did not
        // open.
        ASSERT_TRUE(m_bases.abrir());
        BasesPrueba::fila(BDGeneral(), QStringLiteral("Contribuyentes"),
                          {{QStringLiteral("Codigo"), QStringLiteral("C1")},
                           {QStringLiteral("Apellido1"), QStringLiteral("Empresa C1 SL")},
                           {QStringLiteral("Apl4"), 1}});
    }

    // Declared before m_fuente so that it is destroyed after it, and the source does not outlive
    // the databases it reads.
    BasesPrueba m_bases;
    FuenteImpresoBD m_fuente;
};

TEST_F(FuenteImpresoBDTest, CargaElImpresoDeLasBasesReales)
{
    // The first two rows belong to the form being loaded. The other two differ in Tipo or Codigo
    // and carry a 9 for hoja 1 index 3; if either filter were dropped, that field would show 9
    // instead of its default 125.5.
    for (const Valores &l : {Liquidacion("EC1", "200E", "A", 2, 1, 321.5),
                             Liquidacion("EC1", "200E", "A", 2, 2, 0, QStringLiteral("guardado")),
                             Liquidacion("EC1", "200E", "B", 1, 3, 9), Liquidacion("EOTRO", "200E", "A", 1, 3, 9)})
        BasesPrueba::fila(BDEjercicio(), QStringLiteral("Liquidaciones"), l);
    ASSERT_TRUE(m_fuente.AbrirFicheros());
    Impreso impreso(m_fuente);
    ASSERT_TRUE(impreso.CargarImpreso(QStringLiteral("200"), QStringLiteral("A"), QStringLiteral("C1")));
    ASSERT_EQ(impreso.numHojas(), 2);
    const CampoImpreso &nombre = *impreso.campo(1, 7);
    EXPECT_EQ(nombre.TipoCampo, QLatin1Char('A'));
    EXPECT_EQ(nombre.ValorAlfa, QStringLiteral("Empresa C1 SL"));
    EXPECT_EQ(nombre.PCurrY, 200);
    EXPECT_DOUBLE_EQ(impreso.campo(1, 3)->ValorNume, 125.5); // por defecto: no hay nada guardado en la hoja 1
    EXPECT_DOUBLE_EQ(impreso.campo(1, 4)->ValorNume, 0);     // F= espera al recálculo
    EXPECT_DOUBLE_EQ(impreso.campo(2, 1)->ValorNume, 321.5);
    EXPECT_EQ(impreso.campo(2, 2)->ValorAlfa, QStringLiteral("guardado"));

    // Ayudas: la de la tabla, la referida con "=", la de la columna del diseño.
    const auto ayuda = [&](int hoja, int index) {
        // IndAyuda is a position in the form's list of help texts and is negative when the field
        // has none, so the sign is tested before indexing.
        const CampoImpreso *c = impreso.campo(hoja, index);
        return c->IndAyuda < 0 ? QString() : impreso.ayudasImpreso()[c->IndAyuda];
    };
    EXPECT_EQ(ayuda(1, 3), QStringLiteral("Ayuda del importe"));
    EXPECT_EQ(ayuda(1, 4), QStringLiteral("Ayuda del importe"));
    EXPECT_EQ(ayuda(1, 7), QStringLiteral("de la columna"));
    EXPECT_EQ(ayuda(2, 1), QString());

    // La escala del modelo, por Indice, con la cuota Null a cero.
    ASSERT_EQ(impreso.escalaGra().size(), 2u);
    EXPECT_EQ(impreso.escalaGra()[0].porcentaje, Importe::desdeEntero(15));
    EXPECT_EQ(impreso.escalaGra()[0].cuota, Importe());
    EXPECT_EQ(impreso.escalaGra()[1].base, Importe::desdeEntero(10000));

    bool dibujar = false;
    // The formula +01003+01004 adds hoja 1 index 3 and index 4. Index 4 is the field itself and
    // still holds 0, so the result is 125.5 + 0.
    impreso.IRecalcularModelo(1, 0, dibujar);
    EXPECT_DOUBLE_EQ(impreso.campo(1, 4)->ValorNume, 125.5);
}

TEST_F(FuenteImpresoBDTest, UnPeriodoSinDisenoPropioUsaElUnoYSusValores)
{
    // The row is saved under Tipo 2 while the 202 has only design 1. The load has to take the
    // fields from design 1 but look the values up with the period asked for, or 77.25 would not
    // appear.
    BasesPrueba::fila(BDEjercicio(), QStringLiteral("Liquidaciones"), Liquidacion("EC1", "202E", "2", 1, 1, 77.25));
    Impreso impreso(m_fuente); // sin AbrirFicheros cada búsqueda abre su recordset
    ASSERT_TRUE(impreso.CargarImpreso(QStringLiteral("202"), QStringLiteral("2"), QStringLiteral("C1")));
    EXPECT_EQ(impreso.tipoDiseno(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(impreso.campo(1, 1)->ValorNume, 77.25);
    // D=T yields the period asked for, 2, and not the 1 of the borrowed design, even though the
    // hoja has a saved row.
    EXPECT_DOUBLE_EQ(impreso.campo(1, 2)->ValorNume, 2);
}

TEST_F(FuenteImpresoBDTest, HayValoresRetornaAyudaYElContribuyente)
{
    ASSERT_TRUE(m_fuente.AbrirFicheros());
    const QString e = QStringLiteral("EC1"), m = QStringLiteral("200E"), a = QStringLiteral("A");
    EXPECT_FALSE(m_fuente.HayValores(e, m, a, 1)); // Liquidaciones vacía
    BasesPrueba::fila(BDEjercicio(), QStringLiteral("Liquidaciones"), Liquidacion("EC1", "200E", "A", 2, 1, 1));
    BasesPrueba::fila(BDEjercicio(), QStringLiteral("Liquidaciones"), Liquidacion("EC2", "200E", "A", 1, 1, 1));
    // EC1 has a single 200E row, on hoja 2, yet hoja 1 expects true and hoja 3 false: the hoja
    // acts as a lower bound. Hoja 3 must not run on into the EC2 row, and EC0 and EC3 catch a
    // search that settles for a neighbouring code. Keys in lower case must match too.
    const struct {
        const char *codigo, *modelo, *tipo;
        int hoja;
        bool hay;
    } casos[] = {{"EC1", "200E", "A", 1, true},  {"EC1", "200E", "A", 2, true},  {"EC1", "200E", "A", 3, false},
                 {"ec1", "200e", "a", 2, true},  {"EC1", "202E", "A", 1, false}, {"EC1", "200E", "1", 1, false},
                 {"EC0", "200E", "A", 1, false}, {"EC3", "200E", "A", 1, false}};
    for (const auto &c : casos)
        EXPECT_EQ(m_fuente.HayValores(QLatin1String(c.codigo), QLatin1String(c.modelo), QLatin1String(c.tipo), c.hoja),
                  c.hay)
            << c.codigo << " " << c.modelo << " " << c.tipo << " " << c.hoja;

    EXPECT_EQ(m_fuente.RetornaAyuda(QStringLiteral("20001003")), QStringLiteral("Ayuda del importe"));
    EXPECT_EQ(m_fuente.RetornaAyuda(QStringLiteral("20002001")), QString()); // Null
    EXPECT_EQ(m_fuente.RetornaAyuda(QStringLiteral("20009999")), QString());
    EXPECT_EQ(m_fuente.RetornaAyuda(QStringLiteral("20101003")), QStringLiteral("De otro modelo"));
    // The start of an existing key, 20101003, does not count as a match.
    EXPECT_EQ(m_fuente.RetornaAyuda(QStringLiteral("2010")), QString());

    // A failed search leaves no current contributor, so a real column gives an invalid QVariant
    // instead of an error.
    EXPECT_FALSE(m_fuente.situarContribuyente(QStringLiteral("NO")));
    EXPECT_FALSE(m_fuente.datoContribuyente(QStringLiteral("Apellido1")).isValid());
    EXPECT_TRUE(m_fuente.situarContribuyente(QStringLiteral("c1")));
    EXPECT_EQ(m_fuente.datoContribuyente(QStringLiteral("Apellido1")).toString(), QStringLiteral("Empresa C1 SL"));
    // An unknown column must raise ItemNotFound whether or not a contributor is current.
    // ADD_FAILURE is reached when nothing is thrown, and being non-fatal it lets the second round
    // run.
    for (bool situado : {true, false}) {
        m_fuente.situarContribuyente(situado ? QStringLiteral("C1") : QStringLiteral("NO"));
        try {
            m_fuente.datoContribuyente(QStringLiteral("NoEsColumna"));
            ADD_FAILURE() << situado;
        } catch (const ErrorVelmora &err) {
            EXPECT_EQ(err.numero(), JetError::ItemNotFound);
        }
    }
}

TEST_F(FuenteImpresoBDTest, AbrirFicherosInformaDelFalloYDaFalse)
{
    // Installed before the failure is provoked, because it collects the message. With the legal
    // database closed the opening fails, and the text has to name both the routine and the table
    // Posiciones.
    GuionInstalado g;
    BDLegal().close();
    EXPECT_FALSE(m_fuente.AbrirFicheros());
    EXPECT_FALSE(m_fuente.ficherosAbiertos());
    ASSERT_EQ(g->mensajes().size(), 1u);
    EXPECT_TRUE(g->mensajes()[0].texto.contains(QStringLiteral("AbrirFicheros%()")));
    EXPECT_TRUE(g->mensajes()[0].texto.contains(QStringLiteral("Posiciones")));
}

} // namespace
