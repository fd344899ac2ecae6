#pragma once

#include <QString>

// El catálogo de listas de valores de los campos "L". Responde los pares
// "mostrado|guardado|mostrado|guardado..." de la lista (el nombre se compara
// en mayúsculas). Un nombre que no está muestra "Lista <nombre> no
// encontrada." titulado "Información" y responde "".
QString ListaValores(const QString &nombre);
