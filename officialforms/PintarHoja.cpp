/*
 * Turns field values into text and draws them on a sheet, either on an image at 15 twips per pixel
 * or on a printer at its own resolution. The drawing paths take the text from IFormatoValor and
 * place it with pintarTexto, measuring with the font the painter already has, so that font must be
 * set first. One IPintarHoja draws the fields without remembering anything; the one taking a
 * DibujoHoja records what each slot shows, and IRedibujarCampo uses that record to leave unchanged
 * fields alone. Formatting can change the type of the field, so the order between reading the type
 * and formatting matters.
 */
#include "officialforms/PintarHoja.h"

#include <QFontMetricsF>

#include "core/base/FormatoEs.h"
#include "officialforms/FormatearFecha.h"

namespace {

bool esRotulo(const QString &t)
{
    static const char *const kRotulos[] = {"PRIMERA", "ACTUALIZACION", "RECTIFICACION", "DNI", "NIF",
                                           "TIN",     "NIE",           "PASAPORTE",     "OTRO"};
    // The labels go from 3 characters ("DNI") to 13 ("ACTUALIZACION"), so other lengths are
    // discarded without comparing.
    if (t.size() < 3 || t.size() > 13)
        return false;
    for (const char *r : kRotulos)
        if (t == QLatin1String(r))
            return true;
    return false;
}

// Factor de twips a unidades del dispositivo.
double unidadesPorTwip(const DestinoImpreso &d)
{
    if (!d.impresora || !d.pintor->device())
        return 1.0 / 15.0;
    // An inch is 1440 twips: at 600 dots per inch, 1440 twips give 600 units. pintarTexto applies
    // this horizontal factor to the vertical positions too.
    return d.pintor->device()->logicalDpiX() / 1440.0;
}

} // namespace

QFont FuenteHoja()
{
    static const QFont fuente = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.0);
        return f;
    }();
    return fuente;
}

QString IFormatoValor(CampoImpreso &campo)
{
    QString t;
    switch (campo.TipoCampo.unicode()) {
    case 'N':
    case 'P':
        t = FormatoEs(campo.ValorNume, QStringLiteral("#,##0.00"));
        // The comparison is made on the formatted text, so whatever the format shows as "0,00" is
        // left blank; types "D" and "X" do show their zeros.
        if (t == QLatin1String("0,00"))
            t.clear();
        break;
    case 'D':
        t = FormatoEs(campo.ValorNume, QStringLiteral("0.00"));
        break;
    case 'X':
        t = FormatoEs(campo.ValorNume, QStringLiteral("0.000"));
        break;
    case 'n':
        t = FormatoEs(campo.ValorNume, QStringLiteral("#"));
        break;
    case 'F':
        t = FormatearFecha(campo.ValorAlfa);
        break;
    case 'A':
        t = campo.ValorAlfa;
        if (esRotulo(t)) {
            // Rótulo puesto por el diálogo de impresión sobre un campo "n":
            // se muestra esta vez y el campo vuelve a ser numérico.
            if (campo.TipoDiseno == QLatin1Char('n'))
                campo.TipoCampo = QLatin1Char('n');
            return t;
        }
        break;
    default:
        break;
    }
    return t.trimmed();
}

namespace {

const QColor &tintaDe(const CampoImpreso &campo)
{
    const bool importe = campo.TipoCampo == QLatin1Char('N') || campo.TipoCampo == QLatin1Char('P');
    return importe && campo.ValorNume < 0 ? kTintaRoja : kTintaAzul;
}

// Dibuja `texto` (el del campo) en su sitio; el rectángulo que ocupa, en
// unidades del dispositivo (vacío si no dibuja nada).
QRectF pintarTexto(const DestinoImpreso &destino, const CampoImpreso &campo, const QString &texto, int x, int y,
                   const QFontMetricsF &fm)
{
    QPainter &p = *destino.pintor;
    if (texto.isEmpty())
        return {};
    const int arriba = y + campo.PCurrY;
    bool derecha;
    switch (campo.TipoCampo.unicode()) {
    case 'P': case 'N': case 'D': case 'X': case 'n':
        derecha = true;
        break;
    case 'A': case 'F':
        derecha = false;
        break;
    default:
        return {};
    }
    // Numbers hang from the right edge of the field and texts from the left one. With x = 0,
    // PCurrX = 1500 and PAncho = 900 the right edge is at 2400 twips, pixel 160, and a number 40
    // pixels wide starts at 120.
    const int bordeTwips = derecha ? x + campo.PCurrX + campo.PAncho : x + campo.PCurrX;
    const double ancho = fm.horizontalAdvance(texto);
    if (destino.impresora) {
        const double f = unidadesPorTwip(destino);
        double izquierda = bordeTwips * f;
        if (derecha)
            izquierda -= ancho;
        // drawText takes the baseline, so the ascent is added to the top of the field.
        p.drawText(QPointF(izquierda, arriba * f + fm.ascent()), texto);
        return QRectF(izquierda, arriba * f, ancho, fm.height());
    }
    // Como TextOut: píxeles enteros, la caja del texto pegada por arriba.
    const int px = bordeTwips / 15;
    const int py = arriba / 15;
    const double izquierda = derecha ? px - ancho : px;
    p.drawText(QPointF(izquierda, py + fm.ascent()), texto);
    return QRectF(izquierda, py, ancho, fm.height());
}

QRect cajaCampo(const CampoImpreso &campo, int x, int y)
{
    // QRect includes both corners. With no offset, PCurrX 150, PCurrY 300, PAncho 900 and PAlto
    // 240 give (10, 19) to (71, 36), 62 by 18 pixels.
    const QPoint a((x + campo.PCurrX) / 15, (y + campo.PCurrY - 15) / 15);
    const QPoint b((x + campo.PCurrX + campo.PAncho + 15) / 15, (y + campo.PCurrY + campo.PAlto) / 15);
    return QRect(a, b);
}

} // namespace

void IColorValor(QPainter &pintor, const CampoImpreso &campo) { pintor.setPen(tintaDe(campo)); }

void IPintarCampo(const DestinoImpreso &destino, CampoImpreso &campo, int x, int y, int /*escala*/)
{
    // Formatting goes first because it may turn the type back to "n"; pintarTexto then aligns a
    // label by that type, against the right edge.
    const QString texto = IFormatoValor(campo);
    if (!texto.isEmpty())
        pintarTexto(destino, campo, texto, x, y, QFontMetricsF(destino.pintor->font(), destino.pintor->device()));
}

void IBorrarCampo(QPainter &pintor, const CampoImpreso &campo, int x, int y)
{
    pintor.fillRect(cajaCampo(campo, x, y), Qt::white);
}

void IPintarHoja(const DestinoImpreso &destino, HojaImpreso &hoja, int x, int y, int escala, int borrar)
{
    QPainter &p = *destino.pintor;
    p.setPen(kTintaAzul);
    for (int s = 0; s <= kUltimoHuecoRecorrido; ++s) {
        CampoImpreso &c = hoja[static_cast<size_t>(s)];
        if (c.vacio())
            break;
        if (!destino.impresora) {
            if (borrar == -1)
                IBorrarCampo(p, c, x, y);
            IColorValor(p, c);
        }
        IPintarCampo(destino, c, x, y, escala);
    }
    p.setPen(kTintaAzul);
}

const QFontMetricsF &DibujoHoja::medidas()
{
    // The measures outlive olvidar(), so the painter must have its final font before the first
    // field is drawn.
    if (!m_medidas)
        m_medidas.emplace(pintor->font(), pintor->device());
    return *m_medidas;
}

void IRedibujarCampo(DibujoHoja &d, int hueco, CampoImpreso &campo)
{
    if (hueco < 0)
        return;
    // After olvidar() the record is empty; the new entries have `hecho` false, which forces each
    // field to be drawn the first time.
    if (static_cast<size_t>(hueco) >= d.m_pintado.size())
        d.m_pintado.resize(static_cast<size_t>(kHuecosHoja));
    DibujoHoja::Pintado &antes = d.m_pintado[static_cast<size_t>(hueco)];
    if (antes.hecho && antes.tipo == campo.TipoCampo && antes.nume == campo.ValorNume && antes.alfa == campo.ValorAlfa)
        return;
    // The type is kept before formatting: after a label the record says "A" while the field is
    // already "n", so the next call does not take it as unchanged and draws the number.
    const QChar tipo = campo.TipoCampo;
    const QString texto = IFormatoValor(campo);
    const QColor &tinta = tintaDe(campo);
    // Different values can give the same text, such as 1.001 and 1.002 in an "N" field: only the
    // record is updated, with no repainting.
    if (antes.hecho && antes.texto == texto && antes.tinta == tinta.rgb()) {
        antes.tipo = tipo;
        antes.nume = campo.ValorNume;
        antes.alfa = campo.ValorAlfa;
        return;
    }
    QRect sucio = cajaCampo(campo, d.x, d.y);
    d.pintor->fillRect(sucio, Qt::white);
    d.pintor->setPen(tinta);
    // The text can stick out of its box, so the rectangle to repaint joins both; an empty text
    // leaves just the box.
    sucio |= pintarTexto({d.pintor, false}, campo, texto, d.x, d.y, d.medidas()).toAlignedRect();
    antes = {tipo, campo.ValorNume, campo.ValorAlfa, texto, tinta.rgb(), true};
    d.sucios << sucio;
}

void IPintarHoja(DibujoHoja &d, HojaImpreso &hoja)
{
    d.m_pintado.assign(static_cast<size_t>(kHuecosHoja), {});
    for (int s = 0; s <= kUltimoHuecoRecorrido; ++s) {
        CampoImpreso &c = hoja[static_cast<size_t>(s)];
        if (c.vacio())
            break;
        IRedibujarCampo(d, s, c);
    }
    d.pintor->setPen(kTintaAzul);
}

void IPintarHojaEscalada(QPainter &p, const QImage &imagen, HojaImpreso &hoja, const QRectF &destino)
{
    p.save();
    p.translate(destino.topLeft());
    p.scale(destino.width() / imagen.width(), destino.height() / imagen.height());
    p.drawImage(QPointF(0, 0), imagen);
    // La fuente con el tamaño que tiene sobre la imagen (96 puntos por pulgada).
    QFont f = FuenteHoja();
    // The device resolution enters again when the font is drawn, so it is divided out here: at 600
    // dots per inch, 8 points become 1.28, which are the same 10.67 units as 8 points at 96.
    f.setPointSizeF(f.pointSizeF() * 96.0 / p.device()->logicalDpiY());
    p.setFont(f);
    // It is drawn as an image even on a printer: the scale already converts pixels, and negative
    // amounts keep their red ink.
    IPintarHoja(DestinoImpreso{&p, false}, hoja, 0, 0, 0, 0);
    p.restore();
}
