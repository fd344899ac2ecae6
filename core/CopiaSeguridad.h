#pragma once

#include <QDate>

// La copia de seguridad semanal de las bases de la carpeta de datos, en
// PathDatos + "Seguridad/" (cada base como <nombre>.Zov), antes de abrirlas.
// Se hace el primer arranque de cada lunes, y en cualquier día si falta la
// carpeta o su marca "Seguridad.Zov"; "CopiaSeguridadBD" = "N" la desactiva.
//
// Cada copia se escribe en un temporal que sustituye a la anterior sólo al
// terminar y tras pasar la comprobación de integridad, tomada con el bloqueo
// de lectura del motor; antes se comprueba el
// espacio libre; la marca se escribe sólo cuando todas las copias salieron
// bien, y una base que no se pudo copiar se dice al usuario.
void CopiaSeguridadBD(const QDate &hoy = QDate::currentDate());
