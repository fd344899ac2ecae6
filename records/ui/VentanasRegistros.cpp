#include "records/ui/VentanasRegistros.h"

#include <QApplication>

#include "core/VentanasRegistradas.h"
#include "records/ui/EntradaDatos.h"
#include "records/ui/EntradaDatosNR.h"

namespace {

template <class V>
void Abrir(const LlamadaVentana &llamada)
{
    V ventana(QApplication::activeWindow());
    ventana.cargar();
    ventana.Tag = llamada.tag;
    ventana.Parametros = llamada.parametros;
    // La subventana pendiente se da tras la carga, que la deja en -1.
    ventana.setSubventanaPendiente(llamada.subventana.value_or(-1));
    ventana.mostrarModal();
}

} // namespace

void RegistrarVentanasRegistros()
{
    registrarVentana(Ventana::EntradaDatos, &Abrir<EntradaDatos>);
    registrarVentana(Ventana::EntradaDatosNR, &Abrir<EntradaDatosNR>);
}
