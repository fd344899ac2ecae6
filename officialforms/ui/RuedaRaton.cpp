/*
 * Sends vertical wheel movement over one widget at a time to a scroll bar, through an event filter
 * that activar moves from the previous widget to the new one.
 */
#include "officialforms/ui/RuedaRaton.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

RuedaRaton::RuedaRaton(QScrollBar *barra, QObject *padre) : QObject(padre), m_barra(barra) {}

void RuedaRaton::activar(QObject *caja)
{
    desactivar();
    m_caja = caja;
    caja->installEventFilter(this);
}

void RuedaRaton::desactivar()
{
    if (m_caja)
        m_caja->removeEventFilter(this);
    m_caja = nullptr;
}

bool RuedaRaton::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == m_caja && e->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(e)->angleDelta().y();
        const int v = m_barra->value();
        // Only the sign of delta counts: at value 300 an upward turn gives max(-100, 0), so 0.
        m_barra->setValue(delta < 0 ? std::min(v + 400, m_barra->maximum()) : std::max(v - 400, 0));
    }
    return false;
}
