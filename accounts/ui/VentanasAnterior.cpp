/*
 * Registers the functions that open two windows, each built over the active window and destroyed
 * when its modal run ends.
 */
#include "accounts/ui/VentanasAnterior.h"

#include <QApplication>

#include "accounts/ui/CambiarDuplicarCodigo.h"
#include "accounts/ui/TraspasoEjer.h"
#include "core/VentanasRegistradas.h"

void RegistrarVentanasAnterior()
{
    registrarVentana(Ventana::TraspasoEjer, [](const LlamadaVentana &) {
        TraspasoEjer ventana(QApplication::activeWindow());
        ventana.mostrarModal();
    });
    registrarVentana(Ventana::CambiarDuplicarCodigo, [](const LlamadaVentana &llamada) {
        CambiarDuplicarCodigo ventana(QApplication::activeWindow());
        // The tag goes in before mostrarModal, which holds until the window closes.
        ventana.setTag(llamada.tag);
        ventana.mostrarModal();
    });
}
