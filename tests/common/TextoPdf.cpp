/*
 * Saves a report as PDF and returns its text with pdftotext, keeping the layout; if the
 * environment names a folder, a copy stays there for viewing.
 */
#include "common/TextoPdf.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "core/informes/SalidaInforme.h"

QString TextoPdf(const Informe &informe, const QString &pdf)
{
    GuardarPdf(informe.componer(), pdf);
    const QString copia = qEnvironmentVariable("VELMORA_PDF_LISTADOS");
    if (!copia.isEmpty()) {
        const QString destino = copia + QLatin1Char('/') + QFileInfo(pdf).fileName();
        // QFile::copy refuses to replace a file left by an earlier run.
        QFile::remove(destino);
        QFile::copy(pdf, destino);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
