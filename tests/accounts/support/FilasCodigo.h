#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "core/storage/Database.h"

// Filas de prueba de un código en cualquier tabla, hechas de su definición,
// y su lectura tal como se guardan para compararlas columna a columna.

// Añade a `tabla` una fila con Codigo = `clave` y un valor de su tipo en
// cada columna (los textos a su tamaño); `variante` cambia los valores.
void FilaCompleta(Database &db, const QString &tabla, const QString &clave, int variante = 0);
// Las filas de la clave en el orden del índice "Principal", con sus valores
// tal como se guardan, sin Codigo ni el contador.
QList<QVariantList> FilasGuardadas(const Database &db, const QString &tabla, const QString &clave);
