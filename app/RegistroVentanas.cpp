#include "RegistroVentanas.h"

#include "core/VentanasRegistradas.h"
#include "records/ui/Buscar.h"

void RegistrarVentanasPrograma()
{
    registrarVentana(Ventana::Buscar, [](const LlamadaVentana &) {
        Buscar w;
        w.exec();
    });
}
