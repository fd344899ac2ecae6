#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/storage/Database.h"

// Los valores del ejercicio anterior de las cuentas anuales (modelos 050 y
// 051) que trae el traspaso de ejercicio: cada fila guardada el año pasado
// pasa, por un mapa fijo de hojas y números de campo, al campo de este año;
// las que el mapa no nombra se quedan atrás.

// El campo de este año de la fila (hoja, campo) del año pasado del modelo
// ("050E" o "051E"); vacío si el mapa la deja atrás.
std::optional<int> CampoCuentasAnuales(const QString &modelo, int hoja, int campo);

// Añade a la tabla `liquidaciones` (nombre SQL, con su alias) de `db` las filas
// de `clave` y `modelo` de la tabla `anteriores` (nombre SQL) pasadas por el
// mapa, con Tipo "A". Dos filas que irían al mismo campo: se queda la primera
// (por Tipo, Hoja e IndexCampo) y la otra se anota en `choques`.
void Traspasar050(Database &db, const QString &clave, const QString &modelo, const QString &anteriores,
                  const QString &liquidaciones, QStringList &choques);
void Traspasar051(Database &db, const QString &clave, const QString &modelo, const QString &anteriores,
                  const QString &liquidaciones, QStringList &choques);
