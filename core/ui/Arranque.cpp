#include "core/ui/Arranque.h"

#include "core/BasesDatos.h"
#include "core/OperacionesArranque.h"
#include "core/RutinasGenerales.h"
#include "core/VentanasRegistradas.h"
#include "core/plataforma/Actualizacion.h"
#include "core/ui/ActualizarBuscarUpdate.h"
#include "core/ui/ActualizarEnProceso.h"
#include "core/ui/AnalizarBD.h"
#include "core/ui/PresentarError.h"
#include "core/ui/Principal.h"
#include "core/ui/RepararBD.h"

namespace {

// La base de trabajo se abre de nuevo tras una reparación o un análisis: su
// vínculo al plan contable seguiría apuntando al fichero reemplazado.
void ReabrirBDTemp()
{
    BDTemporal().close();
    if (HayDirectorioTemporal())
        AbrirBDTemp(DirectorioTemporal() + QStringLiteral("ZovTemp4.Mdb"), BDTemporal());
}

void InstalarVentanasMantenimiento()
{
    OperacionesArranque o = Operaciones();
    o.RepararBD = [] {
        RepararBD w;
        w.exec();
        ReabrirBDTemp();
    };
    o.AnalizarBD = [] {
        AnalizarBD w;
        w.exec();
        ReabrirBDTemp();
    };
    instalarOperaciones(o);
}

// Las actualizaciones automática y manual, sobre la ventana principal: cuando
// dejan un programa de actualización pendiente, la ventana se cierra sin
// preguntar y lo arranca al salir (tras comprobar otra vez su firma).
void RegistrarActualizaciones(Principal &principal)
{
    const auto acciones = [&principal](const std::shared_ptr<EstadoActualizacion> &estado) {
        VentanaActualizacion v = AccionesVentanaPrincipal(&principal);
        v.Cerrar = [&principal, estado] {
            if (estado->ActualizacionPendiente)
                principal.prepararActualizacion(estado->ExeActualizacion);
            principal.cerrarInternamente();
        };
        return v;
    };
    registrarVentana(Ventana::ActualizarAutomatica, [acciones](const LlamadaVentana &) {
        auto estado = std::make_shared<EstadoActualizacion>();
        ActualizarAutomatica(*estado, acciones(estado));
    });
    registrarVentana(Ventana::ActualizarManual, [acciones, &principal](const LlamadaVentana &) {
        auto estado = std::make_shared<EstadoActualizacion>();
        ActualizarManual(*estado, acciones(estado), &principal);
    });
    principal.actualizarDisponibles();
}

} // namespace

int Arrancar(QApplication &app, const QStringList &argumentos)
{
    InstalarPresentarError();
    InstalarVentanasMantenimiento();
    Principal principal(argumentos.mid(1));
    RegistrarActualizaciones(principal);
    QObject::connect(&principal, &Principal::programaTerminado, &app, [&app] { app.exit(0); },
                     Qt::QueuedConnection);
    principal.show();
    return app.exec();
}
