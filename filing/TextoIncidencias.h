#pragma once

#include <QByteArray>
#include <QString>

// El texto de un fichero de incidencias tal como lo muestra el visor de texto.

// Los bytes como texto: UTF-8 si lo son de verdad; si no, Windows-1252.
QString DecodificarTexto(const QByteArray &bytes);

// Repara las cinco vocales minúsculas con tilde leídas de UTF-8 como 1252 ("Ã¡" → "á"...).
QString CambiarLosAcentos(const QString &texto);

// Las líneas para el visor: con un título que acaba en "CUENTAS", cada línea
// se queda con lo que sigue al "|" o al "#" que esté más a la derecha (la que
// no tiene ninguno, entera); todas con cinco blancos delante y un salto detrás.
QString TextoIncidencias(const QString &texto, const QString &titulo);
