#include <gtest/gtest.h>

#include "accounts/ModeloPlanContable.h"
#include "accounts/PlanContable.h"
#include "common/BasesPrueba.h"
#include "core/BasesDatos.h"
#include "core/ErrorVelmora.h"
#include "core/storage/Database.h"

namespace
{

// Importes tecleados o pegados en una celda: el texto que se lee y el que se muestra.
TEST(PlanContable, ImportesTecleados)
{
    struct Caso {
        const char *tecleado;
        std::optional<std::int64_t> diezmilesimas;
        const char *mostrado;
    } casos[] = {
        {"1.5", 15000, "1,50"},
        {"1,5", 15000, "1,50"},
        {"0.75", 7500, "0,75"},
        {"1.234", 12340000, "1.234,00"},
        {"1.234,50", 12345000, "1.234,50"},
        {"-1234,5", -12345000, "-1234,50"},
        {"", 0, ""},
        {"  ", 0, ""},
        {"1,2,3", std::nullopt, ""},
        {"abc", std::nullopt, ""},
        {"1.234.5", std::nullopt, ""},
        {"-", std::nullopt, ""},
        {"12.34,5", std::nullopt, ""},
        {"1,2.3", std::nullopt, ""},
        {"1111111111111111111111111111111", std::nullopt, ""},
    };
    for (const Caso &c : casos) {
        const auto i = LeerImporteTecleado(QString::fromUtf8(c.tecleado));
        ASSERT_EQ(i.has_value(), c.diezmilesimas.has_value()) << c.tecleado;
        if (!i)
            continue;
        EXPECT_EQ(i->diezmilesimas(), *c.diezmilesimas) << c.tecleado;
        EXPECT_EQ(TextoImportePlan(QVariant::fromValue(*i)), QString::fromUtf8(c.mostrado)) << c.tecleado;
    }
    EXPECT_EQ(TextoImportePlan(QVariant()), QString());
}

// Las teclas de cada columna y su longitud máxima.
TEST(PlanContable, TeclasPorColumna)
{
    struct Caso {
        int columna;
        const char *texto;
        char tecla;
        bool admitida;
    } casos[] = {
        {0, "43", '0', true},         {0, "43", 'a', false},
        {0, "123456789", '0', false}, // décima cifra
        {1, "Caja", 'x', true},       {1, "Caja", ',', true},
        {2, "1", ',', true},          {2, "1,5", ',', false},
        {2, "", '-', true},           {2, "1", 'a', false},
        {2, "123456789", '0', true},  {2, "1234567890", '0', false},
        {18, "12345", '6', true},     {18, "123456", '7', false},
        {18, "1", ',', false},        {19, "1", 'a', false},
        {20, "123456789", ',', true}, {20, "1234567890", '1', false},
        {21, "", '1', false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TeclaAdmitidaPlan(c.columna, QString::fromLatin1(c.texto), QLatin1Char(c.tecla)), c.admitida)
            << c.columna << " " << c.texto << " " << c.tecla;
    EXPECT_EQ(DgColSize(0), 9);
    EXPECT_EQ(DgColSize(1), 30);
    EXPECT_EQ(DgColSize(20), 10);
    EXPECT_EQ(ColumnasRejillaPlan().size(), 21);
    EXPECT_EQ(ColumnasRejillaPlan()[10], "DebePeriodo1Ant");
}

class PlanBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Database ref = b.referencia();
        BasesPrueba::fila(ref, "PGContable", {{"Cuenta", "1"}, {"Descripcion", "Financiación básica"}});
        BasesPrueba::fila(ref, "PGContable",
                          {{"Cuenta", "100"}, {"Descripcion", "Capital social"}, {"CasillaSoc", "03001"}});
        BasesPrueba::fila(ref, "PGContable",
                          {{"Cuenta", "570"},
                           {"Descripcion", QStringLiteral("Bancos ") + QString(131, QLatin1Char('C'))},
                           {"Pyme051", "1234567890"}});
        ref.close();
        ASSERT_TRUE(b.abrir());
    }
    BasesPrueba b;
};

// Sembrar copia el modelo entero (nombres largos incluidos) con importes a 0
// sólo para esa sociedad; borrar quita sólo las suyas.
TEST_F(PlanBase, SembrarYBorrar)
{
    EXPECT_FALSE(TienePlanContable(BDEjercicio(), "O'NEIL"));
    EXPECT_EQ(SembrarPlanContable(BDEjercicio(), BDLegal(), " O'NEIL "), 3);
    EXPECT_EQ(SembrarPlanContable(BDEjercicio(), BDLegal(), "B2"), 3);
    ModeloPlanContable m;
    m.cargar(BDEjercicio(), "O'NEIL");
    ASSERT_EQ(m.cuentas(), 3);
    EXPECT_EQ(m.rowCount(), 4); // y la línea nueva
    EXPECT_EQ(m.valor(2, 1).toString().size(), 138);
    EXPECT_EQ(m.valor(1, 18).toString(), "03001");
    EXPECT_EQ(m.valor(2, 20).toString(), "1234567890");
    EXPECT_EQ(m.data(m.index(1, 2), Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(ImporteDeValor(m.valor(1, 2)), Importe());
    EXPECT_EQ(BorrarPlanContable(BDEjercicio(), "O'NEIL"), 3);
    EXPECT_FALSE(TienePlanContable(BDEjercicio(), "O'NEIL"));
    EXPECT_TRUE(TienePlanContable(BDEjercicio(), "B2"));
}

// Una fila cambiada se graba con su clave de antes (también si cambia la
// cuenta); una añadida con la cuenta en blanco no se graba; una cuenta
// repetida falla sin perder lo tecleado.
TEST_F(PlanBase, GrabarFilas)
{
    SembrarPlanContable(BDEjercicio(), BDLegal(), "A1");
    ModeloPlanContable m;
    m.cargar(BDEjercicio(), "A1");
    ASSERT_TRUE(m.setData(m.index(1, 2), "1.5", Qt::EditRole));
    EXPECT_EQ(m.filaPendiente(), 1);
    EXPECT_FALSE(m.setData(m.index(0, 2), "3", Qt::EditRole)); // otra fila, con una pendiente
    EXPECT_FALSE(m.setData(m.index(1, 3), "x", Qt::EditRole));
    ASSERT_TRUE(m.setData(m.index(1, 0), "1000", Qt::EditRole));
    m.grabarPendiente(BDEjercicio());
    EXPECT_EQ(m.filaPendiente(), -1);
    m.cargar(BDEjercicio(), "A1");
    ASSERT_EQ(m.cuentas(), 3);
    EXPECT_EQ(m.valor(1, 0).toString(), "1000");
    EXPECT_EQ(m.data(m.index(1, 2), Qt::DisplayRole).toString(), "1,50");
    EXPECT_EQ(m.data(m.index(1, 2), Qt::EditRole).toString(), "1,50"); // lo que se edita con F2

    // La línea nueva: empieza con la cuenta en blanco.
    ASSERT_TRUE(m.setData(m.index(3, 1), "Nueva", Qt::EditRole));
    EXPECT_TRUE(m.esFilaAnadida(3));
    EXPECT_TRUE(m.cuentaEnBlanco(3));
    ASSERT_TRUE(m.setData(m.index(3, 0), "570", Qt::EditRole)); // ya existe
    EXPECT_THROW(m.grabarPendiente(BDEjercicio()), ErrorVelmora);
    EXPECT_EQ(m.filaPendiente(), 3);
    EXPECT_EQ(m.valor(3, 1).toString(), "Nueva");
    ASSERT_TRUE(m.setData(m.index(3, 0), "5700001", Qt::EditRole));
    m.grabarPendiente(BDEjercicio());
    m.borrarFilas(BDEjercicio(), {0, 3});
    m.cargar(BDEjercicio(), "A1", "Descripcion");
    ASSERT_EQ(m.cuentas(), 2);
    EXPECT_EQ(m.valor(0, 0).toString(), "570"); // "Bancos…" antes que "Capital social"
    EXPECT_EQ(m.valor(1, 0).toString(), "1000");
}

} // namespace
