#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

// Recorrido por clave ("keyset"): las filas que siguen (o preceden) a una
// fila en un orden de varias expresiones, sin contar posiciones. El orden es
// el de `exprs` (cada una ascendente o, con `descending`, descendente; los
// nulos van antes que todo valor, como en el motor) y la última expresión es
// única (el rowid). Cada paso es una condición que el motor resuelve por su
// índice; se prueban en el orden dado y las filas de uno van antes que las
// del siguiente.
struct KeysetStep {
    QString condition;  // con "?" por cada valor, en el orden de `binds`
    QVector<int> binds; // posición en `key` de cada "?"
};

// `key`: los valores de la fila de partida (de cada expresión, tal como se
// guardan). Con `uniquePrefix`, las expresiones antes de la última ya son
// únicas cuando ninguna es nula (un índice único): se omite el paso que
// comparte todas.
std::vector<KeysetStep> keysetSteps(const QStringList &exprs, const QList<bool> &descending, const QVariantList &key,
                                    bool forward, bool uniquePrefix = false);
