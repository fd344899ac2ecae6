#pragma once

#include <QApplication>
#include <QStringList>

// Arranque del programa: muestra la ventana principal y entra en el bucle de
// eventos. Devuelve el código de salida del proceso.
int Arrancar(QApplication &app, const QStringList &argumentos);
