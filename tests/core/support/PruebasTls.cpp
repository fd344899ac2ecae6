/*
 * Creates throwaway keys, certificates, signatures and PKCS#12 files with OpenSSL, and runs local
 * servers for network tests. The certificate functions are thin choices over one builder, whose
 * result owns both its key and its X509 object. OpenSSL objects become bytes through memory BIOs,
 * and the HTTPS server loads its identity from those PEM bytes. It answers from signal handlers,
 * so the event loop of its thread must run while a client waits.
 */
#include "PruebasTls.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace
{

// Takes ownership of b. The bytes are copied before BIO_free() because datos points into the BIO's
// own buffer.
QByteArray leerBio(BIO *b)
{
    char *datos = nullptr;
    const long n = BIO_get_mem_data(b, &datos);
    QByteArray r(datos, static_cast<int>(n));
    BIO_free(b);
    return r;
}

// The value uses OpenSSL's configuration syntax, where a "critical," prefix marks the extension
// critical. X509_add_ext() stores a copy, so ext is freed here; -1 appends it at the end.
void extension(X509 *cert, X509 *emisor, int nid, const char *valor)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emisor, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Without an issuer the certificate names itself as issuer and signs with its own key. The key,
// names, dates and extensions must all be in place before X509_sign(), since the signature covers
// them.
CertificadoPrueba crear(const QString &cn, const CertificadoPrueba *emisor, bool autoridad, bool servidor)
{
    CertificadoPrueba c;
    c.clave = std::make_unique<ClavePrueba>();
    X509 *x = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(x, 2);
    // The counter is shared by all calls in the process, so certificates from the same issuer get
    // different serials; the first one gets 2.
    static long serie = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(x), ++serie);
    // Validity starts an hour in the past, which tolerates small clock differences, and ends 24
    // hours from now.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24);
    X509_set_pubkey(x, c.clave->get());
    X509_NAME *nombre = X509_get_subject_name(x);
    const QByteArray u = cn.toUtf8();
    X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(u.constData()), -1,
                               -1, 0);
    X509 *firmante = emisor ? emisor->x509 : x;
    X509_set_issuer_name(x, X509_get_subject_name(firmante));
    if (autoridad) {
        extension(x, firmante, NID_basic_constraints, "critical,CA:TRUE");
        extension(x, firmante, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        extension(x, firmante, NID_basic_constraints, "CA:FALSE");
    }
    if (servidor) {
        extension(x, firmante, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        extension(x, firmante, NID_ext_key_usage, "serverAuth");
    }
    X509_sign(x, emisor ? emisor->clave->get() : c.clave->get(), EVP_sha256());
    c.x509 = x;
    return c;
}

} // namespace

ClavePrueba::ClavePrueba() : m_clave(EVP_EC_gen("P-256")) {}
ClavePrueba::~ClavePrueba()
{
    EVP_PKEY_free(m_clave);
}

QByteArray ClavePrueba::privadaPem() const
{
    BIO *b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, m_clave, nullptr, nullptr, 0, nullptr, nullptr);
    return leerBio(b);
}

QByteArray ClavePrueba::publicaPem() const
{
    BIO *b = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(b, m_clave);
    return leerBio(b);
}

QByteArray ClavePrueba::firmar(const QByteArray &datos) const
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    size_t largo = 0;
    QByteArray firma;
    // The first EVP_DigestSign() call, with no output buffer, only reports the maximum size. An
    // ECDSA signature in DER varies in length, so the second call sets the real size and the array
    // is trimmed to it. If either condition fails, the result is empty.
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, m_clave) == 1 &&
        EVP_DigestSign(ctx, nullptr, &largo, reinterpret_cast<const unsigned char *>(datos.constData()),
                       datos.size()) == 1) {
        firma.resize(static_cast<qsizetype>(largo));
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(firma.data()), &largo,
                       reinterpret_cast<const unsigned char *>(datos.constData()), datos.size());
        firma.resize(static_cast<qsizetype>(largo));
    }
    EVP_MD_CTX_free(ctx);
    return firma;
}

// The X509 pointer is raw, so the source must be nulled or both destructors would free it;
// X509_free() accepts null.
CertificadoPrueba::CertificadoPrueba(CertificadoPrueba &&o) noexcept : clave(std::move(o.clave)), x509(o.x509)
{
    o.x509 = nullptr;
}

CertificadoPrueba::~CertificadoPrueba()
{
    X509_free(x509);
}

QByteArray CertificadoPrueba::pem() const
{
    BIO *b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x509);
    return leerBio(b);
}

CertificadoPrueba CrearAutoridad(const QString &nombreComun)
{
    return crear(nombreComun, nullptr, true, false);
}

CertificadoPrueba CrearCertificadoServidor(const CertificadoPrueba *autoridad)
{
    return crear(QStringLiteral("127.0.0.1"), autoridad, false, true);
}

CertificadoPrueba CrearCertificadoPersonal(const QString &nombreComun, const CertificadoPrueba *emisor)
{
    return crear(nombreComun, emisor, false, false);
}

QByteArray CrearPkcs12(const CertificadoPrueba &c, const QByteArray &contrasena, int nidCifrado)
{
    // RC2-40 sólo está en el proveedor "legacy": se usa un contexto propio de
    // la prueba, sin tocar el del proceso, que es el que el programa prepara.
    OSSL_LIB_CTX *ctx = OSSL_LIB_CTX_new();
    OSSL_PROVIDER *def = OSSL_PROVIDER_load(ctx, "default");
    OSSL_PROVIDER *leg = OSSL_PROVIDER_load(ctx, "legacy");
    const bool antiguo = nidCifrado == NID_pbe_WithSHA1And40BitRC2_CBC;
    // In the old format RC2-40 protects only the certificate, and the key uses triple DES. Any
    // other nidCifrado applies to both.
    const int nidClave = antiguo ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : nidCifrado;
    PKCS12 *p12 = PKCS12_create_ex(contrasena.isEmpty() ? nullptr : contrasena.constData(), "prueba", c.clave->get(),
                                   c.x509, nullptr, nidClave, nidCifrado, 0, 0, 0, ctx, nullptr);
    // Replaces the MAC made by PKCS12_create_ex() with a SHA-1 one of a single iteration; -1 takes
    // the password length from its terminator.
    if (p12 && antiguo)
        PKCS12_set_mac(p12, contrasena.constData(), -1, nullptr, 0, 1, EVP_sha1());
    QByteArray r;
    if (p12) {
        BIO *b = BIO_new(BIO_s_mem());
        i2d_PKCS12_bio(b, p12);
        r = leerBio(b);
        PKCS12_free(p12);
    }
    // The providers belong to ctx, so they are unloaded after the last use of p12 and before the
    // context is freed.
    OSSL_PROVIDER_unload(leg);
    OSSL_PROVIDER_unload(def);
    OSSL_LIB_CTX_free(ctx);
    return r;
}

ServidorHttpsPrueba::ServidorHttpsPrueba(const CertificadoPrueba &certificado,
                                         const CertificadoPrueba *autoridadClientes)
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(QSslCertificate(certificado.pem(), QSsl::Pem));
    conf.setPrivateKey(QSslKey(certificado.clave->privadaPem(), QSsl::Ec, QSsl::Pem));
    // VerifyPeer makes the server demand a client certificate, and the CA list is replaced so that
    // only this authority counts. VerifyNone does not ask for one.
    if (autoridadClientes) {
        conf.setCaCertificates({QSslCertificate(autoridadClientes->pem(), QSsl::Pem)});
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    } else {
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    }
    m_servidor.setSslConfiguration(conf);
    QObject::connect(&m_servidor, &QTcpServer::pendingConnectionAvailable, &m_servidor, [this] {
        while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
            // Each connection has its own buffer, kept alive by the lambda, because a request may
            // arrive split over several readyRead signals.
            auto recibido = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, recibido] {
                *recibido += s->readAll();
                const int fin = recibido->indexOf("\r\n\r\n");
                if (fin < 0)
                    return;
                Peticion p;
                // Keeping two bytes past fin preserves the line ending of the last header.
                p.cabeceras = recibido->left(fin + 2);
                // A missing Content-Length converts to 0, so such a request is complete once its
                // headers end. With fin at 50 and a length of 10, handling waits for 64 bytes.
                const qsizetype largo = p.cabecera("Content-Length").toLongLong();
                if (recibido->size() < fin + 4 + largo)
                    return;
                const QList<QByteArray> linea = recibido->left(recibido->indexOf("\r\n")).split(' ');
                p.metodo = linea.value(0);
                p.ruta = linea.value(1);
                p.cuerpo = recibido->mid(fin + 4, largo);
                if (auto *tls = qobject_cast<QSslSocket *>(s))
                    p.cliente = tls->peerCertificate().subjectInfo(QSslCertificate::CommonName).value(0);
                recibido->clear();
                ++m_peticiones;
                m_recibidas.push_back(p);
                const auto it = m_rutas.find(p.ruta);
                const Respuesta res = it == m_rutas.end() ? Respuesta{404, "no", false, {}} : it->second;
                // Content-Length states the full body size even for HEAD or a cut response: a cut
                // 10-byte body announces 10 and sends 5, which the client sees as a premature
                // close.
                QByteArray r = "HTTP/1.1 " + QByteArray::number(res.estado) +
                               " X\r\nContent-Length: " + QByteArray::number(res.cuerpo.size()) +
                               (res.ubicacion.isEmpty() ? QByteArray() : "\r\nLocation: " + res.ubicacion) +
                               "\r\nConnection: close\r\n\r\n";
                if (p.metodo != "HEAD")
                    r += res.cortada ? res.cuerpo.left(res.cuerpo.size() / 2) : res.cuerpo;
                s->write(r);
                // disconnectFromHost() waits for pending data to be written before closing; the
                // disconnected signal then deletes the socket.
                s->disconnectFromHost();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    // Port 0 lets the system pick a free port, so the address is known only after listen().
    m_servidor.listen(QHostAddress::LocalHost, 0);
}

QByteArray ServidorHttpsPrueba::Peticion::cabecera(const QByteArray &nombre) const
{
    for (const QByteArray &l : cabeceras.split('\n')) {
        const int dos = l.indexOf(':');
        if (dos > 0 && l.left(dos).trimmed().compare(nombre, Qt::CaseInsensitive) == 0)
            return l.mid(dos + 1).trimmed();
    }
    return {};
}

// No signal is connected, so a client's TLS handshake gets no reply and ends only when the client
// gives up or the server is destroyed.
ServidorMudo::ServidorMudo()
{
    // Acepta (el sistema completa la conexión) pero nunca lee ni escribe.
    m_servidor.listen(QHostAddress::LocalHost, 0);
}
