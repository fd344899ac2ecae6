/*
 * Paints a rectangle or a solid line over the whole widget, repainting after each change and
 * letting mouse events through.
 */
#include "core/ui/Figura.h"

#include <QPainter>

Figura::Figura(Forma forma, QWidget *padre) : QWidget(padre), m_forma(forma)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Figura::setColorBorde(const QColor &c)
{
    m_borde = c;
    update();
}

void Figura::setRelleno(const QColor &c)
{
    m_relleno = c;
    update();
}

void Figura::setForma(Forma f)
{
    m_forma = f;
    update();
}

void Figura::setGrosor(int pixeles)
{
    m_grosor = std::max(1, pixeles);
    update();
}

void Figura::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_forma == Forma::Linea) {
        p.fillRect(rect(), m_borde);
        return;
    }
    if (m_relleno.isValid())
        p.fillRect(rect(), m_relleno);
    QPen pen(m_borde);
    pen.setWidth(m_grosor);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    const int m = m_grosor / 2;
    // Moves the outline inwards so the whole pen fits in the widget: thickness 1 adjusts by (0, 0,
    // -1, -1), 2 by (1, 1, -1, -1) and 3 by (1, 1, -2, -2).
    p.drawRect(rect().adjusted(m, m, -m - 1 + (m_grosor % 2 == 0), -m - 1 + (m_grosor % 2 == 0)));
}
