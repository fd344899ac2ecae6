/*
 * Splits text into lines by greedy word wrap, taking widths from a measuring function in twips.
 * MedidorFuente builds that function from a font; DividirTextoLineas only calls it.
 */
#include "officialforms/DividirTextoLineas.h"

#include <QFontMetricsF>
#include <QImage>

MedidorTexto MedidorFuente(const QFont &fuente)
{
    // Una imagen de 96 ppp fija la medida: 1 píxel = 15 twips.
    auto imagen = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
    imagen->setDotsPerMeterX(3780);
    imagen->setDotsPerMeterY(3780);
    auto metricas = std::make_shared<QFontMetricsF>(fuente, imagen.get());
    // At 96 dpi a pixel is 1440 / 96 = 15 twips. Capturing both pointers keeps the image and its
    // metrics alive as long as the measurer.
    return [imagen, metricas](const QString &t) { return metricas->horizontalAdvance(t) * 15.0; };
}

MedidorTexto MedidorVentanaPrincipal()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.0);
    return MedidorFuente(f);
}

QStringList DividirTextoLineas(const MedidorTexto &medir, const QString &texto, double ancho, int lineas)
{
    QString t = texto;
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    t = t.trimmed();
    if (lineas <= 0 || t.isEmpty() || ancho <= 0)
        return {t, QString()};
    QStringList r;
    for (int i = 0; i <= lineas; ++i)
        r.append(QString());
    QString actual;
    int i = 0;
    for (const QString &trozo : t.split(QLatin1Char(' '))) {
        const QString pieza = trozo.trimmed();
        if (pieza.isEmpty())
            continue;
        // The word is measured without its trailing blank. An empty line takes a word of any
        // width, so an overlong word never leaves a blank line before it.
        if (!actual.isEmpty() && medir(actual + pieza) > ancho) {
            r[i] = actual;
            // On the last line i stays put and the remaining words pile up there, whatever their
            // width.
            if (i + 1 < lineas) {
                actual = pieza + QLatin1Char(' ');
                ++i;
            } else {
                actual += pieza + QLatin1Char(' ');
            }
        } else {
            actual += pieza + QLatin1Char(' ');
        }
    }
    r[i] = actual;
    return r;
}
