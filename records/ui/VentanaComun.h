#pragma once

#include <QColor>

// Lo que las ventanas de mantenimiento toman de la presentación común de las
// ventanas: los colores del esquema y los twips. Mientras la ventana principal
// no reparta su esquema de colores, son los del esquema verde de siempre; este
// es el único sitio que hay que cambiar para tomarlos del esquema en uso.
struct ColoresMnt {
    QColor ColorLetra{0x00, 0x00, 0x00};
    QColor ColorLetra2{0x00, 0x33, 0x00};
    QColor ColorLetra3{0xFF, 0xFF, 0xFF};
    QColor ColorFondo2{0xF0, 0xF8, 0xF0};
    QColor ColorFondo3{0xFF, 0xFF, 0xFF};
    QColor ColorFondo4{0xFF, 0xC0, 0xC0}; // el color de los campos con fallos
    QColor ColorBorde{0x33, 0x66, 0x33};
    QColor ColorResalte{0x66, 0x99, 0x66};
};

inline const ColoresMnt &Colores()
{
    static const ColoresMnt c;
    return c;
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
