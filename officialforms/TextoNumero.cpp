/*
 * Writes numbers and database values as Spanish text; TextoDeValor sends floating-point values
 * through TextoNumero and handles the rest by type.
 */
#include "officialforms/TextoNumero.h"

#include <cmath>
#include <QDate>
#include <QDateTime>

#include "core/base/FormatoEs.h"

QString TextoNumero(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    // Below 1e15 whole numbers print every digit; the rest take 15 significant digits: 1234.5
    // gives 1234,5 and 1e15 gives 1E+15.
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return QString::number(static_cast<long long>(v));
    QString t = QString::number(v, 'g', 15);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t.toUpper();
}

QString TextoDeValor(const QVariant &v)
{
    // Tested first because a null number would otherwise print as 0.
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return FechaCortaEs(v.toDate());
    case QMetaType::QDateTime:
        return FechaCortaEs(v.toDateTime().date());
    case QMetaType::Double:
    case QMetaType::Float:
        return TextoNumero(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    default:
        return v.toString();
    }
}
