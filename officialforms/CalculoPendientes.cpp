// Las rutinas de bases, cantidades pendientes y deducciones del cálculo del
// resultado: leen Importes Pendientes y Deducciones del código y aplican sus
// filas a la base (552) y a la cuota (562, 582, 592).
#include <algorithm>

#include "officialforms/CalculoResultado.h"
#include "officialforms/CalculoResultadoFilas.h"

using namespace calculo_resultado;

namespace
{

const QString kPendientes = QStringLiteral("Importes Pendientes");
const QString kDeducciones = QStringLiteral("Deducciones");

// Las casillas que suman o restan del resultado contable (500) hasta la base.
constexpr int kAumentos[] = {501, 503, 505, 507, 509, 511, 512, 516, 518, 520, 522, 523,
                             525, 699, 43,  527, 531, 535, 539, 541, 543, 545, 546};
constexpr int kDisminuciones[] = {502, 504, 506, 508, 510, 513, 514, 519, 521, 524, 526,
                                  700, 536, 528, 532, 533, 534, 540, 542, 544, 550, 548};

// Las bases negativas de ejercicios anteriores: diez filas con año (725...)
// e importes (640...: deducción, aplicado, pendiente); las demás, en la última.
constexpr int kFilasPendientes = 10;

// Lo que se puede quitar de `cuota`: la cantidad, hasta donde la cuota llega.
Importe Cubierto(Importe cantidad, Importe cuota)
{
    return std::min(NoNegativo(cantidad), NoNegativo(cuota));
}

// Una reducción de la base limitada a ella: cuando la base no la cubre se
// rebaja a la base (nunca por debajo de 0) y la base queda en 0. Una base
// negativa no sube: una reducción nunca aumenta la base.
void Reducir(Importe &base, Importe &reduccion)
{
    if (base >= reduccion) {
        base -= reduccion;
        return;
    }
    reduccion = NoNegativo(base);
    base = std::min(base, Importe());
}

// Recorre las filas del código cuya columna `columna` empieza por uno de los
// `inicios`, en el orden dado.
template <typename F>
void Filas(const QString &tabla, const QString &codigo, const QString &orden, const QString &columna,
           const QStringList &inicios, bool excluir, F &&fila)
{
    Recordset rs = FilasDelCodigo(tabla, codigo, orden);
    for (; !rs.eof(); rs.moveNext()) {
        const QString clase = Texto(rs, columna);
        const bool empieza =
            std::any_of(inicios.begin(), inicios.end(), [&](const QString &i) { return clase.startsWith(i); });
        if (empieza != excluir)
            fila(rs);
    }
}

} // namespace

bool CalculoRutinaDirectas(const QString &codigo, CasillasResultado &c)
{
    return Paso(QStringLiteral("Rutina Directas "), c, [&] {
        Importe base = c[500];
        for (int n : kAumentos)
            base += c[n];
        for (int n : kDisminuciones)
            base -= c[n];
        Reducir(base, c[549]);
        Reducir(base, c[551]);
        int fila = 0;
        Filas(kPendientes, codigo, QStringLiteral("Contador"), QStringLiteral("Clase"), {QStringLiteral("1")}, false,
              [&](const Recordset &rs) {
                  const int hueco = std::min(fila++, kFilasPendientes - 1);
                  const Importe deduccion = Cantidad(rs, QStringLiteral("Deduccion"));
                  const Importe aplicado = Cantidad(rs, QStringLiteral("Aplicado"));
                  c[725 + hueco] = Cantidad(rs, QStringLiteral("Ejercicio"));
                  c[640 + 3 * hueco] = deduccion;
                  c[641 + 3 * hueco] = aplicado;
                  c[642 + 3 * hueco] = Cantidad(rs, QStringLiteral("Pendiente"));
                  c[670] += deduccion;
                  c[547] += aplicado;
                  if (aplicado > base)
                      base = std::min(base, Importe());
                  else
                      base -= aplicado;
              });
        c[552] = base;
    });
}

bool CalculoCooperativasPendientes(const QString &codigo, CasillasResultado &c)
{
    return Paso(QStringLiteral("Rutina Cooperativas pendientes "), c, [&] {
        c[562] = c[560];
        Filas(kPendientes, codigo, QStringLiteral("Contador"), QStringLiteral("Clase"), {QStringLiteral("2")}, false,
              [&](const Recordset &rs) {
                  const Importe aplicado = Cantidad(rs, QStringLiteral("Aplicado"));
                  c[561] += aplicado;
                  if (c[562] >= aplicado)
                      c[562] -= aplicado;
                  else
                      c[562] = Importe();
              });
    });
}

bool CalculoDobleImposicionAnteriores(const QString &codigo, CasillasResultado &c)
{
    return Paso(QStringLiteral("Rutina Doble imposición ejercicios anteriores"), c, [&] {
        Filas(kPendientes, codigo, QStringLiteral("Ejercicio, Contador"), QStringLiteral("Clase"),
              {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")},
              false,
              [&](const Recordset &rs) { c[582] -= Cubierto(Cantidad(rs, QStringLiteral("Aplicado")), c[582]); });
    });
}

bool CalcularPeriodificacion(const QString &codigo, CasillasResultado &c)
{
    return Paso(QStringLiteral("Rutina Periodificación/Diferimiento"), c, [&] {
        Importe total;
        Filas(kDeducciones, codigo, QStringLiteral("EjercicioInversion, Contador"), QStringLiteral("TipoInversion"),
              {QStringLiteral("15")}, false, [&](const Recordset &rs) {
                  const Importe aplicada = Cantidad(rs, QStringLiteral("DeduccionAplicada"));
                  if (aplicada > Importe())
                      total += aplicada;
                  else
                      total += Redondear2(Importe::desdeDouble(Numero(rs, QStringLiteral("PorcentajeDeduccion")) *
                                                               Numero(rs, QStringLiteral("ImporteInversion")) / 100));
              });
        const Importe limite = Redondear2(c[582] * Importe::desdeDiezmilesimas(3500));
        const Importe aplicado = Cubierto(std::min(total, limite), c[592]);
        c[592] -= aplicado;
        c[584] += aplicado;
    });
}

bool CalcularDeduccionesGenerales(const QString &codigo, CasillasResultado &c)
{
    return Paso(QStringLiteral("Rutina Deducciones generales"), c, [&] {
        Filas(kDeducciones, codigo, QStringLiteral("EjercicioInversion, Contador"), QStringLiteral("TipoInversion"),
              {QStringLiteral("15")}, true, [&](const Recordset &rs) {
                  c[592] -= Cubierto(Cantidad(rs, QStringLiteral("DeduccionAplicada")), c[592]);
              });
    });
}
