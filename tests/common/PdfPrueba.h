#pragma once

// Lo que las pruebas leen de un PDF con las herramientas de poppler.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

namespace PdfPrueba
{

inline QString Ejecutar(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Número de páginas (pdfinfo); 0 si no es un PDF.
inline int Paginas(const QString &pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Ejecutar(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// El texto de cada página (pdftotext -layout).
inline QStringList TextoPaginas(const QString &pdf)
{
    QStringList r = Ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                        .split(QLatin1Char('\f'));
    if (!r.isEmpty() && r.last().trimmed().isEmpty())
        r.removeLast();
    return r;
}

// La caja de la primera palabra de cada página, en puntos (pdftotext -bbox).
inline QVector<QRectF> PrimeraPalabra(const QString &pdf)
{
    const QString html = Ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVector<QRectF> r;
    static const QRegularExpression pagina(QStringLiteral("<page[^>]*>(.*?)</page>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression palabra(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\""));
    for (auto it = pagina.globalMatch(html); it.hasNext();) {
        const auto m = palabra.match(it.next().captured(1));
        r.append(m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                              : QRectF());
    }
    return r;
}

} // namespace PdfPrueba
