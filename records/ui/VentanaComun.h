#pragma once

#include <QColor>

#include "core/EsquemaColor.h"

// Los colores de las ventanas de mantenimiento son los del esquema en uso
// (el que eligió el usuario), los mismos que toma la ventana principal.
using ColoresMnt = EsquemaColor;

inline const ColoresMnt &Colores()
{
    return ColoresApl();
}

// Las ventanas se colocan en twips: 15 por píxel de pantalla.
inline constexpr int kTwipsPorPixel = 15;
inline int TwipsAPixeles(int twips)
{
    return twips / kTwipsPorPixel;
}
inline int PixelesATwips(int pixeles)
{
    return pixeles * kTwipsPorPixel;
}
