#include "officialforms/ui/HojaPantalla.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

HojaPantalla::HojaPantalla(QWidget *padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("PcFondo"));
}

void HojaPantalla::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.drawImage(e->rect(), imagen, e->rect());
}

void HojaPantalla::mouseReleaseEvent(QMouseEvent *e)
{
    if (alSoltar)
        alSoltar(e);
}
