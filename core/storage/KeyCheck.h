#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Saber si una clave es la de un fichero cuando su primera página no se lee:
// una clave errónea y una primera página dañada dan el mismo error del motor.

// Cierto si `key` descifra alguna de las páginas que siguen a la primera (su
// código de autenticación cuadra con la clave y la sal del fichero): la clave
// es la buena y lo que falla es la primera página. Falso si no lo sabe decir
// (fichero de una sola página, sal dañada, otro formato o clave errónea).
bool keyReadsLaterPage(const QString &path, const QString &key);

// Comprobante de una clave, para guardarlo fuera de los ficheros que cifra:
// sal al azar y derivación lenta, de modo que no sirve para sacar la clave
// más deprisa que el propio fichero cifrado.
QByteArray makeKeyCheck(const QString &key);
// Cierto si el comprobante es de `key`, falso si es de otra; vacío si el
// comprobante no se entiende.
std::optional<bool> keyMatchesCheck(const QByteArray &check, const QString &key);
