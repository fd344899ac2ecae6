#include "core/base/Texto1252.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Convierte con iconv; un carácter que no se puede representar se sustituye
// por `sustituto` y se sigue adelante.
QByteArray convertir(const char *a, const char *de, const QByteArray &entrada, const QByteArray &sustituto)
{
    iconv_t cd = iconv_open(a, de);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QByteArray();
    QByteArray salida;
    salida.reserve(entrada.size() * 2 + 16);
    char *in = const_cast<char *>(entrada.constData());
    size_t inLeft = static_cast<size_t>(entrada.size());
    char buf[4096];
    while (inLeft > 0) {
        char *out = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
        salida.append(buf, static_cast<qsizetype>(out - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ o EINVAL: se salta la secuencia mala entera.
            salida.append(sustituto);
            int salto = 1;
            if (QByteArray(de) == "UTF-8") {
                unsigned char c = static_cast<unsigned char>(*in);
                salto = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            }
            salto = std::min<int>(salto, static_cast<int>(inLeft));
            in += salto;
            inLeft -= static_cast<size_t>(salto);
        }
    }
    iconv_close(cd);
    return salida;
}

} // namespace

QByteArray aWindows1252(const QString &texto)
{
    // Los cinco controles C1 que 1252 no asigna vuelven a su byte, como los
    // lee desdeWindows1252: así un fichero leído y grabado queda igual.
    QByteArray r;
    r.reserve(texto.size());
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        const bool fin = i == texto.size();
        const char16_t c = fin ? 0 : texto[i].unicode();
        if (fin || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) {
            if (i > inicio)
                r += convertir("WINDOWS-1252", "UTF-8", texto.mid(inicio, i - inicio).toUtf8(), "?");
            if (!fin)
                r += static_cast<char>(c);
            inicio = i + 1;
        }
    }
    return r;
}

QString desdeWindows1252(const QByteArray &bytes)
{
    // Los cinco bytes sin asignar de 1252 (0x81, 0x8D, 0x8F, 0x90, 0x9D) pasan
    // como los controles C1 del mismo número, igual que en Windows.
    QString r;
    r.reserve(bytes.size());
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const bool fin = i == bytes.size();
        const unsigned char c = fin ? 0 : static_cast<unsigned char>(bytes[i]);
        if (fin || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) {
            if (i > inicio)
                r += QString::fromUtf8(convertir("UTF-8", "WINDOWS-1252", bytes.mid(inicio, i - inicio), "\xEF\xBF\xBD"));
            if (!fin)
                r += QChar(c);
            inicio = i + 1;
        }
    }
    return r;
}

QByteArray aCp850(const QString &texto)
{
    return convertir("CP850", "UTF-8", texto.toUtf8(), "?");
}

QString desdeCp850(const QByteArray &bytes)
{
    return QString::fromUtf8(convertir("UTF-8", "CP850", bytes, "\xEF\xBF\xBD"));
}
