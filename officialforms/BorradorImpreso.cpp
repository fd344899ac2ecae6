/*
 * Prints a draft of a form as two full copies, one after the other, with each sheet drawn over its
 * image and a footer naming the recipient. Positions are given in twips, and PaginaTwips turns
 * them into device pixels. ImprimirBorrador holds the painter from begin() to end(); a missing
 * image or a page that can't be started ends it before throwing, so the device is no longer being
 * painted on when the caller gets the error.
 */
#include "officialforms/BorradorImpreso.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>

#include "core/ErrorVelmora.h"
#include "officialforms/Impreso.h"
#include "officialforms/PintarHoja.h"
#include "officialforms/PresentacionImpreso.h"

namespace
{

QFont FuenteBorrador()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.0);
    f.setBold(true);
    return f;
}

// Dibujo en twips sobre el dispositivo.
class PaginaTwips
{
public:
    // One inch is 1440 twips: at 600 dpi, 200 twips are 200 × 600 / 1440 = 83.3 pixels. The font
    // metrics are taken from the painter here, so its font must be set before this object is
    // built.
    explicit PaginaTwips(QPainter &p)
        : m_p(p), m_f(p.device()->logicalDpiX() / 1440.0), m_fy(p.device()->logicalDpiY() / 1440.0),
          m_fm(p.font(), p.device())
    {
    }
    double ancho() const { return m_p.device()->width() / m_f; }
    double alto() const { return m_p.device()->height() / m_fy; }
    QRectF rectangulo(double x, double y, double w, double h) const
    {
        return QRectF(x * m_f, y * m_fy, w * m_f, h * m_fy);
    }
    // Texto con su parte de arriba en y; alineado a la izquierda o a la derecha de x.
    void texto(const QString &t, double x, double y, bool derecha)
    {
        double px = x * m_f;
        if (derecha)
            px -= m_fm.horizontalAdvance(t);
        // drawText() places the baseline, so the ascent is added to make y the top of the text.
        m_p.drawText(QPointF(px, y * m_fy + m_fm.ascent()), t);
    }

private:
    QPainter &m_p;
    double m_f, m_fy;
    QFontMetricsF m_fm;
};

} // namespace

int HojasBorrador(int hojas)
{
    // 5 sheets give 4, 1 gives 1 and 0 gives 0, which prints nothing.
    return hojas <= 1 ? hojas : hojas - 1;
}

void ImprimirBorrador(Impreso &impreso, QPagedPaintDevice &dispositivo, const QString &carpetaAno,
                      const std::function<void(const QString &)> &progreso)
{
    const int hojas = HojasBorrador(impreso.numHojas());
    const QString variante = impreso.tipo() == QLatin1String("A") || impreso.modelo() == QLatin1String("210")
                                 ? QStringLiteral("A")
                                 : QStringLiteral("1");
    QPainter p;
    if (!p.begin(&dispositivo))
        throw ErrorVelmora(482, QStringLiteral("Error de impresora"));
    p.setFont(FuenteBorrador());
    p.setPen(QColor(0, 0, 0));
    PaginaTwips pag(p);
    const double W = pag.ancho(), H = pag.alto();
    // The vertical margin keeps the proportions of the page: on one of 11906 × 16838 twips, 200 at
    // the sides become 283 above and below.
    const double M = std::round(H * 200.0 / W);
    const char *const kPies[] = {"Ejemplar para la Administración", "Ejemplar para el Interesado"};
    bool primera = true;
    for (const char *pie : kPies) {
        for (int h = 1; h <= hojas; ++h) {
            if (progreso)
                progreso(QStringLiteral("Imprimiendo página  %1  de  %2").arg(h).arg(hojas));
            const QString ruta = RutaImagenHoja(carpetaAno, impreso.modelo(), variante, h);
            QImage img;
            if (ruta.isEmpty() || !img.load(ruta) || img.isNull()) {
                p.end();
                throw ErrorVelmora(53, QStringLiteral("No se ha encontrado la hoja ") +
                                           QString::number(h).rightJustified(2, QLatin1Char('0')) +
                                           QStringLiteral(" del modelo ") + impreso.modeloConMoneda() + variante +
                                           QLatin1Char('.'));
            }
            // The painter already starts on a page, so only later sheets ask for a new one. The
            // image is loaded first, so a missing one adds no blank page.
            if (!primera && !dispositivo.newPage()) {
                p.end();
                throw ErrorVelmora(482, QStringLiteral("Error de impresora"));
            }
            primera = false;
            // La hoja sobre una copia: dibujar no cambia el impreso abierto.
            HojaImpreso hoja = impreso.hojas()[h];
            IPintarHojaEscalada(p, img, hoja, pag.rectangulo(200, M, W - 400, H - 2 * M));
            pag.texto(QString::fromUtf8(pie), W - 400, H - 200, true);
        }
    }
    if (!p.end())
        throw ErrorVelmora(482, QStringLiteral("Error de impresora"));
}
