#include "RegistroVentanas.h"

#include "core/VentanasRegistradas.h"
#include "records/ui/Buscar.h"
#include "records/ui/ContribuyentesBD.h"
#include "records/ui/ListadosInforme.h"
#include "records/ui/VentanasRegistros.h"

void RegistrarVentanasPrograma()
{
    RegistrarVentanasRegistros();
    registrarVentana(Ventana::ListadoSociedades, [](const LlamadaVentana &) {
        ContribuyentesBD contribuyentes;
        ListadoSociedades(contribuyentes);
    });
    registrarVentana(Ventana::ListadoResultado, [](const LlamadaVentana &) {
        ContribuyentesBD contribuyentes;
        ListadoResultado(contribuyentes);
    });
    registrarVentana(Ventana::Buscar, [](const LlamadaVentana &) {
        Buscar w;
        w.exec();
    });
}
