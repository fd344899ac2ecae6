#pragma once

class QWidget;

// Colocación de los diálogos de registros mientras no tienen la ventana base
// del programa: centrados en la pantalla y con el puntero normal.

// Píxeles de pantalla de una medida en twips (15 twips por píxel).
constexpr int Twips(int twips)
{
    return twips / 15;
}

// Centra la ventana en la pantalla en la que está (o en la principal),
// desplazada `desplazamientoTwips` a la derecha (negativo: a la izquierda).
void CentrarVentana(QWidget &ventana, int desplazamientoTwips = 0);

// El puntero normal es el de core/RelojArena.h.
#include "core/RelojArena.h"
