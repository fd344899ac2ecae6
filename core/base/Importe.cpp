#include "core/base/Importe.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/base/FormatoEs.h"

namespace {

using i128 = __int128;

std::int64_t comprobar(i128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("Desbordamiento");
    return static_cast<std::int64_t>(v);
}

// Divide con redondeo de las mitades al par.
i128 dividirAlPar(i128 num, i128 den)
{
    if (den < 0) { num = -num; den = -den; }
    i128 q = num / den;
    i128 r = num % den;
    if (r == 0)
        return q;
    i128 dos_r = (r < 0 ? -r : r) * 2;
    int signo = num < 0 ? -1 : 1;
    if (dos_r > den || (dos_r == den && (q % 2 != 0)))
        q += signo;
    return q;
}

// Divide con redondeo de las mitades lejos del cero.
i128 dividirLejosDelCero(i128 num, i128 den)
{
    if (den < 0) { num = -num; den = -den; }
    i128 q = num / den;
    i128 r = num % den;
    if ((r < 0 ? -r : r) * 2 >= den)
        q += num < 0 ? -1 : 1;
    return q;
}

} // namespace

Importe Importe::desdeEntero(std::int64_t euros)
{
    return desdeDiezmilesimas(comprobar(static_cast<i128>(euros) * kEscala));
}

Importe Importe::desdeDouble(double v)
{
    // Como la conversión de VB a moneda: el double se escala por 10.000 en
    // coma flotante y se redondea con las mitades al par (modo por defecto de
    // nearbyint).
    const double escalado = v * static_cast<double>(kEscala);
    // Caben de -2^63 a 2^63 - 1 diezmilésimas; un double tan grande ya es entero.
    if (!std::isfinite(escalado) || escalado >= 0x1p63 || escalado < -0x1p63)
        throw std::overflow_error("Desbordamiento");
    return desdeDiezmilesimas(static_cast<std::int64_t>(std::nearbyint(escalado)));
}

std::optional<Importe> Importe::desdeTexto(const QString &texto)
{
    auto d = LeerNumeroEs(texto);
    // Un número que no cabe en el importe tampoco es un importe: quien lee lo
    // tecleado lo rechaza como cualquier texto que no es un número.
    if (!d || !std::isfinite(*d) || std::fabs(*d * static_cast<double>(kEscala)) >= 0x1p63)
        return std::nullopt;
    return desdeDouble(*d);
}

Importe Importe::redondear2() const
{
    return redondear(2);
}

Importe Importe::redondear(int decimales) const
{
    if (decimales >= 4)
        return *this;
    if (decimales < 0)
        decimales = 0;
    i128 paso = 1;
    for (int i = decimales; i < 4; ++i)
        paso *= 10;
    return desdeDiezmilesimas(comprobar(dividirLejosDelCero(m_v, paso) * paso));
}

Importe Importe::truncado() const
{
    return desdeDiezmilesimas(m_v / kEscala * kEscala);
}

Importe Importe::operator+(Importe o) const
{
    return desdeDiezmilesimas(comprobar(static_cast<i128>(m_v) + o.m_v));
}

Importe Importe::operator-(Importe o) const
{
    return desdeDiezmilesimas(comprobar(static_cast<i128>(m_v) - o.m_v));
}

Importe Importe::operator-() const
{
    return desdeDiezmilesimas(comprobar(-static_cast<i128>(m_v)));
}

Importe Importe::operator*(Importe o) const
{
    return desdeDiezmilesimas(comprobar(dividirAlPar(static_cast<i128>(m_v) * o.m_v, kEscala)));
}

Importe Importe::operator/(Importe o) const
{
    if (o.m_v == 0)
        throw std::domain_error("División por cero");
    return desdeDiezmilesimas(comprobar(dividirAlPar(static_cast<i128>(m_v) * kEscala, o.m_v)));
}

double Redondear2(double v)
{
    return Importe::desdeDouble(v).redondear2().aDouble();
}

Importe Redondear2(Importe v)
{
    return v.redondear2();
}
