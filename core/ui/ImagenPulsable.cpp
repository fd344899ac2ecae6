/*
 * Emits pulsada when the left button is released inside the label, and ratonEncima when the mouse
 * enters.
 */
#include "core/ui/ImagenPulsable.h"

#include <QMouseEvent>

void ImagenPulsable::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit pulsada();
    QLabel::mouseReleaseEvent(e);
}

void ImagenPulsable::enterEvent(QEnterEvent *e)
{
    emit ratonEncima();
    QLabel::enterEvent(e);
}
