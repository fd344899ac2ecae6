#include "officialforms/ui/HojaPantalla.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

HojaPantalla::HojaPantalla(QWidget *padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("PcFondo"));
    // La imagen cubre la hoja entera: el padre no pinta su fondo debajo.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HojaPantalla::paintEvent(QPaintEvent *e)
{
    // Sólo los rectángulos que cambiaron, no el que los abarca a todos.
    QPainter p(this);
    for (const QRect &r : e->region())
        p.drawImage(r, imagen, r);
}

void HojaPantalla::mouseReleaseEvent(QMouseEvent *e)
{
    if (alSoltar)
        alSoltar(e);
}
