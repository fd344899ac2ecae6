#pragma once

#include <ostream>

#include <QString>
#include <QVariant>

#include "core/storage/Database.h"

// Una base de datos de prueba con las tablas reducidas de contribuyentes,
// representantes y tipos de renta.
Database CrearBasePrueba(const QString &ruta);
// Añade una fila con los valores dados por columna.
void AnadirFila(Database &db, const QString &tabla, const QList<QPair<QString, QVariant>> &valores);
