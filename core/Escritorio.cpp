#include "core/Escritorio.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

#include "core/Dialogos.h"

namespace {

class EscritorioReal final : public Escritorio {
public:
    bool abrirUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool iniciarPrograma(const QString &programa, const QStringList &argumentos) override
    {
        return QProcess::startDetached(programa, argumentos);
    }
};

std::unique_ptr<Escritorio> &actual()
{
    static std::unique_ptr<Escritorio> e = std::make_unique<EscritorioReal>();
    return e;
}

QByteArray codificar(const QString &parte, const QByteArray &excepto = {})
{
    return QUrl::toPercentEncoding(parte, excepto);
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

QUrl DireccionDeTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    const QString min = t.toLower();
    if (min.startsWith(QLatin1String("http://")) || min.startsWith(QLatin1String("https://")))
        return QUrl(t, QUrl::StrictMode);
    if (min.startsWith(QLatin1String("mailto:")))
        return QUrl::fromEncoded(t.toUtf8(), QUrl::StrictMode);
    if (min.contains(QLatin1String("://")) || min.startsWith(QLatin1String("javascript:")))
        return QUrl(t); // otro esquema: se rechaza después
    return QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
}

bool AbrirEnEscritorio(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    const QUrl url = DireccionDeTexto(texto);
    bool ok = DireccionPermitida(url);
    if (ok && url.isLocalFile())
        ok = QFileInfo::exists(url.toLocalFile());
    if (ok)
        ok = escritorio().abrirUrl(url);
    if (!ok)
        MsgInformacion(QStringLiteral("No se ha podido acceder a la página ") + texto);
    return ok;
}

QUrl UrlCorreo(const QString &para, const QString &copia, const QString &copiaOculta, const QString &asunto,
               const QString &cuerpo)
{
    QByteArray u = "mailto:" + codificar(para, "@,") + "?cc=" + codificar(copia, "@,") +
                   "&bcc=" + codificar(copiaOculta, "@,") + "&subject=" + codificar(asunto) +
                   "&body=" + codificar(cuerpo);
    return QUrl::fromEncoded(u, QUrl::StrictMode);
}

bool AbrirCorreoEscritorio(const QString &para, const QString &copia, const QString &copiaOculta,
                           const QString &asunto, const QString &cuerpo)
{
    return escritorio().abrirUrl(UrlCorreo(para, copia, copiaOculta, asunto, cuerpo));
}
