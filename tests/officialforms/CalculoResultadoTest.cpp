/*
 * Checks the calculation of the tax result, from the rows of a company in the tables of the year
 * to the numbered boxes saved in the Resultados table. The fixture opens test databases and its
 * helpers insert the contributor and the amounts; ProcedimientoInicialCalculo then computes and
 * saves the boxes, and LeerResultados reads them back. The amounts expected are worked out by
 * hand, step by step from the accounting result to the base, the tax due and the final payment.
 * Other tests cover the binary format of the saved row, the rebuilding of an older table, and what
 * happens with an unknown contributor, a Null amount or a retried step.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QtEndian>

#include "common/BasesPrueba.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/ErrorVelmora.h"
#include "officialforms/CalculoResultado.h"
#include "officialforms/CalculoResultadoFilas.h"
#include "officialforms/FuenteImpresoBD.h"

namespace
{

using Valores = QList<QPair<QString, QVariant>>;

// Las bases de una instalación (la de trabajo hecha por el arranque) con
// contribuyentes y filas de sus tablas del ejercicio.
class CalculoResultadoTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running on databases that aren't open.
    void SetUp() override { ASSERT_TRUE(m_bases.abrir()); }

    // Without dates the period counts as a full year, so the limit for the reduced rate is the
    // whole 300,000.
    static void contribuyente(const QString &codigo, const QString &gravamen, const QVariant &inicio = {},
                              const QVariant &fin = {})
    {
        BasesPrueba::fila(BDGeneral(), QStringLiteral("Contribuyentes"),
                          {{QStringLiteral("Codigo"), codigo},
                           {QStringLiteral("Apl4"), 1},
                           {QStringLiteral("Apellido1"), QStringLiteral("Sociedad ") + codigo},
                           {QStringLiteral("GravamenSociedades"), gravamen},
                           {QStringLiteral("FechaPeriodoInicial"), inicio},
                           {QStringLiteral("FechaPeriodoFinal"), fin}});
    }
    // Una fila de una tabla del ejercicio; los importes que no se dan, a 0
    // (como la deja la ficha), salvo los que se ponen a Null a propósito.
    static void fila(const QString &tabla, const QString &codigo, const Valores &valores)
    {
        // Two passes over the values. The first writes 0 where a Null is wanted, IniCampos then
        // fills in the amounts not given, and only after that do the deliberate Nulls go in: set
        // earlier, they would be filled like any other empty amount.
        Recordset rs = BDEjercicio().openRecordset(tabla, RecordsetType::Table);
        rs.addNew();
        rs.setValue(QStringLiteral("Codigo"), codigo);
        for (const auto &[columna, valor] : valores)
            rs.setValue(columna, valor.isValid() ? valor : QVariant(0));
        IniCampos(rs);
        for (const auto &[columna, valor] : valores)
            if (!valor.isValid())
                rs.setValue(columna, QVariant());
        rs.update();
    }
    // The accounting result is ingresos less gastos. A loss is made with larger gastos, not with
    // negative income.
    static void beneficio(const QString &codigo, double ingresos, double gastos = 0)
    {
        fila(QStringLiteral("PerdidasGanancias"), codigo,
             {{QStringLiteral("ImporteNeto"), ingresos}, {QStringLiteral("ConsumosExplotacion"), gastos}});
    }
    // The class may be the bare digit or the digit with its description: the tests use both "1"
    // and "1 - Bases negativas" for negative bases.
    static void pendiente(const QString &codigo, const QString &clase, int ejercicio, double deduccion, double aplicado,
                          double pendienteImporte = 0)
    {
        fila(QStringLiteral("Importes Pendientes"), codigo,
             {{QStringLiteral("Clase"), clase},
              {QStringLiteral("Ejercicio"), ejercicio},
              {QStringLiteral("Deduccion"), deduccion},
              {QStringLiteral("Aplicado"), aplicado},
              {QStringLiteral("Pendiente"), pendienteImporte}});
    }
    // The columns in mas are written after the fixed ones. The tests use them for withholdings,
    // payments on account and late interest, which affect the payment and not the base.
    static void correccion(const QString &codigo, const QString &clase, double aumento, double disminucion,
                           const Valores &mas = {})
    {
        fila(QStringLiteral("Correcciones Contables"), codigo,
             Valores{{QStringLiteral("Clase"), clase},
                     {QStringLiteral("Aumento"), aumento},
                     {QStringLiteral("Disminucion"), disminucion}} +
                 mas);
    }
    // Calcula y lee la fila guardada (vacía si no se guardó).
    static CasillasResultado calcular(const QString &codigo)
    {
        // A failed calculation and a row that can't be read both come back as an empty result, so
        // the tests check its size before reading boxes they depend on.
        if (!ProcedimientoInicialCalculo(codigo))
            return {};
        return LeerResultados(codigo).value_or(CasillasResultado());
    }
    // Counts the rows of the whole table, not of one company, which lets a test detect both
    // duplicates and leftovers.
    static int filasResultados()
    {
        return BDTemporal().openRecordset(QStringLiteral("SELECT ClaveSoc FROM Resultados")).recordCount();
    }

    BasesPrueba m_bases;
};

// The index is the number of the box itself, with no offset. Comparing with EXPECT_EQ is intended:
// amounts are kept in ten-thousandths, so both sides come from the same decimal figure.
double v(const CasillasResultado &c, int casilla)
{
    return c.at(casilla).aDouble();
}

struct CasoCuota {
    const char *nombre;
    const char *gravamen;
    // An empty date is an invalid QDate, which the test turns into an empty value for the
    // contributor.
    QDate inicio, fin;
    double base;
    double tipo, cuota; // 558 y 560, hechos a mano
};

// Shows the name of the case in a failure instead of the bytes of the struct.
void PrintTo(const CasoCuota &c, std::ostream *os)
{
    *os << c.nombre;
}

// Joins the database fixture with the parameter, so each case starts from newly opened databases.
class CuotaPorClase : public CalculoResultadoTest, public ::testing::WithParamInterface<CasoCuota>
{
};

// Con el 25 % lo que pasa del límite (300.000, prorrateado por los días del
// periodo) va al 30 %; las demás clases, base por tipo.
const CasoCuota kCasosCuota[] = {
    // 30 % de 100.000 + 25 % de 300.000
    {"ReducidaDimensionEjercicioEntero", "02-Reducida dimensión", {}, {}, 400000, 25, 105000.00},
    {"ReducidaDimensionAnoNatural", "02-Reducida dimensión", {2025, 1, 1}, {2025, 12, 31}, 400000, 25, 105000.00},
    // 32,5 % de 400.000
    {"CaracterGeneral", "01-Carácter general", {}, {}, 400000, 32.5, 130000.00},
    {"SinClase", "", {}, {}, 400000, 32.5, 130000.00},
    // 181 días: límite 300.000 × 181 / 365 = 148.767,12; 30 % de 251.232,88 =
    // 75.369,864 → 75.369,86; 25 % de 148.767,12 = 37.191,78.
    {"MedioAnoProrrateaElLimite", "02-Reducida dimensión", {2025, 1, 1}, {2025, 6, 30}, 400000, 25, 112561.64},
    // Un periodo de 366 días cuenta como 365: el límite no pasa de 300.000.
    {"AnoBisiestoNoSubeElLimite", "03-Ent.parcialmente exentas", {2024, 1, 1}, {2024, 12, 31}, 400000, 25, 105000.00},
    // Por debajo del límite, todo al 25 %.
    {"BajoElLimite", "02-Reducida dimensión", {}, {}, 200000, 25, 50000.00},
    {"Clase04AlVeinticinco", "04-Régimen fiscal 49/2002", {}, {}, 100000, 25, 25000.00},
    {"Clase05AlDiez", "05-Resto entidades", {}, {}, 400000, 10, 40000.00},
    {"Clase06AlVeinteSinTramos", "06-Creación empleo", {}, {}, 400000, 20, 80000.00},
    {"Clase07AlUno", "07-Entidades nueva creación", {}, {}, 400000, 1, 4000.00},
    {"Clase11SinCuota", "11", {}, {}, 400000, 0, 0},
    {"Clase12", "12", {}, {}, 400000, 37.5, 150000.00},
    // Una pérdida no tiene cuota.
    {"BaseNegativa", "02-Reducida dimensión", {}, {}, -1000, 25, 0},
};

// Each case is a company whose only data is its profit or loss, so the base equals the accounting
// result and the tax due reaches the last box unchanged.
TEST_P(CuotaPorClase, TipoYCuotaIntegra)
{
    const CasoCuota &k = GetParam();
    contribuyente(QStringLiteral("S1"), QString::fromUtf8(k.gravamen),
                  k.inicio.isValid() ? QVariant(k.inicio) : QVariant(), k.fin.isValid() ? QVariant(k.fin) : QVariant());
    // A negative base goes in as an expense with its sign changed: -1000 becomes income 0 and
    // expense 1000.
    if (k.base >= 0)
        beneficio(QStringLiteral("S1"), k.base);
    else
        beneficio(QStringLiteral("S1"), 0, -k.base);
    const CasillasResultado c = calcular(QStringLiteral("S1"));
    // Fatal on purpose: without the full set of boxes the reads below would have nothing to index.
    ASSERT_EQ(c.size(), size_t(kCasillasResultado));
    EXPECT_EQ(v(c, 552), k.base);
    EXPECT_EQ(v(c, 558), k.tipo);
    EXPECT_EQ(v(c, 560), k.cuota);
    // Sin pendientes ni deducciones la cuota llega entera hasta el resultado.
    for (int n : {562, 582, 592, 599, 611, 621})
        EXPECT_EQ(v(c, n), k.cuota) << n;
}

// The name of each case becomes part of the test name, so it must be unique and contain only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Clases, CuotaPorClase, ::testing::ValuesIn(kCasosCuota),
                         [](const auto &i) { return std::string(i.param.nombre); });

// Both end dates count. From 1 January to 30 June there are 181 days, 300,000 × 181 / 365 =
// 148,767.12, and a period that starts and ends on the same date is one day.
TEST_F(CalculoResultadoTest, LimiteProrrateadoPorElPeriodo)
{
    EXPECT_EQ(LimiteBaseReducida(QDate(2025, 1, 1), QDate(2025, 6, 30)).aDouble(), 148767.12);
    // With no end date there is nothing to prorate and the full limit applies.
    EXPECT_EQ(LimiteBaseReducida(QDate(2025, 1, 1), std::nullopt).aDouble(), 300000.0);
    // Fechas al revés: menos de un día cuenta como el año entero.
    EXPECT_EQ(LimiteBaseReducida(QDate(2025, 6, 30), QDate(2025, 1, 1)).aDouble(), 300000.0);
    EXPECT_EQ(LimiteBaseReducida(QDate(2025, 3, 1), QDate(2025, 3, 1)).aDouble(), 821.92); // 300.000 / 365
}

// Two companies with opposite figures share the tables. PIERDE is calculated while the rows of
// GANA are also there, which shows that the amounts are taken by code.
TEST_F(CalculoResultadoTest, CasillasDeLasTablas)
{
    contribuyente(QStringLiteral("GANA"), QStringLiteral("01"));
    contribuyente(QStringLiteral("PIERDE"), QStringLiteral("01"));
    beneficio(QStringLiteral("GANA"), 6000, 5000);
    beneficio(QStringLiteral("PIERDE"), 5000, 6000);
    const CasillasResultado pierde = calcular(QStringLiteral("PIERDE"));
    ASSERT_FALSE(pierde.empty());
    // Profit and loss have separate boxes and both are written without sign: 350 stays at 0 and
    // 440 holds the 1,000 lost. Boxes 500 and 215 carry the sign.
    EXPECT_EQ(v(pierde, 350), 0.0);
    EXPECT_EQ(v(pierde, 440), 1000.0);
    EXPECT_EQ(v(pierde, 500), -1000.0);
    EXPECT_EQ(v(pierde, 215), -1000.0);
    EXPECT_EQ(v(pierde, 441), 6000.0);

    // One row in each of several tables, with amounts chosen so that the sums below can be told
    // apart.
    fila(QStringLiteral("TransparenciaFiscal"), QStringLiteral("GANA"),
         {{QStringLiteral("PorcentajeImputacion"), 33.3333}, {QStringLiteral("Retenciones"), 7.5}});
    fila(QStringLiteral("ActivoPasivo"), QStringLiteral("GANA"),
         {{QStringLiteral("Tesoreria"), 2500},
          {QStringLiteral("Existencias"), 500},
          {QStringLiteral("Capital"), 3000},
          {QStringLiteral("AcreedoresCorto"), 1000}});
    fila(QStringLiteral("Distribucion Resultados"), QStringLiteral("GANA"), {{QStringLiteral("Remanente"), 200}});
    fila(QStringLiteral("Cooperativas"), QStringLiteral("GANA"),
         {{QStringLiteral("IngresoC1"), 900},
          {QStringLiteral("GastosC2"), 100},
          {QStringLiteral("ReservaC9"), 10},
          {QStringLiteral("IngresoE1"), 400},
          {QStringLiteral("IncrementosDisminuciones"), 50}});
    // "01" a secas no es una clase: sólo suma sus pagos y retenciones.
    correccion(QStringLiteral("GANA"), QStringLiteral("01"), 111, 222, {{QStringLiteral("Retenciones"), 10}});
    // The leading blank must not prevent the class from being recognised: its 300 and 100 have to
    // reach boxes 501 and 502.
    correccion(QStringLiteral("GANA"), QStringLiteral(" 01 - Gastos no deducibles"), 300, 100,
               {{QStringLiteral("Retenciones"), 5}, {QStringLiteral("PagoFraccionado1"), 40}});
    // La clase 08 no tiene casilla de aumento; la 99 no existe.
    correccion(QStringLiteral("GANA"), QStringLiteral("08 - Exenciones"), 5000, 50);
    // The unknown class must not alter the base: with its 7,000 in either direction the 1,150
    // below wouldn't come out.
    correccion(QStringLiteral("GANA"), QStringLiteral("99 - Otra"), 7000, 7000);
    const CasillasResultado c = calcular(QStringLiteral("GANA"));
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(v(c, 350), 1000.0);
    EXPECT_EQ(v(c, 440), 0.0);
    EXPECT_EQ(v(c, 500), 1000.0);
    EXPECT_EQ(v(c, 215), 1000.0);
    EXPECT_EQ(v(c, 351), 6000.0);
    // Assets: 2,500 of cash plus 500 of stock.
    EXPECT_EQ(v(c, 190), 3000.0);
    EXPECT_EQ(v(c, 220), 4000.0); // capital más el resultado del ejercicio
    // 3,000 of capital, 1,000 of profit and 1,000 of short-term creditors.
    EXPECT_EQ(v(c, 273), 5000.0);
    // The profit of 1,000 plus the remainder of 200. The distribution in 464 has to give the same
    // total.
    EXPECT_EQ(v(c, 455), 1200.0);
    EXPECT_EQ(v(c, 464), 1200.0);
    // Cooperative results: 900 - 100 = 800, and 553 adds the reserve of 10.
    EXPECT_EQ(v(c, 1005), 800.0);
    EXPECT_EQ(v(c, 553), 810.0);
    // 1025 resta IncrementosDisminuciones y 554 lo suma.
    EXPECT_EQ(v(c, 1025), 350.0);
    EXPECT_EQ(v(c, 554), 450.0);
    EXPECT_EQ(v(c, 501), 300.0);
    EXPECT_EQ(v(c, 502), 100.0);
    EXPECT_EQ(v(c, 514), 50.0);
    // 10 from the row with the bare "01" plus 5 from the one with its description: withholdings
    // are added up whether or not the class is recognised.
    EXPECT_EQ(v(c, 595), 15.0);
    EXPECT_EQ(v(c, 601), 40.0);
    EXPECT_EQ(v(c, 62), 7.5);
    // Base: 1.000 + 300 - 100 - 50.
    EXPECT_EQ(v(c, 552), 1150.0);
    // 33,3333 % de 1.150 en céntimos.
    EXPECT_EQ(v(c, 60), 33.3333);
    // 1,150 × 33.3333 % is 383.33295, rounded to cents.
    EXPECT_EQ(v(c, 555), 383.33);
    // 32,5 % de 1.150 = 373,75, menos retenciones y el pago fraccionado.
    EXPECT_EQ(v(c, 560), 373.75);
    // 373.75 less the 15 of withholdings, and in 611 less the payment of 40 as well: 318.75.
    EXPECT_EQ(v(c, 599), 358.75);
    EXPECT_EQ(v(c, 611), 318.75);
}

// The base is reduced in order, first by the reserves and then by the negative bases of earlier
// years, and a reduction can bring it down to 0 but not below. Three companies show the three
// situations: enough base, too little base, and a base that is already negative.
TEST_F(CalculoResultadoTest, BaseConReduccionesYBasesNegativasPendientes)
{
    contribuyente(QStringLiteral("B"), QStringLiteral("02"));
    beneficio(QStringLiteral("B"), 10000);
    correccion(QStringLiteral("B"), QStringLiteral("23 - Reserva de capitalización"), 0, 3000);
    pendiente(QStringLiteral("B"), QStringLiteral("1 - Bases negativas"), 2020, 5000, 2000, 3000);
    // Class 2 lies between two rows of class 1 and must be left out: it neither reduces the base
    // nor takes up a line in the breakdown by year.
    pendiente(QStringLiteral("B"), QStringLiteral("2 - Cooperativas"), 2021, 900, 900);
    pendiente(QStringLiteral("B"), QStringLiteral("1 - Bases negativas"), 2021, 1000, 1000);
    const CasillasResultado c = calcular(QStringLiteral("B"));
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(v(c, 549), 3000.0);
    EXPECT_EQ(v(c, 552), 4000.0); // 10.000 - 3.000 - 2.000 - 1.000
    // Applied amounts of class 1 only: 2,000 + 1,000. Box 670 adds up what there was to apply,
    // 5,000 + 1,000.
    EXPECT_EQ(v(c, 547), 3000.0);
    EXPECT_EQ(v(c, 670), 6000.0);
    // The breakdown takes one line per row of class 1: 2020 with 5,000, 2,000 and 3,000 in boxes
    // 640 to 642, and 2021 starting at 643.
    EXPECT_EQ(v(c, 725), 2020.0);
    EXPECT_EQ(v(c, 726), 2021.0);
    EXPECT_EQ(v(c, 640), 5000.0);
    EXPECT_EQ(v(c, 641), 2000.0);
    EXPECT_EQ(v(c, 642), 3000.0);
    EXPECT_EQ(v(c, 643), 1000.0);

    // Lo que la base no cubre se rebaja a la base; la base queda en 0.
    contribuyente(QStringLiteral("C"), QStringLiteral("02"));
    beneficio(QStringLiteral("C"), 10000);
    correccion(QStringLiteral("C"), QStringLiteral("23 - Reserva de capitalización"), 0, 3000);
    correccion(QStringLiteral("C"), QStringLiteral("24 - Reserva de nivelación"), 0, 9000);
    pendiente(QStringLiteral("C"), QStringLiteral("1"), 2022, 500, 500);
    const CasillasResultado c2 = calcular(QStringLiteral("C"));
    // After the first reserve 10,000 - 3,000 = 7,000 is left, so the 9,000 of the second is cut to
    // 7,000. The 500 of earlier years then finds no base to reduce.
    EXPECT_EQ(v(c2, 551), 7000.0);
    EXPECT_EQ(v(c2, 552), 0.0);
    EXPECT_EQ(v(c2, 560), 0.0);

    // Una base negativa no sube por una reducción ni por bases pendientes.
    contribuyente(QStringLiteral("D"), QStringLiteral("02"));
    beneficio(QStringLiteral("D"), 0, 1000);
    correccion(QStringLiteral("D"), QStringLiteral("23 - Reserva de capitalización"), 0, 500);
    pendiente(QStringLiteral("D"), QStringLiteral("1"), 2022, 500, 500);
    const CasillasResultado c3 = calcular(QStringLiteral("D"));
    // The reserve of 500 isn't applied at all, and the base stays at the loss.
    EXPECT_EQ(v(c3, 549), 0.0);
    EXPECT_EQ(v(c3, 552), -1000.0);
}

// Follows the tax due down to the payment: 25,000 less 1,000 of class 2 is 24,000, less 4,000 of
// class 7 is 20,000, less deductions of 7,000 and 2,000 is 11,000. Then come 1,000 of withholdings
// and 3,000 of payments on account, which leave 7,000, and late interest raises it to 7,100.
TEST_F(CalculoResultadoTest, PendientesYDeduccionesSobreLaCuota)
{
    contribuyente(QStringLiteral("E"), QStringLiteral("03"));
    beneficio(QStringLiteral("E"), 100000); // cuota 25.000
    correccion(QStringLiteral("E"), QStringLiteral("01"), 0, 0,
               {{QStringLiteral("Retenciones"), 1000},
                {QStringLiteral("PagoFraccionado1"), 3000},
                {QStringLiteral("InteresesDemora"), 100}});
    pendiente(QStringLiteral("E"), QStringLiteral("2 - Cooperativas"), 2020, 1000, 1000);
    pendiente(QStringLiteral("E"), QStringLiteral("7 - Doble imposición"), 2021, 4000, 4000);
    const auto deduccion = [](const char *tipo, int ejercicio, double importe, double pc, double aplicada) {
        fila(QStringLiteral("Deducciones"), QStringLiteral("E"),
             {{QStringLiteral("TipoInversion"), QString::fromUtf8(tipo)},
              {QStringLiteral("EjercicioInversion"), ejercicio},
              {QStringLiteral("ImporteInversion"), importe},
              {QStringLiteral("PorcentajeDeduccion"), pc},
              {QStringLiteral("DeduccionAplicada"), aplicada}});
    };
    // A deduction can come from the investment and its percentage, as here (100,000 × 10 %), or
    // directly as an applied amount, as in the next line. The two add up to 10,500.
    deduccion("15 - Periodificación", 2005, 100000, 10, 0); // 10.000
    deduccion("15 - Periodificación", 2004, 0, 0, 500);
    deduccion("12 - I+D", 2025, 0, 0, 2000);
    const CasillasResultado c = calcular(QStringLiteral("E"));
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(v(c, 560), 25000.0);
    EXPECT_EQ(v(c, 561), 1000.0);
    EXPECT_EQ(v(c, 562), 24000.0);
    EXPECT_EQ(v(c, 582), 20000.0);
    // 10.500 de deducciones, limitadas al 35 % de 20.000.
    EXPECT_EQ(v(c, 584), 7000.0);
    // The 2,000 of class 12 is deducted in full, outside the limit of 35 % that holds for class
    // 15.
    EXPECT_EQ(v(c, 592), 11000.0); // 20.000 - 7.000 - 2.000
    EXPECT_EQ(v(c, 599), 10000.0);
    EXPECT_EQ(v(c, 611), 7000.0);
    EXPECT_EQ(v(c, 621), 7100.0);

    // Lo pendiente que pasa de la cuota la deja en 0, nunca negativa.
    contribuyente(QStringLiteral("F"), QStringLiteral("03"));
    beneficio(QStringLiteral("F"), 1000); // cuota 250
    // 250 - 300 would be negative, so box 562 stops at 0. Box 561 still shows the whole 300 that
    // was to be applied.
    pendiente(QStringLiteral("F"), QStringLiteral("2"), 2020, 300, 300);
    pendiente(QStringLiteral("F"), QStringLiteral("3"), 2020, 300, 300);
    deduccion("12 - I+D", 2025, 0, 0, 2000);
    const CasillasResultado f = calcular(QStringLiteral("F"));
    EXPECT_EQ(v(f, 561), 300.0);
    EXPECT_EQ(v(f, 562), 0.0);
    EXPECT_EQ(v(f, 592), 0.0);
}

// Fixes the format of the saved row, which a change in the code must keep: 1,031 boxes of eight
// bytes make 8,248, and box n starts at byte n × 8.
TEST_F(CalculoResultadoTest, FilaGuardadaEnBinarioYSeLeeIgual)
{
    const TableDef def = BDTemporal().tableDef(QStringLiteral("Resultados"));
    ASSERT_NE(def.field(QStringLiteral("Cantidad")), nullptr);
    EXPECT_EQ(def.field(QStringLiteral("Cantidad"))->type, JetType::LongBinary);

    contribuyente(QStringLiteral("S1"), QStringLiteral("02"));
    beneficio(QStringLiteral("S1"), 400000);
    // The smallest negative amount that can be stored, one ten-thousandth, to check the sign and
    // the last decimal in box 188.
    fila(QStringLiteral("ActivoPasivo"), QStringLiteral("S1"), {{QStringLiteral("Tesoreria"), -0.0001}});
    // The code is trimmed before saving, so this run and the next one belong to the same company
    // and leave a single row.
    ASSERT_TRUE(ProcedimientoInicialCalculo(QStringLiteral(" S1 ")));
    ASSERT_TRUE(ProcedimientoInicialCalculo(QStringLiteral("S1"))); // la sustituye
    EXPECT_EQ(filasResultados(), 1);
    Recordset rs = BDTemporal().openRecordset(QStringLiteral("SELECT ClaveSoc, Cantidad FROM Resultados"));
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("S1"));
    const QByteArray b = rs.value(1).toByteArray();
    ASSERT_EQ(b.size(), 8248);
    // Cada casilla, ocho bytes de diezmilésimas con el menos significativo primero.
    EXPECT_EQ(qFromLittleEndian<qint64>(b.constData() + 560 * 8), 1050000000LL);
    EXPECT_EQ(qFromLittleEndian<qint64>(b.constData() + 188 * 8), -1LL);
    EXPECT_EQ(b.mid(558 * 8, 8), QByteArray::fromHex("90d0030000000000")); // 25 = 250.000
    const auto c = LeerResultados(QStringLiteral("S1"));
    ASSERT_TRUE(c.has_value());
    // Converting the boxes back must reproduce the stored bytes exactly, not just equal amounts.
    EXPECT_EQ(CasillasEnBytes(*c), b);
    EXPECT_EQ(v(*c, 560), 105000.0);
    EXPECT_EQ(v(*c, 188), -0.0001);
}

// The two extremes of a 64-bit integer would expose any step through a smaller type or a double.
// The value in box 1030, the last one, has eight different bytes, so a wrong byte order shows at
// once.
TEST_F(CalculoResultadoTest, CasillasEnBytesIdaYVuelta)
{
    CasillasResultado c(kCasillasResultado);
    c[0] = Importe::desdeDiezmilesimas(std::numeric_limits<std::int64_t>::min());
    c[1] = Importe::desdeDiezmilesimas(std::numeric_limits<std::int64_t>::max());
    c[2] = Importe::desdeDiezmilesimas(-1);
    c[1030] = Importe::desdeDiezmilesimas(0x0102030405060708LL);
    const QByteArray b = CasillasEnBytes(c);
    ASSERT_EQ(b.size(), 8248);
    EXPECT_EQ(b.right(8), QByteArray::fromHex("0807060504030201"));
    // The size has to be exact: one byte less, one more, or one whole box less (8 × 1,030) gives
    // no value.
    EXPECT_EQ(CasillasDeBytes(b), c);
    // Lo que no son las 1.031 casillas no se lee.
    for (const QByteArray &malo : {QByteArray(), QByteArray(8247, '\0'), QByteArray(8249, '\0'), QByteArray("texto"),
                                   QByteArray(8 * 1030, '\xff')})
        EXPECT_FALSE(CasillasDeBytes(malo).has_value()) << malo.size();
}

// Puts back the Resultados table with a text column and one row, as an earlier working database
// has it. CrearListados must replace it with the binary column. The old row is lost in the
// process, and a new calculation fills the table again.
TEST_F(CalculoResultadoTest, LaBaseDeTrabajoAnteriorSeRehaceConBinario)
{
    Database db = BDTemporal();
    db.deleteTableDef(QStringLiteral("Resultados"));
    db.execute(QStringLiteral("CREATE TABLE [Resultados] (ClaveSoc TEXT(9),Cantidad MEMO)"));
    db.execute(QStringLiteral("CREATE INDEX [Principal] ON [Resultados] (ClaveSoc) With Primary;"));
    db.execute(QStringLiteral("INSERT INTO Resultados (ClaveSoc, Cantidad) VALUES ('VIEJA', 'texto')"));
    ASSERT_TRUE(CrearListados(db));
    EXPECT_EQ(db.tableDef(QStringLiteral("Resultados")).field(QStringLiteral("Cantidad"))->type, JetType::LongBinary);
    EXPECT_EQ(filasResultados(), 0);
    contribuyente(QStringLiteral("S1"), QStringLiteral("02"));
    EXPECT_TRUE(ProcedimientoInicialCalculo(QStringLiteral("S1")));
    EXPECT_EQ(filasResultados(), 1);
}

// The company has income but no contributor record. The calculation returns false without a
// message, and it also removes the row already saved under that code, so LeerResultados can't
// return figures from an earlier calculation.
TEST_F(CalculoResultadoTest, SinContribuyenteNoQuedaFila)
{
    GuionInstalado g;
    beneficio(QStringLiteral("NADIE"), 400000);
    // A well-formed row of 8,248 bytes: it would be readable if the calculation left it there.
    BasesPrueba::fila(
        BDTemporal(), QStringLiteral("Resultados"),
        {{QStringLiteral("ClaveSoc"), QStringLiteral("NADIE")}, {QStringLiteral("Cantidad"), QByteArray(8248, '\0')}});
    EXPECT_FALSE(ProcedimientoInicialCalculo(QStringLiteral("NADIE")));
    EXPECT_EQ(filasResultados(), 0);
    EXPECT_FALSE(LeerResultados(QStringLiteral("NADIE")).has_value());
    EXPECT_TRUE(g->mensajes().empty());
}

// An open form reads its contributor from the shared position of TbContribuyentes. Calculating
// another company must leave that position where it was, both when the code exists and when it
// doesn't, or the form would go on with the data of someone else.
TEST_F(CalculoResultadoTest, ElImpresoAbiertoConservaSuContribuyente)
{
    contribuyente(QStringLiteral("ABIERTO"), QStringLiteral("06-Creación empleo"));
    contribuyente(QStringLiteral("OTRO"), QStringLiteral("02"));
    FuenteImpresoBD fuente;
    ASSERT_TRUE(fuente.situarContribuyente(QStringLiteral("ABIERTO")));
    for (const char *codigo : {"OTRO", "NADIE"}) {
        ProcedimientoInicialCalculo(QLatin1String(codigo));
        EXPECT_EQ(TbContribuyentes().value(QStringLiteral("Codigo")).toString(), QStringLiteral("ABIERTO")) << codigo;
        EXPECT_EQ(fuente.datoContribuyente(QStringLiteral("GravamenSociedades")).toString(),
                  QStringLiteral("06-Creación empleo"));
    }
}

// A Null in any of the four tables stops the calculation with a single message that names the
// routine where it happened and error 94, the one for a Null. Nothing is saved, not even the boxes
// computed before reaching it.
TEST_F(CalculoResultadoTest, UnNullSeComunicaYNoGuardaNada)
{
    struct Caso {
        const char *tabla, *columna, *rutina;
    };
    const Caso casos[] = {{"PerdidasGanancias", "Sueldos", "Rutina Principal "},
                          {"Correcciones Contables", "Retenciones", "Rutina Principal "},
                          {"Importes Pendientes", "Aplicado", "Rutina Directas "},
                          {"Deducciones", "DeduccionAplicada", "Rutina Deducciones generales"}};
    int n = 0;
    for (const Caso &k : casos) {
        // A code of its own for each case, so the Null left by one doesn't affect the next.
        const QString codigo = QStringLiteral("N%1").arg(++n);
        contribuyente(codigo, QStringLiteral("02"));
        beneficio(codigo, 1000);
        Valores valores{{QLatin1String(k.columna), QVariant()}};
        if (QLatin1String(k.tabla) == QLatin1String("Importes Pendientes"))
            valores << qMakePair(QStringLiteral("Clase"), QVariant(QStringLiteral("1")));
        // beneficio() has already inserted the row of this table, so the Null goes in with an
        // update instead of a second row.
        if (QLatin1String(k.tabla) == QLatin1String("PerdidasGanancias"))
            BDEjercicio().execute(QStringLiteral("UPDATE PerdidasGanancias SET Sueldos = NULL WHERE Codigo = ?"),
                                  {codigo});
        else
            fila(QLatin1String(k.tabla), codigo, valores);
        // Created inside the loop, after the data is ready, so the messages counted are those of
        // this case only.
        GuionInstalado g;
        EXPECT_FALSE(ProcedimientoInicialCalculo(codigo)) << k.tabla;
        EXPECT_FALSE(LeerResultados(codigo).has_value()) << k.tabla;
        ASSERT_EQ(g->mensajes().size(), 1u) << k.tabla;
        EXPECT_TRUE(g->mensajes()[0].texto.contains(QLatin1String(k.rutina))) << g->mensajes()[0].texto.toStdString();
        EXPECT_TRUE(g->mensajes()[0].texto.contains(QStringLiteral("Nº Error: 94")))
            << g->mensajes()[0].texto.toStdString();
    }
}

// The first attempt adds 1 to box 10 and then fails, and the scripted answer is to retry. Paso has
// to restore the boxes before repeating the step: the result is 1, whereas starting from the
// half-done attempt would give 2.
TEST_F(CalculoResultadoTest, ReintentarRepiteElPasoDesdeLasMismasCasillas)
{
    GuionInstalado g;
    g->responder(Respuesta::Reintentar);
    CasillasResultado c(kCasillasResultado);
    int intentos = 0;
    EXPECT_TRUE(calculo_resultado::Paso(QStringLiteral("Rutina Principal "), c, [&] {
        c[10] += Importe::desdeEntero(1);
        if (++intentos == 1)
            throw ErrorVelmora(3260, QStringLiteral("bloqueada"));
    }));
    EXPECT_EQ(intentos, 2);
    EXPECT_EQ(v(c, 10), 1.0);
    ASSERT_EQ(g->mensajes().size(), 1u);
    // The message must offer to retry, since this error can be temporary.
    EXPECT_EQ(g->mensajes()[0].botones, Botones::ReintentarCancelar);
}

} // namespace
