#pragma once

#include <QString>
#include <QStringList>

#include "officialforms/HojasImpreso.h"

// El listado de texto para impresoras de matriz: cada campo en su fila y
// columna del papel, en líneas de 80 caracteres.

inline constexpr int kLineasContinuo = 72;
inline constexpr int kLineasHojaAHoja = 70;
inline constexpr int kAnchoLinea = 80;

// Pone el texto del campo en su línea (IFila) desde su columna (IColumna):
// los numéricos a la derecha en NumCar caracteres (uno más largo que su
// sitio sale como "*" en todo el sitio, nunca recortado), los textos y
// fechas a la izquierda, rellenos o recortados a NumCar. Lo que pasa de la
// línea se pierde; un campo sin fila o columna no se pone.
void IPresentarvalor1(CampoImpreso &campo, QStringList &lineas);

// Las líneas de una hoja (sobre una copia de sus campos).
QStringList LineasHoja(const HojaImpreso &hoja, int lineas);

// Cierto si la ruta de puerto no es de red (no lleva "\\").
bool ImpresoraLocal(const QString &puerto);
