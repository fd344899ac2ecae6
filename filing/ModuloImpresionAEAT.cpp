/*
 * Prepares the command line of the AEAT printing module, which runs on Java, formats the errors it
 * reports and finds out which Java version is installed. VersionJavaInstalada gives an empty text
 * when it finds none, and VersionJavaValida rejects it.
 */
#include "filing/ModuloImpresionAEAT.h"

#include <QProcess>
#include <QRegularExpression>

QStringList ArgumentosModuloAEAT(const QString &temporal, const QString &modelo, const QString &copia, int opcion)
{
    // The folder and the model are joined as they come, so temporal must end in its separator:
    // /tmp/ and 303 give /E:/tmp/303.LAS.
    QStringList a{QStringLiteral("-jar"), QStringLiteral("MIPF14PDF.jar"),
                  QStringLiteral("/E:") + temporal + modelo + QStringLiteral(".LAS"),
                  QStringLiteral("/R:") + modelo + QStringLiteral(".ERR")};
    if (copia == QLatin1String("A"))
        a << QStringLiteral("/C:S");
    if (opcion == 4 || opcion == 5)
        a << QStringLiteral("/V:S");
    return a;
}

QString ListadoIncidenciasAEAT(const QString &modelo, const QString &errores)
{
    QString r = QStringLiteral("\nLOS ERRORES GENERADOS AL LISTAR EL MODELO ") + modelo +
                QStringLiteral(" SON LOS SIGUIENTES :\n\n");
    static const QRegularExpression kFin(QStringLiteral(",|\r?\n|\r"));
    QStringList elementos = errores.split(kFin);
    // El fin del fichero no abre un elemento más.
    while (!elementos.isEmpty() && elementos.last().trimmed().isEmpty())
        elementos.removeLast();
    for (const QString &e : elementos)
        r += QStringLiteral("   ") + e.trimmed() + QLatin1Char('\n');
    return r;
}

bool VersionJavaValida(const QString &version)
{
    // Compares characters, not numbers: 1.8.0 passes because 8 follows 5, and 11.0.2 because 1
    // sorts after the point.
    return version.size() >= 4 && version.left(3) > QLatin1String("1.5");
}

QString VersionJavaInstalada()
{
    QProcess p;
    // Java writes its version to standard error, so both channels are read as one.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("java"), {QStringLiteral("-version")});
    if (!p.waitForFinished(20000))
        return QString();
    const auto m = QRegularExpression(QStringLiteral("version \"([^\"]+)\"")).match(QString::fromLocal8Bit(p.readAll()));
    return m.hasMatch() ? m.captured(1) : QString();
}
