/*
 * Joins plain text, so PathAplicacion must already end in a separator.
 */
#include "records/FicheroInforme.h"

#include "core/EstadoAplicacion.h"

QString FicheroInforme(const QString &nombre)
{
    return Estado().PathAplicacion + QStringLiteral("informes/") + nombre + QStringLiteral(".json");
}
