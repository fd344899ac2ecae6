#pragma once

#include <QString>

#include "core/ErrorVelmora.h"

struct sqlite3;

// Números de error de Jet que da la capa de almacenamiento, además de los de
// core/ErrorVelmora.h.
namespace JetError {
inline constexpr int NoSuchFile = 3024;          // no se encuentra el fichero
inline constexpr int ReadOnly = 3027;            // base de datos de sólo lectura
inline constexpr int WrongPassword = 3031;       // contraseña no válida o fichero ajeno
inline constexpr int TableExists = 3010;
inline constexpr int IndexExists = 3284;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int DuplicateKey = 3022;
inline constexpr int IndexNull = 3058;           // índice o clave principal con Null
inline constexpr int FieldTooLong = 3163;
inline constexpr int FieldDuplicated = 3191;
inline constexpr int DatabaseExists = 3204;
inline constexpr int ItemNotFound = 3265;
inline constexpr int FieldRequired = 3314;
inline constexpr int Locked = 3260;              // bloqueado por otro usuario
inline constexpr int TableLocked = 3262;
inline constexpr int Damaged = 3049;
inline constexpr int TableNotFound = 3078;
inline constexpr int Syntax = 3075;
inline constexpr int TooFewParameters = 3061;
inline constexpr int NotUpdatable = 3027;
inline constexpr int UpdateWithoutEdit = 3020;
inline constexpr int RecordDeleted = 3167;
inline constexpr int Overflow = 3349;            // desbordamiento de campo numérico
inline constexpr int TypeMismatch = 3464;
inline constexpr int DiskFull = 61;
inline constexpr int Generic = 3001;
} // namespace JetError

// Lanza el ErrorVelmora que corresponde a un código de SQLite. `alAbrir` dice
// que el error llegó al leer la primera página: un fichero que no se descifra
// entonces es una contraseña errónea o un fichero ajeno, no una base dañada.
[[noreturn]] void throwSqliteError(sqlite3 *db, int rc, bool alAbrir = false);
// Cierto si el mensaje del motor dice que el esquema guardado no se lee.
bool isSchemaUnreadable(const QString &mensaje);
[[noreturn]] void throwJetError(int numero, const QString &detalle = QString());
// Descripción española de un número de error de la capa.
QString jetErrorText(int numero);
