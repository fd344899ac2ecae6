#include "officialforms/ui/HojaPantalla.h"

#include <QMouseEvent>
#include <QPainter>

HojaPantalla::HojaPantalla(QWidget *padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("PcFondo"));
}

void HojaPantalla::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, imagen);
}

void HojaPantalla::mouseReleaseEvent(QMouseEvent *e)
{
    if (alSoltar)
        alSoltar(e);
}
