/*
 * Gives the main program openers for its windows, keyed by window or subwindow constant. The two
 * full windows share one template that builds, loads, fills and shows them modally; the three
 * related windows go through lambdas that unpack the call, two of which hand a tab left pending
 * back to the owner.
 */
#include "records/ui/VentanasRegistros.h"

#include <QApplication>

#include "core/VentanasRegistradas.h"
#include "records/ui/EntradaDatos.h"
#include "records/ui/EntradaDatosNR.h"
#include "records/ui/IngresoDev.h"
#include "records/ui/Representantes.h"
#include "records/ui/SubventanasContribuyente.h"
#include "records/ui/TipoRenta210.h"

namespace {

template <class V>
void Abrir(const LlamadaVentana &llamada)
{
    // The window lives on the stack, so it is destroyed when mostrarModal returns.
    V ventana(QApplication::activeWindow());
    ventana.cargar();
    ventana.Tag = llamada.tag;
    ventana.Parametros = llamada.parametros;
    // La subventana pendiente se da tras la carga, que la deja en -1.
    ventana.setSubventanaPendiente(llamada.subventana.value_or(-1));
    ventana.mostrarModal();
}

// La pestaña que deja pendiente una ventana relacionada al cerrarse pasa al dueño.
void PedirSiHay(const LlamadaSubventana &l, int pendiente)
{
    // Zero is a valid tab; a negative value means none.
    if (pendiente >= 0 && l.pedirSubventana)
        l.pedirSubventana(pendiente);
}

} // namespace

void RegistrarVentanasRegistros()
{
    registrarVentana(Ventana::EntradaDatos, &Abrir<EntradaDatos>);
    registrarVentana(Ventana::EntradaDatosNR, &Abrir<EntradaDatosNR>);
    RegistrarSubventana(kSubRepresentantes, [](const LlamadaSubventana &l) {
        AbrirRepresentantes(l.dueno, l.tag, l.codigo, l.lineaDueno);
    });
    RegistrarSubventana(kSubIngresoDev, [](const LlamadaSubventana &l) {
        PedirSiHay(l, AbrirIngresoDev(l.dueno, l.codigo, l.lineaDueno));
    });
    RegistrarSubventana(kSubTipoRenta210, [](const LlamadaSubventana &l) {
        PedirSiHay(l, AbrirTipoRenta210(l.dueno, l.codigo, l.lineaDueno));
    });
}
