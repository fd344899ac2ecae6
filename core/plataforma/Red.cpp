/*
 * Makes blocking HTTPS requests on top of Qt's asynchronous network classes. The public functions
 * all end in peticion, which sends the request, runs a local event loop until the reply finishes
 * or the deadline passes, and turns the outcome into a ResultadoRed. Downloads pass it a QSaveFile
 * and accept only 2xx bodies; POST passes a buffer and keeps the body of any status. A HEAD
 * request passes no destination, so there any HTTP status counts as success.
 */
#include "core/plataforma/Red.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include "core/plataforma/ConfiguracionRed.h"
#include "core/Escritorio.h"
#include "core/RelojArena.h"

namespace
{

// Shared by both ways of running out of time, so callers see a single code for them.
constexpr int kErrorEspera = QNetworkReply::TimeoutError;

enum class Metodo { Head, Get, Post };

// Hace la petición y espera su fin; el cuerpo de una respuesta 2xx va a
// `destino` cuando se da (con `todoEstado`, el de cualquier respuesta).
ResultadoRed peticion(const QString &direccion, Metodo metodo, QIODevice *destino, const QByteArray &tipoContenido = {},
                      const QByteArray &envio = {}, bool todoEstado = false,
                      const CertificadoCliente *cliente = nullptr)
{
    ResultadoRed r;
    // StrictMode rejects malformed addresses instead of repairing them. This test and the https
    // check come before any network object exists, so a refused address causes no traffic.
    const QUrl url(direccion, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        r.codigo = QNetworkReply::ProtocolUnknownError;
        r.descripcion = QStringLiteral("Dirección no válida");
        return r;
    }

    RelojArena espera;
    QNetworkAccessManager red;
    // Lo que se envía por POST (una declaración) sólo sigue redirecciones al
    // mismo servidor: una dirección de la respuesta nunca recibe los datos.
    red.setRedirectPolicy(metodo == Metodo::Post ? QNetworkRequest::SameOriginRedirectPolicy
                                                 : QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest req(url);
    QSslConfiguration tls = ConfiguracionTls();
    if (cliente) {
        tls.setLocalCertificate(cliente->certificado);
        tls.setPrivateKey(cliente->clave);
        // setLocalCertificateChain replaces the certificate set above, so the client's own
        // certificate has to be put back at the head of the list.
        if (!cliente->cadena.isEmpty())
            tls.setLocalCertificateChain(QList<QSslCertificate>{cliente->certificado} + cliente->cadena);
    }
    req.setSslConfiguration(tls);
    req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Velmora"));
    const int ms = TiempoEsperaRedMs();
    req.setTransferTimeout(ms);

    QNetworkReply *respuesta = nullptr;
    if (metodo == Metodo::Post) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, tipoContenido);
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        respuesta = red.post(req, envio);
    } else {
        respuesta = metodo == Metodo::Head ? red.head(req) : red.get(req);
    }
    // Integer division keeps the first digit of the status: 206 gives 2 and is accepted, 404 gives
    // 4 and is not.
    const auto aceptado = [&] {
        return todoEstado || respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 2;
    };
    bool agotado = false;
    bool fallaEscritura = false;
    QEventLoop bucle;
    QTimer reloj;
    reloj.setSingleShot(true);
    // El plazo cuenta desde el principio (conexión y TLS incluidos) y vuelve
    // a empezar con cada dato recibido: una descarga grande pero viva no se corta.
    QObject::connect(&reloj, &QTimer::timeout, respuesta, [&] {
        agotado = true;
        // abort() makes the reply emit finished, which ends the loop below; agotado remembers that
        // the clock caused it.
        respuesta->abort();
    });
    QObject::connect(respuesta, &QNetworkReply::downloadProgress, &reloj, [&] { reloj.start(ms); });
    QObject::connect(respuesta, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    if (destino)
        QObject::connect(respuesta, &QNetworkReply::readyRead, respuesta, [&] {
            // The data is taken out of the reply even when it is not accepted, so the error page
            // of a failed download is dropped instead of reaching the file.
            const QByteArray b = respuesta->readAll();
            if (aceptado() && destino->write(b) != b.size())
                fallaEscritura = true;
        });
    reloj.start(ms);
    // A reply that has already finished will not emit finished again, so the loop is entered only
    // while one is pending. User input is held back meanwhile, which keeps a click from starting
    // another operation in the middle of this one.
    if (!respuesta->isFinished())
        bucle.exec(QEventLoop::ExcludeUserInputEvents);
    reloj.stop();

    r.estadoHttp = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt's own transfer timeout cancels the reply without setting agotado, so a cancelled reply is
    // also reported as a timeout.
    if (agotado || respuesta->error() == QNetworkReply::OperationCanceledError) {
        r.codigo = kErrorEspera;
        r.descripcion = QStringLiteral("Se agotó el tiempo de espera");
    } else if (r.estadoHttp == 0 && respuesta->error() != QNetworkReply::NoError) {
        r.codigo = respuesta->error();
        r.descripcion = respuesta->errorString();
    } else if (destino) {
        // Picks up bytes that no readyRead delivered. For POST they are written at once, whatever
        // the status; for a download they wait until status and network error have been checked.
        const QByteArray resto = respuesta->readAll();
        if (todoEstado && destino->write(resto) != resto.size())
            fallaEscritura = true;
        // The status is tested before Qt's error, so a missing page gives 404 and not Qt's own
        // code for it. A 200 whose connection breaks halfway falls to the next branch and is not
        // taken as complete.
        if (r.estadoHttp / 100 != 2) {
            r.codigo = r.estadoHttp;
            r.descripcion = respuesta->errorString();
        } else if (respuesta->error() != QNetworkReply::NoError) {
            r.codigo = respuesta->error();
            r.descripcion = respuesta->errorString();
        } else if (fallaEscritura || (!todoEstado && destino->write(resto) != resto.size())) {
            r.codigo = QNetworkReply::UnknownContentError;
            r.descripcion = QStringLiteral("No se pudo escribir el fichero");
        }
    }
    respuesta->deleteLater();
    return r;
}

} // namespace

bool HayConexionInternet(const QString &direccion)
{
    return peticion(direccion, Metodo::Head, nullptr).ok();
}

ResultadoRed DescargarFicheroCodigo(const QString &direccion, const QString &rutaLocal, bool borrarDespues)
{
    // QSaveFile writes to a temporary file and replaces rutaLocal only on commit(), so each
    // earlier return leaves an existing file as it was.
    QSaveFile fichero(rutaLocal);
    if (!fichero.open(QIODevice::WriteOnly)) {
        ResultadoRed r;
        r.codigo = 75;
        r.descripcion = QStringLiteral("Error de acceso a la ruta o el archivo");
        return r;
    }
    ResultadoRed r = peticion(direccion, Metodo::Get, &fichero);
    if (!r.ok()) {
        fichero.cancelWriting();
        return r;
    }
    if (!fichero.commit()) {
        r.codigo = 75;
        r.descripcion = QStringLiteral("Error de acceso a la ruta o el archivo");
        return r;
    }
    // commit() has already replaced any earlier file at rutaLocal, so deleting here does not bring
    // it back.
    if (borrarDespues && QFile::exists(rutaLocal))
        QFile::remove(rutaLocal);
    return r;
}

bool DescargarFichero(const QString &direccion, const QString &rutaLocal, bool borrarDespues)
{
    return DescargarFicheroCodigo(direccion, rutaLocal, borrarDespues).ok();
}

namespace
{

ResultadoRed enviarPost(const QString &direccion, const QByteArray &tipoContenido, const QByteArray &cuerpo,
                        QByteArray &respuesta, const CertificadoCliente *cliente)
{
    // Clearing first means the caller never sees an old body after a refused address or a network
    // failure. The buffer then writes straight into the caller's array.
    respuesta.clear();
    QBuffer destino(&respuesta);
    destino.open(QIODevice::WriteOnly);
    ResultadoRed r = peticion(direccion, Metodo::Post, &destino, tipoContenido, cuerpo, true, cliente);
    // peticion accepts every 2xx, and this narrows it to 200: a 204 arrives with codigo 0 and
    // leaves with 204. Other failures already carry their code and are left alone.
    if (r.ok() && r.estadoHttp != 200) {
        r.codigo = r.estadoHttp;
        r.descripcion = QStringLiteral("Estado HTTP ") + QString::number(r.estadoHttp);
    }
    return r;
}

} // namespace

ResultadoRed EnviarPOST(const QString &direccion, const QByteArray &tipoContenido, const QByteArray &cuerpo,
                        QByteArray &respuesta)
{
    return enviarPost(direccion, tipoContenido, cuerpo, respuesta, nullptr);
}

ResultadoRed EnviarPOST(const QString &direccion, const QByteArray &tipoContenido, const QByteArray &cuerpo,
                        QByteArray &respuesta, const CertificadoCliente &cliente)
{
    // Only the address of the certificate is passed on, which is enough because the call blocks
    // until the request is over.
    return enviarPost(direccion, tipoContenido, cuerpo, respuesta, &cliente);
}
