#pragma once

#include <QByteArray>
#include <QString>

// Conversión entre texto y bytes de Windows-1252 ("ANSI"), con el iconv de glibc.
// Un carácter sin equivalente en 1252 se escribe como "?".
QByteArray aWindows1252(const QString &texto);
QString desdeWindows1252(const QByteArray &bytes);

// La misma conversión en la página de códigos 850 (ficheros de DOS).
QByteArray aCp850(const QString &texto);
QString desdeCp850(const QByteArray &bytes);
