#pragma once

#include <QString>
#include <QStringList>

// El módulo de impresión de la AEAT (MIPF14PDF.jar, en la carpeta "TRIM" de
// la carpeta del año), que se ejecuta con Java sobre el fichero de la
// declaración del temporal y deja su PDF al lado, o sus errores en
// <modelo>.ERR.

// Los argumentos de "java" (la carpeta del módulo es la de trabajo).
QStringList ArgumentosModuloAEAT(const QString &temporal, const QString &modelo, const QString &copia, int opcion);

// El listado de incidencias a partir del fichero de errores del módulo: una
// línea vacía, el título, otra vacía y cada elemento (acaban en coma o fin de
// línea) con tres blancos delante.
QString ListadoIncidenciasAEAT(const QString &modelo, const QString &errores);

// Cierto si la versión de Java ("1.6.0_45", "17.0.2"...) tiene 4 caracteres o
// más y sus tres primeros son mayores que "1.5" como texto.
bool VersionJavaValida(const QString &version);

// La versión de la máquina Java instalada (de "java -version"); vacío si no hay.
QString VersionJavaInstalada();
