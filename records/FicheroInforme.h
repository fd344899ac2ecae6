#pragma once

#include <QString>

// Dónde están los diseños de los listados de registros: la carpeta "informes"
// de la carpeta del programa (la compilación copia allí resources/records).

// El fichero del diseño `nombre` ("RptSociedades", "FContribuyentes"...):
// Estado().PathAplicacion + "informes/" + nombre + ".json".
QString FicheroInforme(const QString &nombre);
