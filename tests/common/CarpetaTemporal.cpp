/*
 * Gives each test its own folder and points the user's configuration and data variables at it
 * until destruction. The old values are read before being replaced, and the folder itself is
 * deleted by QTemporaryDir.
 */
#include "CarpetaTemporal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CarpetaTemporal::CarpetaTemporal() : m_xdgAnterior(qgetenv("XDG_CONFIG_HOME")), m_datosAnterior(qgetenv("XDG_DATA_HOME"))
{
    QDir().mkpath(ruta() + QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", (ruta() + QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", (ruta() + QStringLiteral("compartido")).toUtf8());
}

CarpetaTemporal::~CarpetaTemporal()
{
    // An empty saved value means unset, so the variable is removed instead of being left empty.
    if (m_xdgAnterior.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_xdgAnterior);
    if (m_datosAnterior.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_datosAnterior);
}

QString CarpetaTemporal::ruta() const
{
    return m_dir.path() + QLatin1Char('/');
}

void CarpetaTemporal::escribir(const QString &nombre, const QByteArray &contenido) const
{
    const QString r = ruta(nombre);
    // Opening a file for writing does not create its parent folders.
    QDir().mkpath(QFileInfo(r).absolutePath());
    QFile f(r);
    if (f.open(QIODevice::WriteOnly))
        f.write(contenido);
}
