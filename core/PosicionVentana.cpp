/*
 * Computes the top-left corner of a window in twips by sharing out the free screen space.
 */
#include "core/PosicionVentana.h"

QPoint PosicionFormulario(QSize pantalla, QSize ventana, int desplArriba, int desplIzquierda)
{
    const int libreAlto = pantalla.height() - ventana.height();
    const int libreAncho = pantalla.width() - ventana.width();
    int arriba;
    // Screen 11520 high, window 10500: 1020 are free, so the top is 255.
    if (pantalla.height() <= 12000 && ventana.height() > 10000)
        arriba = libreAlto / 4;
    else
        arriba = libreAlto / 2 + desplArriba;
    return {libreAncho / 2 + desplIzquierda, arriba};
}

QPoint PosicionCentrada(QSize pantalla, QSize ventana)
{
    return {(pantalla.width() - ventana.width()) / 2, (pantalla.height() - ventana.height()) / 2};
}
