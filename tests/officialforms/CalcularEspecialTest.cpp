/*
 * Checks the numbered "E=" functions that a form field can carry as its formula, by building a
 * small form, filling its fields and recalculating. Most functions go through one table of cases:
 * inputs, the value expected in field 100 and, for functions that write to other fields, those
 * values too. Functions that depend on the previous state of a field, or that must or must not
 * show a message, have their own tests. Function 021 has a fixture that builds its long argument
 * list. In every test the fields are declared before abrir() and receive their values after it.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/NombreCaso.h"
#include "core/DialogosGuion.h"
#include "officialforms/support/FormularioPrueba.h"

namespace
{

// Hoja 1: importes en los campos 1 a 20, textos en 31 a 40, la función en el 100.
struct CasoEspecial {
    // Fields are named in the formula by two digits of sheet and three of field: 01031 is field 31
    // of sheet 1.
    const char *formula;
    std::map<int, double> valores;
    std::map<int, const char *> textos;
    double esperado;
    // Fields the function must fill besides its own result. Left empty, nothing but field 100 is
    // checked.
    std::map<int, double> escritos = {};
};
// GoogleTest finds this function by the type of its argument and prints the formula for a failed
// case instead of the raw bytes of the struct.
void PrintTo(const CasoEspecial &c, std::ostream *os)
{
    *os << c.formula;
}

// Declares the fields but doesn't open the form: the caller still has to call abrir() and then set
// the values. Fields outside 1 to 20, 31 to 40 and 100 don't exist on the sheet, which the case
// that reads 01099 relies on.
void Preparar(FormularioPrueba &f, const QString &formula)
{
    for (int i = 1; i <= 20; ++i)
        f.campo(1, i, "N");
    for (int i = 31; i <= 40; ++i)
        f.campo(1, i, "A");
    f.campo(1, 100, "N", formula);
}

class FuncionNumerica : public ::testing::TestWithParam<CasoEspecial>
{
};

TEST_P(FuncionNumerica, DaElValorYEscribeLosCampos)
{
    const CasoEspecial &k = GetParam();
    // Stands in for the message boxes and keeps what they would show, so the end of the test can
    // require that nothing was reported.
    GuionInstalado g;
    FormularioPrueba f;
    // The blanks around the number are deliberate: E=053 must still give 4711.
    f.contribuyente(QStringLiteral("CodigoRegistroMercantil"), QStringLiteral(" 4711 "));
    Preparar(f, QString::fromLatin1(k.formula));
    ASSERT_TRUE(f.abrir());
    for (const auto &[i, v] : k.valores)
        f.c(1, i).ValorNume = v;
    // Fields that a case doesn't list keep the value they had on opening.
    for (const auto &[i, t] : k.textos)
        f.c(1, i).ValorAlfa = QString::fromUtf8(t);
    bool d = false;
    f.impreso->IRecalcularModelo(1, 0, d);
    // The tolerance only absorbs binary noise, so the rounding of each function is checked as
    // well.
    EXPECT_NEAR(f.c(1, 100).ValorNume, k.esperado, 1e-9) << k.formula;
    for (const auto &[i, v] : k.escritos)
        EXPECT_NEAR(f.c(1, i).ValorNume, v, 1e-9) << k.formula << " campo " << i;
    EXPECT_TRUE(g->mensajes().empty()) << k.formula;
}

// Some results by hand. 001 from 1 January to 30 June is 181 days: 1,000,000 × 181 / 365 =
// 495,890.411, to three decimals; with 4,000,000 the 30 %, 1,200,000, exceeds the floor; day 0
// gives 0. 005 counts the texts that aren't blank: "a", " " and "c" make 2. 020 with 1000 and 30
// gives 180 - 30 = 150, or 230 - 30 = 200 with the mark; 18 - 30 would be negative and stays at 0.
// 075 over the 366 days of 2024 gives 1,000,000 × 366 / 365 = 1,002,739.73, this time in cents.
INSTANTIATE_TEST_SUITE_P(
    Funciones, FuncionNumerica,
    ::testing::Values(
        // 001: suelo de 1.000.000 prorrateado por días
        CasoEspecial{"E=001,01001,01002,01003,01004,01005,01006,01007,01008",
                     {{1, 100}, {2, 5000000}, {3, 1}, {4, 1}, {5, 2025}, {6, 31}, {7, 12}, {8, 2025}},
                     {},
                     1000000},
        CasoEspecial{"E=001,01001,01002,01003,01004,01005,01006,01007,01008",
                     {{1, 100}, {2, 5000000}, {3, 1}, {4, 1}, {5, 2025}, {6, 30}, {7, 6}, {8, 2025}},
                     {},
                     495890.411},
        CasoEspecial{"E=001,01001,01002,01003,01004,01005,01006,01007,01008",
                     {{1, -100}, {2, 0}, {3, 1}, {4, 1}, {5, 2025}, {6, 31}, {7, 12}, {8, 2025}},
                     {},
                     0},
        CasoEspecial{"E=001,01001,01002,01003,01004,01005,01006,01007,01008",
                     {{1, 4000000}, {2, 0}, {3, 1}, {4, 1}, {5, 2025}, {6, 31}, {7, 12}, {8, 2025}},
                     {},
                     1200000},
        CasoEspecial{"E=001,01001,01002,01003,01004,01005,01006,01007,01008",
                     {{1, 100}, {2, 5}, {3, 0}, {4, 1}, {5, 2025}, {6, 31}, {7, 12}, {8, 2025}},
                     {},
                     0},
        CasoEspecial{"E=002,01001,01002,01003", {{1, 10}, {2, 3}, {3, 4}}, {}, 7},
        CasoEspecial{
            "E=005,01031,01032,01033|01010,01011", {}, {{31, "a"}, {32, " "}, {33, "c"}}, 2, {{10, 2}, {11, 2}}},
        CasoEspecial{"E=006,01001,01002,01003,01004", {{1, 1}, {2, 2}, {3, 1}, {4, 1}}, {}, 2},
        CasoEspecial{"E=010,01001,01002,01003", {{1, 7.5}}, {}, 0, {{2, 7.5}, {3, 7.5}}},
        CasoEspecial{"E=011,01001,01002|01031,01032", {{1, 7.5}, {2, 1}}, {{32, "s"}}, 0, {{2, 7.5}}},
        CasoEspecial{"E=011,01001,01002|01031,01032", {{1, 7.5}, {2, 1}}, {}, 0, {{2, 0}}},
        CasoEspecial{"E=013,01031,01032,01033,01034,01035,01036,01037,01038,01001,01002,01003",
                     {{1, 10}, {2, 3}, {3, 1}},
                     {},
                     8},
        CasoEspecial{"E=013,01031,01032,01033,01034,01035,01036,01037,01038,01001,01002,01003",
                     {{1, 10}, {2, 3}, {3, 1}},
                     {{38, "x"}},
                     0},
        // 014: tipos por la clase
        CasoEspecial{
            "E=014,01001,01031,01032,01033,01034,01002,01003", {{1, 1000}, {2, 10}}, {{31, "x"}, {34, "10"}}, 0},
        CasoEspecial{
            "E=014,01001,01031,01032,01033,01034,01002,01003", {{1, 1000}, {2, 10}}, {{31, "x"}, {34, "30"}}, 240},
        CasoEspecial{"E=014,01001,01031,01032,01033,01034,01002,01003", {{1, 1000}, {2, 10}}, {{31, "x"}}, 220},
        CasoEspecial{"E=014,01001,01031,01032,01033,01034,01002,01003", {{1, 1000}, {2, 300}}, {{31, "x"}}, 0},
        CasoEspecial{"E=014,01001,01031,01032,01033,01034,01002,01003", {{1, 1000}}, {}, 0},
        CasoEspecial{"E=015,01001,01002", {{1, -1}, {2, -3}}, {}, -1},
        CasoEspecial{"E=020,01001,01002,01031,01032,01033", {{1, 1000}, {2, 30}}, {}, 150},
        CasoEspecial{"E=020,01001,01002,01031,01032,01033", {{1, 1000}, {2, 30}}, {{33, "x"}}, 200},
        CasoEspecial{"E=020,01001,01002,01031,01032,01033", {{1, 100}, {2, 30}}, {}, 0},
        CasoEspecial{"E=053", {}, {}, 4711},
        CasoEspecial{"E=070,01031,01001", {{1, 100.05}}, {}, 30.02}, // 30,015 en céntimos
        CasoEspecial{"E=070,01031,01001", {{1, 100}}, {{31, "x"}}, 0},
        CasoEspecial{"E=071,01031,01001", {{1, -5}}, {}, -5}, CasoEspecial{"E=072,01031,01001", {{1, -5}}, {}, 0},
        CasoEspecial{"E=072,01031,01001", {{1, 5}}, {}, 5},
        CasoEspecial{
            "E=073,01031,01001,01002,01003,01004,01005", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, {{31, "x"}}, -1},
        CasoEspecial{"E=073,01031,01001,01002,01003,01004,01005", {{1, 1}}, {}, 0},
        // 074: reglas de signo
        CasoEspecial{"E=074,01001,01002,01003,01004,01005", {{1, 0}, {2, 5}}, {}, 0},
        CasoEspecial{"E=074,01001,01002,01003,01004,01005", {{1, 1}, {2, 5}, {3, 1}}, {}, 0},
        CasoEspecial{"E=074,01001,01002,01003,01004,01005", {{1, 1}, {2, 5}, {3, 0}, {4, 10}, {5, 2}}, {}, 7},
        CasoEspecial{"E=074,01001,01002,01003,01004,01005", {{1, 1}, {2, -5}, {3, -1}, {4, 10}, {5, 0}}, {}, -5},
        CasoEspecial{"E=074,01001,01002,01003,01004,01005", {{1, 1}, {2, -5}, {3, -1}, {4, 10}, {5, 2}}, {}, -16},
        CasoEspecial{"E=074,01001,01002,01003,01004,01005", {{1, 1}, {2, -5}, {3, 1}}, {}, 0},
        // 075: suelo prorrateado con la clase 3
        CasoEspecial{"E=075,01001,01002,01003,01004,01005,01006,01007,01008,01009",
                     {{1, 10}, {2, 0}, {3, 3}, {4, 1}, {5, 1}, {6, 2024}, {7, 31}, {8, 12}, {9, 2024}},
                     {},
                     1002739.73},
        CasoEspecial{
            "E=075,01001,01002,01003,01004,01005,01006,01007,01008,01009", {{1, 10}, {2, 0}, {3, 2}}, {}, 1000000},
        CasoEspecial{"E=075,01001,01002,01003,01004,01005,01006,01007,01008,01009",
                     {{1, 900000}, {2, 200000}, {3, 2}},
                     {},
                     1100000},
        CasoEspecial{"E=076,01001,01002,01003", {{2, -5}}, {}, 5},
        CasoEspecial{"E=076,01001,01002,01003", {{2, 5}, {3, -1}}, {}, -5},
        CasoEspecial{"E=076,01001,01002,01003", {{2, 5}, {3, 0}}, {}, 0},
        CasoEspecial{"E=080,01001,01002", {{1, 3}, {2, 10}}, {}, 7},
        CasoEspecial{"E=080,01001,01002", {{1, 30}, {2, 10}}, {}, 10},
        CasoEspecial{"E=080,01001,01002", {{1, 0}, {2, 10}}, {}, 0},
        CasoEspecial{"E=077,01001", {{1, 3}}, {}, 0}, // número que no está en la tabla
        // Un campo que la hoja no tiene se lee como cero.
        CasoEspecial{"E=002,01099,01001,01002", {{1, 3}, {2, 4}}, {}, 0}),
    NombrePorFormula());

// Function 003 switches field 1 between calculated (Accesible 0) and typed (-1). Fields 2 and 3
// are the conditions and the part after the bar is the formula used while one of them holds. The
// field is emptied only at the change from calculated to typed, so the order of the steps below
// matters: each one starts from the state the previous one left.
TEST(FuncionNumerica, Conmutar003)
{
    FormularioPrueba f;
    Preparar(f, QStringLiteral("E=003,01001,01002,01003|F=+01004+01005"));
    ASSERT_TRUE(f.abrir());
    f.c(1, 1).ValorNume = 9;
    f.c(1, 1).Accesible = 0; // calculado
    f.c(1, 4).ValorNume = 1.111;
    f.c(1, 5).ValorNume = 2.222;
    f.recalcular();
    // Ninguna condición: pasa de calculado a tecleable y se vacía.
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 0);
    EXPECT_EQ(f.c(1, 1).Accesible, -1);
    // Field 100, which holds the function, takes the same value as the field it governs: 0 here, 7
    // once that is typed.
    EXPECT_DOUBLE_EQ(f.c(1, 100).ValorNume, 0);
    // Ya tecleable: lo tecleado se queda, pase lo que pase cuántas veces.
    f.c(1, 1).ValorNume = 7;
    f.recalcular();
    f.recalcular();
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 7);
    EXPECT_EQ(f.c(1, 1).Accesible, -1);
    EXPECT_DOUBLE_EQ(f.c(1, 100).ValorNume, 7);
    // One condition is enough to lock the field again: the typed 7 gives way to 1.111 + 2.222 =
    // 3.333, which is 3.33 in cents.
    f.c(1, 3).ValorNume = 1;
    f.recalcular();
    EXPECT_EQ(f.c(1, 1).Accesible, 0);
    EXPECT_DOUBLE_EQ(f.c(1, 100).ValorNume, 3.33); // la fórmula, en céntimos
    // Vuelve a quedarse sin condiciones: de calculado a tecleable, a 0.
    f.c(1, 3).ValorNume = 0;
    f.recalcular();
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 0);
    EXPECT_EQ(f.c(1, 1).Accesible, -1);
}

// A negative amount needs no scale: it passes as it is to field 3, field 2 is cleared and there is
// no message. A positive one does need the scale, which this form lacks.
TEST(FuncionNumerica, Escala004SinTramosYConImporteNegativo)
{
    GuionInstalado g;
    FormularioPrueba f;
    Preparar(f, QStringLiteral("E=004,01001,01002,01003,01004,01005"));
    ASSERT_TRUE(f.abrir());
    f.c(1, 1).ValorNume = -50;
    // A value other than 0, so that the check further down proves the function cleared it.
    f.c(1, 2).ValorNume = 8;
    f.recalcular();
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 0);
    EXPECT_DOUBLE_EQ(f.c(1, 3).ValorNume, -50);
    EXPECT_TRUE(g->mensajes().empty());
    f.c(1, 1).ValorNume = 50;
    // Set beforehand to tell a field left alone from one overwritten with 0.
    f.c(1, 100).ValorNume = 4;
    f.recalcular();
    EXPECT_DOUBLE_EQ(f.c(1, 100).ValorNume, 4); // sin escala: error, el campo queda
    ASSERT_EQ(g->mensajes().size(), 1u);
    EXPECT_TRUE(g->mensajes()[0].texto.contains(QStringLiteral("IRecalcular Modelo()")));
}

// "A-12" can't be read as a number. Unlike the missing scale of 004, this failure stays silent,
// and the field keeps the 3 it had.
TEST(FuncionNumerica, FallosDeTipoNoSeInforman)
{
    GuionInstalado g;
    FormularioPrueba f;
    f.contribuyente(QStringLiteral("CodigoRegistroMercantil"), QStringLiteral("A-12"));
    Preparar(f, QStringLiteral("E=053"));
    ASSERT_TRUE(f.abrir());
    f.c(1, 100).ValorNume = 3;
    f.recalcular();
    EXPECT_DOUBLE_EQ(f.c(1, 100).ValorNume, 3);
    EXPECT_TRUE(g->mensajes().empty());
}

// Function 011 needs the bar that separates the fields to copy from the texts that decide it.
// Without it the formula is reported once.
TEST(FuncionNumerica, Sin011BarraSeInforma)
{
    GuionInstalado g;
    FormularioPrueba f;
    Preparar(f, QStringLiteral("E=011,01001,01002"));
    ASSERT_TRUE(f.abrir());
    f.recalcular();
    EXPECT_EQ(g->mensajes().size(), 1u);
}

// 021: impuesto sobre la base. Hoja 1: 2 y 72 (modo por tramos); hoja 14: 26 y 27.
class Impuesto021 : public ::testing::Test
{
protected:
    // Builds the form, opens it, sets the values and returns the result of 021, or -1 if the form
    // doesn't open. Contributor data must be set on f before the call. The keys of textos and
    // importes are field numbers of sheet 1, and they are applied last, so they can replace the
    // values set just before.
    double calcular(double base, const char *tasa, const char *selector = "14001",
                    std::map<int, const char *> textos = {}, std::map<int, double> importes = {})
    {
        f.campo(1, 2, "A");
        f.campo(1, 72, "A");
        // Creates 101 to 120 without 102: numeric up to 109 and text from 110 on.
        for (int i = 1; i <= 20; ++i)
            if (i != 2)
                f.campo(1, 100 + i, i < 10 ? "N" : "A");
        // Fifteen arguments, counted from R0 to R14. The selector is R6, and the base (101)
        // appears twice, as R0 and as R13.
        f.campo(1, 99, "N",
                QStringLiteral("E=021,01101,01103,01110,01111,01112,01113,") + QString::fromLatin1(selector) +
                    QStringLiteral(",01104,01105,01106,01107,01108,01109,01101,01103"));
        f.campo(14, 26, "N");
        f.campo(14, 27, "N");
        if (!f.abrir())
            return -1;
        f.c(1, 101).ValorNume = base;
        f.c(1, 110).ValorAlfa = QString::fromLatin1(tasa);
        f.c(1, 2).ValorAlfa = QString::fromLatin1(modo2);
        for (const auto &[i, t] : textos)
            f.c(1, i).ValorAlfa = QString::fromUtf8(t);
        for (const auto &[i, v] : importes)
            f.c(1, i).ValorNume = v;
        f.recalcular();
        return f.c(1, 99).ValorNume;
    }
    // calcular() declares the fields on this object, so a test that calls it twice assigns a new
    // FormularioPrueba in between and gives the contributor data again.
    FormularioPrueba f;
    // Text for field 2 of sheet 1. It belongs to the fixture and not to f, so renewing f doesn't
    // reset it.
    const char *modo2 = "";
};

// The start date is given as text with a time and the end date as a QDate, and both must be
// understood. The result is 15 % of 100,000.
TEST_F(Impuesto021, ClaseSieteConPeriodoDeMedioAno)
{
    f.contribuyente(QStringLiteral("GravamenSociedades"), QStringLiteral("07-Entidades nueva creación"));
    f.contribuyente(QStringLiteral("FechaPeriodoInicial"), QStringLiteral("2025-01-01 00:00:00"));
    f.contribuyente(QStringLiteral("FechaPeriodoFinal"), QDate(2025, 6, 30));
    EXPECT_DOUBLE_EQ(calcular(100000, "", "14034"), 15000.00);
    f = FormularioPrueba();
    f.contribuyente(QStringLiteral("GravamenSociedades"), QStringLiteral("07-Entidades nueva creación"));
    EXPECT_DOUBLE_EQ(calcular(100000, "", "14001"), 0); // otro selector que 34 y sin textos: 0
}

// 20 % of the first 300,000 is 60,000 and 25 % of the other 100,000 is 25,000, together 85,000.
TEST_F(Impuesto021, ClaseSeisAnoEntero)
{
    f.contribuyente(QStringLiteral("GravamenSociedades"), QStringLiteral("06-Creación empleo"));
    EXPECT_DOUBLE_EQ(calcular(400000, "", "99034"), 85000.00);
}

// A written rate is enough without a class: 25 % of 1000. With no rate written, class 03 also
// gives 25 % and class 05 gives 0.
TEST_F(Impuesto021, TipoEscritoYClases)
{
    EXPECT_DOUBLE_EQ(calcular(1000, "25", "00034"), 250);
    f = FormularioPrueba();
    f.contribuyente(QStringLiteral("GravamenSociedades"), QStringLiteral("03-Ent.parcialmente exentas"));
    EXPECT_DOUBLE_EQ(calcular(1000, "", "00034"), 250);
    f = FormularioPrueba();
    f.contribuyente(QStringLiteral("GravamenSociedades"), QStringLiteral("05-Resto entidades"));
    EXPECT_DOUBLE_EQ(calcular(1000, "", "00034"), 0);
}

// The brackets apply to the size of the base and the sign is kept: 18 % of 50,000 is 9,000 and 19
// % of 10,000 is 1,900, so -10,900.
TEST_F(Impuesto021, PorTramos1819ConBaseNegativa)
{
    modo2 = "x";
    EXPECT_DOUBLE_EQ(calcular(-60000, "18/19", "00034"), -10900.00);
}

// With field 2 marked, 15 % of 300,000 plus 20 % of 100,000 is 45,000 + 20,000. With field 72
// marked, 21 % of 50,000 plus 22 % of 10,000 is 10,500 + 2,200.
TEST_F(Impuesto021, PorTramos1520Y2122)
{
    modo2 = "x";
    EXPECT_DOUBLE_EQ(calcular(400000, "", "00034"), 65000.00); // campo 2 de la hoja del tipo: 15/20
    f = FormularioPrueba();
    modo2 = "";
    EXPECT_DOUBLE_EQ(calcular(60000, "", "00034", {{72, "x"}}), 12700.00); // 21 % y 22 %
}

// With a text in field 111 the result is no longer the 250 that the 25 % would give, but the sum
// of the later arguments, where the base comes in again as R13 and is subtracted.
TEST_F(Impuesto021, SelectorTreintaYCuatroConTextos)
{
    EXPECT_DOUBLE_EQ(calcular(1000, "25", "00034", {{111, "x"}}, {{104, 10}, {105, 20}, {106, 5}, {107, 1}, {108, 2}}),
                     // R7+R8+R9+R10-R11-R12-R13-R14 = 10+20+5+1-2-0-1000-0
                     -966);
}

} // namespace
