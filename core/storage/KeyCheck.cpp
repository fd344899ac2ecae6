/*
 * Tests a key either against the encrypted file itself or against a one-line text record. For the
 * file, the salt in its first 16 bytes and the key give an encryption key, that gives an
 * authentication key, and the stored code of later pages is recomputed until one agrees; no page
 * is decrypted. The record repeats a slow derivation with its own salt and compares the hashes.
 * Both paths share one derivation helper, whose empty result means failure and has to be checked
 * by its callers.
 */
#include "core/storage/KeyCheck.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <QFile>
#include <QList>

#include "core/storage/Connection.h"

namespace
{

// Formato de página de SQLCipher con sus valores por omisión: los ficheros
// del programa se crean sin cambiar ninguno.
struct CipherFormat {
    int pageSize;
    int kdfIter;
    const EVP_MD *(*md)();
    int hmacSize;
};

constexpr int kSaltSize = 16, kKeySize = 32, kIvSize = 16, kBlock = 16;
constexpr int kFastKdfIter = 2;
constexpr unsigned char kHmacSaltMask = 0x3a;
constexpr int kPagesTried = 8;

// Asks an in-memory database for the cipher version, so no file or key is needed. A query that
// fails leaves the text empty, and the older format is returned.
CipherFormat libraryFormat()
{
    // La versión 4 cambió la página, la derivación y el código de autenticación.
    sqlite3 *db = nullptr;
    QByteArray version;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    if (version.startsWith('4'))
        return {4096, 256000, EVP_sha512, 64};
    return {1024, 64000, EVP_sha1, 20};
}

int reserveOf(const CipherFormat &f)
{
    const int r = kIvSize + f.hmacSize;
    // Rounds up to whole cipher blocks: 16 + 64 = 80 stays 80, while 16 + 20 = 36 becomes 48.
    return (r + kBlock - 1) / kBlock * kBlock;
}

// The code covers the ciphertext, the IV and the page number in little-endian order, so a valid
// page found at another position fails. With 4096-byte pages, 4016 + 16 bytes are hashed and the
// stored code starts at 4032.
bool pageAuthenticates(const CipherFormat &f, const QByteArray &hmacKey, const QByteArray &page, quint32 pgno)
{
    const int size = f.pageSize - reserveOf(f);
    unsigned char le[4] = {static_cast<unsigned char>(pgno), static_cast<unsigned char>(pgno >> 8),
                           static_cast<unsigned char>(pgno >> 16), static_cast<unsigned char>(pgno >> 24)};
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outLen = 0;
    HMAC_CTX *h = HMAC_CTX_new();
    bool ok = h && HMAC_Init_ex(h, hmacKey.constData(), kKeySize, f.md(), nullptr) == 1 &&
              HMAC_Update(h, reinterpret_cast<const unsigned char *>(page.constData()), size + kIvSize) == 1 &&
              HMAC_Update(h, le, sizeof le) == 1 && HMAC_Final(h, out, &outLen) == 1;
    HMAC_CTX_free(h);
    return ok && static_cast<int>(outLen) >= f.hmacSize &&
           CRYPTO_memcmp(out, page.constData() + size + kIvSize, static_cast<size_t>(f.hmacSize)) == 0;
}

QByteArray pbkdf2(const QByteArray &pass, const QByteArray &salt, int iter, const EVP_MD *md)
{
    QByteArray out(kKeySize, '\0');
    if (PKCS5_PBKDF2_HMAC(pass.constData(), static_cast<int>(pass.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<int>(salt.size()),
                          iter, md, kKeySize, reinterpret_cast<unsigned char *>(out.data())) != 1)
        return {};
    return out;
}

constexpr int kCheckIter = 64000;
const char kCheckTag[] = "velmora-clave-1";

} // namespace

bool keyReadsLaterPage(const QString &path, const QString &key)
{
    if (key.isEmpty())
        return false;
    static const CipherFormat f = libraryFormat();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray salt = file.read(kSaltSize);
    const qint64 pages = file.size() / f.pageSize;
    if (salt.size() != kSaltSize || pages < 2)
        return false;
    // Una clave ya derivada ("x'" + 64 cifras hexadecimales + "'") se usa tal cual.
    const QByteArray k = key.toUtf8();
    const bool raw = k.size() == 2 * kKeySize + 3 && k.startsWith("x'") && k.endsWith('\'');
    const QByteArray encKey = raw ? QByteArray::fromHex(k.mid(2, 2 * kKeySize)) : pbkdf2(k, salt, f.kdfIter, f.md());
    QByteArray hmacSalt = salt;
    for (char &c : hmacSalt)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ kHmacSaltMask);
    const QByteArray hmacKey = pbkdf2(encKey, hmacSalt, kFastKdfIter, f.md());
    // fromHex skips characters that aren't hexadecimal, so a raw key with bad digits comes out
    // short and is rejected here.
    if (encKey.size() != kKeySize || hmacKey.isEmpty())
        return false;
    // Pages count from 1, so page 2 starts one page size into the file. Pages 2 to 9 at most are
    // tried and one match is enough, so a damaged page doesn't decide the answer while another is
    // intact.
    for (qint64 p = 2; p <= pages && p <= kPagesTried + 1; ++p) {
        if (!file.seek((p - 1) * f.pageSize))
            return false;
        const QByteArray page = file.read(f.pageSize);
        if (page.size() == f.pageSize && pageAuthenticates(f, hmacKey, page, static_cast<quint32>(p)))
            return true;
    }
    return false;
}

QByteArray makeKeyCheck(const QString &key)
{
    QByteArray salt(kSaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltSize) != 1)
        return {};
    const QByteArray hash = pbkdf2(key.toUtf8(), salt, kCheckIter, EVP_sha256());
    if (hash.isEmpty())
        return {};
    // The reader splits on single spaces and expects four fields, so the tag must not contain a
    // space.
    return QByteArray(kCheckTag) + ' ' + QByteArray::number(kCheckIter) + ' ' + salt.toHex() + ' ' + hash.toHex() +
           '\n';
}

std::optional<bool> keyMatchesCheck(const QByteArray &check, const QString &key)
{
    const QList<QByteArray> parts = check.trimmed().split(' ');
    if (parts.size() != 4 || parts[0] != kCheckTag)
        return std::nullopt;
    bool ok = false;
    const int iter = parts[1].toInt(&ok);
    const QByteArray salt = QByteArray::fromHex(parts[2]), hash = QByteArray::fromHex(parts[3]);
    // The iteration count comes from the record, so its range is checked before time is spent
    // deriving; the comparison below reads 32 bytes from both hashes.
    if (!ok || iter < 1000 || iter > 1000000 || salt.size() != kSaltSize || hash.size() != kKeySize)
        return std::nullopt;
    const QByteArray mine = pbkdf2(key.toUtf8(), salt, iter, EVP_sha256());
    return !mine.isEmpty() && CRYPTO_memcmp(mine.constData(), hash.constData(), kKeySize) == 0;
}
