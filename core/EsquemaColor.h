#pragma once

#include <QColor>
#include <QString>

// Los colores de la aplicación en el esquema elegido: azul (0), verde (1, el
// de siempre), naranja (2) y morado (3). Cada ventana los toma al cargarse.
struct EsquemaColor {
    int ColorApl = 1; // número del esquema, 0 a 3
    QColor ColorPrincipal{Qt::black};
    QColor ColorFondo{Qt::black};
    QColor ColorFondo2{Qt::black};
    QColor ColorFondo3{Qt::black};
    QColor ColorFondo4{Qt::black};
    QColor ColorLetra{Qt::black};
    QColor ColorLetra2{Qt::black};
    QColor ColorLetra3{Qt::white};
    QColor ColorGris{0xE0, 0xE0, 0xE0};
    QColor ColorBorde{Qt::black};
    QColor ColorBorde2{Qt::black};
    QColor ColorResalte{Qt::black};
};

// Los colores en uso en el proceso.
EsquemaColor &ColoresApl();

// Un color escrito al modo de la plataforma original (&H00BBGGRR: rojo en el byte bajo).
QColor ColorVB(quint32 bgr);

// Clave de la configuración que guarda el esquema: "Color2026".
QString ClaveColor();

// El esquema guardado en la configuración: 1 cuando falta, y también cuando
// no es un número de 0 a 3.
int RetornaColorAPL();

// Los colores de un esquema sin ponerlos (un número fuera de 0 a 3 se toma como 1).
EsquemaColor ColoresDeEsquema(int esquema);

// Pone los colores del esquema (un número fuera de 0 a 3 se toma como 1).
void AsignaColorAPL(int esquema);
