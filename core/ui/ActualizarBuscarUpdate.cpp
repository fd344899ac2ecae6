#include "core/ui/ActualizarBuscarUpdate.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"

BuscarUpdate::BuscarUpdate(QWidget *padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("BuscarUpdate"));
    setWindowTitle(QStringLiteral("Actualizador de Versiones - Manual"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *etiqueta = new QLabel(QStringLiteral("Nombre del fichero con la actualización"), this);
    Cmp0 = new QLineEdit(this);
    Cmp0->setObjectName(QStringLiteral("Cmp0"));
    Cmp0->installEventFilter(this);
    Image1 = new QToolButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Image1->setToolTip(QStringLiteral(" Ctrl+B  Buscar Fichero "));
    Image1->setAutoRaise(true);
    Aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    Aceptar->setObjectName(QStringLiteral("CmOp1"));
    Aceptar->setDefault(true);
    Salir = new QPushButton(QStringLiteral("&Salir"), this);
    Salir->setObjectName(QStringLiteral("CmOp0"));

    auto *rejilla = new QGridLayout(this);
    rejilla->addWidget(etiqueta, 0, 0, 1, 2);
    rejilla->addWidget(Cmp0, 1, 0);
    rejilla->addWidget(Image1, 1, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Aceptar);
    botones->addWidget(Salir);
    rejilla->addLayout(botones, 2, 0, 1, 2);
    setMinimumWidth(480);

    auto *ctrlB = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), Cmp0);
    ctrlB->setContext(Qt::WidgetShortcut);
    connect(ctrlB, &QShortcut::activated, this, &BuscarUpdate::OpBuscar);
    connect(Image1, &QToolButton::clicked, this, &BuscarUpdate::OpBuscar);
    connect(Salir, &QPushButton::clicked, this, &QDialog::reject);
    connect(Aceptar, &QPushButton::clicked, this, [this] {
        if (AceptarActualizacion())
            accept();
    });
}

void BuscarUpdate::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_activado)
        return;
    m_activado = true;
    Estado().RetornoDialogo.clear();
    Cmp0->setText(PaqueteInicialActualizacion());
    Cmp0->setFocus();
}

bool BuscarUpdate::eventFilter(QObject *objeto, QEvent *e)
{
    // Al entrar en la caja se selecciona todo su texto.
    if (objeto == Cmp0 && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Cmp0, &QLineEdit::selectAll);
    return QDialog::eventFilter(objeto, e);
}

void BuscarUpdate::OpBuscar()
{
    Cmp0->setFocus();
    const QString elegido = dialogos().abrirFichero(
        windowTitle(), Cmp0->text(), QStringLiteral("Archivos Zov (*.Zov *.zov *.ZOV);;Todos los archivos (*)"));
    if (!elegido.isEmpty())
        Cmp0->setText(elegido);
}

bool BuscarUpdate::AceptarActualizacion()
{
    Cmp0->setText(Cmp0->text().trimmed());
    Cmp0->setFocus();
    QString programa;
    if (!::AceptarActualizacion(Cmp0->text(), programa))
        return false;
    Estado().RetornoDialogo = programa;
    return true;
}

void ActualizarManual(EstadoActualizacion &estado, const VentanaActualizacion &ventana, QWidget *padre)
{
    {
        BuscarUpdate dialogo(padre);
        dialogo.exec();
    }
    const QString respuesta = Estado().RetornoDialogo.trimmed();
    if (respuesta.isEmpty())
        return;
    Estado().RetornoDialogo.clear();
    ActualizarVersion(respuesta, estado, ventana);
}
