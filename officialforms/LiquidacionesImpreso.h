#pragma once

#include <QString>
#include <vector>

#include "officialforms/FuenteImpreso.h"

class Database;

// Los valores guardados de un impreso en Liquidaciones de la base de datos
// del ejercicio. Todos lanzan ErrorVelmora con el número de Jet; quien llama
// los pasa a TratarError.

// Sustituye el impreso guardado (Codigo, Modelo, Tipo) por `filas` en una
// sola transacción: un borrado y una fila añadida por campo. Si algo falla
// se deshace todo y el impreso guardado queda como estaba.
void GrabarLiquidaciones(Database &db, const QString &codigo, const QString &modelo, const QString &tipo,
                         const std::vector<FilaLiquidacion> &filas);

// Borra el impreso guardado (todas sus hojas); las filas borradas.
int EliminarLiquidaciones(Database &db, const QString &codigo, const QString &modelo, const QString &tipo);

// Del ejercicio anterior, las filas del Modelo 200 anual del código ("E" +
// código) que se traen al nuevo: las hojas 1 a 11, el campo 31 de la hoja 14
// y la hoja 31, por hoja.
std::vector<FilaLiquidacion> LiquidacionesEjercicioAnterior(Database &anterior, const QString &codigo);

// Pasa las filas del ejercicio anterior al ejercicio: borra el Modelo 200
// anual guardado del código y copia las filas tal cual, salvo que en la hoja
// 1 los campos 5, 8 y 9 mayores que 0 suman 1 (el ejercicio siguiente). Todo
// en una transacción: si algo falla el impreso guardado queda como estaba.
void TraerEjercicioAnterior(Database &db, const QString &codigo, const std::vector<FilaLiquidacion> &filas);
