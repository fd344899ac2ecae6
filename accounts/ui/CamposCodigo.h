#pragma once

#include <functional>

class QEvent;
class QLineEdit;
class QObject;
class QToolButton;
class QWidget;

// Lo común de los dos campos de código del traspaso de ejercicio y del cambio
// de código: la imagen ImBrw que abre la lista de códigos junto al campo con
// el foco (con su índice), el texto seleccionado al entrar y las teclas Enter
// y Ctrl+L.

// La imagen ImBrw, que llama a `buscar` con el índice del campo en que está.
QToolButton *CrearBuscadorCodigos(QWidget *padre, const std::function<void(int)> &buscar);

// Trata el evento de uno de los dos `campos`: al tomar el foco sitúa `imBrw`;
// Enter en el primero pasa al segundo y en el segundo llama a `introSegundo`;
// Ctrl+L llama a `buscar` con el índice del campo. Cierto si consumió la tecla.
bool EventoCampoCodigo(QLineEdit *const (&campos)[2], QToolButton *imBrw, QObject *objeto, QEvent *evento,
                       const std::function<void()> &introSegundo, const std::function<void(int)> &buscar);
