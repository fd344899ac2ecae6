/*
 * Packs files from the temporary folder into a ZIP with libzip, converts bytes to and from Base64,
 * and gives the Windows-1252 code of a character. The two Base64 functions share one alphabet, in
 * which the position of a character is its 6-bit value. The ZIP function reports failure by
 * returning false, while the decoder throws.
 */
#include "filing/Archivos.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>

#include "core/ErrorVelmora.h"
#include "core/RutinasGenerales.h"
#include "core/base/Texto1252.h"

bool ComprimirFicheros(const QString &archivo, const QStringList &ficheros, bool reemplazar)
{
    const QString temporal = DirectorioTemporal();
    if (temporal.isEmpty())
        return false;
    int error = 0;
    // libzip escribe en un temporal junto al archivo y lo renombra al cerrar.
    zip_t *z = zip_open(QFile::encodeName(archivo).constData(), ZIP_CREATE | (reemplazar ? ZIP_TRUNCATE : 0), &error);
    if (!z)
        return false;
    for (const QString &n : ficheros) {
        const QString nombre = n.trimmed();
        const QString ruta = temporal + nombre;
        // A skipped name does not change the result, so true does not mean that every listed file
        // went in.
        if (nombre.isEmpty() || nombre.contains(QLatin1Char('/')) || !QFileInfo(ruta).isFile())
            continue;
        zip_source_t *fuente = zip_source_file(z, QFile::encodeName(ruta).constData(), 0, -1);
        if (!fuente)
            continue;
        // Once added, the source belongs to the archive; after a failure it is still ours and must
        // be freed.
        if (zip_file_add(z, nombre.toUtf8().constData(), fuente, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(fuente);
    }
    // libzip reads the sources during the close, so the files must exist until then. A failed
    // close leaves the handle open, and zip_discard releases it.
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

namespace
{

const QByteArray kAlfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

QByteArray Base64Decode(const QString &texto)
{
    QString s = texto;
    s.remove(QStringLiteral("\r\n"));
    s.remove(QLatin1Char('\t'));
    s.remove(QLatin1Char(' '));
    if (s.size() % 4 != 0)
        throw ErrorVelmora(1, QStringLiteral("Bad Base64 string."));
    QByteArray r;
    r.reserve(s.size() / 4 * 3);
    for (qsizetype i = 0; i < s.size(); i += 4) {
        quint32 n = 0;
        int iguales = 0;
        for (int k = 0; k < 4; ++k) {
            const QChar c = s.at(i + k);
            int v = 0;
            // The range test comes before the cast, which would otherwise cut U+0141 down to "A"
            // and accept it.
            if (c == QLatin1Char('='))
                ++iguales;
            else if (c.unicode() > 127 || (v = kAlfabeto.indexOf(static_cast<char>(c.unicode()))) < 0)
                throw ErrorVelmora(2, QStringLiteral("Bad character In Base64 string."));
            n = n << 6 | static_cast<quint32>(v);
        }
        // "TWFu" gives 0x4D616E, the bytes "Man". Each "=" counts as six zero bits and drops one
        // byte, so "TQ==" gives just "M".
        const char bytes[3] = {static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
        r.append(bytes, std::max(0, 3 - iguales));
    }
    return r;
}

QString Base64Encode(const QByteArray &bytes)
{
    QString r;
    r.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const auto byte = [&](qsizetype k) { return k < bytes.size() ? static_cast<quint8>(bytes.at(k)) : 0u; };
        const quint32 n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        const qsizetype quedan = bytes.size() - i;
        // With one byte left, positions 2 and 3 become "=": "M" gives "TQ==". The bytes past the
        // end were read as zero.
        for (int k = 0; k < 4; ++k)
            r += k > quedan ? QLatin1Char('=') : QLatin1Char(kAlfabeto.at((n >> (18 - 6 * k)) & 63));
    }
    return r;
}

int ValorAscii(const QString &texto)
{
    if (texto.isEmpty())
        return 0;
    const QByteArray b = aWindows1252(texto.left(1));
    return b.isEmpty() ? 0 : static_cast<quint8>(b.at(0));
}
