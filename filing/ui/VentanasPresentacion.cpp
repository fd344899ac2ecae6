/*
 * Gives each window of direct filing a name and an opener, so that other code can open it by name
 * without knowing its class.
 */
#include "filing/ui/VentanasPresentacion.h"

#include "core/VentanasRegistradas.h"
#include "filing/PresentacionDirecta.h"
#include "filing/ui/Certificados.h"
#include "filing/ui/KelJSON.h"
#include "filing/ui/PresentacionDir.h"

namespace
{
template <class V> void registrar(const QString &nombre)
{
    registrarVentana(nombre, [](const LlamadaVentana &llamada) {
        // A new window for each call, destroyed when the modal run ends.
        V w;
        w.setTag(llamada.tag);
        w.mostrarModal();
    });
}
} // namespace

void RegistrarVentanasPresentacion()
{
    registrar<Certificados>(VentanasPresentacion::Certificados);
    registrar<PresentacionDir>(VentanasPresentacion::PresentacionDir);
    registrar<KelJSON>(VentanasPresentacion::KelJSON);
}
