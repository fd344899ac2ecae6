#pragma once

#include <QPoint>
#include <QSize>

// Las ventanas se colocan en twips: 15 twips por píxel de pantalla.
inline constexpr int kTwipsPorPixel = 15;

inline int TwipsAPixeles(int twips) { return twips / kTwipsPorPixel; }
inline int PixelesATwips(int pixeles) { return pixeles * kTwipsPorPixel; }

// Dónde coloca PresentarFormulario una ventana (todo en twips): centrada en
// horizontal; en vertical, a un cuarto del alto libre cuando la pantalla
// tiene como mucho 12.000 twips de alto y la ventana más de 10.000 (sin sumar
// el desplazamiento), y si no centrada más el desplazamiento. Con una
// pantalla menor que la ventana el resultado es negativo.
QPoint PosicionFormulario(QSize pantalla, QSize ventana, int desplArriba, int desplIzquierda);

// Centrada en la pantalla (ventana de error, colores): mitad del espacio libre.
QPoint PosicionCentrada(QSize pantalla, QSize ventana);
