#pragma once

#include <QString>

// El fichero de configuración en el formato clásico de secciones
// ("[Seccion]" y líneas "clave=valor"), compartido con las otras aplicaciones
// de Zov. Secciones y claves se comparan sin distinguir mayúsculas. El fichero
// se lee como UTF-8 cuando lo es (saltando la marca de orden de bytes del
// principio) y si no como Windows-1252; se escribe en Windows-1252 cuando todo
// cabe y si no en UTF-8, de modo que cualquier ruta se lee como se grabó. Las
// demás secciones y líneas quedan como estaban.
//
// Un nombre de fichero sin carpeta es un fichero de la carpeta de
// configuración del usuario (XDG_CONFIG_HOME, si no ~/.config).

// Ruta completa del fichero de configuración `fichero`.
QString RutaIni(const QString &fichero);

// Valor de la clave (como mucho 249 caracteres, sin blancos finales); vacío
// si la clave no existe o está vacía, o el fichero no se puede leer.
QString LeerIni(const QString &fichero, const QString &seccion, const QString &clave);

// Igual que LeerIni, con sitio para 9.999 caracteres.
QString LeerIniLargo(const QString &fichero, const QString &seccion, const QString &clave);

// Escribe el valor sin blancos al principio ni al final; crea el fichero, la
// sección y la clave si hace falta. El fichero se escribe en uno temporal
// ("<fichero>.<pid>.tmp") y se renombra, de modo que un fallo nunca deja un
// fichero a medias; los temporales de una escritura interrumpida se borran en
// la siguiente. Devuelve false si no se pudo escribir, si el valor no se
// leería igual, o si el valor, la clave o la sección traen un carácter de
// control (NUL, salto de línea...) o la clave un "=", que romperían el
// fichero; no muestra nada. El fichero de la carpeta de configuración queda
// sólo para su dueño.
bool GrabarIni(const QString &fichero, const QString &seccion, const QString &clave, const QString &valor);

// Hace que el fichero sólo lo pueda leer su dueño (guarda la contraseña de las bases de datos).
void ProtegerIni(const QString &fichero);
