#pragma once

#include <QString>

struct sqlite3;

// La comparación de textos de Jet: sin distinguir mayúsculas, también en
// "ñ"/"Ñ", "ç"/"Ç" y las vocales acentuadas; la "ñ" va tras la "n" y la "ç"
// tras la "c". Se declara en las columnas de texto y la usan Seek y las
// ordenaciones.
inline constexpr const char *kCollationName = "NOCASE_ES";

// Compara dos textos UTF-8: negativo, cero o positivo.
int compareNoCaseEs(const char *a, int na, const char *b, int nb);
int compareNoCaseEs(const QString &a, const QString &b);
// Registra la comparación en una conexión (antes de leer o crear una tabla que la declara).
void registerCollation(sqlite3 *db);
