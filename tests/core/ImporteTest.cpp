/*
 * Checks fixed-point money arithmetic and the Spanish reading and writing of numbers and dates.
 * Amounts are compared through their integer count of ten-thousandths, so no tolerance can hide a
 * wrong rounding. Two rounding rules live side by side: conversion from double and multiplication
 * settle halves on the even digit, while rounding to two decimals and formatting move them away
 * from zero. The tables of cases print the input of a failing row, since one assertion serves many
 * rows.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"

namespace {

struct CasoDouble {
    double entrada;
    std::int64_t diezmilesimas;
};

TEST(Importe, DesdeDoubleRedondeaMitadesAlPar)
{
    // The value is scaled by 10000 first and rounded afterwards. -1.23445 becomes -12344.5 and
    // lands on the even -12344, so the sign does not change the rule.
    const CasoDouble casos[] = {
        {1.23455, 12346},  // 12345.5 -> al par 12346
        {1.23445, 12344},  // 12344.5 -> al par 12344
        {-1.23445, -12344},
        {0.00005, 0},      // 0.5 -> 0
        {0.00025, 2},      // 2.5 -> al par 2
        {0.00015, 1},      // el double es 1.4999999999999998 al escalar: no es una mitad
        {2.345, 23450},
        {1e9, 10000000000000LL},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Importe::desdeDouble(c.entrada).diezmilesimas(), c.diezmilesimas) << c.entrada;
}

TEST(Importe, Redondear2MitadesLejosDelCero)
{
    // 0.005 is 50 ten-thousandths, exactly half a cent, and goes up to 0.01; its negative goes
    // down to -0.01. Rounding halves to even here would give 0 for both.
    const std::pair<double, double> casos[] = {
        {0.005, 0.01}, {0.015, 0.02}, {-0.005, -0.01}, {2.345, 2.35},
        {-2.345, -2.35}, {2.3449, 2.34}, {0.0, 0.0}, {1234567.895, 1234567.9},
        // Primero a cuatro decimales al par: 2.34445 -> 2.3444 (mitad al par) -> 2.34.
        {2.34445, 2.34},
    };
    for (auto [entrada, salida] : casos)
        EXPECT_DOUBLE_EQ(Redondear2(entrada), salida) << entrada;
}

TEST(Importe, AritmeticaYDesbordamiento)
{
    const Importe a = Importe::desdeDouble(10.5);
    const Importe b = Importe::desdeDouble(0.3333);
    EXPECT_EQ((a * b).diezmilesimas(), 34996);  // 3.49965 -> al par 3.4996
    EXPECT_EQ((a / Importe::desdeEntero(4)).diezmilesimas(), 26250);
    EXPECT_EQ((a + b - a).diezmilesimas(), b.diezmilesimas());
    EXPECT_THROW(a / Importe(), std::domain_error);
    // This is the largest count that fits, so adding one ten-thousandth or doubling it has to
    // throw instead of wrapping round.
    const Importe grande = Importe::desdeDiezmilesimas(INT64_MAX);
    EXPECT_THROW(grande + Importe::desdeDiezmilesimas(1), std::overflow_error);
    EXPECT_THROW(grande * Importe::desdeEntero(2), std::overflow_error);
    EXPECT_THROW(Importe::desdeDouble(1e300), std::overflow_error);
    // El límite es 2^63 diezmilésimas: 9,22e14 euros caben.
    EXPECT_EQ(Importe::desdeDouble(9.22e14).diezmilesimas(), 9220000000000000000LL);
    EXPECT_EQ(Importe::desdeDouble(-9.22e14).diezmilesimas(), -9220000000000000000LL);
    // Scaled by 10000 this is 9223372036854800000, just beyond the 9223372036854775807 that the
    // integer can hold.
    EXPECT_THROW(Importe::desdeDouble(9.2233720368548e14), std::overflow_error);
}

TEST(Importe, DesdeTextoEspanol)
{
    EXPECT_EQ(Importe::desdeTexto(QStringLiteral("1.234,50"))->diezmilesimas(), 12345000);
    EXPECT_EQ(Importe::desdeTexto(QStringLiteral("-0,0001"))->diezmilesimas(), -1);
    EXPECT_FALSE(Importe::desdeTexto(QStringLiteral("1,2,3")));
    EXPECT_FALSE(Importe::desdeTexto(QStringLiteral("abc")));
    EXPECT_FALSE(Importe::desdeTexto(QString()));
    // Lo tecleado que no cabe en un importe se rechaza, nunca acaba el programa.
    EXPECT_FALSE(Importe::desdeTexto(QStringLiteral("1111111111111111111111111111111")));
    // Times 10000 this is -9223372036854780000, past the negative limit, while the value on the
    // next line gives 9223372036854770000 and still fits.
    EXPECT_FALSE(Importe::desdeTexto(QStringLiteral("-922337203685478")));
    EXPECT_TRUE(Importe::desdeTexto(QStringLiteral("922337203685477")));
}

TEST(FormatoEs, Patrones)
{
    // Rounding comes before grouping and sign: 999.995 carries into 1.000,00 and gains a
    // separator, and -0.001 rounds to zero and loses its minus.
    const struct {
        double v;
        const char *patron;
        const char *esperado;
    } casos[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {-1234.5, "#,##0.00", "-1.234,50"},
        {0.0, "#,##0.00", "0,00"},
        {5.0, "#,##0", "5"},
        {2.345, "0.00", "2,35"},
        {-2.345, "0.00", "-2,35"},
        {-0.001, "0.00", "0,00"},
        {7.0, "000", "007"},
        {999.995, "#,##0.00", "1.000,00"},
        {0.5, "#,##0", "1"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatoEs(c.v, QString::fromUtf8(c.patron)), QString::fromUtf8(c.esperado)) << c.v << c.patron;
}

TEST(FormatoEs, LeerNumero)
{
    // A dot counts as a thousands mark when groups of three digits follow it, so "1.234" is 1234.
    // "-0.750" also has three digits after the dot, but a leading 0 cannot open a thousands group,
    // so it reads as -0.75.
    const std::pair<const char *, std::optional<double>> casos[] = {
        {"1.234,5", 1234.5},
        {" -12 ", -12.0},
        {"0,25", 0.25},
        {"1.234", 1234.0},
        {"1.234.567,89", 1234567.89},
        // Sin coma, un punto que no puede ser de miles es el decimal.
        {"1234.5", 1234.5},
        {"24.5", 24.5},
        {"0.75", 0.75},
        {"-0.750", -0.75},
        {".5", 0.5},
        {",5", 0.5},
        // Ambiguos o mal escritos: no son números.
        {"1.234.5", std::nullopt},
        {"1,2.3", std::nullopt},
        {"12.34,5", std::nullopt},
        {"1,2,3", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
        {".", std::nullopt},
        {"1 234", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[texto, valor] : casos)
        EXPECT_EQ(LeerNumeroEs(QString::fromUtf8(texto)), valor) << texto;
    // El importe lee igual: "1234.5" son 1.234,50 euros, no 12.345.
    EXPECT_EQ(Importe::desdeTexto(QStringLiteral("1234.5"))->diezmilesimas(), 12345000);
}

TEST(FormatoEs, Fechas)
{
    // Reference day passed in so that "05-03", which has no year, gives 2026 whatever the clock
    // says.
    const QDate hoy(2026, 12, 21);
    EXPECT_EQ(FechaLargaEs(QDate(2026, 3, 5)), QStringLiteral("jueves, 5 de marzo de 2026"));
    EXPECT_EQ(FechaCortaEs(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    EXPECT_EQ(*LeerFechaEs(QStringLiteral("05-03-2026"), hoy), QDate(2026, 3, 5));
    EXPECT_EQ(*LeerFechaEs(QStringLiteral("5/3/2026"), hoy), QDate(2026, 3, 5));
    EXPECT_EQ(*LeerFechaEs(QStringLiteral("05-03-29"), hoy), QDate(2029, 3, 5));
    // Two-digit years split between 29 and 30: 29 is 2029, 30 is 1930.
    EXPECT_EQ(*LeerFechaEs(QStringLiteral("05-03-30"), hoy), QDate(1930, 3, 5));
    EXPECT_EQ(*LeerFechaEs(QStringLiteral("05-03"), hoy), QDate(2026, 3, 5));
    EXPECT_FALSE(LeerFechaEs(QStringLiteral("31-02-2026"), hoy));
    EXPECT_FALSE(LeerFechaEs(QStringLiteral("05-03/2026"), hoy));
    EXPECT_FALSE(LeerFechaEs(QStringLiteral("05-03-202"), hoy));
    EXPECT_EQ(NombreMes(1), QStringLiteral("Enero"));
    // Months count from 1, and a number outside 1 to 12 gives an empty name.
    EXPECT_TRUE(NombreMes(0).isEmpty());
    EXPECT_TRUE(NombreMes(13).isEmpty());
}

} // namespace
