#pragma once

#include <QApplication>
#include <QStringList>

// Arranque del programa: instala la ventana de error, crea la ventana
// principal (que hace el arranque en sus dos etapas), la muestra y entra en el
// bucle de eventos. `argumentos` es la lista de QApplication (el primero, el
// programa). Las operaciones de bases de datos son las puestas con
// instalarOperaciones(). Devuelve el código de salida del proceso.
int Arrancar(QApplication &app, const QStringList &argumentos);
