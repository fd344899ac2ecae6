#pragma once

#include <QString>
#include <QStringList>

// Mantenimiento de los ficheros de base de datos: comprobación de integridad,
// compactación y rescate de las filas legibles de un fichero dañado. Trabajan
// sobre el fichero, que nadie debe tener abierto mientras tanto.

// Pone el fichero temporal ya escrito `tmp` en lugar de `target`, de una vez
// (renombrándolo encima): `target` es el viejo o el nuevo, nunca uno a medias.
// Si no se puede, borra el temporal y lanza 75.
void replaceWithTemporary(const QString &tmp, const QString &target);

// Los problemas que encuentra la comprobación de integridad del motor; vacía
// si el fichero está sano. Lanza 3024 si no existe y 3031 si la contraseña no
// lo abre (fichero ajeno, o tan dañado que no se lee ni la primera página).
QStringList integrityCheck(const QString &path, const QString &key);

// Compacta el fichero: copia entera con la misma contraseña en un temporal a
// su lado, que se comprueba y sólo entonces lo sustituye de una vez. Un fallo
// deja el fichero como estaba (y lanza ErrorVelmora).
void compactDatabase(const QString &path, const QString &key);

// Lo que se rescató de un fichero dañado.
struct SalvageReport {
    int rowsCopied = 0;          // filas pasadas al fichero nuevo
    int rowsRefused = 0;         // filas leídas que el fichero nuevo no aceptó
    QStringList unreadable;      // tablas (o "esquema") con partes que no se pudieron leer
    QStringList columnsLeft;     // "Tabla.Campo" del dañado que el nuevo no tiene
    // Cierto si no se perdió nada de lo que había.
    bool complete() const { return rowsRefused == 0 && unreadable.isEmpty() && columnsLeft.isEmpty(); }
};

// Copia las filas legibles de cada tabla de `damaged` en las tablas del mismo
// nombre de `target` (un fichero ya creado, p. ej. desde la plantilla), las
// columnas que tienen los dos. Las tablas que `target` no tiene se crean con
// la definición que traía el dañado. Todo en una transacción de `target`: si
// falla, lanza ErrorVelmora y `target` queda como estaba.
SalvageReport salvageRows(const QString &damaged, const QString &damagedKey, const QString &target,
                          const QString &targetKey);
