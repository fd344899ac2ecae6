#pragma once

#include <QString>
#include <functional>

class Impreso;
class QPagedPaintDevice;

// El borrador del impreso: cada hoja sobre su imagen con los valores
// encima, en dos ejemplares ("Ejemplar para la Administración" y "Ejemplar
// para el Interesado"), en una impresora o un QPdfWriter.
//
// Se imprimen las hojas 1 a la penúltima (la última, el documento de
// ingreso, no forma parte del borrador); un impreso de una sola hoja imprime
// esa hoja. Las imágenes son las de la variante "A" en los modelos anuales y
// el 210, y las de "1" en los periódicos. `progreso` recibe el texto de
// avance de cada hoja. Una imagen que falta o un fallo de la impresora lanza
// ErrorVelmora y deja el trabajo a medias: quien llama lo cancela.
void ImprimirBorrador(Impreso &impreso, QPagedPaintDevice &dispositivo, const QString &carpetaAno,
                      const std::function<void(const QString &)> &progreso = {});

// Las hojas que imprime el borrador de un impreso de `hojas` hojas.
int HojasBorrador(int hojas);
