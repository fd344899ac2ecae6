#pragma once

#include <QStringList>

// Las 13 tablas con filas por contribuyente, en su orden fijo. Duplicar,
// cambiar y traspasar un código las recorren en este orden; borrar un
// contribuyente quita sus filas de ellas.
QStringList TablasDeCodigo();
