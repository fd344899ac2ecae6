/*
 * Puts dashes into typed date digits by position alone.
 */
#include "officialforms/FormatearFecha.h"

QString FormatearFecha(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('-')) || t.contains(QLatin1Char('.')))
        return t;
    if (t.size() <= 2 || t.size() >= 9)
        return t;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return t;
    // An odd length means the day lost its leading zero: "10326" becomes "010326" and then
    // "01-03-26".
    if (t.size() % 2 == 1)
        t.prepend(QLatin1Char('0'));
    if (t.size() == 4)
        return t.left(2) + QLatin1Char('-') + t.mid(2);
    return t.left(2) + QLatin1Char('-') + t.mid(2, 2) + QLatin1Char('-') + t.mid(4);
}
