/*
 * Registers the function that builds a new SelDoc window per call and runs it modally.
 */
#include "accounts/ui/VentanasCartas.h"

#include <QApplication>

#include "accounts/ui/SelDoc.h"
#include "core/VentanasRegistradas.h"

void RegistrarVentanasCartas()
{
    registrarVentana(Ventana::SelDoc, [](const LlamadaVentana &) {
        SelDoc ventana(QApplication::activeWindow());
        ventana.mostrarModal();
    });
}
