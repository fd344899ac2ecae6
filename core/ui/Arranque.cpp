#include "core/ui/Arranque.h"

#include "core/ui/PresentarError.h"
#include "core/ui/Principal.h"

int Arrancar(QApplication &app, const QStringList &argumentos)
{
    InstalarPresentarError();
    Principal principal(argumentos.mid(1));
    QObject::connect(&principal, &Principal::programaTerminado, &app, [&app] { app.exit(0); },
                     Qt::QueuedConnection);
    principal.show();
    return app.exec();
}
