#pragma once

// Lectura de las instrucciones de definición de Jet (CREATE TABLE, CREATE
// INDEX, ALTER TABLE … ADD COLUMN); parte interna de core/storage.

#include <QString>
#include <QStringList>

#include "core/storage/Definitions.h"

namespace storage_detail {

// Nombre de Jet sin corchetes ni comillas.
QString bareName(QString n);
// Un campo: "Nombre TEXT(9) NOT NULL". 3075 si no se entiende.
FieldDef parseJetColumn(const QString &text);
// Trozos separados por comas fuera de paréntesis.
QStringList splitTopLevel(const QString &s);
// Campos de un índice: "Codigo, Cuenta DESC".
IndexDef parseIndexFields(const QString &list);

} // namespace storage_detail
