#pragma once

#include <QByteArray>

// Un paquete de actualización (ZIP) con "actualizador" y "actualizador.sig";
// una parte nula no se incluye.
QByteArray PaquetePrueba(const QByteArray &programa, const QByteArray &firma);
