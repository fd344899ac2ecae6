/*
 * Compares UTF-8 texts without regard to case, placing accented vowels, ñ and ç right after their
 * base letter. compareNoCaseEs walks both texts in step: ASCII pairs are compared directly, other
 * pairs are decoded by leer and weighed by peso, and the first difference decides.
 * registerCollation gives SQLite the same routine through comparar, so the engine's ordering and
 * the program's own comparisons agree.
 */
#include "core/storage/Collation.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace {

// Lee un carácter UTF-8 y avanza; los bytes sueltos no válidos valen por sí mismos.
unsigned leer(const unsigned char *&p, const unsigned char *fin)
{
    const unsigned c = *p++;
    if (c < 0x80 || p >= fin)
        return c;
    if ((c & 0xE0) == 0xC0 && (*p & 0xC0) == 0x80)
        return ((c & 0x1F) << 6) | (*p++ & 0x3F);
    // The length test needs both following bytes to be present; a sequence cut short falls through
    // and yields its lead byte alone, so p never passes fin.
    if ((c & 0xF0) == 0xE0 && p + 1 < fin) {
        const unsigned r = ((c & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F);
        p += 2;
        return r;
    }
    if ((c & 0xF8) == 0xF0 && p + 2 < fin) {
        const unsigned r = ((c & 0x07) << 18) | ((p[0] & 0x3F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        p += 3;
        return r;
    }
    return c;
}

// Peso de orden de un carácter: minúscula, y las letras con tilde o cedilla
// justo detrás de su letra base.
unsigned peso(unsigned c)
{
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z')
            c += 32;
        // The factor 8 leaves seven free places after each letter: 'n' is 110 and weighs 880, ñ
        // gets 881, and 'o' starts at 888.
        return c * 8;
    }
    // 0xD7 is the multiplication sign, which has no lower case. É, 0xC9, becomes 0xE9 and then
    // finds its case below.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        c += 32; // mayúsculas latinas a minúsculas
    switch (c) {
    case 0xE1: return 'a' * 8 + 1; case 0xE0: return 'a' * 8 + 2; case 0xE2: return 'a' * 8 + 3;
    case 0xE4: return 'a' * 8 + 4;
    case 0xE7: return 'c' * 8 + 1;
    case 0xE9: return 'e' * 8 + 1; case 0xE8: return 'e' * 8 + 2; case 0xEA: return 'e' * 8 + 3;
    case 0xEB: return 'e' * 8 + 4;
    case 0xED: return 'i' * 8 + 1; case 0xEC: return 'i' * 8 + 2; case 0xEE: return 'i' * 8 + 3;
    case 0xEF: return 'i' * 8 + 4;
    case 0xF1: return 'n' * 8 + 1;
    case 0xF3: return 'o' * 8 + 1; case 0xF2: return 'o' * 8 + 2; case 0xF4: return 'o' * 8 + 3;
    case 0xF6: return 'o' * 8 + 4;
    case 0xFA: return 'u' * 8 + 1; case 0xF9: return 'u' * 8 + 2; case 0xFB: return 'u' * 8 + 3;
    case 0xFC: return 'u' * 8 + 4;
    default: return c * 8;
    }
}

int comparar(void *, int na, const void *a, int nb, const void *b)
{
    return compareNoCaseEs(static_cast<const char *>(a), na, static_cast<const char *>(b), nb);
}

} // namespace

int compareNoCaseEs(const char *a, int na, const char *b, int nb)
{
    auto pa = reinterpret_cast<const unsigned char *>(a), fa = pa + na;
    auto pb = reinterpret_cast<const unsigned char *>(b), fb = pb + nb;
    while (pa < fa && pb < fb) {
        // Camino rápido para ASCII.
        if (*pa < 0x80 && *pb < 0x80) {
            // Comparing plain codes gives the same order as peso, which only multiplies ASCII by
            // 8.
            unsigned ca = *pa++, cb = *pb++;
            if (ca >= 'A' && ca <= 'Z') ca += 32;
            if (cb >= 'A' && cb <= 'Z') cb += 32;
            if (ca != cb)
                return ca < cb ? -1 : 1;
            continue;
        }
        const unsigned wa = peso(leer(pa, fa)), wb = peso(leer(pb, fb));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    // Everything shared was equal, so the longer text goes last: "ana" comes before "anas".
    if (pa < fa)
        return 1;
    if (pb < fb)
        return -1;
    return 0;
}

int compareNoCaseEs(const QString &a, const QString &b)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compareNoCaseEs(ua.constData(), static_cast<int>(ua.size()), ub.constData(), static_cast<int>(ub.size()));
}

void registerCollation(sqlite3 *db)
{
    sqlite3_create_collation(db, kCollationName, SQLITE_UTF8, nullptr, &comparar);
}
