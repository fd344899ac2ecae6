/*
 * Asks an FTP server, through libcurl, whether a file exists and how big it is, without
 * downloading it. The account comes from the network settings, direccion turns server and path
 * into a URL, and one curl handle makes the query and is freed before the result is judged. On
 * failure the caller's size is left untouched.
 */
#include "core/plataforma/TransferenciaFicheros.h"

#include <curl/curl.h>

#include <QUrl>

#include "core/plataforma/ConfiguracionRed.h"

namespace
{

void iniciarCurl()
{
    // The static initialiser runs the global setup once per process, even if several threads
    // arrive together.
    static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)iniciado;
}

// Dirección del fichero en el servidor; vacía si el servidor no es ftp ni ftps.
QByteArray direccion(const QString &servidor, const QString &rutaRemota)
{
    QString s = servidor;
    // A bare host name gets a scheme first, since QUrl would otherwise read it as a path with no
    // host.
    if (!s.contains(QLatin1String("://")))
        s = QStringLiteral("ftp://") + s;
    QUrl url(s);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("ftp") && esquema != QLatin1String("ftps")))
        return {};
    QString ruta = rutaRemota;
    ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!ruta.startsWith(QLatin1Char('/')))
        ruta.prepend(QLatin1Char('/'));
    // Credentials written inside the server setting are dropped; the user and password travel only
    // as curl options.
    url.setUserInfo(QString());
    url.setPath(ruta);
    return url.toEncoded();
}

// Lo que el servidor cuenta del fichero no se escribe en ninguna parte.
size_t descartar(char *, size_t tamano, size_t n, void *)
{
    // Returning fewer bytes than received would make curl abort the transfer with a write error.
    return tamano * n;
}

} // namespace

void DatosServidorFTP(QString &servidor, QString &usuario, QString &clave)
{
    servidor = AjusteRed(ClavesRed::SeccionFtp, ClavesRed::ServidorFtp);
    usuario = AjusteRed(ClavesRed::SeccionFtp, ClavesRed::UsuarioFtp);
    clave = AjusteRed(ClavesRed::SeccionFtp, ClavesRed::ClaveFtp);
}

bool FtpExisteFicheroWeb(const QString &rutaRemota, std::int32_t &tamano)
{
    QString servidor, usuario, clave;
    DatosServidorFTP(servidor, usuario, clave);
    const QByteArray url = direccion(servidor, rutaRemota);
    if (url.isEmpty())
        return false;
    iniciarCurl();
    CURL *c = curl_easy_init();
    if (!c)
        return false;
    const QByteArray u = usuario.toUtf8();
    QByteArray k = clave.toUtf8();
    const QByteArray raiz = RutaCertificadoRaiz().toLocal8Bit();
    const long espera = TiempoEsperaRedMs();

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "ZoROV Control");
    curl_easy_setopt(c, CURLOPT_USERNAME, u.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, k.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!raiz.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, raiz.constData());
        // Clearing the directory as well leaves the configured root file as the source of trusted
        // roots, without the default directory.
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, espera);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, espera);
    // Timeouts must not rely on signals, which are unsuitable in a program with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    // Sólo se pregunta por el fichero (SIZE): no hace falta abrir el canal de datos.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, descartar);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, descartar);

    const CURLcode r = curl_easy_perform(c);
    // Stays at -1 when the server gives no size, which counts as not found. It has to be read
    // before the handle is cleaned up.
    curl_off_t largo = -1;
    if (r == CURLE_OK)
        curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &largo);
    curl_easy_cleanup(c);
    k.fill('\0');
    if (r != CURLE_OK || largo < 0)
        return false;
    // Keeps the low 32 bits, so large files wrap: 5368709120 bytes give 1073741824, and 3221225472
    // give -1073741824.
    tamano = static_cast<std::int32_t>(static_cast<std::uint32_t>(largo & 0xFFFFFFFF));
    return true;
}
