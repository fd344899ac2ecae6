#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

#include "filing/ColaCups.h"

// Lo que muestra el visor de la cola de impresión.

// El texto del código de estado, comparado entero: 0 y 8 "En cola", 4
// "Eliminando", 2 y 65536 "Error", 32 "Fuera de línea", 64 "Falta papel", 1
// "En pausa", 128 "Listado", 16 "Listando"; cualquier otro, vacío.
QString TextoEstadoCola(quint32 estado);

// Una fila por trabajo (documento, estado, propietario, páginas, hora de
// envío); con la cola vacía, una fila de textos vacíos.
QVector<QStringList> FilasCola(const std::vector<TrabajoCola> &trabajos);

// " <n> documentos en cola."
QString PieCola(int trabajos);
