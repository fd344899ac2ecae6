#pragma once

#include <cstdint>
#include <QByteArray>
#include <QString>
#include <QStringList>

// Biblioteca general de rutinas pequeñas: ficheros y carpetas, programas y
// escritorio, textos. Las carpetas que devuelven terminan siempre en "/".

// --- Ficheros y carpetas ---

// El fichero entero, cada byte un carácter (Windows-1252). Lanza ErrorVelmora
// (53 fichero no encontrado, 75 error de acceso) para que lo trate quien llama.
QString LeerFichero(const QString &ruta);
// Escribe el texto (cada carácter un byte, Windows-1252) sin añadir nada. Se
// escribe en un temporal y se renombra: un fallo nunca deja el fichero a
// medias ni borra el anterior. Lanza ErrorVelmora si no se puede.
void GrabarFichero(const QString &ruta, const QString &texto);
// Cierto si el fichero se puede abrir para leer (o existe pero está en uso).
bool ExisteFichero(const QString &ruta);
// Crea cada nivel que falte de la carpeta; mensaje "Se ha producido un error
// al intentar crear el directorio:" y false si no puede.
bool CrearDirectorio(const QString &ruta);
// Carpeta temporal privada del usuario (modo 0700, dueño comprobado), con "/" final.
// "./" si no se puede preparar.
QString DirectorioTemporal();
// Bytes libres en el sistema de ficheros de la ruta, como número de 64 bits;
// -1 tras informar del error si la ruta no existe.
std::int64_t EspacioLibreEnDisco(const QString &ruta);
// Busca dentro de una carpeta un fichero por su nombre sin distinguir
// mayúsculas ("Kel26.Mdb" encuentra "KEL26.MDB"). Devuelve la ruta real si
// existe, o carpeta + nombre tal cual si no.
QString RutaSinMayusculas(const QString &carpeta, const QString &nombre);

// --- Textos ---

// Trocea el texto por el separador; un texto vacío da 0 trozos.
int Trocear(const QString &texto, QChar separador, QStringList &trozos);
QStringList Trocear(const QString &texto, QChar separador);
