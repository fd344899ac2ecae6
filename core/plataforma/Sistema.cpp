/*
 * Answers questions about the machine with fixed values, so that code asking for a recent Windows
 * or browser is satisfied; only the computer name is looked up at run time. RequiereWindows builds
 * on VersionWindowsNum and tells the user when it refuses.
 */
#include "core/plataforma/Sistema.h"

#include <QSysInfo>

#include "core/Dialogos.h"
#include "core/RelojArena.h"

QString VersionWindowsNum()
{
    return QStringLiteral("10,0");
}

bool RequiereWindows(int versionMayor)
{
    QString v = VersionWindowsNum();
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    if (versionMayor <= v.toDouble())
        return true;
    PunteroNormal();
    MsgInformacion(QStringLiteral("Para acceder a esta opción la versión instalada de Windows a de ser la ") +
                   QString::number(versionMayor) + QStringLiteral(" o superior."));
    return false;
}

int VersionInternetExplorer()
{
    return 11;
}

bool WebView2_Instalado(QString &nombre, QString &version)
{
    nombre = QStringLiteral("Navegador del escritorio");
    version.clear();
    return true;
}

QString VersionNetFramework()
{
    return QStringLiteral("No se encontró versión de .NET Framework 4 o superior.");
}

QString NombreOrdenadorDe(const QString &equipo, const QString &usuario)
{
    if (!equipo.trimmed().isEmpty())
        return equipo.trimmed();
    if (!usuario.trimmed().isEmpty())
        return usuario.trimmed();
    return QStringLiteral("SinIdentificacion");
}

QString NombreOrdenador()
{
    return NombreOrdenadorDe(QSysInfo::machineHostName(), qEnvironmentVariable("USER"));
}
