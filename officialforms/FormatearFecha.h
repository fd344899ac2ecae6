#pragma once

#include <QString>

// Normaliza los dígitos tecleados de una fecha: 4, 6 u 8 dígitos (3, 5 o 7 con
// un "0" delante) dan "dd-mm", "dd-mm-aa" o "dd-mm-aaaa". Cualquier otro texto
// (vacío, con "/", "-" o ".", de 2 caracteres o menos, de 9 o más, o no
// numérico) se devuelve recortado y sin otro cambio. No depende de nada más
// del motor de impresos: la usa también el marco de mantenimiento.
QString FormatearFecha(const QString &texto);
