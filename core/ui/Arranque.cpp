#include "core/ui/Arranque.h"

#include "core/BasesDatos.h"
#include "core/OperacionesArranque.h"
#include "core/RutinasGenerales.h"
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

} // namespace

int Arrancar(QApplication &app, const QStringList &argumentos)
{
    InstalarPresentarError();
    InstalarVentanasMantenimiento();
    Principal principal(argumentos.mid(1));
    QObject::connect(&principal, &Principal::programaTerminado, &app, [&app] { app.exit(0); },
                     Qt::QueuedConnection);
    principal.show();
    return app.exec();
}
