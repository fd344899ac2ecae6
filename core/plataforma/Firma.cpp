/*
 * Checks detached signatures with OpenSSL against the editor's public keys. ClavesPublicasEditor
 * gathers the keys from disk and settings on each call, and FirmadoPorEditor tries them one by one
 * through VerificarFirma until one matches. Each failure along the way, whether an unreadable
 * file, a malformed key or an OpenSSL error, ends as an empty key or a false result, so callers
 * cannot tell a bad signature from a missing key.
 */
#include "core/plataforma/Firma.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QFile>
#include <QFileInfo>

#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"

#include "core/plataforma/ConfiguracionRed.h"

namespace
{

// These deleters let unique_ptr release the OpenSSL objects on each early return of
// VerificarFirma.
struct LiberarBio {
    void operator()(BIO *b) const { BIO_free(b); }
};
struct LiberarClave {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct LiberarCtx {
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

// Un PEM escrito en una sola línea (como cabe en ZOV.INI) se vuelve a partir
// en líneas de 64 caracteres, como lo espera OpenSSL.
QByteArray normalizarPem(const QByteArray &texto)
{
    static const QByteArray inicio = "-----BEGIN PUBLIC KEY-----";
    static const QByteArray fin = "-----END PUBLIC KEY-----";
    const int a = texto.indexOf(inicio);
    const int b = texto.indexOf(fin);
    // The second test also covers a missing end marker, since b is then -1. Text without both
    // markers in order is passed on unchanged, and OpenSSL decides whether it can read it.
    if (a < 0 || b < a)
        return texto;
    QByteArray cuerpo = texto.mid(a + inicio.size(), b - a - inicio.size());
    QByteArray limpio;
    for (char c : cuerpo)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            limpio += c;
    QByteArray pem = inicio + '\n';
    // A body of 392 characters gives six lines of 64 and a last one of 8; mid() simply returns
    // what is left.
    for (int i = 0; i < limpio.size(); i += 64)
        pem += limpio.mid(i, 64) + '\n';
    return pem + fin + '\n';
}

} // namespace

bool VerificarFirma(const QByteArray &datos, const QByteArray &firma, const QByteArray &clavePublicaPem)
{
    if (firma.isEmpty() || clavePublicaPem.isEmpty())
        return false;
    const QByteArray pem = normalizarPem(clavePublicaPem);
    // BIO_new_mem_buf reads pem in place without copying it, so pem must outlive bio; declaring it
    // first guarantees that.
    std::unique_ptr<BIO, LiberarBio> bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    if (!bio)
        return false;
    std::unique_ptr<EVP_PKEY, LiberarClave> clave(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!clave)
        return false;
    std::unique_ptr<EVP_MD_CTX, LiberarCtx> ctx(EVP_MD_CTX_new());
    if (!ctx)
        return false;
    // Ed25519 y Ed448 firman el mensaje entero, sin resumen aparte.
    const int tipo = EVP_PKEY_get_base_id(clave.get());
    const EVP_MD *resumen = (tipo == EVP_PKEY_ED25519 || tipo == EVP_PKEY_ED448) ? nullptr : EVP_sha256();
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, resumen, nullptr, clave.get()) != 1)
        return false;
    // EVP_DigestVerify returns 1 for a match, 0 for a mismatch and possibly a negative value for
    // other errors. The comparison with 1 matters because a negative value would convert to true.
    return EVP_DigestVerify(
               ctx.get(), reinterpret_cast<const unsigned char *>(firma.constData()), static_cast<size_t>(firma.size()),
               reinterpret_cast<const unsigned char *>(datos.constData()), static_cast<size_t>(datos.size())) == 1;
}

namespace
{

// Un fichero de la carpeta del programa que otros pueden cambiar no da fe de nada.
bool soloLoCambiaSuDueno(const QString &ruta)
{
    // Mode 0644 passes and 0664 does not, because of the group write bit.
    return !(QFile::permissions(ruta) & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

// Reads at most 64 KiB; a file that cannot be opened gives an empty array, which
// ClavesPublicasEditor treats as no key.
QByteArray leerPem(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.read(64 * 1024) : QByteArray();
}

// La clave adicional del ajuste: la ruta de un PEM o el PEM mismo.
QByteArray claveDelAjuste()
{
    const QString ajuste = AjusteRed(ClavesRed::SeccionActualizaciones, ClavesRed::ClavePublicaEditor);
    if (ajuste.isEmpty())
        return {};
    if (ajuste.startsWith(QLatin1String("-----BEGIN")))
        return ajuste.toLatin1();
    return leerPem(ajuste);
}

bool claveAdicionalPermitida()
{
    if (Estado().PathAplicacion.isEmpty())
        return false;
    const QString conf = RutaSinMayusculas(ConBarra(Estado().PathAplicacion), QLatin1String(kConfiguracionPrograma));
    // The permission check comes before the file is read, so a setting that group or others could
    // have written is never consulted.
    if (!QFileInfo(conf).isFile() || !soloLoCambiaSuDueno(conf))
        return false;
    const QString v = LeerIni(conf, ClavesRed::SeccionActualizaciones, QLatin1String(kPermitirClaveAdicional));
    // Only "1" enables the extra key, with surrounding blanks ignored; "true" or a missing value
    // leaves it off.
    return v.trimmed() == QLatin1String("1");
}

} // namespace

QList<QByteArray> ClavesPublicasEditor()
{
    QList<QByteArray> claves;
    if (!Estado().PathAplicacion.isEmpty()) {
        const QString ruta = RutaSinMayusculas(ConBarra(Estado().PathAplicacion), QLatin1String(kClaveEditorPrograma));
        const QByteArray propia = soloLoCambiaSuDueno(ruta) ? leerPem(ruta) : QByteArray();
        if (!propia.isEmpty())
            claves << propia;
    }
    if (claveAdicionalPermitida()) {
        const QByteArray adicional = claveDelAjuste();
        if (!adicional.isEmpty())
            claves << adicional;
    }
    // The program's own key, when present, comes first. An empty list makes the loop in
    // FirmadoPorEditor run zero times and return false.
    return claves;
}

bool FirmadoPorEditor(const QByteArray &datos, const QByteArray &firma)
{
    for (const QByteArray &clave : ClavesPublicasEditor())
        if (VerificarFirma(datos, firma, clave))
            return true;
    return false;
}

bool FicheroFirmadoPorEditor(const QString &ruta, const QString &rutaFirma)
{
    QFile f(ruta);
    QFile s(rutaFirma);
    if (!f.open(QIODevice::ReadOnly) || !s.open(QIODevice::ReadOnly))
        return false;
    // The data is loaded whole into memory because verification takes it in one piece, while at
    // most 16 KiB of the signature file is read.
    return FirmadoPorEditor(f.readAll(), s.read(16 * 1024));
}
