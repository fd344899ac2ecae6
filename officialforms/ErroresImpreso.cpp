/*
 * Builds the errors raised by formulas, pairing each VB number with its Spanish message.
 */
#include "officialforms/ErroresImpreso.h"

#include <stdexcept>

ErrorVelmora ErrorTipos()
{
    return ErrorVelmora(NumErrorImpreso::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"));
}

ErrorVelmora ErrorSubindice()
{
    return ErrorVelmora(NumErrorImpreso::Subindice, QStringLiteral("El subíndice está fuera del intervalo"));
}

ErrorVelmora ErrorPila()
{
    return ErrorVelmora(NumErrorImpreso::PilaInsuficiente, QStringLiteral("Espacio de pila insuficiente"));
}

ErrorVelmora ErrorDeExcepcion(const std::exception &e)
{
    // Only std::domain_error, or a type derived from it, becomes error 11; any other exception is
    // reported as overflow, error 6.
    if (dynamic_cast<const std::domain_error *>(&e))
        return ErrorVelmora(NumErrorImpreso::DivisionPorCero, QStringLiteral("División por cero"));
    return ErrorVelmora(NumErrorImpreso::Desbordamiento, QStringLiteral("Desbordamiento"));
}
