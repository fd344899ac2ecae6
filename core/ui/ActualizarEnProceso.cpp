#include "core/ui/ActualizarEnProceso.h"

#include <memory>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>

EnProceso::EnProceso(const QString &titulo, QWidget *padre)
    : QDialog(padre, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("EnProceso"));
    setWindowTitle(titulo);
    auto *marco = new QFrame(this);
    marco->setFrameShape(QFrame::StyledPanel);
    auto *dibujo = new QLabel(marco);
    dibujo->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    LbMsg = new QLabel(QStringLiteral("Actualizando ..."), marco);
    LbMsg->setObjectName(QStringLiteral("LbMsg"));
    QFont negrita = LbMsg->font();
    negrita.setBold(true);
    LbMsg->setFont(negrita);
    auto *dentro = new QHBoxLayout(marco);
    dentro->addWidget(dibujo);
    dentro->addWidget(LbMsg, 1);
    auto *fuera = new QHBoxLayout(this);
    fuera->addWidget(marco);
    setFixedSize(300, 90);
}

EnProceso *VerEnProceso(QWidget *principal)
{
    auto *v = new EnProceso(principal ? principal->windowTitle() : QString(), principal);
    v->setAttribute(Qt::WA_DeleteOnClose);
    v->setModal(false);
    v->show();
    v->raise();
    // La descarga bloquea el bucle de eventos: se pinta ahora, una vez.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    v->repaint();
    return v;
}

VentanaActualizacion AccionesVentanaPrincipal(QWidget *principal, std::function<void()> cerrarOtraAplicacion)
{
    auto ventana = std::make_shared<QPointer<EnProceso>>();
    QPointer<QWidget> p(principal);
    VentanaActualizacion a;
    a.CerrarOtraAplicacion = std::move(cerrarOtraAplicacion);
    a.VerEnProceso = [ventana, p] { *ventana = VerEnProceso(p); };
    a.OcultarEnProceso = [ventana] {
        if (*ventana)
            (*ventana)->close();
    };
    a.Cerrar = [p] {
        if (p)
            p->close();
    };
    return a;
}
