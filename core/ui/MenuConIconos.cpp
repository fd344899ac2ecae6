/*
 * Draws the application's icons and images in code, from the colours of each scheme, instead of
 * loading them. The free functions each paint one pixmap, and the constructor calls them once for
 * each of the four schemes and stores the results by scheme number. The warning and Christmas
 * images have fixed colours, so there is one of each. The single instance is built on the first
 * call to instancia and keeps its pixmaps from then on.
 */
#include "core/ui/MenuConIconos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "core/EsquemaColor.h"

namespace {

QPixmap lienzo(int ancho, int alto)
{
    QPixmap p(ancho, alto);
    // A new pixmap has undefined contents; the transparent fill also lets the rounded shapes sit
    // on any background.
    p.fill(Qt::transparent);
    return p;
}

void preparar(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// Measures are fractions of lado, so the same drawing serves from 16 to 64 pixels. The one-pixel
// inset keeps the smoothed edge inside the canvas.
QPixmap logo(const EsquemaColor &c, int lado)
{
    QPixmap px = lienzo(lado, lado);
    QPainter p(&px);
    preparar(p);
    QLinearGradient g(0, 0, lado, lado);
    g.setColorAt(0, c.ColorFondo);
    g.setColorAt(1, c.ColorPrincipal);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, lado - 2, lado - 2), lado / 6.0, lado / 6.0);
    QPainterPath v;
    v.moveTo(lado * 0.22, lado * 0.24);
    v.lineTo(lado * 0.50, lado * 0.80);
    v.lineTo(lado * 0.78, lado * 0.24);
    QPen pen(Qt::white, lado * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(v);
    return px;
}

QPixmap banda(const EsquemaColor &c)
{
    QPixmap px = lienzo(420, 56);
    QPainter p(&px);
    preparar(p);
    QFont f(QStringLiteral("Arial"));
    // Sized in pixels, not points, so the text fits the fixed 420 x 56 canvas whatever the
    // screen's dpi.
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c.ColorPrincipal);
    p.drawText(QRect(0, 0, 420, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmora"));
    QFont f2(QStringLiteral("Arial"));
    f2.setPixelSize(14);
    p.setFont(f2);
    p.setPen(c.ColorLetra);
    p.drawText(QRect(2, 38, 420, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Impuesto sobre Sociedades"));
    return px;
}

QPixmap circulo(const EsquemaColor &c, int lado, const QString &signo, const QColor &fondo)
{
    QPixmap px = lienzo(lado, lado);
    QPainter p(&px);
    preparar(p);
    p.setPen(QPen(c.ColorBorde, 1));
    p.setBrush(fondo);
    p.drawEllipse(QRectF(1, 1, lado - 2, lado - 2));
    QFont f(QStringLiteral("Arial"));
    // The sign takes 70% of the side, truncated: 14 pixels for 20, 16 for 24.
    f.setPixelSize(int(lado * 0.7));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, lado, lado), Qt::AlignCenter, signo);
    return px;
}

QPixmap lupa(const EsquemaColor &c, int lado, bool rellena)
{
    QPixmap px = lienzo(lado, lado);
    QPainter p(&px);
    preparar(p);
    const double r = lado * 0.3;
    p.setPen(QPen(c.ColorPrincipal, lado * 0.12));
    p.setBrush(rellena ? QBrush(c.ColorFondo3) : Qt::NoBrush);
    p.drawEllipse(QPointF(lado * 0.4, lado * 0.4), r, r);
    p.setPen(QPen(c.ColorPrincipal, lado * 0.16, Qt::SolidLine, Qt::RoundCap));
    // The ring has its centre at 0.4 and radius 0.3, so it crosses the diagonal near 0.61; the
    // handle starts at 0.62 to join it.
    p.drawLine(QPointF(lado * 0.62, lado * 0.62), QPointF(lado * 0.9, lado * 0.9));
    return px;
}

QPixmap fondoBoton(const EsquemaColor &c)
{
    // Needs no transparent canvas, because the gradient covers every pixel.
    QPixmap px(80, 28);
    QPainter p(&px);
    QLinearGradient g(0, 0, 0, 28);
    g.setColorAt(0, c.ColorFondo2);
    g.setColorAt(1, c.ColorFondo);
    p.fillRect(px.rect(), g);
    p.setPen(c.ColorBorde);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the -1.
    p.drawRect(px.rect().adjusted(0, 0, -1, -1));
    return px;
}

// A small picture of the main window in the scheme's colours. Its size matches the samples in
// Colores, so a change here has to be made there too or the picture will be stretched.
QPixmap muestra(const EsquemaColor &c)
{
    QPixmap px(376, 235);
    px.fill(Qt::white);
    QPainter p(&px);
    preparar(p);
    p.drawPixmap(10, 8, logo(c, 40));
    // Going from 56 to 44 high leaves the band 330 wide; placed at 58 it reaches 388, so its last
    // 12 pixels fall outside the picture.
    p.drawPixmap(58, 6, banda(c).scaledToHeight(44, Qt::SmoothTransformation));
    const QColor lineas[5] = {c.ColorFondo3, c.ColorFondo2, c.ColorFondo, c.ColorBorde, c.ColorResalte};
    // Five stripes of 3 pixels, from y 56 to 71.
    for (int i = 0; i < 5; ++i)
        p.fillRect(0, 56 + i * 3, 376, 3, lineas[i]);
    QFont t(QStringLiteral("Arial"));
    t.setPixelSize(11);
    t.setBold(true);
    QFont o(QStringLiteral("Arial"));
    o.setPixelSize(10);
    const char *titulos[3] = {"Entrada de Datos", "Liquidaciones", "Listados"};
    const char *opciones[3][3] = {{"Sociedades", "No Residentes", ""},
                                  {"Modelo 200", "Modelo 202", "Modelo 123"},
                                  {"Ficha de la Sociedad", "Listado de Sociedades", "Balance de situación"}};
    for (int col = 0; col < 3; ++col) {
        // Columns start at x 14, 124 and 234.
        const int x = 14 + col * 110;
        p.setFont(t);
        p.setPen(c.ColorBorde);
        p.drawText(x, 92, QString::fromUtf8(titulos[col]));
        p.setFont(o);
        for (int f = 0; f < 3; ++f) {
            // An empty option gets neither bullet nor text, which lets a column have fewer than
            // three.
            if (!*opciones[col][f])
                continue;
            p.fillRect(x, 104 + f * 22, 5, 5, c.ColorBorde);
            p.setPen(c.ColorLetra);
            // y is the text baseline: rows fall at 110, 132 and 154, each with its bullet starting
            // 6 pixels higher. fromUtf8 is needed for the accented letters.
            p.drawText(x + 10, 110 + f * 22, QString::fromUtf8(opciones[col][f]));
        }
    }
    p.fillRect(0, 205, 376, 2, c.ColorLetra);
    p.setPen(c.ColorLetra);
    p.drawText(14, 224, QStringLiteral("Otras opciones:   UTILIDADES"));
    p.setPen(QPen(c.ColorBorde, 1));
    p.setBrush(Qt::NoBrush);
    // Drawn last, because the stripes and the lower rule run to the side edges and would cover the
    // border.
    p.drawRect(px.rect().adjusted(0, 0, -1, -1));
    return px;
}

QPixmap aviso()
{
    QPixmap px = lienzo(33, 35);
    QPainter p(&px);
    preparar(p);
    QPainterPath t;
    t.moveTo(16.5, 2);
    t.lineTo(31, 31);
    t.lineTo(2, 31);
    // Closes the triangle, so the outline also gets its third side.
    t.closeSubpath();
    p.setPen(QPen(QColor(120, 80, 0), 1.5));
    p.setBrush(QColor(255, 204, 0));
    p.drawPath(t);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    // The box starts at y 8 to put the sign in the wide part of the triangle.
    p.drawText(QRect(0, 8, 33, 24), Qt::AlignCenter, QStringLiteral("!"));
    return px;
}

QPixmap navidad()
{
    QPixmap px = lienzo(32, 32);
    QPainter p(&px);
    preparar(p);
    QPainterPath a;
    a.moveTo(16, 3);
    a.lineTo(27, 26);
    a.lineTo(5, 26);
    a.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 120, 40));
    p.drawPath(a);
    p.setBrush(QColor(110, 60, 20));
    p.drawRect(14, 26, 4, 5);
    p.setBrush(QColor(230, 180, 0));
    // Painted after the tree so that it covers the tip, which is at (16, 3).
    p.drawEllipse(QPointF(16, 4), 2.5, 2.5);
    return px;
}

} // namespace

MenuConIconos &MenuConIconos::instancia()
{
    // Building it creates pixmaps, so the first call must come after the QApplication exists.
    static MenuConIconos m;
    return m;
}

MenuConIconos::MenuConIconos()
{
    for (int i = 0; i < 4; ++i) {
        const EsquemaColor c = ColoresDeEsquema(i);
        m_apli[i] = logo(c, 64);
        m_nom[i] = banda(c);
        m_buscar[i] = lupa(c, 20, false);
        m_buscar2[i] = lupa(c, 20, true);
        m_info[i] = circulo(c, 20, QStringLiteral("i"), c.ColorPrincipal);
        m_masDatos[i] = circulo(c, 22, QStringLiteral("+"), c.ColorPrincipal);
        m_botonDebajo[i] = fondoBoton(c);
        m_pregunta[i] = circulo(c, 24, QStringLiteral("?"), c.ColorPrincipal);
        m_pregunta2[i] = circulo(c, 24, QStringLiteral("?"), c.ColorResalte);
        m_porcen[i] = circulo(c, 20, QStringLiteral("%"), c.ColorPrincipal);
        m_muestra[i] = muestra(c);
    }
    m_aviso = aviso();
    m_navidad = navidad();
    // The application icon uses scheme 1 whichever scheme is chosen. Each size is drawn
    // separately, so Qt can pick the nearest instead of scaling one image.
    const EsquemaColor verde = ColoresDeEsquema(1);
    for (int lado : {16, 32, 48, 64})
        m_icono.addPixmap(logo(verde, lado));
}
