#include "RegistroVentanas.h"

#include "core/VentanasRegistradas.h"
#include "records/ui/Buscar.h"
#include "records/ui/VentanasRegistros.h"

void RegistrarVentanasPrograma()
{
    RegistrarVentanasRegistros();
    registrarVentana(Ventana::Buscar, [](const LlamadaVentana &) {
        Buscar w;
        w.exec();
    });
}
