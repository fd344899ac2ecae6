/*
 * Hooks the accounting windows to their callers through stored functions, so nothing is built
 * here. ContribuyentesPrograma() is evaluated inside each function, when a window is opened and
 * not at registration.
 */
#include "accounts/ui/VentanasContables.h"

#include <QApplication>

#include "accounts/ui/LimitesSituaExplota.h"
#include "accounts/ui/LimitesSumasSaldos.h"
#include "accounts/ui/PGC.h"
#include "core/VentanasRegistradas.h"
#include "records/ui/ContribuyentesPrograma.h"
#include "records/ui/SubventanasContribuyente.h"

void RegistrarVentanasContables()
{
    RegistrarPlanContable([](QWidget *dueno) { AbrirPGC(ContribuyentesPrograma(), dueno); });
    registrarVentana(Ventana::LimitesSumasSaldos, [](const LlamadaVentana &) {
        LimitesSumasSaldos ventana(ContribuyentesPrograma(), QApplication::activeWindow());
        ventana.mostrarModal();
    });
    registrarVentana(Ventana::LimitesSituaExplota, [](const LlamadaVentana &llamada) {
        LimitesSituaExplota ventana(ContribuyentesPrograma(), QApplication::activeWindow());
        // The caller's tag must be in place before the modal run starts.
        ventana.setTag(llamada.tag);
        ventana.mostrarModal();
    });
}
