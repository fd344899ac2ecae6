#pragma once

#include <QChar>
#include <cmath>

// Piezas que comparten el lector y el escritor de RTF.
namespace Rtf::Interno
{

inline bool EsLetra(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool EsDigito(char c)
{
    return c >= '0' && c <= '9';
}

// Valor de una cifra hexadecimal, o -1.
inline int ValorHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// El carácter de un byte de Windows-1252 (los cinco huecos de la tabla dan su mismo código).
char16_t CaracterDe1252(unsigned char b);
// El byte de Windows-1252 de un carácter, o -1 si no lo tiene.
int ByteDe1252(char16_t c);

// Las medidas del documento van en puntos; las del RTF en twips (20 por punto).
inline double DesdeTwips(int twips)
{
    return twips / 20.0;
}
inline long ATwips(double puntos)
{
    return std::lround(puntos * 20.0);
}

} // namespace Rtf::Interno
