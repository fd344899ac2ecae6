#pragma once

#include <QString>

#include "officialforms/HojasImpreso.h"

class QPagedPaintDevice;
struct SalidaImpreso;

// El borrador del diálogo de salida: cada hoja sobre su imagen, con los
// valores dibujados por IPintarHoja, escalada al papel. Se compone siempre
// sobre una copia de las hojas: el impreso abierto no cambia al imprimir.

// Lo que se imprime.
struct PedidoBorrador {
    QString carpetaAno;       // carpeta de las imágenes ("…/2026/")
    QString modelo, tipo;     // del diálogo
    int hojaActual = 1;       // la de la ventana del impreso
    bool soloHojaActual = false; // 007 contestado "No"
};

// La variante de las imágenes del borrador: "A" si el Tipo es "A" o el modelo es el 210; si no, "1".
QString VarianteBorrador(const QString &modelo, const QString &tipo);

// Los rótulos de la hoja 9 de los modelos 050 y 051 ("PRIMERA", "NIF"...) en
// los campos codificados, que pasan a texto.
void RotulosHoja9(HojaImpreso &hoja);

// Compone el borrador en el dispositivo. Antes de empezar comprueba todas las
// imágenes: si falta alguna lanza ErrorVelmora 53 y el dispositivo no se toca
// (no hay trabajo); sin ninguna hoja que sacar, tampoco. Un fallo de la
// impresora lanza ErrorVelmora 482.
void ComponerBorrador(const HojasImpreso &hojas, const PedidoBorrador &pedido, QPagedPaintDevice &dispositivo);
