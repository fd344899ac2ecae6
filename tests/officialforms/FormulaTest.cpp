/*
 * Exercises how a form works out its field values: F= formulas, D= defaults, C= taxpayer data,
 * typed text and copies. The usual path is to declare the fields with their formulas, open the
 * form, write the operands into the opened fields, recalculate and compare. Opening already
 * computes values, so operands written afterwards count only once the form is recalculated. A
 * field carries a number and a text; on calculated numeric fields the text F marks the number as
 * typed by hand, and recalculation respects it. Where warnings matter, the dialogs are replaced so
 * that messages can be counted.
 */
#include <gtest/gtest.h>

#include "common/NombreCaso.h"
#include "core/DialogosGuion.h"
#include "officialforms/support/FormularioPrueba.h"

namespace
{

struct CasoF {
    const char *formula;
    const char *tipo;
    double a, b, c; // campos 10, 11, 12 de la hoja 1
    double esperado;
};
// GoogleTest finds this through the type of the argument, so it must stay in the namespace of
// CasoF. Without it a failure would print the raw bytes of the struct.
void PrintTo(const CasoF &c, std::ostream *os)
{
    *os << c.formula << " " << c.tipo;
}

class FormulaAritmetica : public ::testing::TestWithParam<CasoF>
{
};

TEST_P(FormulaAritmetica, DaElValorDeLaTabla)
{
    const CasoF &k = GetParam();
    FormularioPrueba f;
    f.campo(1, 10, "N");
    f.campo(1, 11, "N");
    f.campo(1, 12, "N");
    // Field 100 holds the result. Each term of the formula is an operator, two digits of sheet and
    // three of field: +01011 adds field 11 of sheet 1.
    f.campo(1, 100, k.tipo, QString::fromLatin1(k.formula));
    ASSERT_TRUE(f.abrir());
    f.c(1, 10).ValorNume = k.a;
    f.c(1, 11).ValorNume = k.b;
    f.c(1, 12).ValorNume = k.c;
    f.recalcular();
    EXPECT_DOUBLE_EQ(f.c(1, 100).ValorNume, k.esperado) << k.formula;
}

// Terms apply from left to right to a total that starts at 0: 1 + 2 * 3 gives 9, and a leading *
// multiplies that 0. % takes a percentage of the total, so 200 % 21 is 42. An N after F= turns a
// negative result into 0: 10 - 25 gives 0 and not -15. Type N rounds to cents and D keeps 10.504.
// The double nearest 2.675 lies just under the half; rounding to four decimals first restores
// 2.6750, and cents then give 2.68.
INSTANTIATE_TEST_SUITE_P(
    Terminos, FormulaAritmetica,
    ::testing::Values(CasoF{"F=+01010+01011", "N", 10.5, 0.004, 0, 10.50},
                      CasoF{"F=+01010+01011", "D", 10.5, 0.004, 0, 10.504}, CasoF{"F=N+01010-01011", "N", 10, 25, 0, 0},
                      CasoF{"F=+01010-01011", "N", 10, 25, 0, -15}, CasoF{"F=+01010%01011", "N", 200, 21, 0, 42},
                      CasoF{"F=+01010#01011+01012", "N", 1, 100, 2, 3},
                      CasoF{"F=+01010+01011*01012", "N", 1, 2, 3, 9}, // sin precedencia
                      CasoF{"F=*01010+01011", "N", 5, 1, 0, 1},       // el primer "*" da 0
                      CasoF{"F=", "N", 5, 1, 0, 0},
                      CasoF{"F=+01010+0111", "N", 4, 0, 0, 4}, // término corto: hoja "01", campo "111" (no existe)
                      // Trampas del redondeo a céntimos: primero cuatro decimales
                      // (mitades al par) y luego céntimos (mitades lejos del cero).
                      CasoF{"F=+01010", "N", 2.675, 0, 0, 2.68}, CasoF{"F=+01010", "N", -2.675, 0, 0, -2.68},
                      CasoF{"F=+01010", "N", 1.005, 0, 0, 1.01}, CasoF{"F=+01010", "N", 0.00005, 0, 0, 0.0},
                      CasoF{"F=+01010", "N", 0.00015, 0, 0, 0.0}, CasoF{"F=+01010+01011", "N", 0.1, 0.2, 0, 0.3},
                      CasoF{"F=+01010%01011", "N", 33.33, 15, 0, 5.0}),
    NombrePorFormula());

struct CasoCondicion {
    const char *mark; // marca sobre el campo 50 (texto) y 51 (número)
    const char *texto50;
    double valor51;
    // A condition that is not met writes one space, not an empty text.
    const char *esperado;
};
void PrintTo(const CasoCondicion &c, std::ostream *os)
{
    *os << c.mark;
}

class MarcaCondicional : public ::testing::TestWithParam<CasoCondicion>
{
};

TEST_P(MarcaCondicional, LetraOBlanco)
{
    const CasoCondicion &k = GetParam();
    FormularioPrueba f;
    f.campo(1, 50, "A");
    f.campo(1, 51, "N");
    // The mark is the letter to print followed by its conditions, each with two digits of sheet,
    // three of field and a letter that says what to test.
    f.campo(1, 100, "A", QStringLiteral("D=") + QString::fromLatin1(k.mark));
    ASSERT_TRUE(f.abrir());
    f.c(1, 50).ValorAlfa = QString::fromLatin1(k.texto50);
    f.c(1, 51).ValorNume = k.valor51;
    f.recalcular();
    EXPECT_EQ(f.c(1, 100).ValorAlfa, QString::fromLatin1(k.esperado)) << k.mark;
}

// B asks for blank text, and spaces count as blank; X asks for some text, P for a positive number,
// N for a negative one and 0 for zero, while D is met by 2 and not by 0. Conditions joined by |
// must all hold: with field 50 empty, 01050B|01051P prints X when field 51 is 5 and a blank when
// it is 0. The index goes into the test name because marks repeat and GoogleTest needs unique
// names.
INSTANTIATE_TEST_SUITE_P(
    Letras, MarcaCondicional,
    ::testing::Values(CasoCondicion{"X01050B", "  ", 0, "X"}, CasoCondicion{"X01050B", "a", 0, " "},
                      CasoCondicion{"X01050X", " a ", 0, "X"}, CasoCondicion{"X01050X", "", 0, " "},
                      CasoCondicion{"X01051P", "", 1, "X"}, CasoCondicion{"X01051P", "", 0, " "},
                      CasoCondicion{"X01051N", "", -1, "X"}, CasoCondicion{"X01051N", "", 1, " "},
                      CasoCondicion{"X01051"
                                    "0",
                                    "", 0, "X"},
                      CasoCondicion{"X01051"
                                    "0",
                                    "", 2, " "},
                      CasoCondicion{"X01051D", "", 2, "X"}, CasoCondicion{"X01051D", "", 0, " "},
                      CasoCondicion{"X01051Z", "", 2, " "}, // letra desconocida: nunca
                      CasoCondicion{"X01050B|01051P", "", 5, "X"}, CasoCondicion{"X01050B|01051P", "", 0, " "},
                      CasoCondicion{"X01050B|01051P", "x", 5, " "},
                      CasoCondicion{"X01050B#01051N", "", 5, "X"}, // tras la condición, sin "|", se ignora
                      // Una condición que falla para la lectura: la siguiente, con
                      // una hoja que no existe, no llega a leerse.
                      CasoCondicion{"X01050X|40001P", "", 5, " "}),
    [](const auto &i) { return NombreCaso(i.index, std::string("_") + i.param.mark + "_" + i.param.texto50); });

struct CasoPorcentaje {
    const char *formula;
    // Only the formulas with C01061 read tasa, through field 61; the others carry their own rate
    // and leave it at 0.
    double base, tasa;
    double esperado;
};
void PrintTo(const CasoPorcentaje &c, std::ostream *os)
{
    *os << c.formula;
}

class Porcentaje : public ::testing::TestWithParam<CasoPorcentaje>
{
};

TEST_P(Porcentaje, EnCentimos)
{
    const CasoPorcentaje &k = GetParam();
    FormularioPrueba f;
    f.campo(1, 60, "N");
    f.campo(1, 61, "N");
    f.campo(1, 100, "N", QString::fromLatin1(k.formula));
    ASSERT_TRUE(f.abrir());
    f.c(1, 60).ValorNume = k.base;
    f.c(1, 61).ValorNume = k.tasa;
    f.recalcular();
    EXPECT_DOUBLE_EQ(f.c(1, 100).ValorNume, k.esperado) << k.formula;
}

// A rate written in the formula is a fraction, while one read from a field is a percentage: 250 at
// 0,10 gives 25, and 200 with 21 in field 61 gives 42. With a base of -250, N gives 0 and X keeps
// the sign, -25. The last row is a half cent: 10.01 at 50 is 5.005, which becomes 5.01.
INSTANTIATE_TEST_SUITE_P(Casos, Porcentaje,
                         ::testing::Values(CasoPorcentaje{"D=%01060N0,10", 250, 0, 25},
                                           CasoPorcentaje{"D=%01060N0,10", -250, 0, 0},
                                           CasoPorcentaje{"D=%01060X0,10", -250, 0, -25},
                                           CasoPorcentaje{"D=%01060 C01061", 200, 21, 42},
                                           CasoPorcentaje{"D=%01060 0,21", 0.05, 0, 0.01}, // 0,0105 -> 0,01
                                           CasoPorcentaje{"D=%01060 0,5", 0.05, 0, 0.03},  // 0,025 -> 0,03
                                           CasoPorcentaje{"D=%01060 C01061", 10.01, 50, 5.01}),
                         NombrePorFormula());

// A plain TEST can share the name of the fixture because the table above is registered as
// Casos/Porcentaje.
TEST(Porcentaje, UnValorTecleadoEncimaSeRespeta)
{
    FormularioPrueba f;
    f.campo(1, 60, "N");
    f.campo(1, 100, "N", QStringLiteral("D=%01060 0,10"));
    ASSERT_TRUE(f.abrir());
    f.c(1, 60).ValorNume = 100;
    f.c(1, 100).ValorNume = 7;
    // F marks the 7 as typed, so the formula, which would give 10, leaves it alone.
    f.c(1, 100).ValorAlfa = QStringLiteral("F");
    f.recalcular();
    EXPECT_DOUBLE_EQ(f.c(1, 100).ValorNume, 7);
    // Borrarlo (0) devuelve el campo a su fórmula.
    EXPECT_TRUE(f.impreso->IAsignarValor(f.c(1, 100), QString()));
    // Emptying has to clear the mark as well as the number: with F still there the 0 would count
    // as typed and the formula would not come back.
    EXPECT_EQ(f.c(1, 100).ValorAlfa, QString());
    f.recalcular();
    EXPECT_DOUBLE_EQ(f.c(1, 100).ValorNume, 10);
}

TEST(TextoEjercicio, PorSelector)
{
    // The digit after E is the number of spaces put between the figures of the year: none for E0,
    // three for E3.
    const struct {
        const char *formula;
        const char *esperado;
    } casos[] = {{"D=E0", "2026"}, {"D=E1", "2 0 2 6"}, {"D=E3", "2   0   2   6"}, {"D=ES", "2026"}, {"D=Es", "2026"}};
    for (const auto &k : casos) {
        FormularioPrueba f;
        f.campo(1, 100, "A", QString::fromLatin1(k.formula));
        ASSERT_TRUE(f.abrir());
        EXPECT_EQ(f.c(1, 100).ValorAlfa, QString::fromLatin1(k.esperado)) << k.formula;
    }
    // El año del ordenador con "S".
    FormularioPrueba f;
    f.campo(1, 100, "A", QStringLiteral("D=ES"));
    // Built by hand and not with abrir, because the clock must be fixed before CargarImpreso,
    // which is when ES is worked out. A clock in 2031 tells its year apart from the 2026 of the
    // rows above.
    f.impreso = std::make_unique<Impreso>(f.fuente);
    f.impreso->fijarReloj([] { return QDate(2031, 1, 1); });
    ASSERT_TRUE(f.impreso->CargarImpreso(f.modelo, QStringLiteral("A"), f.codigo));
    EXPECT_EQ(f.c(1, 100).ValorAlfa, QStringLiteral("2031"));
}

TEST(TextoEjercicio, UnSelectorQueNoEsCifraNoCambiaElCampoEnElRecorrido)
{
    GuionInstalado g;
    FormularioPrueba f;
    f.campo(1, 100, "A", QStringLiteral("D=EX"));
    f.campo(1, 101, "A");
    // With a stored value the load does not evaluate D=EX, so it is the recalculation that meets
    // the bad selector.
    f.guardado(1, 100, 0, QString());
    ASSERT_TRUE(f.abrir());
    f.c(1, 100).ValorAlfa = QString();
    f.recalcular();
    EXPECT_EQ(f.c(1, 100).ValorAlfa, QString());
    EXPECT_TRUE(g->mensajes().empty()); // tipos que no coinciden: sin aviso
}

TEST(ValorPorDefecto, MesDiaTipoYLiteral)
{
    FormularioPrueba f;
    f.modelo = QStringLiteral("202");
    f.tipoDiseno = QStringLiteral("1");
    f.campo(1, 1, "A", QStringLiteral("D=M"));
    f.campo(1, 2, "n", QStringLiteral("D=D"));
    f.campo(1, 3, "n", QStringLiteral("D=T"));
    f.campo(1, 4, "A", QStringLiteral("D=Alcalá"));
    f.campo(1, 5, "N", QStringLiteral("D=12,345"));
    // D=T must return this 2, the value passed to abrir, and not the 1 of tipoDiseno.
    ASSERT_TRUE(f.abrir(QStringLiteral("2")));
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QStringLiteral("Marzo"));
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 5);
    EXPECT_DOUBLE_EQ(f.c(1, 3).ValorNume, 2);
    EXPECT_EQ(f.c(1, 4).ValorAlfa, QStringLiteral("Alcalá"));
    // Loading keeps the three decimals of the literal; the rounding to 12.35 checked further down
    // comes with the recalculation.
    EXPECT_DOUBLE_EQ(f.c(1, 5).ValorNume, 12.345);

    // Lo tecleado sobre un mes o un literal se queda; D=T se impone siempre.
    f.c(1, 1).ValorAlfa = QStringLiteral("Julio");
    f.c(1, 3).ValorNume = 9;
    f.c(1, 4).ValorAlfa = QStringLiteral("  Toledo ");
    f.recalcular();
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QStringLiteral("Julio"));
    EXPECT_DOUBLE_EQ(f.c(1, 3).ValorNume, 2);
    EXPECT_EQ(f.c(1, 4).ValorAlfa, QStringLiteral("Toledo")); // su texto visible, recortado
    // Un importe con tres decimales queda en lo que se ve: dos.
    EXPECT_DOUBLE_EQ(f.c(1, 5).ValorNume, 12.35);
    // Vaciado, el mes vuelve.
    f.c(1, 1).ValorAlfa = QString();
    f.recalcular();
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QStringLiteral("Marzo"));
}

TEST(DatoContribuyente, ColumnasLiteralesCondicionYLongitud)
{
    FormularioPrueba f;
    f.contribuyente(QStringLiteral("Nif"), QStringLiteral("B12345678"));
    f.contribuyente(QStringLiteral("Domicilio"), QStringLiteral("Mayor"));
    f.contribuyente(QStringLiteral("Numero"), QStringLiteral("7"));
    f.campo(1, 50, "A");
    // C= joins its parts with +: a plain part names a taxpayer column, one that starts with @ is
    // literal text, and | adds a condition written like those of the marks. Field 3 therefore
    // joins Mayor, one space and 7.
    f.campo(1, 1, "A", QStringLiteral("C=Nif"));
    // The 5 caps the length, so B12345678 is cut to B1234.
    f.campo(1, 2, "A", QStringLiteral("C=Nif"), 5);
    f.campo(1, 3, "A", QStringLiteral("C=Domicilio+@ +Numero"));
    f.campo(1, 4, "A", QStringLiteral("C=Nif|01050X"));
    f.campo(1, 5, "A", QStringLiteral("C=@Calle+Domicilio+Apellido1")); // Apellido1 es Null
    ASSERT_TRUE(f.abrir());
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QStringLiteral("B12345678"));
    EXPECT_EQ(f.c(1, 2).ValorAlfa, QStringLiteral("B1234"));
    EXPECT_EQ(f.c(1, 3).ValorAlfa, QStringLiteral("Mayor 7"));
    // Field 50 is still empty, so the condition 01050X fails and nothing is copied.
    EXPECT_EQ(f.c(1, 4).ValorAlfa, QString());
    EXPECT_EQ(f.c(1, 5).ValorAlfa, QStringLiteral("CalleMayor"));

    // Lo tecleado sobre una copia sin condición se queda; la condicional se rehace.
    f.c(1, 1).ValorAlfa = QStringLiteral("OTRO NIF");
    f.c(1, 50).ValorAlfa = QStringLiteral("sí");
    f.recalcular();
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QStringLiteral("OTRO NIF"));
    EXPECT_EQ(f.c(1, 4).ValorAlfa, QStringLiteral("B12345678"));
    // Text typed over a conditional copy does not last: once field 50 is emptied the condition
    // fails and the recalculation clears the field.
    f.c(1, 4).ValorAlfa = QStringLiteral("tecleado");
    f.c(1, 50).ValorAlfa = QString();
    f.recalcular();
    EXPECT_EQ(f.c(1, 4).ValorAlfa, QString());
}

TEST(DatoContribuyente, SinPrefijoEQuedanSoloLosLiterales)
{
    FormularioPrueba f;
    f.contribuyente(QStringLiteral("Nif"), QStringLiteral("B1"));
    f.campo(1, 1, "A", QStringLiteral("C=@X+Nif"));
    f.impreso = std::make_unique<Impreso>(f.fuente);
    // The rows must be gone before the load that works out the field. The taxpayer does have a
    // Nif, but without them the column adds nothing and the result is X, not XB1.
    f.fuente.filasLiquidaciones.clear();
    ASSERT_TRUE(f.impreso->CargarImpreso(f.modelo, QStringLiteral("A"), f.codigo, QStringLiteral("T")));
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QStringLiteral("X"));
}

TEST(DatoContribuyente, UnaColumnaQueNoExisteSeInformaUnaVezEnElRecorrido)
{
    // Records the messages in place of showing them, so the test can count them and read their
    // text.
    GuionInstalado g;
    FormularioPrueba f;
    f.campo(1, 1, "A", QStringLiteral("C=NoExiste|01002X"));
    f.campo(1, 2, "A");
    ASSERT_TRUE(f.abrir()); // la condición no se cumple: la columna no se lee
    // Now 01002X holds and the recalculation does try to read the missing column. The failure must
    // leave the field with the text it had.
    f.c(1, 2).ValorAlfa = QStringLiteral("x");
    f.c(1, 1).ValorAlfa = QStringLiteral("antes");
    f.recalcular();
    // The second pass meets the same failure and must not warn again: one message in total.
    f.recalcular();
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QStringLiteral("antes"));
    ASSERT_EQ(g->mensajes().size(), 1u);
    EXPECT_TRUE(g->mensajes()[0].texto.contains(QStringLiteral("IRecalcular Modelo()")));
    EXPECT_TRUE(g->mensajes()[0].texto.contains(QStringLiteral("3265")));
}

TEST(AsignarValor, PorTipo)
{
    FormularioPrueba f;
    f.campo(1, 1, "N", QStringLiteral("F=+01002"));
    f.campo(1, 2, "n");
    f.campo(1, 3, "A");
    f.campo(1, 4, "L");
    ASSERT_TRUE(f.abrir());
    Impreso &i = *f.impreso;
    // Numbers are read the Spanish way: the dot groups thousands and the comma starts the
    // decimals.
    EXPECT_TRUE(i.IAsignarValor(f.c(1, 2), QStringLiteral("1.234,56")));
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 1234.56);
    EXPECT_TRUE(i.IAsignarValor(f.c(1, 2), QStringLiteral("1,23456")));
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 1.2346); // cuatro decimales
    EXPECT_FALSE(i.IAsignarValor(f.c(1, 2), QStringLiteral("12a")));
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 1.2346); // sin cambios
    EXPECT_TRUE(i.IAsignarValor(f.c(1, 3), QStringLiteral(" texto ")));
    EXPECT_EQ(f.c(1, 3).ValorAlfa, QStringLiteral(" texto "));
    EXPECT_TRUE(i.IAsignarValor(f.c(1, 4), QStringLiteral("5")));
    // A field of type L accepts the text and returns true, but its number stays at 0.
    EXPECT_DOUBLE_EQ(f.c(1, 4).ValorNume, 0);
    f.c(1, 1).ValorAlfa = QStringLiteral("F");
    f.c(1, 1).ValorNume = 3;
    // Spaces count as empty: the number goes to 0 and the F mark disappears, which hands the field
    // back to its formula.
    EXPECT_TRUE(i.IAsignarValor(f.c(1, 1), QStringLiteral("  ")));
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 0);
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QString());
}

TEST(Copias, LlevanElValorATodasLasCopiasExactas)
{
    FormularioPrueba f;
    f.contribuyente(QStringLiteral("Nif"), QStringLiteral("B1"));
    f.campo(1, 1, "A", QStringLiteral("C=Nif"));
    // Domicilio has no value here, so this field also shows B1; its formula is what sets it apart
    // from the plain copies.
    f.campo(1, 2, "A", QStringLiteral("C=Domicilio+Nif"));
    f.campo(2, 1, "A", QStringLiteral("C=Nif"));
    f.campo(2, 2, "A", QStringLiteral("C=Nif|01001X"));
    ASSERT_TRUE(f.abrir());
    EXPECT_EQ(f.impreso->IFormulaCopia(f.c(1, 1)), QStringLiteral("Nif"));
    // The 0 is a position on the sheet, not a field number: it points to field 1, the first one
    // declared. The change spreads to fields with the same C= text and no condition, so field 1 of
    // sheet 2 follows while the other two keep B1.
    f.impreso->CambioDelEditor(1, 0, QStringLiteral("B999"));
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QStringLiteral("B999"));
    EXPECT_EQ(f.c(2, 1).ValorAlfa, QStringLiteral("B999"));
    EXPECT_EQ(f.c(1, 2).ValorAlfa, QStringLiteral("B1"));
    EXPECT_EQ(f.c(2, 2).ValorAlfa, QStringLiteral("B1")); // otra carga (con condición)
}

} // namespace

namespace
{

TEST(ValorPorDefecto, ParaElEditorYLaInicializacion)
{
    FormularioPrueba f;
    f.contribuyente(QStringLiteral("Nif"), QStringLiteral("B7"));
    f.campo(1, 1, "A", QStringLiteral("D=E1"));
    f.campo(1, 2, "A", QStringLiteral("C=Nif"));
    f.campo(1, 3, "N", QStringLiteral("F=+01001"));
    f.campo(1, 4, "A", QStringLiteral("D=EZ"));
    f.guardado(1, 4, 0); // guardado: la carga no calcula su valor
    ASSERT_TRUE(f.abrir());
    f.c(1, 2).ValorAlfa = QStringLiteral("tecleado");
    EXPECT_EQ(f.impreso->ValorPorDefecto(f.c(1, 1)), QStringLiteral("2 0 2 6"));
    // The default is worked out afresh from the formula, so the answer is B7 although the field
    // holds typed text.
    EXPECT_EQ(f.impreso->ValorPorDefecto(f.c(1, 2)), QStringLiteral("B7"));
    // An F= formula does not count as a default: the result is an empty text, not the calculated
    // number.
    EXPECT_EQ(f.impreso->ValorPorDefecto(f.c(1, 3)), QString());
    // Asked for directly, a bad selector throws, whereas the recalculation tested above leaves the
    // field alone and gives no warning.
    EXPECT_THROW(f.impreso->ValorPorDefecto(f.c(1, 4)), ErrorVelmora);
}

} // namespace
