/*
 * Keeps one process-wide service that hands URLs to the desktop and runs other programs.
 * escritorio() returns whatever actual() holds and instalarEscritorio swaps that object, so
 * callers that fetch the service on each use see the replacement at once. The wait cursor at the
 * end does not depend on that service.
 */
#include "core/plataforma/Escritorio.h"

#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>

namespace
{

class EscritorioReal final : public Escritorio
{
public:
    bool abrir(const QUrl &direccion) override
    {
        if (!EsquemaPermitido(direccion))
            return false;
        return QDesktopServices::openUrl(direccion);
    }

    int ejecutarYEsperar(const QString &programa, const QStringList &argumentos, int esperaMs) override
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(programa, argumentos);
        if (!p.waitForStarted())
            return -1;
        // Any negative wait becomes -1, QProcess's value for no limit. After a timeout the killed
        // process gets one more second to end before p is destroyed.
        if (!p.waitForFinished(esperaMs < 0 ? -1 : esperaMs)) {
            p.kill();
            p.waitForFinished(1000);
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    bool iniciar(const QString &programa, const QStringList &argumentos) override
    {
        return QProcess::startDetached(programa, argumentos);
    }
};

std::unique_ptr<Escritorio> &actual()
{
    static std::unique_ptr<Escritorio> e = std::make_unique<EscritorioReal>();
    return e;
}

} // namespace

Escritorio &escritorio()
{
    return *actual();
}

std::unique_ptr<Escritorio> instalarEscritorio(std::unique_ptr<Escritorio> e)
{
    if (!e)
        e = std::make_unique<EscritorioReal>();
    // After the swap e holds the previous service, now owned by the caller; a reference taken
    // earlier from escritorio() is valid only while that object lives.
    std::swap(actual(), e);
    return e;
}

bool EsquemaPermitido(const QUrl &direccion)
{
    if (!direccion.isValid())
        return false;
    if (direccion.isLocalFile())
        return true;
    const QString s = direccion.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("mailto");
}

CursorEspera::CursorEspera()
{
    // With a plain QCoreApplication the cast gives null, and m_puesto stays false so the
    // destructor restores nothing.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_puesto = true;
    }
}

CursorEspera::~CursorEspera()
{
    // TratarError quita todos los cursores puestos; no se quita uno que ya no está.
    if (m_puesto && QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
