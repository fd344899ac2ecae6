#pragma once

#include <vector>

#include "core/base/Importe.h"

// Un tramo de la escala de gravamen: base, cuota y porcentaje.
struct TramoEscala {
    Importe base, cuota, porcentaje;
};

// La escala del modelo abierto, en orden creciente de base (tabla Escalas).
using EscalaGra = std::vector<TramoEscala>;

// El tramo de un importe: el último cuya base no pasa del importe. Un importe
// negativo vuelve sin tocar las salidas. Sin tramo (escala vacía, o importe
// por debajo de la primera base) lanza el error 9 (subíndice fuera del intervalo).
void EscalaGraBuscar(const EscalaGra &escala, Importe importe, Importe &base, Importe &cuota, Importe &porcentaje);
