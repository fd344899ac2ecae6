#pragma once

#include <functional>

#include "core/informes/Informe.h"
#include "records/ui/RutinasInforme.h"

class QPrinter;
class QWidget;

// Cómo se muestran y se imprimen los listados de registros: la vista previa
// modal y la impresora de Qt, salvo que se instale otra salida (las pruebas
// guardan el informe o su PDF en lugar de abrir la ventana).

struct SalidaListados {
    // Muestra el informe (vista previa modal).
    std::function<void(const Informe &)> mostrar;
    // Imprime todas las páginas (con el diálogo de impresora si se pide; en
    // `impresora` si se da). false si se canceló.
    std::function<bool(const Informe &, bool conDialogo, QPrinter *impresora)> imprimir;
};

// Instala la salida y devuelve la que había; una salida vacía vuelve a la de Qt.
SalidaListados instalarSalidaListados(SalidaListados salida);
void MostrarListado(const Informe &informe, QWidget *padre = nullptr);
bool ImprimirListado(const Informe &informe, bool conDialogo, QPrinter *impresora = nullptr, QWidget *padre = nullptr);

// Los colores de la combinación en curso para ColorearInforme.
ColoresInforme ColoresListados();
