#pragma once

#include <exception>

#include "core/ErrorVelmora.h"

// Los errores de VB con que fallan las fórmulas del impreso.
namespace NumErrorImpreso {
inline constexpr int TiposNoCoinciden = 13;
inline constexpr int Subindice = 9;
inline constexpr int Desbordamiento = 6;
inline constexpr int DivisionPorCero = 11;
inline constexpr int PilaInsuficiente = 28;
} // namespace NumErrorImpreso

ErrorVelmora ErrorTipos();
ErrorVelmora ErrorSubindice();
ErrorVelmora ErrorPila();
// Un fallo de la aritmética de importes (desbordamiento, división por cero) como error de VB.
ErrorVelmora ErrorDeExcepcion(const std::exception &e);
