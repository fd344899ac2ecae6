/*
 * Turns the field values of an income record into its settlement. Calcular picks the routine by
 * income type; each routine works out a base, which three of them hand to LiquidacionDe, while
 * Calcula214 settles its own. Gains go through CalculaGanPer, which updates the acquisition value
 * with IniTab, splits the gain in two with repartir and reduces only the earlier part. No state is
 * kept between calls, but the order of the roundings matters, since each step starts from the
 * rounded result of the one before.
 */
#include "records/CalculosRenta210.h"

#include <algorithm>
#include <stdexcept>

#include "core/base/FormatoEs.h"

namespace CalculosRenta210 {

namespace {

// The argument counts ten-thousandths, so 1111 is 0,1111.
Importe cuatroDecimales(std::int64_t diezmilesimas)
{
    return Importe::desdeDiezmilesimas(diezmilesimas);
}

Importe entero(std::int64_t n)
{
    return Importe::desdeEntero(n);
}

// Producto de dos valores entre n, redondeado a cuatro decimales en cada paso
// (mitades al par) y al final a céntimos.
Importe redondeoProducto(Importe a, Importe b, int n)
{
    // Example: 1.234,56 by 19 over 100 gives 234,5664 and then 234,57.
    return ((a * b) / entero(n)).redondear2();
}

// Valor × num / den: el producto es exacto y el cociente se lleva a cuatro
// decimales (mitades al par); después, a céntimos.
Importe proporcion(Importe valor, std::int64_t num, std::int64_t den)
{
    return ((valor * entero(num)) / entero(den)).redondear2();
}

Importe noNegativo(Importe v)
{
    return std::max(v, Importe());
}

int aaaammdd(const QDate &d)
{
    // The integer keeps calendar order, so dates can be compared and subtracted: 20 January 2006
    // becomes 20060120.
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// Porcentaje anual de reducción por clase y año de transmisión.
Importe porcentajeAnual(ClaseGanancia clase, int anoTransmision)
{
    const bool posterior = anoTransmision > 1995;
    switch (clase) {
    case ClaseGanancia::I:
        return cuatroDecimales(posterior ? 1111 : 526);
    case ClaseGanancia::A:
        return cuatroDecimales(posterior ? 2500 : 1111);
    case ClaseGanancia::O:
        break;
    }
    return cuatroDecimales(posterior ? 1428 : 714);
}

// Coeficiente de actualización del valor de adquisición.
Importe coeficiente(ClaseGanancia clase, int anoTransmision, const QDate &adquisicion)
{
    if (anoTransmision > 2014 || clase != ClaseGanancia::I)
        return entero(1);
    int ano = adquisicion.year();
    // The last day of 1994 takes the 1995 row instead of the row for the other years.
    if (adquisicion == QDate(1994, 12, 31))
        ano = 1995;
    // Antes de 2010 la tabla no tiene filas: no se actualiza.
    return IniTab(anoTransmision, ano).value_or(entero(1));
}

struct Partes {
    Importe antes;   // S: lo generado hasta el 20/01/2006
    Importe despues; // W: lo generado desde entonces
};

Partes repartir(ClaseGanancia clase, const QDate &adquisicion, const QDate &transmision, Importe diferencia,
                Importe valorAdquisicion, Importe valorTransmision, Importe valor2005)
{
    if (clase == ClaseGanancia::A) {
        // Both end days count: 19 January 2006 gives 19 and 20 January gives 20, the first value
        // that splits the gain.
        std::int64_t k = QDate(2006, 1, 1).daysTo(transmision) + 1;
        // A sale below the 2005 value is not split: the whole difference goes to the first part.
        if (valorTransmision < valor2005)
            k = 0;
        if (k > 19) {
            // Example: bought at 1.000, worth 1.500 in 2005 and sold at 1.800, the difference of
            // 800 splits into 500 and 300.
            const Importe antes = valor2005 - valorAdquisicion;
            return {antes, diferencia - antes};
        }
        return {diferencia, Importe()};
    }
    const QDate corte(2006, 1, 20);
    // The minimum of 1 keeps the divisor of proporcion above zero when both dates are the same.
    const std::int64_t total = std::max<std::int64_t>(1, adquisicion.daysTo(transmision));
    std::int64_t antes = adquisicion.daysTo(corte);
    std::int64_t despues = corte.daysTo(transmision);
    // A transmission before the cut puts all the days, and so the whole gain, in the first part.
    if (despues < 0) {
        despues = 0;
        antes = total;
    }
    return {proporcion(diferencia, antes, total), proporcion(diferencia, despues, total)};
}

} // namespace

std::optional<TipoRenta> TipoRentaDeTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t == QLatin1String("210 I"))
        return TipoRenta::I;
    if (t == QLatin1String("210 R"))
        return TipoRenta::R;
    if (t == QLatin1String("210 G"))
        return TipoRenta::G;
    if (t == QLatin1String("210 H"))
        return TipoRenta::H;
    return std::nullopt;
}

Resultado Calcular(const Entrada &e)
{
    try {
        switch (e.tipo) {
        case TipoRenta::I:
            return Calcula214(e);
        case TipoRenta::R:
            return Calcula210R(e);
        case TipoRenta::G:
            return Calcula210G(e);
        case TipoRenta::H:
            break;
        }
        return Calcula210H(e);
    } catch (const std::overflow_error &) {
        // The rejection goes in a new Resultado, so no amount worked out before the overflow
        // reaches the caller.
        Resultado r;
        r.rechazo = kRechazoDesbordamiento;
        return r;
    }
}

// Example: a base of 1.000 at 24 % gives 240; donations of 40 leave 200; a limit of 150 gives a
// reduction of 50 and a reduced quota of 150; withholdings of 170 then give -20, as the result is
// not held at zero.
Liquidacion LiquidacionDe(Importe base, const Entrada &e)
{
    Liquidacion l;
    l.baseImponible = base;
    l.cuotaIntegra = redondeoProducto(base, e.tipoGravamen, 100);
    l.cuotaLey = noNegativo(l.cuotaIntegra - e.donativos);
    // Sólo un límite positivo reduce la cuota; uno negativo nunca la aumenta.
    const bool hayLimite = e.limiteConvenio > Importe();
    // Without a limit the field gets zero, not an empty optional, so the next line can read it.
    l.reduccionConvenio = hayLimite ? noNegativo(l.cuotaLey - e.limiteConvenio) : Importe();
    l.cuotaIntegraReducida = noNegativo(l.cuotaLey - *l.reduccionConvenio);
    l.resultado = l.cuotaIntegraReducida - e.retenciones;
    return l;
}

Resultado Calcula214(const Entrada &e)
{
    Resultado r;
    if (e.diasUso > entero(kMaxDiasUso)) {
        r.rechazo = kRechazoDiasUso;
        return r;
    }
    // The rate is 1,1 % for "Sí" and 2 % for any other text, an empty one included.
    const Importe coef = cuatroDecimales(e.revisado == QStringLiteral("Sí") ? 110 : 200);
    Importe valor = e.valorInmueble;
    // A percentage or a number of days that is zero or negative counts as not filled in and leaves
    // the value whole.
    if (e.porcentajePropiedad > Importe())
        valor = redondeoProducto(valor, e.porcentajePropiedad, 100);
    // El año cuenta siempre 366 días.
    if (e.diasUso > Importe())
        valor = redondeoProducto(valor, e.diasUso, kMaxDiasUso);
    Liquidacion &l = r.liquidacion;
    // Example: 100.000 owned at 50 % and used 183 days gives 50.000, then 25.000, and at 2 % a
    // base of 500.
    l.baseImponible = (valor * coef).redondear2();
    l.cuotaIntegra = redondeoProducto(l.baseImponible, e.tipoGravamen, 100);
    l.cuotaLey = noNegativo(l.cuotaIntegra - e.donativos);
    l.cuotaIntegraReducida = l.cuotaLey;
    l.resultado = l.cuotaLey;
    return r;
}

Resultado Calcula210R(const Entrada &e)
{
    const Importe exencion = std::min(e.exencion, entero(1500));
    Resultado r;
    // Expenses can make the base negative; LiquidacionDe then holds the quota at zero.
    r.liquidacion = LiquidacionDe(e.rendimientos - exencion - e.gastos, e);
    return r;
}

Resultado Calcula210G(const Entrada &e)
{
    // A positive 2005 value alone decides the class, and with it the yearly percentage and the way
    // the gain is split.
    const ClaseGanancia clase = e.valorPatrimonial2005 > Importe() ? ClaseGanancia::A : ClaseGanancia::O;
    Importe ganancia;
    if (e.valorAdquisicion > Importe() || e.valorTransmision > Importe())
        ganancia = CalculaGanPer(clase, e.fechaAdquisicion, e.fechaDevengo, e.valorAdquisicion, e.valorTransmision,
                                 e.valorPatrimonial2005)
                       .ganancia;
    Resultado r;
    r.liquidacion = LiquidacionDe(ganancia, e);
    return r;
}

Resultado Calcula210H(const Entrada &e)
{
    Resultado r;
    Importe total;
    if (e.valorCompra > Importe() || e.valorVenta > Importe()) {
        r.compra =
            CalculaGanPer(ClaseGanancia::I, e.fechaCompra, e.fechaDevengo, e.valorCompra, e.valorVenta, Importe());
        total += r.compra->ganancia;
    }
    // Sin fecha de mejora vale la de adquisición.
    const std::optional<QDate> fechaMejora = e.fechaMejora ? e.fechaMejora : e.fechaCompra;
    if (e.valorCompraMejora > Importe() || e.valorVentaMejora > Importe()) {
        r.mejora = CalculaGanPer(ClaseGanancia::I, fechaMejora, e.fechaDevengo, e.valorCompraMejora, e.valorVentaMejora,
                                 Importe());
        // Both sections share one total, so a loss in one offsets a gain in the other.
        total += r.mejora->ganancia;
    }
    r.liquidacion = LiquidacionDe(total, e);
    return r;
}

Ganancia CalculaGanPer(ClaseGanancia clase, std::optional<QDate> adquisicion, std::optional<QDate> transmision,
                       Importe valorAdquisicion, Importe valorTransmision, Importe valor2005)
{
    Ganancia g;
    // If a date is missing these stay at zero, which forces the early return below, before the
    // dates are dereferenced.
    int anoTransmision = 0;
    int anosTenencia = 0;
    int anosHasta1996 = 0;
    const bool conFechas = adquisicion && transmision;
    if (conFechas) {
        anoTransmision = transmision->year();
        anosTenencia = AnosEntre(*adquisicion, *transmision);
        anosHasta1996 = AnosEntre(*adquisicion, QDate(1996, 12, 31));
        valorAdquisicion = (valorAdquisicion * coeficiente(clase, anoTransmision, *adquisicion)).redondear2();
        g.valorActualizado = valorAdquisicion;
    }
    g.diferencia = valorTransmision - valorAdquisicion;
    // At least three years up to the end of 1996 are needed for a reduction: 1 June 1994 counts 3,
    // but 1 January 1995 counts 2 and returns here.
    if (g.diferencia <= Importe() || anosHasta1996 <= 2 || anosTenencia <= 1) {
        g.ganancia = g.diferencia;
        return g;
    }
    // The first two years do not count: 10 years at 0,1428 give 8 × 0,1428 = 1,1424, which the
    // limit below brings down to 1.
    Importe porcentaje = porcentajeAnual(clase, anoTransmision) * entero(anosHasta1996 - 2);
    const Partes p =
        repartir(clase, *adquisicion, *transmision, g.diferencia, valorAdquisicion, valorTransmision, valor2005);
    // From 0,9944 the reduction is total, so 9 × 0,1111 = 0,9999 becomes 1.
    if (porcentaje >= cuatroDecimales(9944))
        porcentaje = entero(1);
    // The first part is negative when the 2005 value is below the acquisition value; that loss is
    // kept whole.
    if (p.antes < Importe())
        porcentaje = Importe();
    const Importe reduccion = (porcentaje * p.antes).redondear2();
    // Example: parts of 500 and 300 with a percentage of 0,5 give 500 - 250 + 300 = 550.
    g.ganancia = (p.antes - reduccion).redondear2() + p.despues;
    return g;
}

int AnosEntre(const QDate &desde, const QDate &hasta)
{
    const int n = aaaammdd(hasta) - aaaammdd(desde);
    if (n < 0)
        return 0;
    if (n == 0)
        return 1;
    // Adding 9999 rounds up: from 1 January 2000, 1 January 2001 gives 1 and the next day gives 2.
    return (n + 9999) / 10000;
}

std::optional<Importe> IniTab(int anoTransmision, int anoAdquisicion)
{
    // Filas: "los demás años" y después 1995 a 2014; columnas: transmisión en
    // 2010 a 2014. Un 0 es una casilla sin fila.
    static constexpr int kCoeficientes[21][5] = {
        {12780, 12908, 13037, 13167, 13299},
        {13502, 13637, 13773, 13911, 14050},
        {13040, 13170, 13302, 13435, 13569},
        {12780, 12908, 13037, 13167, 13299},
        {12532, 12657, 12784, 12912, 13041},
        {12307, 12430, 12554, 12680, 12807},
        {12070, 12191, 12313, 12436, 12560},
        {11833, 11951, 12071, 12192, 12314},
        {11601, 11717, 11834, 11952, 12072},
        {11374, 11488, 11603, 11719, 11836},
        {11150, 11262, 11375, 11489, 11604},
        {10932, 11041, 11151, 11263, 11376},
        {10718, 10825, 10933, 11042, 11152},
        {10508, 10613, 10719, 10826, 10934},
        {10302, 10405, 10509, 10614, 10720},
        {10100, 10201, 10303, 10406, 10510},
        {10000, 10100, 10201, 10303, 10406},
        {0, 10000, 10100, 10201, 10303},
        {0, 0, 10000, 10100, 10201},
        {0, 0, 0, 10000, 10100},
        {0, 0, 0, 0, 10000},
    };
    if (anoTransmision < 2010 || anoTransmision > 2014)
        return std::nullopt;
    const int columna = anoTransmision - 2010;
    // The upper bound keeps the zero cells out of reach: a 2013 acquisition with a 2011
    // transmission uses row 0, while 1995 uses row 1.
    const bool conFila = anoAdquisicion >= 1995 && anoAdquisicion <= anoTransmision;
    const int fila = conFila ? anoAdquisicion - 1994 : 0;
    return cuatroDecimales(kCoeficientes[fila][columna]);
}

Importe ImporteDeCampo(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return Importe();
    return Importe::desdeTexto(texto).value_or(Importe());
}

QString CampoDeImporte(Importe valor)
{
    return FormatoEs(valor.aDouble(), QStringLiteral("#,##0.00"));
}

} // namespace CalculosRenta210
