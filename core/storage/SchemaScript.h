#pragma once

#include <functional>
#include <QList>
#include <QString>

#include "core/storage/Definitions.h"

class Database;

// Lee un guion de esquema (program/2026/esquemas/*.esquema: TABLA, CAMPO,
// INDICE, FIN) y devuelve sus tablas en orden. Lanza ErrorVelmora (3075) con
// el número de línea si una línea no se entiende.
QList<TableDef> readSchemaScript(const QString &path);

// Carga las filas de un fichero .tsv (primera línea los nombres de columna,
// celda vacía = Null, escapes \t \n \r \\) en la tabla de ese nombre.
// Devuelve las filas añadidas.
int loadRowsTsv(Database &db, const QString &table, const QString &tsvPath);

// Escribe la plantilla `output` (sin cifrar) con las tablas del guion y las
// filas de la carpeta `rowsDir` (<Tabla>.tsv; puede no existir). Se escribe
// en un temporal que sustituye al destino sólo al terminar bien.
// `extraRows`, cuando se da, añade más filas con la base ya llena, antes de
// cerrarla; si lanza, el destino no se toca.
void buildTemplate(const QString &schemaPath, const QString &rowsDir, const QString &output,
                   const std::function<void(Database &)> &extraRows = {});
