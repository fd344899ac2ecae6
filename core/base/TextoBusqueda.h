#pragma once

#include <QString>

// El texto con que se compara al buscar en una lista: sin distinguir
// mayúsculas ni acentos ("València", "VALENCIA" y "valencia" dan lo mismo;
// también "ü"/"u", "à"/"a"), de modo que lo que el usuario escribe encuentra
// el nombre escrito en castellano o en una lengua cooficial. "ñ" y "ç" son
// letras propias y no se confunden con "n" y "c".
QString TextoParaBuscar(const QString &texto);

// Cierto cuando `texto` contiene `buscado` comparando como TextoParaBuscar.
bool ContieneParaBuscar(const QString &texto, const QString &buscado);

// Un valor en una vista de una sola línea: cada salto de línea (CR LF, CR o
// LF) se ve como "¶", así el valor no parte la línea ni se pega al siguiente.
QString TextoEnUnaLinea(const QString &texto);
