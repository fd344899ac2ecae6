#pragma once

// Lo que comparten las rutinas del cálculo del resultado (uso interno).

#include <functional>

#include <QString>

#include "core/storage/Recordset.h"
#include "officialforms/CalculoResultado.h"

namespace calculo_resultado
{

// Las filas del código en una tabla de la base del ejercicio (sólo lectura),
// en el orden de `orden` (una lista de columnas; vacía: el de la tabla).
Recordset FilasDelCodigo(const QString &tabla, const QString &codigo, const QString &orden = QString());
// El número de la columna de la fila actual; un Null es un fallo (94).
double Numero(const Recordset &rs, const QString &columna);
// El mismo número en coma fija.
Importe Cantidad(const Recordset &rs, const QString &columna);
// El texto de la columna sin blancos alrededor; Null da el texto vacío.
QString Texto(const Recordset &rs, const QString &columna);

inline Importe NoNegativo(Importe v)
{
    return v < Importe() ? Importe() : v;
}

// Ejecuta un paso del cálculo. Un fallo va a TratarError con el rótulo de la
// rutina; con 99 las casillas vuelven a como estaban y el paso se repite.
// Falso si el paso terminó en un fallo no reintentado.
bool Paso(const QString &rutina, CasillasResultado &casillas, const std::function<void()> &paso);

} // namespace calculo_resultado
