#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Archivos ZIP y Base64 de la presentación: el paquete del depósito de
// cuentas se archiva aquí y los PDF que devuelve la AEAT se decodifican aquí.

// Archiva en `archivo` los ficheros de la carpeta temporal nombrados en la
// lista (nombres sin carpeta; los vacíos y los que no existen se saltan),
// guardados con su nombre. Con `reemplazar`, un archivo anterior del mismo
// nombre se sustituye; si no, se le añaden. El archivo se escribe aparte y
// sólo sustituye al anterior cuando está completo. Devuelve si se escribió.
bool ComprimirFicheros(const QString &archivo, const QStringList &ficheros, bool reemplazar);

// Decodifica Base64 (RFC 4648, con "="), saltando saltos de línea,
// tabuladores y blancos. Lanza ErrorVelmora 1 "Bad Base64 string." si la
// longitud no es múltiplo de 4 y 2 "Bad character In Base64 string." ante un
// carácter fuera del alfabeto.
QByteArray Base64Decode(const QString &texto);
// Los bytes en Base64, sin saltos de línea.
QString Base64Encode(const QByteArray &bytes);
// El código Windows-1252 del primer carácter (0 para un texto vacío).
int ValorAscii(const QString &texto);
