/*
 * Turns a value into the text that a report shows. FormatoValorInforme first asks EsFormatoFecha
 * whether the format is a date pattern; if so it looks for a date in the value, otherwise it gets
 * a number through NumeroDeValor and passes it to FormatoEs. Without a format, the type of the
 * value decides. A value that does not suit its format falls back to its plain text instead of
 * failing.
 */
#include "core/informes/FormatoValorInforme.h"

#include <QDateTime>

#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"

namespace
{

std::optional<QDate> fechaDeValor(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (auto iso = LeerFechaIso(t))
            return iso->date();
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

QString dosCifras(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Formato de fecha con d, dd, M, MM, yy, yyyy; el resto del patrón va tal cual.
QString formatearFecha(const QDate &d, const QString &formato)
{
    QString r;
    for (int i = 0; i < formato.size();) {
        const QChar c = formato[i];
        int n = 1;
        // Equal characters are taken as one run, whose length picks the form: for 5 March 2007,
        // d-M-yy gives 5-3-07 and dd/MM/yyyy gives 05/03/2007.
        while (i + n < formato.size() && formato[i + n] == c)
            ++n;
        if (c == QLatin1Char('d'))
            r += n >= 2 ? dosCifras(d.day()) : QString::number(d.day());
        else if (c == QLatin1Char('M'))
            r += n >= 2 ? dosCifras(d.month()) : QString::number(d.month());
        else if (c == QLatin1Char('y'))
            r += n >= 3 ? QString::number(d.year()) : dosCifras(d.year() % 100);
        else
            r += QString(n, c);
        i += n;
    }
    return r;
}

QString numeroGeneral(double v)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0,3. For magnitudes
    // below 0.0001 or from 1e15 up, 'g' switches to an exponent, and the decimal pattern below is
    // used instead.
    QString t = QString::number(v, 'g', 15);
    if (t.contains(QLatin1Char('e')))
        return FormatoEs(v, QStringLiteral("0.##############"));
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

bool EsFormatoFecha(const QString &formato)
{
    return formato.contains(QLatin1Char('d')) || formato.contains(QLatin1Char('M')) ||
           formato.contains(QLatin1Char('y'));
}

std::optional<double> NumeroDeValor(const QVariant &valor)
{
    if (valor.metaType() == QMetaType::fromType<Importe>())
        return valor.value<Importe>().aDouble();
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return valor.toDouble();
    case QMetaType::Bool:
        // True counts as -1, as in VB, so a numeric format shows it as a negative number.
        return valor.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: {
        bool ok = false;
        // Point notation is tried first: "1.234" is read as 1.234, not as a thousand and more,
        // while "12,5" fails here and goes on to LeerNumeroEs.
        const double d = valor.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
        return LeerNumeroEs(valor.toString());
    }
    default:
        return std::nullopt;
    }
}

QString FormatoValorInforme(const QVariant &valor, const QString &formato)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    if (!formato.isEmpty() && EsFormatoFecha(formato)) {
        if (auto d = fechaDeValor(valor))
            return formatearFecha(*d, formato);
        return valor.toString();
    }
    if (!formato.isEmpty()) {
        if (valor.typeId() == QMetaType::QString && !NumeroDeValor(valor))
            return valor.toString();
        if (auto n = NumeroDeValor(valor))
            return FormatoEs(*n, formato);
        return valor.toString();
    }
    switch (valor.typeId()) {
    case QMetaType::QString:
        return valor.toString();
    case QMetaType::QDate:
        return FechaCortaEs(valor.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        // Midnight is taken as a date without a time, so only the date is shown; a value at half
        // past two in the afternoon adds 14:30:00.
        if (dt.time() == QTime(0, 0))
            return FechaCortaEs(dt.date());
        return FechaCortaEs(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    default:
        if (auto n = NumeroDeValor(valor))
            return numeroGeneral(*n);
        return valor.toString();
    }
}
