/*
 * Checks the settlement of the 210 income types, from the text a user would type to the text shown
 * back. Tables of strings go through imp and fecha into an Entrada, Calcular works out the base
 * for the type of income and returns a Resultado, and txt turns its amounts into text again for
 * the comparison. Types I, R, G and H fill different fields of the Entrada, and H also yields the
 * compra and mejora tranches. The last tests cover the pieces underneath: years between dates,
 * coefficients, overflow and the reading and writing of fields.
 */
#include <gtest/gtest.h>

#include <limits>

#include "records/CalculosRenta210.h"

using namespace CalculosRenta210;

namespace {

// Amounts enter as field text, with points for thousands and a comma for decimals. Unreadable text
// gives zero, as TextosDeCampos checks with "abc", so a typing slip in a table shows up as a wrong
// amount and not as a parse error.
Importe imp(const char *texto)
{
    return ImporteDeCampo(QString::fromUtf8(texto));
}

// A missing date travels as nullopt. Malformed text would not: it gives an optional that holds an
// invalid QDate, so table dates must follow dd/MM/yyyy to the letter, as in 01/06/1990.
std::optional<QDate> fecha(const char *texto)
{
    if (!*texto)
        return std::nullopt;
    return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("dd/MM/yyyy"));
}

QString txt(Importe v)
{
    return CampoDeImporte(v);
}

// The marker keeps an amount that was not written apart from one written as 0,00; without it both
// could pass for the same result.
QString txt(const std::optional<Importe> &v)
{
    return v ? CampoDeImporte(*v) : QStringLiteral("(sin escribir)");
}

// The first row of amounts is the input and the second the expected text, in the order in which
// the settlement derives them.
struct CasoLiquidacion {
    const char *nombre;
    const char *base, *tipo, *donativos, *limite, *retenciones;
    const char *cuota, *cuotaLey, *reduccion, *reducida, *resultado;
};

TEST(CalculosRenta210, Liquidacion)
{
    // In the second case 10.000,00 × 24 % = 2.400,00, less 100,00 of donations = 2.300,00; the
    // limit of 1.000,00 takes off 1.300,00, and 500,00 withheld leaves 500,00. A limit that is
    // negative or above the cuota reduces nothing. Donations stop the cuota at zero, but
    // withholdings can push the result below it: 0,00 - 30,00 = -30,00. A negative base keeps its
    // negative cuotaIntegra and is cut to zero in cuotaLey.
    const CasoLiquidacion casos[] = {
        {"ejemplo sin límite", "10.000,00", "24", "100,00", "", "500,00", "2.400,00", "2.300,00", "0,00", "2.300,00",
         "1.800,00"},
        {"ejemplo con límite", "10.000,00", "24", "100,00", "1.000,00", "500,00", "2.400,00", "2.300,00", "1.300,00",
         "1.000,00", "500,00"},
        {"límite negativo no sube la cuota", "10.000,00", "24", "100,00", "-1.000,00", "500,00", "2.400,00", "2.300,00",
         "0,00", "2.300,00", "1.800,00"},
        {"límite por encima de la cuota", "10.000,00", "24", "100,00", "5.000,00", "0", "2.400,00", "2.300,00", "0,00",
         "2.300,00", "2.300,00"},
        {"donativos mayores que la cuota", "100,00", "24", "50,00", "", "30,00", "24,00", "0,00", "0,00", "0,00",
         "-30,00"},
        {"base negativa", "-500,00", "24", "", "", "10,00", "-120,00", "0,00", "0,00", "0,00", "-10,00"},
        // 0,99 × 0,5 = 0,495; / 100 = 0,00495 -> 0,0050 (al par) -> 0,01: se redondea en cada paso.
        {"redondeo por pasos", "0,99", "0,5", "", "", "", "0,01", "0,01", "0,00", "0,01", "0,01"},
        {"céntimos de la cuota", "1.234,56", "19", "", "", "", "234,57", "234,57", "0,00", "234,57", "234,57"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Entrada e;
        e.tipoGravamen = imp(c.tipo);
        e.donativos = imp(c.donativos);
        e.limiteConvenio = imp(c.limite);
        e.retenciones = imp(c.retenciones);
        // The base is handed over directly, so the type of income plays no part here and the
        // Entrada leaves it unset.
        const Liquidacion l = LiquidacionDe(imp(c.base), e);
        EXPECT_EQ(txt(l.baseImponible), txt(imp(c.base)));
        EXPECT_EQ(txt(l.cuotaIntegra), c.cuota);
        EXPECT_EQ(txt(l.cuotaLey), c.cuotaLey);
        EXPECT_EQ(txt(l.reduccionConvenio), c.reduccion);
        EXPECT_EQ(txt(l.cuotaIntegraReducida), c.reducida);
        EXPECT_EQ(txt(l.resultado), c.resultado);
    }
}

struct CasoInmueble {
    const char *nombre;
    const char *valor, *porcentaje, *dias, *revisado;
    const char *base, *cuota;
};

TEST(CalculosRenta210, RentaInmobiliariaImputada)
{
    // 100.000,00 × 50 % × 2 % = 1.000,00, and 24 % of that is 240,00. With 183 days the 50.000,00
    // becomes 25.000,00 first, which halves the base to 500,00. A revised value uses 1,1 %:
    // 50.000,00 × 0,011 = 550,00.
    const CasoInmueble casos[] = {
        {"mitad, todo el año", "100.000,00", "50", "", "No", "1.000,00", "240,00"},
        {"183 días de 366", "100.000,00", "50", "183", "No", "500,00", "120,00"},
        {"revisado", "100.000,00", "50", "", "Sí", "550,00", "132,00"},
        {"sólo \"Sí\" exacto es revisado", "100.000,00", "50", "", "Si", "1.000,00", "240,00"},
        {"sin porcentaje, el valor entero", "100.000,00", "", "", "No", "2.000,00", "480,00"},
        {"366 días, el año entero", "100.000,00", "100", "366", "No", "2.000,00", "480,00"},
        // 12.345,67 × 33,33 / 100 = 4.114,811811 -> 4.114,81; × 100 / 366 = 1.124,2650 -> 1.124,27;
        // × 0,02 = 22,4854 -> 22,49; × 24 / 100 = 5,3976 -> 5,40.
        {"redondeo en cada paso", "12.345,67", "33,33", "100", "No", "22,49", "5,40"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Entrada e;
        e.tipo = TipoRenta::I;
        e.tipoGravamen = imp("24");
        e.valorInmueble = imp(c.valor);
        e.porcentajePropiedad = imp(c.porcentaje);
        e.diasUso = imp(c.dias);
        // The accent decides the rate, so the text must be read as UTF-8: "Si" falls back to 2 %.
        e.revisado = QString::fromUtf8(c.revisado);
        // Both amounts must be ignored for this type. If they were applied, the limit would cut
        // the cuota of 240,00 to 10,00 and the withholding would turn the result negative.
        e.limiteConvenio = imp("10,00");
        e.retenciones = imp("999,00");
        const Resultado r = Calcular(e);
        // A failed ASSERT leaves the whole test, so the rows after it do not run; the EXPECT
        // checks below let the table go on.
        ASSERT_TRUE(r.calculado());
        const Liquidacion &l = r.liquidacion;
        EXPECT_EQ(txt(l.baseImponible), c.base);
        EXPECT_EQ(txt(l.cuotaIntegra), c.cuota);
        // Sin convenio ni retenciones: cuota Ley, reducida y resultado iguales; el 13 no se toca.
        EXPECT_EQ(txt(l.cuotaLey), c.cuota);
        EXPECT_EQ(txt(l.cuotaIntegraReducida), c.cuota);
        EXPECT_EQ(txt(l.resultado), c.cuota);
        // An empty optional is not a reduction of 0,00, which is what LiquidacionDe returns when
        // the limit has no effect.
        EXPECT_FALSE(l.reduccionConvenio);
    }
}

TEST(CalculosRenta210, InmuebleConDonativosYDiasDeMas)
{
    Entrada e;
    e.tipo = TipoRenta::I;
    e.tipoGravamen = imp("24");
    e.valorInmueble = imp("100.000,00");
    e.donativos = imp("300,00");
    // With no percentage and no days the whole value counts for the whole year: 100.000,00 × 2 % =
    // 2.000,00, × 24 % = 480,00, less 300,00 = 180,00. Donations do count for this type, unlike
    // limit and withholdings.
    EXPECT_EQ(txt(Calcular(e).liquidacion.resultado), "180,00");

    // 366 is the highest number of days accepted. One more is rejected with its own reason instead
    // of being cut back to the full year.
    e.diasUso = imp("367");
    const Resultado r = Calcular(e);
    EXPECT_FALSE(r.calculado());
    EXPECT_EQ(r.rechazo, kRechazoDiasUso);
}

TEST(CalculosRenta210, OtrosRendimientos)
{
    // Expenses come off first and the exemption is then capped at 1.500,00: 10.000,00 - 500,00 -
    // 1.500,00 = 8.000,00, whose 24 % is 1.920,00, less 100,00 withheld = 1.820,00. In the last
    // case the base may go negative, yet the cuota stops at zero and just the withholding is left
    // as -100,00.
    const struct {
        const char *rendimientos, *exencion, *gastos, *base, *resultado;
    } casos[] = {
        {"10.000,00", "2.000,00", "500,00", "8.000,00", "1.820,00"}, // sólo se deducen 1.500,00
        {"10.000,00", "1.000,00", "500,00", "8.500,00", "1.940,00"},
        {"1.000,00", "", "3.000,00", "-2.000,00", "-100,00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.rendimientos);
        Entrada e;
        e.tipo = TipoRenta::R;
        e.tipoGravamen = imp("24");
        e.rendimientos = imp(c.rendimientos);
        e.exencion = imp(c.exencion);
        e.gastos = imp(c.gastos);
        e.retenciones = imp("100,00");
        const Resultado r = Calcular(e);
        EXPECT_EQ(txt(r.liquidacion.baseImponible), c.base);
        EXPECT_EQ(txt(r.liquidacion.resultado), c.resultado);
        EXPECT_FALSE(r.compra);
    }
}

struct CasoGanancia {
    const char *nombre;
    const char *adquisicion, *devengo;
    const char *valorAdquisicion, *valorTransmision, *valor2005;
    const char *base;
};

TEST(CalculosRenta210, GananciasSalvoInmuebles)
{
    // The gain is 50.000,00 in the first case; the 30.000,00 up to the 2005 value is reduced in
    // full and 20.000,00 remains. Selling below that value puts the whole gain in the reduced
    // part. Without it the gain is split by days: 50.000,00 × 5.734 / 12.835 = 22.337,36, × 0,714
    // = 15.948,88, which leaves 34.051,12. If either date is missing there is no reduction.
    const CasoGanancia casos[] = {
        // Clase "A": 0,25 × 5 = 1,25 pasa a 1; S = 30.000,00 y W = 20.000,00.
        {"con valor de 2005", "10/05/1990", "30/06/2025", "10.000,00", "60.000,00", "40.000,00", "20.000,00"},
        {"transmisión bajo el valor de 2005", "10/05/1990", "30/06/2025", "10.000,00", "35.000,00", "40.000,00",
         "0,00"},
        // Clase "O": 0,1428 × 5 = 0,714; días 12.835 = 5.734 + 7.101.
        {"sin valor de 2005", "10/05/1990", "30/06/2025", "10.000,00", "60.000,00", "", "34.051,12"},
        {"sin fecha de devengo", "10/05/1990", "", "10.000,00", "60.000,00", "40.000,00", "50.000,00"},
        {"sin fecha de adquisición", "", "30/06/2025", "10.000,00", "60.000,00", "", "50.000,00"},
        {"sin valores", "10/05/1990", "30/06/2025", "", "", "40.000,00", "0,00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Entrada e;
        e.tipo = TipoRenta::G;
        e.tipoGravamen = imp("20");
        e.fechaAdquisicion = fecha(c.adquisicion);
        e.fechaDevengo = fecha(c.devengo);
        e.valorAdquisicion = imp(c.valorAdquisicion);
        e.valorTransmision = imp(c.valorTransmision);
        e.valorPatrimonial2005 = imp(c.valor2005);
        const Resultado r = Calcular(e);
        EXPECT_EQ(txt(r.liquidacion.baseImponible), c.base);
        EXPECT_FALSE(r.compra);
        EXPECT_FALSE(r.mejora);
    }
}

struct CasoInmuebleTransmitido {
    const char *nombre;
    const char *adquisicion, *devengo, *valorAdquisicion, *valorTransmision;
    const char *actualizado, *diferencia, *ganancia;
};

TEST(CalculosRenta210, TransmisionDeInmuebles)
{
    // A sale passes through three amounts: the purchase value times its coefficient, the
    // difference with the sale value, and the gain after the reduction by days. For 2011 to 2014,
    // 100.000,00 × 1,0303 = 103.030,00 and the difference is 46.970,00. The reduction counts the
    // years beyond two, so 30/12/1994 gets 0,1111 × 1 on 4.039 of 11.033 days, that is 4.880,63
    // less. A loss passes through whole.
    const CasoInmuebleTransmitido casos[] = {
        // Años hasta 1996 = 7: 0,1111 × 5 = 0,5555; días 12.706 = 5.712 + 6.994;
        // S = 53.946,17, W = 66.053,83, reducción 29.967,10.
        {"ejemplo", "01/06/1990", "15/03/2025", "30.000,00", "150.000,00", "30.000,00", "120.000,00", "90.032,90"},
        {"31/12/1994: dos años, sin reducción", "31/12/1994", "15/03/2025", "30.000,00", "150.000,00", "30.000,00",
         "120.000,00", "120.000,00"},
        {"30/12/1994: tres años", "30/12/1994", "15/03/2025", "30.000,00", "150.000,00", "30.000,00", "120.000,00",
         "115.119,37"},
        {"sin fecha de devengo", "01/06/1990", "", "30.000,00", "150.000,00", "(sin escribir)", "120.000,00",
         "120.000,00"},
        {"2014 de lo adquirido en 2011", "01/05/2011", "01/06/2014", "100.000,00", "150.000,00", "103.030,00",
         "46.970,00", "46.970,00"},
        // 31/12/1994 cuenta como 1995 en la tabla (1,3773); el día antes, "los demás años" (1,3037).
        {"coeficiente de 1995", "31/12/1994", "01/07/2012", "50.000,00", "90.000,00", "68.865,00", "21.135,00",
         "21.135,00"},
        {"coeficiente de los demás años", "30/12/1994", "01/07/2012", "50.000,00", "90.000,00", "65.185,00",
         "24.815,00", "23.073,20"},
        {"devengo antes de 2010: sin actualizar", "01/06/2000", "01/06/2009", "50.000,00", "90.000,00", "50.000,00",
         "40.000,00", "40.000,00"},
        // Antes de 1996: 0,0526 × 5; todo lo generado antes del 20/01/2006.
        {"transmisión de 1995", "01/06/1990", "15/03/1995", "30.000,00", "150.000,00", "30.000,00", "120.000,00",
         "88.440,00"},
        {"pérdida", "01/06/1990", "15/03/2025", "150.000,00", "30.000,00", "150.000,00", "-120.000,00", "-120.000,00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Entrada e;
        e.tipo = TipoRenta::H;
        e.tipoGravamen = imp("24");
        // Type H is fed through fechaCompra, valorCompra and valorVenta; the similar fields used
        // for type G above are separate ones.
        e.fechaCompra = fecha(c.adquisicion);
        e.fechaDevengo = fecha(c.devengo);
        e.valorCompra = imp(c.valorAdquisicion);
        e.valorVenta = imp(c.valorTransmision);
        const Resultado r = Calcular(e);
        ASSERT_TRUE(r.compra);
        // Without an accrual date no updated value is written, but the difference is still worked
        // out from the plain purchase value.
        EXPECT_EQ(txt(r.compra->valorActualizado), c.actualizado);
        EXPECT_EQ(txt(r.compra->diferencia), c.diferencia);
        EXPECT_EQ(txt(r.compra->ganancia), c.ganancia);
        EXPECT_FALSE(r.mejora);
        EXPECT_EQ(txt(r.liquidacion.baseImponible), c.ganancia);
    }
}

TEST(CalculosRenta210, TransmisionConMejora)
{
    Entrada e;
    e.tipo = TipoRenta::H;
    e.tipoGravamen = imp("24");
    e.fechaDevengo = fecha("15/03/2025");
    e.fechaCompra = fecha("01/06/1990");
    e.valorCompra = imp("30.000,00");
    e.valorVenta = imp("150.000,00");
    // The improvement is a tranche with its own dates and days: its 10.000,00 gain drops to
    // 7.470,13. The base adds both gains, 90.032,90 + 7.470,13 = 97.503,03, and the 24 % is taken
    // once on the sum.
    e.fechaMejora = fecha("15/01/1990");
    e.valorCompraMejora = imp("10.000,00");
    e.valorVentaMejora = imp("20.000,00");
    Resultado r = Calcular(e);
    ASSERT_TRUE(r.compra && r.mejora);
    EXPECT_EQ(txt(r.mejora->ganancia), "7.470,13");
    EXPECT_EQ(txt(r.liquidacion.baseImponible), "97.503,03");
    EXPECT_EQ(txt(r.liquidacion.cuotaIntegra), "23.400,73");

    // Sin fecha de mejora vale la de adquisición; sin valores de adquisición
    // ese tramo no se calcula ni se escribe.
    e.fechaMejora.reset();
    e.valorCompra = Importe();
    e.valorVenta = Importe();
    // These are the figures of the purchase above, so the gain must again be 90.032,90; that can
    // come out just if fechaCompra stands in for the missing date.
    e.valorCompraMejora = imp("30.000,00");
    e.valorVentaMejora = imp("150.000,00");
    r = Calcular(e);
    EXPECT_FALSE(r.compra);
    ASSERT_TRUE(r.mejora);
    EXPECT_EQ(txt(r.mejora->ganancia), "90.032,90");
    EXPECT_EQ(txt(r.liquidacion.cuotaIntegra), "21.607,90");
}

TEST(CalculosRenta210, AnosEntreFechas)
{
    // A year that has begun counts whole. Two exact years give 2, one day more gives 3, the same
    // day gives 1, and a start after the end gives 0. This is why one day in December 1994 decides
    // whether a gain is reduced.
    const struct {
        const char *desde, *hasta;
        int anos;
    } casos[] = {
        {"31/12/1994", "31/12/1996", 2}, {"30/12/1994", "31/12/1996", 3}, {"01/06/1990", "31/12/1996", 7},
        {"31/12/1996", "31/12/1996", 1}, {"01/01/1997", "31/12/1996", 0}, {"31/12/1996", "01/01/1997", 1},
    };
    for (const auto &c : casos)
        EXPECT_EQ(AnosEntre(*fecha(c.desde), *fecha(c.hasta)), c.anos) << c.desde << " " << c.hasta;
}

TEST(CalculosRenta210, TablaDeCoeficientes)
{
    // 1995 has its own coefficient, higher than the one for other years: 1,3502 against 1,2780 for
    // sales in 2010. Purchase years without an entry, such as 0 or one after the sale, take that
    // general one. Sale years 2009 and 2015 have no table and return nothing.
    const struct {
        int transmision, adquisicion;
        const char *coeficiente;
    } casos[] = {
        {2014, 2011, "1,0303"}, {2010, 1995, "1,3502"}, {2010, 1990, "1,2780"}, {2012, 2013, "1,3037"},
        {2014, 2014, "1,0000"}, {2013, 1997, "1,3167"}, {2011, 2010, "1,0100"}, {2014, 0, "1,3299"},
    };
    for (const auto &c : casos) {
        const auto k = IniTab(c.transmision, c.adquisicion);
        ASSERT_TRUE(k) << c.transmision << " " << c.adquisicion;
        // Compared as Importe because the coefficients need its four decimals; field text shows
        // two.
        EXPECT_EQ(*k, imp(c.coeficiente)) << c.transmision << " " << c.adquisicion;
    }
    EXPECT_FALSE(IniTab(2009, 2000));
    EXPECT_FALSE(IniTab(2015, 2000));
}

TEST(CalculosRenta210, DesbordamientoEsUnRechazo)
{
    Entrada e;
    e.tipo = TipoRenta::I;
    // The value fits by itself, but times 100 it is some fifty times what 64 bits can hold. The
    // calculation must end in a rejection and not in a wrapped amount.
    e.valorInmueble = Importe::desdeDiezmilesimas(std::numeric_limits<std::int64_t>::max() / 2);
    e.porcentajePropiedad = imp("100");
    const Resultado r = Calcular(e);
    EXPECT_FALSE(r.calculado());
    EXPECT_EQ(r.rechazo, kRechazoDesbordamiento);
}

TEST(CalculosRenta210, TextosDeCampos)
{
    EXPECT_EQ(ImporteDeCampo(QStringLiteral("24,00")), Importe::desdeEntero(24));
    // An Importe counts ten-thousandths, so 1.234,56 is 12.345.600 units.
    EXPECT_EQ(ImporteDeCampo(QStringLiteral(" 1.234,56 ")).diezmilesimas(), 12345600);
    EXPECT_TRUE(ImporteDeCampo(QStringLiteral("   ")).esCero());
    EXPECT_TRUE(ImporteDeCampo(QStringLiteral("abc")).esCero());
    EXPECT_EQ(CampoDeImporte(Importe::desdeDiezmilesimas(-18000000)), QStringLiteral("-1.800,00"));
    EXPECT_EQ(TipoRentaDeTexto(QStringLiteral(" 210 H ")), TipoRenta::H);
    EXPECT_EQ(TipoRentaDeTexto(QStringLiteral("210 G")), TipoRenta::G);
    // An unknown type gives an empty optional, while outer spaces are ignored.
    EXPECT_FALSE(TipoRentaDeTexto(QStringLiteral("210 X")));
}

} // namespace
