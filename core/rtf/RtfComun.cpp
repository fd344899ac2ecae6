/*
 * Converts between Windows-1252 bytes and UTF-16 characters, with one table serving both
 * directions.
 */
#include "core/rtf/RtfComun.h"

#include <QHash>

namespace
{
// 0x80 a 0x9F de Windows-1252; 0 en los huecos sin carácter.
constexpr char16_t k80a9F[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

char16_t Rtf::Interno::CaracterDe1252(unsigned char b)
{
    // A gap such as 0x81 falls through and comes back as U+0081.
    if (b >= 0x80 && b <= 0x9F && k80a9F[b - 0x80] != 0)
        return k80a9F[b - 0x80];
    return b;
}

int Rtf::Interno::ByteDe1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    static const QHash<char16_t, int> inversa = [] {
        QHash<char16_t, int> h;
        for (int i = 0; i < 32; ++i)
            if (k80a9F[i] != 0)
                h.insert(k80a9F[i], 0x80 + i);
        return h;
    }();
    return inversa.value(c, -1);
}
