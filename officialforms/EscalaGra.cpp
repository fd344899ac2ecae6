/*
 * Finds the tax bracket for an amount by linear search.
 */
#include "officialforms/EscalaGra.h"

#include "officialforms/ErroresImpreso.h"

void EscalaGraBuscar(const EscalaGra &escala, Importe importe, Importe &base, Importe &cuota, Importe &porcentaje)
{
    if (importe < Importe())
        return;
    size_t i = 0;
    // With bases 0, 100 and 200, an amount of 100 stops at 200 and takes the bracket before it,
    // 100.
    while (i < escala.size() && !(escala[i].base > importe))
        ++i;
    if (i == 0)
        throw ErrorSubindice();
    const TramoEscala &t = escala[i - 1];
    base = t.base;
    cuota = t.cuota;
    porcentaje = t.porcentaje;
}
