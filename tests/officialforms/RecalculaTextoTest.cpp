/*
 * Evaluates the formula functions that give a text, on small forms built in memory. Table rows put
 * texts in the fields from 1 and numbers in those from 21, then compare field 100 after a
 * recalculation. The bank account tests share a fixture: a test changes its columns or members
 * first and then calls evaluar, which adds the fields, opens the form, copies the members in and
 * recalculates. Where errors matter, GuionInstalado collects the messages.
 */
#include <gtest/gtest.h>

#include "common/NombreCaso.h"
#include "core/DialogosGuion.h"
#include "officialforms/support/FormularioPrueba.h"

namespace
{

// Hoja 1: campos de texto 1 a 11, numéricos 21 a 23 y la función en el 100.
struct CasoTexto {
    const char *formula;
    std::vector<const char *> textos; // campos 1, 2, ...
    std::vector<double> valores;      // campos 21, 22, 23
    const char *esperado;
};
// GoogleTest finds this overload by argument lookup, so it has to stay in the namespace of
// CasoTexto; a failing row is then shown by its formula and not as raw bytes.
void PrintTo(const CasoTexto &c, std::ostream *os)
{
    *os << c.formula;
}

class FuncionTexto : public ::testing::TestWithParam<CasoTexto>
{
};

void Preparar(FormularioPrueba &f, const QString &formula)
{
    for (int i = 1; i <= 11; ++i)
        f.campo(1, i, "A");
    for (int i = 21; i <= 23; ++i)
        f.campo(1, i, "N");
    f.campo(1, 100, "A", formula);
}

TEST_P(FuncionTexto, DaElTextoDeLaTabla)
{
    const CasoTexto &k = GetParam();
    FormularioPrueba f;
    f.contribuyente(QStringLiteral("Devolucion"), QStringLiteral("2-Domicilia pago"));
    Preparar(f, QString::fromLatin1(k.formula));
    ASSERT_TRUE(f.abrir());
    // Values go in after abrir because c looks the fields up in the open form. Fields beyond the
    // row's list keep what they had on opening.
    for (size_t i = 0; i < k.textos.size(); ++i)
        f.c(1, static_cast<int>(i) + 1).ValorAlfa = QString::fromUtf8(k.textos[i]);
    for (size_t i = 0; i < k.valores.size(); ++i)
        f.c(1, static_cast<int>(i) + 21).ValorNume = k.valores[i];
    f.recalcular();
    EXPECT_EQ(f.c(1, 100).ValorAlfa, QString::fromUtf8(k.esperado)) << k.formula;
}

// Many rows come in groups that show both sides of a rule. E=051 gives the first two characters of
// a trimmed five-character code: " 28001 " gives "28" and "2800" gives nothing. E=056 joins three
// letters and two-digit numbers: " ABCDE" with 5, 12 and 0 gives "ABC051200". E=060 keeps three
// digits of the first number, so 12345, 10 and 11 give "123.10.11", while a zero in the third
// empties the result. E=999 gives X when its fields are all filled or all empty, and nothing for a
// mixture such as "", 0 and 5.
INSTANTIATE_TEST_SUITE_P(
    Funciones, FuncionTexto,
    ::testing::Values(
        CasoTexto{"E=000,01001", {"  a b "}, {}, "  a b "},
        CasoTexto{"E=050,01001,01002", {"  Ana ", "Gil "}, {}, "Ana Gil"},
        CasoTexto{"E=051,01001", {" 28001 "}, {}, "28"}, CasoTexto{"E=051,01001", {"2800"}, {}, ""},
        CasoTexto{"E=052,01001", {"x"}, {}, "TE"}, CasoTexto{"E=052,01001", {"  "}, {}, ""},
        CasoTexto{"E=054,01001,01002", {" ", "b"}, {}, "1"}, CasoTexto{"E=054,01001,01002", {" ", " "}, {}, ""},
        CasoTexto{"E=055,01001,01002,01003,01004,01005,01006,01007,01008,01009,01010,Pyme",
                  {},
                  {},
                  "000000000000E0000000000"},
        CasoTexto{"E=055,01001,01002,01003,01004,01005,01006,01007,01008,01009,01010,Pyme",
                  {"a", "b", "", "d", "e", "", "g", "", "i"},
                  {},
                  "333001000001E0000010000"},
        CasoTexto{"E=055,01001,01002,01003,01004,01005,01006,01007,01008,01009,01010,Otra",
                  {"a", "", "c", "", "", "f", "", "h", ""},
                  {},
                  "202000001000E0001000000"},
        CasoTexto{"E=056,01001,01021,01022,01023", {" ABCDE"}, {5, 12, 0}, "ABC051200"},
        CasoTexto{"E=057,01001,01002,01003", {"", "", "z"}, {}, "X"},
        CasoTexto{"E=057,01001,01002,01003", {"", " ", ""}, {}, ""}, CasoTexto{"E=058,01001", {"1xx"}, {}, "X"},
        CasoTexto{"E=058,01001", {"si"}, {}, "X"}, CasoTexto{"E=058,01001", {"No"}, {}, ""},
        CasoTexto{"E=060,01021,01022,01023", {}, {123, 5, 7}, "123.05.07"},
        CasoTexto{"E=060,01021,01022,01023", {}, {12345, 10, 11}, "123.10.11"},
        CasoTexto{"E=060,01021,01022,01023", {}, {123, 5, 0}, ""}, CasoTexto{"E=061", {}, {}, "2025"},
        CasoTexto{"E=062", {}, {}, "2024"}, CasoTexto{"E=063", {}, {}, "2023"},
        CasoTexto{"E=079,01021", {}, {1}, "Domicilia pago"}, CasoTexto{"E=079,01021", {}, {0}, ""},
        CasoTexto{"E=999,01001,01021,01022", {""}, {0, 5}, ""}, CasoTexto{"E=999,01001,01021,01022", {""}, {0, 0}, "X"},
        CasoTexto{"E=999,01001,01021,01022", {"a"}, {1, 5}, "X"}, CasoTexto{"E=001,01001", {"a"}, {}, ""}),
    NombrePorFormula());

TEST(FuncionTexto, FormaDePagoSegunDevolucion)
{
    const struct {
        QVariant devolucion;
        const char *esperado;
    } casos[] = {{QStringLiteral("2-Domicilia pago"), "Domicilia pago"},
                 {QStringLiteral("1-Renuncia devolución"), "Ingreso en cuenta"},
                 {QStringLiteral("."), ""},
                 {QVariant(), ""}};
    for (const auto &k : casos) {
        // A new form per case is needed because campo appends rows; calling Preparar again on the
        // same one would add its fields twice.
        FormularioPrueba f;
        f.contribuyente(QStringLiteral("Devolucion"), k.devolucion);
        Preparar(f, QStringLiteral("E=079,01021"));
        ASSERT_TRUE(f.abrir());
        // A zero here would empty the text by itself, as the table's last E=079 row shows, and
        // hide the effect of the column.
        f.c(1, 21).ValorNume = 3;
        f.recalcular();
        EXPECT_EQ(f.c(1, 100).ValorAlfa, QString::fromUtf8(k.esperado));
    }
}

class CuentaBancaria : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.contribuyente(QStringLiteral("BancoIBAN"), QStringLiteral("ES91"));
        // The trailing space matters: E=098 trims it and E=099 keeps it, hence the two spaces
        // after 2100 in the full account.
        f.contribuyente(QStringLiteral("BancoEntidad"), QStringLiteral("2100 "));
        f.contribuyente(QStringLiteral("BancoOficina"), QStringLiteral("0418"));
        f.contribuyente(QStringLiteral("BancoDC"), QStringLiteral("45"));
        f.contribuyente(QStringLiteral("BancoCuenta"), QStringLiteral("0200051332"));
        f.contribuyente(QStringLiteral("Devolucion"), QStringLiteral("2-Domicilia pago"));
    }
    // Call it once per test, since a second call would add the same fields again. Sheets 2 to
    // hojas get one numeric field so that they exist; with the default of 1 none is added.
    QString evaluar(const QString &formula, int hojas = 1)
    {
        f.campo(1, 1, "A"); // condición
        f.campo(1, 2, "A"); // entrada propia del usuario
        f.campo(1, 50, "A");
        f.campo(1, 100, "A", formula);
        for (int h = 2; h <= hojas; ++h)
            f.campo(h, 1, "N");
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed opening comes
        // back as a text that none of the tests expects.
        if (!f.abrir())
            return QStringLiteral("<no abre>");
        f.c(1, 1).ValorAlfa = condicion;
        f.c(1, 2).ValorAlfa = propia;
        f.c(1, 50).ValorAlfa = campo50;
        f.recalcular();
        return f.c(1, 100).ValorAlfa;
    }
    FormularioPrueba f;
    QString condicion = QStringLiteral("x"), propia, campo50;
};

TEST_F(CuentaBancaria, ParteDeLaCuenta)
{
    EXPECT_EQ(evaluar(QStringLiteral("E=098,01001X,01002,4")), QStringLiteral("0200051332"));
}

TEST_F(CuentaBancaria, ParteDeLaCuentaConEntidadRecortada)
{
    EXPECT_EQ(evaluar(QStringLiteral("E=098,01001X,01002,1")), QStringLiteral("2100"));
}

TEST_F(CuentaBancaria, LaEntradaDelUsuarioGana)
{
    propia = QStringLiteral("9999");
    EXPECT_EQ(evaluar(QStringLiteral("E=098,01001X,01002,4")), QStringLiteral("9999"));
}

TEST_F(CuentaBancaria, OtraParteDaElTextoDeLosParametros)
{
    EXPECT_EQ(evaluar(QStringLiteral("E=098,01001X,01002,9 ")), QStringLiteral("01001X,01002,9"));
}

TEST_F(CuentaBancaria, SinCondicionNada)
{
    condicion = QString();
    EXPECT_EQ(evaluar(QStringLiteral("E=098,01001X,01002,4")), QString());
}

TEST_F(CuentaBancaria, UnaColumnaVaciaDaElTextoVacioSinError)
{
    GuionInstalado g;
    f.contribuyente(QStringLiteral("BancoCuenta"), QVariant());
    EXPECT_EQ(evaluar(QStringLiteral("E=098,01001X,01002,4")), QString());
    EXPECT_TRUE(g->mensajes().empty());
}

TEST_F(CuentaBancaria, CuentaCompleta)
{
    EXPECT_EQ(evaluar(QStringLiteral("E=099,01001X,01002")), QStringLiteral("ES91 2100  0418 45 0200051332"));
}

TEST_F(CuentaBancaria, SinAlgunaColumnaQuedaElIban)
{
    // One null column drops all the bank digits, not just its own part; the IBAN and its
    // separating space stay.
    f.contribuyente(QStringLiteral("BancoDC"), QVariant());
    EXPECT_EQ(evaluar(QStringLiteral("E=099,01001X,01002")), QStringLiteral("ES91 "));
}

TEST_F(CuentaBancaria, EnEl200NadaConTextoEnElCampo50)
{
    campo50 = QStringLiteral("N");
    EXPECT_EQ(evaluar(QStringLiteral("E=099,01001X,01002")), QString());
}

TEST_F(CuentaBancaria, QuienRenunciaEnUnImpresoDeMenosDeDoceHojas)
{
    // Las casillas de las hojas 12 y 32 no existen: se leen vacías y la
    // cuenta sale sin error.
    GuionInstalado g;
    f.contribuyente(QStringLiteral("Devolucion"), QStringLiteral("1-Renuncia devolución"));
    EXPECT_EQ(evaluar(QStringLiteral("E=099,01001X,01002"), 5), QStringLiteral("ES91 2100  0418 45 0200051332"));
    EXPECT_TRUE(g->mensajes().empty());
}

TEST_F(CuentaBancaria, QuienRenunciaConDevolucionEnLaHoja12)
{
    // evaluar can't serve here, since field 26 of sheet 12 has to be filled between opening and
    // recalculating. With 1 in it no account comes out, unlike the five-sheet case above.
    f.contribuyente(QStringLiteral("Devolucion"), QStringLiteral("1-Renuncia devolución"));
    f.campo(1, 1, "A");
    f.campo(1, 2, "A");
    f.campo(1, 100, "A", QStringLiteral("E=099,01001X,01002"));
    for (int h = 2; h <= 12; ++h)
        f.campo(h, 26, "N");
    ASSERT_TRUE(f.abrir());
    f.c(1, 1).ValorAlfa = QStringLiteral("x");
    f.c(12, 26).ValorNume = 1;
    f.recalcular();
    EXPECT_EQ(f.c(1, 100).ValorAlfa, QString());
}

TEST(FuncionTexto, ParametrosQueFaltanSeInformanBajoIRecalcula)
{
    GuionInstalado g;
    FormularioPrueba f;
    f.campo(1, 1, "A");
    f.campo(1, 2, "N");
    // Two fields are named where the table's E=999 rows name three, and the absent one raises a
    // single message.
    f.campo(1, 100, "A", QStringLiteral("E=999,01001,01002"));
    ASSERT_TRUE(f.abrir());
    f.c(1, 1).ValorAlfa = QStringLiteral("a");
    f.recalcular();
    EXPECT_EQ(f.c(1, 100).ValorAlfa, QStringLiteral("X")); // el texto hecho hasta el fallo
    ASSERT_EQ(g->mensajes().size(), 1u);
    EXPECT_TRUE(g->mensajes()[0].texto.contains(QStringLiteral("IRecalcula")));
}

} // namespace
