/*
 * Turns composed pages into drawing, page images and lists of texts. Coordinates and font sizes
 * are in twips, and the caller's painter scale maps them to the device. The text height measured
 * here and the text drawn by pintar() share the same font conversion, wrapping options and 30-twip
 * side margins, so a change to one must be made in the other. Fonts are built once per control in
 * the constructor and looked up by the control's address while painting.
 */
#include "core/informes/PaginasInforme.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <algorithm>

QFont FuenteQt(const FuenteInforme &f)
{
    QFont q(f.nombre);
    // One font pixel stands for one twip, since the painter works in twips: 8.25 points give 165.
    // At least 1, because Qt rejects a pixel size of zero.
    q.setPixelSize(std::max(1, int(f.tamano * 20 + 0.5)));
    q.setBold(f.negrita);
    q.setItalic(f.cursiva);
    q.setUnderline(f.subrayado);
    return q;
}

namespace
{

Qt::PenStyle estiloPluma(EstiloBorde e)
{
    switch (e) {
    case EstiloBorde::Ninguno:
        return Qt::NoPen;
    case EstiloBorde::Guiones:
        return Qt::DashLine;
    case EstiloBorde::Puntos:
        return Qt::DotLine;
    case EstiloBorde::Solido:
        break;
    }
    return Qt::SolidLine;
}

QPen pluma(const ControlInforme &c)
{
    QPen pen(c.colorBorde, std::max(1, c.grosorBorde), estiloPluma(c.estiloBorde));
    // A cosmetic pen would keep its width in device pixels; this one scales with the painter, so
    // the border width is also in twips.
    pen.setCosmetic(false);
    return pen;
}

int banderasAlineacion(Alineacion a)
{
    switch (a) {
    case Alineacion::Derecha:
        return Qt::AlignRight;
    case Alineacion::Centro:
        return Qt::AlignHCenter;
    case Alineacion::Izquierda:
        break;
    }
    return Qt::AlignLeft;
}

// Los saltos de línea de un valor, como los entiende QTextLayout.
QString ConSeparadoresDeLinea(QString t)
{
    // The pair goes first: replaced one character at a time, "\r\n" would become two line breaks.
    t.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    t.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return t;
}

} // namespace

QTextOption OpcionesTextoControl(const ControlInforme &c)
{
    QTextOption o(Qt::Alignment(banderasAlineacion(c.alineacion)) | Qt::AlignTop);
    o.setWrapMode(c.crecer ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    return o;
}

int AltoTextoControl(const ControlInforme &c, const QFont &fuente, const QString &texto)
{
    QTextLayout capa(ConSeparadoresDeLinea(texto), fuente);
    capa.setTextOption(OpcionesTextoControl(c));
    // The 60 twips are the two 30-twip margins that pintar() takes off the rectangle. A control
    // narrower than that still gets a width of 1.
    const qreal ancho = std::max(1, c.rect.width() - 60);
    qreal alto = 0;
    capa.beginLayout();
    for (QTextLine l = capa.createLine(); l.isValid(); l = capa.createLine()) {
        l.setLineWidth(ancho);
        alto += l.height();
    }
    capa.endLayout();
    return int(std::ceil(alto));
}

PaginasInforme::PaginasInforme(std::shared_ptr<const DisenoInforme> diseno, std::vector<PaginaInforme> paginas)
    : m_diseno(std::move(diseno)), m_paginas(std::move(paginas))
{
    // The keys are addresses inside the design, which m_diseno keeps alive. An element's control
    // must therefore belong to this same design, or the lookup in pintar() throws.
    if (m_diseno)
        for (const SeccionInforme &s : m_diseno->secciones)
            for (const ControlInforme &c : s.controles)
                m_fuentes.emplace(&c, FuenteQt(c.fuente));
}

PaginasInforme::PaginasInforme(std::shared_ptr<const DisenoInforme> diseno, std::vector<PaginaInforme> paginas,
                               int primera, int total)
    : PaginasInforme(std::move(diseno), std::move(paginas))
{
    m_primera = primera;
    m_total = total;
}

QString PaginasInforme::texto(int i, const ElementoPagina &e) const
{
    if (!e.marcasDePagina)
        return e.texto;
    QString r;
    const QString &t = e.texto;
    // A single pass, so inserted text is not read again: "%%p" gives a literal "%p". An unknown
    // mark or a final "%" stays as it is. With m_primera 4 and i 0, "%p" gives 5.
    for (int k = 0; k < t.size(); ++k) {
        if (t[k] == QLatin1Char('%') && k + 1 < t.size()) {
            const QChar c = t[k + 1];
            if (c == QLatin1Char('p') || c == QLatin1Char('P') || c == QLatin1Char('%')) {
                r += c == QLatin1Char('p')   ? QString::number(m_primera + i + 1)
                     : c == QLatin1Char('P') ? QString::number(m_total >= 0 ? m_total : paginas())
                                             : QStringLiteral("%");
                ++k;
                continue;
            }
        }
        r += t[k];
    }
    return r;
}

QStringList PaginasInforme::textos(int i) const
{
    std::vector<const ElementoPagina *> todos;
    for (const BandaPagina &b : pagina(i).bandas)
        for (const ElementoPagina &e : b.elementos)
            if (e.tipo == TipoControl::Etiqueta || e.tipo == TipoControl::Texto || e.tipo == TipoControl::Funcion)
                todos.push_back(&e);
    std::stable_sort(todos.begin(), todos.end(), [](const ElementoPagina *a, const ElementoPagina *b) {
        return a->rect.top() != b->rect.top() ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
    });
    QStringList r;
    for (const ElementoPagina *e : todos)
        r << texto(i, *e);
    return r;
}

void PaginasInforme::pintar(QPainter &p, int i) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const BandaPagina &b : pagina(i).bandas) {
        for (const ElementoPagina &e : b.elementos) {
            const ControlInforme &c = *e.control;
            switch (e.tipo) {
            case TipoControl::Linea:
                p.setPen(pluma(c));
                // The end point is computed from width and height because QRect::bottomRight()
                // falls one unit short: a line at (100, 200) with width 1440 and height 0 ends at
                // (1540, 200).
                p.drawLine(e.rect.topLeft(), e.rect.topLeft() + QPoint(e.rect.width(), e.rect.height()));
                break;
            case TipoControl::Forma:
                p.setPen(pluma(c));
                p.setBrush(c.opaco ? QBrush(c.colorFondo) : QBrush(Qt::NoBrush));
                if (c.forma == FormaControl::Elipse)
                    p.drawEllipse(e.rect);
                else if (c.forma == FormaControl::Redondeado)
                    p.drawRoundedRect(e.rect, 120, 120);
                else
                    p.drawRect(e.rect);
                break;
            case TipoControl::Imagen:
                p.drawImage(e.rect, c.imagen);
                break;
            default: {
                if (c.opaco)
                    p.fillRect(e.rect, c.colorFondo);
                if (c.estiloBorde != EstiloBorde::Ninguno) {
                    p.setPen(pluma(c));
                    // Clears the brush a shape drawn earlier may have left, which would otherwise
                    // cover the background just filled.
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(e.rect);
                }
                p.setPen(c.colorTexto);
                p.setFont(m_fuentes.at(&c));
                p.drawText(QRectF(e.rect.adjusted(30, 0, -30, 0)), ConSeparadoresDeLinea(texto(i, e)),
                           OpcionesTextoControl(c));
                break;
            }
            }
        }
    }
    p.restore();
}

QImage PaginasInforme::imagen(int i, double escala) const
{
    // Sizes are truncated to whole pixels: 12240 twips at 0.125 give 1530. The minimum of 1 avoids
    // a null image, on which a painter cannot start.
    const QSize tam(std::max(1, int(papel().width() * escala)), std::max(1, int(papel().height() * escala)));
    QImage img(tam, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(escala, escala);
    pintar(p, i);
    return img;
}
