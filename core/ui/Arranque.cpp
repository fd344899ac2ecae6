#include "core/ui/Arranque.h"

#include <QLabel>
#include <QMainWindow>

#include "core/EstadoAplicacion.h"

int Arrancar(QApplication &app, const QStringList &argumentos)
{
    Q_UNUSED(argumentos);
    // Ventana provisional hasta que llegue la ventana principal.
    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("Zov - Impuesto sobre Sociedades %1").arg(EstadoAplicacion::kEjercicio));
    auto *l = new QLabel(QStringLiteral("Velmora %1").arg(EstadoAplicacion::kVersion), &ventana);
    l->setAlignment(Qt::AlignCenter);
    ventana.setCentralWidget(l);
    ventana.resize(640, 400);
    ventana.show();
    return app.exec();
}
