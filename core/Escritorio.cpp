/*
 * Opens addresses and runs programs through one replaceable service, which is the real desktop
 * until another is installed.
 */
#include "core/Escritorio.h"

#include <QDesktopServices>
#include <QProcess>

namespace {

class EscritorioReal final : public Escritorio {
public:
    // The address is checked first, so a refused one never reaches QDesktopServices.
    bool abrir(const QUrl &url) override { return DireccionPermitida(url) && QDesktopServices::openUrl(url); }

    bool iniciar(const QString &programa, const QStringList &argumentos) override
    {
        return QProcess::startDetached(programa, argumentos);
    }

    int ejecutarYEsperar(const QString &programa, const QStringList &argumentos, int esperaMs) override
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(programa, argumentos);
        if (!p.waitForStarted())
            return -1;
        // Every negative wait becomes -1, the value QProcess takes as no limit.
        if (!p.waitForFinished(esperaMs < 0 ? -1 : esperaMs)) {
            p.kill();
            // Gives the killed process up to a second to end before the QProcess is destroyed.
            p.waitForFinished(1000);
            return -1;
        }
        // After a crash the exit code means nothing, so -1 is returned.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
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
    std::swap(actual(), e);
    return e;
}

bool DireccionPermitida(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("http") || esquema == QLatin1String("https"))
        return !url.host().isEmpty();
    if (esquema == QLatin1String("mailto"))
        return true;
    return url.isLocalFile() && url.host().isEmpty();
}
