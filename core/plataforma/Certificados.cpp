/*
 * Finds the PKCS#12 files of the configured folder, lists the names of their holders and opens the
 * one asked for as PEM. Both tasks share a memory of names already read, filled each time a
 * certificate is opened: ListaCertificados uses it to avoid asking for passwords again, and
 * AbrirCertificado to decide which files to try and in what order. The OpenSSL providers are
 * loaded before any file is decoded, since old files need the legacy algorithms.
 */
#include "core/plataforma/Certificados.h"

#include <memory>
#include <vector>

#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "core/Dialogos.h"
#include "core/plataforma/ConfiguracionRed.h"

namespace
{

// Attempts per file when the list is being built; AbrirCertificado receives its own number.
constexpr int kIntentos = 3;
constexpr int kLargoNombre = 127;

struct LiberarP12 {
    void operator()(PKCS12 *p) const { PKCS12_free(p); }
};
using P12 = std::unique_ptr<PKCS12, LiberarP12>;

// Lo que el fichero PKCS#12 da una vez abierto.
struct Contenido {
    // The struct owns the three pointers and frees them in its destructor, so it must not be
    // copied. The OpenSSL release functions accept null, which covers files lacking a key,
    // certificate or chain.
    EVP_PKEY *clave = nullptr;
    X509 *certificado = nullptr;
    STACK_OF(X509) *cadena = nullptr;
    ~Contenido()
    {
        EVP_PKEY_free(clave);
        X509_free(certificado);
        sk_X509_pop_free(cadena, X509_free);
    }
};

// Nombre visible recordado de cada fichero (ruta, tamaño y fecha).
QHash<QString, QString> &recordados()
{
    static QHash<QString, QString> r;
    return r;
}

// A file of 2500 bytes gives "/c/a.p12|2500|" plus its modification time in milliseconds. If the
// file is replaced the key changes, and the old name is simply no longer found.
QString claveRecuerdo(const QFileInfo &fi)
{
    return fi.absoluteFilePath() + QLatin1Char('|') + QString::number(fi.size()) + QLatin1Char('|') +
           QString::number(fi.lastModified().toMSecsSinceEpoch());
}

QString carpeta()
{
    QString c = AjusteRed(ClavesRed::SeccionCertificados, ClavesRed::CarpetaCertificados);
    // An unset folder has to stay empty: with the slash added it would become "/", and the root
    // would be searched.
    if (!c.isEmpty() && !c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return c;
}

QFileInfoList ficheros()
{
    const QString c = carpeta();
    if (c.isEmpty() || !QFileInfo(c).isDir())
        return {};
    QFileInfoList todos;
    for (const QFileInfo &fi : QDir(c).entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        const QString suf = fi.suffix().toLower();
        if (suf == QLatin1String("p12") || suf == QLatin1String("pfx"))
            todos << fi;
    }
    return todos;
}

P12 leerP12(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    // At most 1 MiB is read. A structure longer than that is cut short, fails to decode and gives
    // null, like a file that cannot be opened.
    const QByteArray b = f.read(1024 * 1024);
    // d2i_PKCS12 moves the pointer it receives forward, so it is given a separate one.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(b.constData());
    return P12(d2i_PKCS12(nullptr, &p, b.size()));
}

bool sinContrasena(PKCS12 *p12)
{
    // Without a MAC there is no password to check against. With one, both forms of "no password"
    // are tried, because PKCS#12 derives different keys from an empty password and from an absent
    // one.
    return PKCS12_mac_present(p12) == 0 || PKCS12_verify_mac(p12, "", 0) == 1 ||
           PKCS12_verify_mac(p12, nullptr, 0) == 1;
}

// Abre el fichero, pidiendo la contraseña cuando está protegido. La
// contraseña sólo vive en esta función.
bool abrir(const QFileInfo &fi, Contenido &c)
{
    CargarProveedoresOpenSSL();
    P12 p12 = leerP12(fi.absoluteFilePath());
    if (!p12)
        return false;
    if (sinContrasena(p12.get()))
        return PKCS12_parse(p12.get(), "", &c.clave, &c.certificado, &c.cadena) == 1;
    for (int i = 0; i < kIntentos; ++i) {
        std::optional<QString> clave =
            dialogos().pedirTexto(QStringLiteral("Introduzca la contraseña del certificado:\r") + fi.fileName(),
                                  QStringLiteral("Certificados"), QString(), true);
        if (!clave)
            return false;
        QByteArray utf8 = clave->toUtf8();
        const bool buena = PKCS12_verify_mac(p12.get(), utf8.constData(), static_cast<int>(utf8.size())) == 1 &&
                           PKCS12_parse(p12.get(), utf8.constData(), &c.clave, &c.certificado, &c.cadena) == 1;
        // Both buffers are overwritten before the result is looked at, so this happens on success
        // and on failure alike.
        utf8.fill('\0');
        clave->fill(QChar(0));
        if (buena)
            return true;
        MsgInformacion(QStringLiteral("La contraseña del certificado no es correcta."));
    }
    return false;
}

QString textoEntrada(X509_NAME *nombre, int nid)
{
    // Starting at -1 gives the first entry of that kind; later repetitions are not looked at.
    const int i = X509_NAME_get_index_by_NID(nombre, nid, -1);
    if (i < 0)
        return {};
    unsigned char *utf8 = nullptr;
    // The conversion accepts the various ASN.1 string types and reserves a new buffer, which is
    // released below once copied. A negative length means failure.
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nombre, i)));
    if (n < 0)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(utf8), n);
    OPENSSL_free(utf8);
    return s;
}

// El nombre sencillo del titular: su nombre común, si no la unidad, la
// organización o el correo; como mucho 127 caracteres.
QString nombreVisible(X509 *cert)
{
    X509_NAME *sujeto = X509_get_subject_name(cert);
    QString n;
    for (int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName, NID_pkcs9_emailAddress}) {
        n = textoEntrada(sujeto, nid);
        if (!n.isEmpty())
            break;
    }
    // The list shows this shortened name and AbrirCertificado compares against the same shortened
    // form, so long names still match.
    return n.left(kLargoNombre);
}

// Endings count only at the very end: "SEDE.EJEMPLO.ES" is left out, "EJEMPLO.ES - B12345678"
// stays. This filter applies to the list, not to AbrirCertificado.
bool excluido(const QString &nombre)
{
    const QString l = nombre.toLower();
    for (const char *fin : {".com", ".org", ".cat", ".eu", ".es"})
        if (l.endsWith(QLatin1String(fin)))
            return true;
    return l.contains(QLatin1String("fnmt")) || l.contains(QLatin1String("global")) ||
           nombre.contains(QLatin1String("DO_NOT_TRUST"), Qt::CaseInsensitive);
}

QByteArray pem(X509 *x)
{
    BIO *b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x);
    char *datos = nullptr;
    const long n = BIO_get_mem_data(b, &datos);
    // The data belong to the BIO, so they are copied before it is freed.
    QByteArray r(datos, static_cast<int>(n));
    BIO_free(b);
    return r;
}

// El nombre visible del fichero, leído o recordado; vacío si no se pudo abrir.
QString nombreDe(const QFileInfo &fi)
{
    const QString k = claveRecuerdo(fi);
    const auto it = recordados().constFind(k);
    if (it != recordados().cend())
        return *it;
    Contenido c;
    // A failed or cancelled opening is not remembered, so the next list tries the file again. A
    // certificate that opens but has no usable name is remembered as empty.
    if (!abrir(fi, c) || !c.certificado)
        return {};
    const QString n = nombreVisible(c.certificado);
    recordados().insert(k, n);
    return n;
}

} // namespace

void CargarProveedoresOpenSSL()
{
    // Cargar "legacy" a mano quita la carga automática de "default": van los
    // dos, y quedan cargados hasta el final del proceso.
    static OSSL_PROVIDER *const porDefecto = OSSL_PROVIDER_load(nullptr, "default");
    // Being static locals, the providers are loaded on the first call alone. A failed load leaves
    // a null pointer and is not reported.
    static OSSL_PROVIDER *const antiguo = OSSL_PROVIDER_load(nullptr, "legacy");
    (void)porDefecto;
    (void)antiguo;
}

QString ListaCertificados()
{
    QString lista;
    for (const QFileInfo &fi : ficheros()) {
        const QString n = nombreDe(fi);
        if (!n.isEmpty() && !excluido(n))
            lista += n + QStringLiteral("\r\n");
    }
    return lista;
}

void TrocearCertificado(const QString &nombreVisible, QString &nif, QString &nombre)
{
    nif.clear();
    nombre.clear();
    // In "12345678Z NOMBRE APELLIDOS (R: B12345678)" r is 27: the 18 characters from position 9
    // give the name once trimmed, and what follows position 30, without the bracket, gives the
    // NIF.
    const int r = nombreVisible.indexOf(QLatin1String("(R:"));
    if (r >= 0) {
        // El NIF del titular ocupa los nueve primeros caracteres y un blanco.
        if (r > 9)
            nombre = nombreVisible.mid(9, r - 9).trimmed();
        nif = nombreVisible.mid(r + 3).trimmed().remove(QLatin1Char(')'));
        return;
    }
    // The first separator decides. In "APELLIDOS NOMBRE - 12345678Z" g is 16, so the NIF starts at
    // 19.
    const int g = nombreVisible.indexOf(QLatin1String(" - "));
    if (g >= 0) {
        nombre = nombreVisible.left(g).trimmed();
        nif = nombreVisible.mid(g + 3).trimmed();
    }
}

bool AbrirCertificado(const QString &nombreBuscado, CertificadoPersonal &salida, int intentos)
{
    CargarProveedoresOpenSSL();
    // Primero los ficheros que ya se sabe que son de ese titular; luego los
    // que aún no se han abierto. Los de otros titulares no se tocan.
    QFileInfoList candidatos, desconocidos;
    for (const QFileInfo &fi : ficheros()) {
        const auto it = recordados().constFind(claveRecuerdo(fi));
        if (it == recordados().cend())
            desconocidos << fi;
        else if (*it == nombreBuscado)
            candidatos << fi;
    }
    candidatos += desconocidos;

    // Lo abierto es el certificado buscado: se recuerda su nombre y se copia.
    const auto tomar = [&](const QFileInfo &fi, const Contenido &c) {
        const QString n = nombreVisible(c.certificado);
        // The name is remembered even if it is not the one wanted, so later searches for another
        // holder skip this file.
        recordados().insert(claveRecuerdo(fi), n);
        // A certificate without its private key is not accepted, and the search goes on.
        if (n != nombreBuscado || !c.clave)
            return false;
        // salida is touched only once the match is certain, and is emptied first so that no chain
        // from an earlier use remains.
        salida = {};
        salida.nombreVisible = n;
        salida.certificadoPem = pem(c.certificado);
        BIO *b = BIO_new(BIO_s_mem());
        // With no cipher given, the key is written as unencrypted PEM.
        PEM_write_bio_PrivateKey(b, c.clave, nullptr, nullptr, 0, nullptr, nullptr);
        char *datos = nullptr;
        const long largo = BIO_get_mem_data(b, &datos);
        salida.clavePem = QByteArray(datos, static_cast<int>(largo));
        BIO_free(b);
        for (int i = 0; c.cadena && i < sk_X509_num(c.cadena); ++i)
            salida.cadenaPem << pem(sk_X509_value(c.cadena, i));
        return true;
    };

    // Los ficheros sin contraseña se abren sin preguntar nada.
    std::vector<std::pair<QFileInfo, P12>> protegidos;
    for (const QFileInfo &fi : candidatos) {
        P12 p12 = leerP12(fi.absoluteFilePath());
        if (!p12)
            continue;
        if (!sinContrasena(p12.get())) {
            // The decoded structure is kept, so the attempts below do not read the file again.
            protegidos.emplace_back(fi, std::move(p12));
            continue;
        }
        Contenido c;
        if (PKCS12_parse(p12.get(), "", &c.clave, &c.certificado, &c.cadena) == 1 && c.certificado && tomar(fi, c))
            return true;
    }
    if (protegidos.empty())
        return false;

    // Una sola petición de la contraseña por intento, con el nombre del
    // certificado, que se prueba en cada fichero protegido.
    for (int i = 0; i < intentos; ++i) {
        std::optional<QString> clave =
            dialogos().pedirTexto(QStringLiteral("Introduzca la contraseña del certificado:\r") + nombreBuscado,
                                  QStringLiteral("Certificados"), QString(), true);
        if (!clave)
            return false;
        QByteArray utf8 = clave->toUtf8();
        clave->fill(QChar(0));
        bool hecho = false;
        for (const auto &[fi, p12] : protegidos) {
            Contenido c;
            if (PKCS12_verify_mac(p12.get(), utf8.constData(), static_cast<int>(utf8.size())) == 1 &&
                PKCS12_parse(p12.get(), utf8.constData(), &c.clave, &c.certificado, &c.cadena) == 1 && c.certificado &&
                tomar(fi, c)) {
                // Leaving just the inner loop lets the password be overwritten before the function
                // returns.
                hecho = true;
                break;
            }
        }
        utf8.fill('\0');
        if (hecho)
            return true;
        MsgInformacion(QStringLiteral("La contraseña del certificado no es correcta."));
    }
    return false;
}

void OlvidarListaCertificados()
{
    // From here on every file counts as unopened, so protected ones ask for their password again.
    recordados().clear();
}
