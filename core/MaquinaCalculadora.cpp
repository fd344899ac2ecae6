/*
 * Works as a small state machine driven by key presses. Digits and the point edit the screen text;
 * an operator key counts the typed number as an operand, works out the operation that was waiting
 * once there are two, and then waits itself. m_ultima remembers the kind of the last key,
 * m_operaciones how many operands have been taken, and m_pendiente the waiting operator.
 * Evaluation runs strictly left to right, without precedence.
 */
#include "core/MaquinaCalculadora.h"

#include <cmath>

#include "core/Dialogos.h"
#include "core/base/FormatoEs.h"

namespace {

const QString kNums = QStringLiteral("NUMS");
const QString kOps = QStringLiteral("OPS");
// Differs from kOps only in case, which QString's == does tell apart.
const QString kPorc = QStringLiteral("Ops");
const QString kNeg = QStringLiteral("NEG");
const QString kCe = QStringLiteral("CE");
const QString kNada = QStringLiteral("NONE");
const QString kVacia = QStringLiteral("0,");

// La forma más corta del número, con coma decimal ("12,5", "10", "-2").
QString corto(double v)
{
    if (v == 0)
        v = 0; // sin "-0"
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as "0,3".
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')).replace(QStringLiteral("e+"), QStringLiteral("E+")).replace(QStringLiteral("e-"), QStringLiteral("E-"));
}

} // namespace

MaquinaCalculadora::MaquinaCalculadora(const QString &valorCampo) : m_valorCampo(valorCampo)
{
    m_conCampo = LeerNumeroEs(valorCampo).has_value();
    reiniciar();
}

// Leaves m_valorCampo and m_conCampo alone, so the field's value can still be imported after a
// clear.
void MaquinaCalculadora::reiniciar()
{
    m_pantalla = kVacia;
    m_primero = 0;
    m_primeroEsTexto = false;
    m_primeroTexto.clear();
    m_segundo = QStringLiteral("0");
    m_decimal = false;
    m_operaciones = 0;
    m_ultima = kNada;
    m_pendiente = QLatin1Char(' ');
}

void MaquinaCalculadora::digito(int d)
{
    if (d < 0 || d > 9)
        return;
    // The first digit after any other kind of key starts a new number instead of extending the one
    // shown.
    if (m_ultima != kNums) {
        m_pantalla = QStringLiteral(",");
        m_decimal = false;
    }
    const QChar c = QLatin1Char(static_cast<char>('0' + d));
    if (m_decimal) {
        m_pantalla += c;
    } else {
        // Whole digits go in before the comma: 1 and 2 give "12,". Once the point is pressed they
        // are appended, so 5 then gives "12,5".
        const qsizetype coma = m_pantalla.indexOf(QLatin1Char(','));
        if (coma >= 0)
            m_pantalla.insert(coma, c);
        else
            m_pantalla += c + QStringLiteral(",");
    }
    // Starting the new number wiped the sign from the screen, so it is put back here: "-" and then
    // 5 give "-5,".
    if (m_ultima == kNeg)
        m_pantalla.prepend(QLatin1Char('-'));
    m_ultima = kNums;
}

void MaquinaCalculadora::puntoDecimal()
{
    if (m_ultima == kNeg)
        m_pantalla = QStringLiteral("-0,");
    else if (m_ultima != kNums)
        m_pantalla = kVacia;
    m_decimal = true;
    m_ultima = kNums;
}

void MaquinaCalculadora::operador(QChar op)
{
    // The comparisons further down know multiplication only as a lower-case "x".
    if (op == QLatin1Char('X') || op == QLatin1Char('*'))
        op = QLatin1Char('x');
    const QString leido = m_pantalla;
    if (m_ultima == kNums)
        ++m_operaciones;
    if (m_operaciones == 0) {
        // Before any operand exists, a minus is a sign and not a subtraction.
        if (op == QLatin1Char('-') && m_ultima != kNeg) {
            m_pantalla.prepend(QLatin1Char('-'));
            m_ultima = kNeg;
        }
    } else if (m_operaciones == 1) {
        // A second operator in a row comes through here again and just replaces the waiting one: 5
        // + x 3 = gives 15.
        m_primeroTexto = m_pantalla;
        m_primeroEsTexto = true;
    } else if (m_operaciones == 2) {
        m_segundo = leido;
        // Un texto que no es un número deja los operandos como estaban.
        const auto primero = m_primeroEsTexto ? LeerNumeroEs(m_primeroTexto) : std::optional<double>(m_primero);
        const auto segundo = LeerNumeroEs(m_segundo);
        if (primero && segundo) {
            std::optional<double> r;
            if (m_pendiente == QLatin1Char('+'))
                r = *primero + *segundo;
            else if (m_pendiente == QLatin1Char('-'))
                r = *primero - *segundo;
            else if (m_pendiente == QLatin1Char('x') || m_pendiente == QLatin1Char('%'))
                r = *primero * *segundo;
            else if (m_pendiente == QLatin1Char('='))
                r = *segundo;
            else if (m_pendiente == QLatin1Char('/')) {
                if (*segundo == 0)
                    dialogos().mensaje(Mensaje{QStringLiteral("No se puede dividir por cero."), titulo,
                                               Icono::Aviso, Botones::Aceptar, {}});
                else
                    r = *primero / *segundo;
            }
            // r stays empty after a division by zero, so 8 / 0 = puts "8," back on the screen.
            if (r) {
                m_primero = *r;
                m_primeroEsTexto = false;
            }
        }
        m_pantalla = m_primeroEsTexto ? m_primeroTexto : corto(m_primero);
        // The result counts as the first operand of what follows: 2 + 3 x 4 = gives 20.
        m_operaciones = 1;
    }
    // After a leading minus the state has to stay kNeg, because digito and puntoDecimal look for
    // it to keep the sign.
    if (m_ultima != kNeg) {
        m_ultima = kOps;
        m_pendiente = op;
    }
}

void MaquinaCalculadora::porcentaje()
{
    if (const auto v = LeerNumeroEs(m_pantalla))
        m_pantalla = corto(*v / 100.0);
    m_ultima = kPorc;
    // Takes the place of the waiting operator, and operador multiplies for it: 200 x 10 % = turns
    // the 10 into 0,1 and gives 20.
    m_pendiente = QLatin1Char('%');
    ++m_operaciones;
    m_decimal = true;
}

void MaquinaCalculadora::borrar()
{
    reiniciar();
}

void MaquinaCalculadora::borrarUltimo()
{
    // The first operand and the waiting operator are kept, so 5 + 3 CE 4 = gives 9.
    m_pantalla = kVacia;
    m_decimal = false;
    m_ultima = kCe;
}

void MaquinaCalculadora::importarValor()
{
    const auto v = LeerNumeroEs(m_valorCampo);
    if (!v)
        return;
    // El formato "." de siempre: el valor redondeado a entero y la coma; el cero no se escribe.
    QString entero = FormatoEs(*v, QStringLiteral("0"));
    if (entero == QLatin1String("0") || entero == QLatin1String("-0"))
        entero.clear();
    m_pantalla = entero + QLatin1Char(',');
    // Counts as typed input, so the next operator takes it as an operand.
    m_ultima = kNums;
}

QString MaquinaCalculadora::aceptar()
{
    // Finishes a waiting operation: 2 + 3 returns "5". A number typed on its own comes back as it
    // stands, with its trailing comma ("12,").
    operador(QLatin1Char('='));
    return m_pantalla;
}
