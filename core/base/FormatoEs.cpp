/*
 * Turns numbers and dates into Spanish text and reads them back, working digit by digit so that no
 * locale takes part. On the way out, FormatearNumeroEs only builds a pattern; FormatoEs interprets
 * it, gets the rounded digits from cifras, then pads, trims, groups and adds the sign. The readers
 * check the shape of the text first and convert afterwards, answering nullopt instead of throwing.
 * The functions share nothing but the constant name tables, so they can be called in any order.
 */
#include "core/base/FormatoEs.h"

#include <cmath>
#include <cstdio>
#include <QDateTime>

namespace {

// Cifras decimales de |v| redondeadas lejos del cero a `decimales` decimales,
// partiendo de su representación de 15 cifras significativas.
// Devuelve la parte entera y la decimal como textos de dígitos.
void cifras(double v, int decimales, QString &entera, QString &fraccion)
{
    char buf[64];
    // Rounding starts from this text and not from the binary value: 1.005 is stored slightly
    // below, but prints as 1.00500000000000e+00, so two decimals give 1,01. The sign is dropped
    // here and FormatoEs restores it.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // buf = "d.dddddddddddddde±XX"
    QString mant;
    mant.reserve(15);
    const char *p = buf;
    // Copying digits alone skips the decimal separator, whichever one the C locale prints.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mant.append(QLatin1Char(*p));
    int exp = std::atoi(p + 1);
    // Valor = 0.mant * 10^(exp+1): posición del punto decimal dentro de mant.
    int punto = exp + 1;
    QString digitos = mant;
    // Below one there is no integer digit: 0.05 has exponent -2, punto -1, so one zero goes in
    // front and the decimals become "0500...".
    if (punto <= 0) {
        digitos = QString(-punto, QLatin1Char('0')) + digitos;
        punto = 0;
    } else if (punto > digitos.size()) {
        // Large values have more integer digits than the 15 available: 1e20 needs 21, so six zeros
        // are added.
        digitos += QString(punto - digitos.size(), QLatin1Char('0'));
    }
    QString ent = digitos.left(punto);
    QString dec = digitos.mid(punto);
    // One digit more than requested must exist, because the next step reads it to decide the
    // rounding.
    if (dec.size() < decimales + 1)
        dec += QString(decimales + 1 - dec.size(), QLatin1Char('0'));
    bool subir = dec[decimales] >= QLatin1Char('5');
    dec.truncate(decimales);
    // Both parts are joined so that a carry can cross the decimal point: 9.995 to two decimals
    // gives "999", then "000", then "1000", which is split into "10" and "00".
    QString todo = ent + dec;
    if (subir) {
        int i = todo.size() - 1;
        for (; i >= 0; --i) {
            if (todo[i] == QLatin1Char('9')) {
                todo[i] = QLatin1Char('0');
            } else {
                todo[i] = QChar(todo[i].unicode() + 1);
                break;
            }
        }
        // Reached when all the digits were nines, and also when there were none: 0.5 with no
        // decimals becomes "1".
        if (i < 0)
            todo.prepend(QLatin1Char('1'));
    }
    // The split counts from the right because the carry may have lengthened the integer part.
    entera = todo.left(todo.size() - decimales);
    fraccion = todo.right(decimales);
    int k = 0;
    while (k < entera.size() - 1 && entera[k] == QLatin1Char('0'))
        ++k;
    entera = entera.mid(k);
    if (entera.isEmpty())
        entera = QStringLiteral("0");
}

QString agruparMiles(const QString &entera)
{
    QString r;
    const int n = entera.size();
    for (int i = 0; i < n; ++i) {
        // A point goes where the digits left are a multiple of three: "1234567" gets one at i = 1
        // and i = 4. Without i > 0, "123" would start with a point.
        if (i > 0 && (n - i) % 3 == 0)
            r.append(QLatin1Char('.'));
        r.append(entera[i]);
    }
    return r;
}

const char *const kMeses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                              "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
const char *const kDias[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};

} // namespace

QString FormatoEs(double valor, const QString &patron)
{
    const int punto = patron.indexOf(QLatin1Char('.'));
    const QString parteEntera = punto < 0 ? patron : patron.left(punto);
    const QString parteDecimal = punto < 0 ? QString() : patron.mid(punto + 1);
    const bool miles = parteEntera.contains(QLatin1Char(','));
    // Only the zeros set the minimum width; "#" in the integer part adds nothing. With "000", 7
    // becomes "007".
    const int minimoEntero = parteEntera.count(QLatin1Char('0'));
    const int decimales = parteDecimal.count(QLatin1Char('0')) + parteDecimal.count(QLatin1Char('#'));

    QString ent, dec;
    cifras(valor, decimales, ent, dec);
    // Without a zero before the point, an integer part of zero vanishes: 0.5 with "#.00" gives
    // ",50".
    if (ent == QLatin1String("0") && minimoEntero == 0)
        ent.clear();
    // Padding comes before grouping, so the added zeros are grouped too: 5 with "0,000" gives
    // "0.005".
    if (ent.size() < minimoEntero)
        ent.prepend(QString(minimoEntero - ent.size(), QLatin1Char('0')));
    // Las "#" de los decimales no muestran ceros finales.
    const int opcionales = parteDecimal.count(QLatin1Char('#'));
    int quitar = 0;
    // At most one zero per "#" is removed: with "0.0#", 1.5 gives "1,5" but 1 gives "1,0".
    while (quitar < opcionales && dec.size() - quitar > 0 && dec[dec.size() - 1 - quitar] == QLatin1Char('0'))
        ++quitar;
    dec.chop(quitar);

    QString r = miles ? agruparMiles(ent) : ent;
    if (!dec.isEmpty())
        r += QLatin1Char(',') + dec;
    // The sign depends on the digits shown, not on the value: -0.004 with "0.00" is "0,00",
    // without a minus.
    bool cero = true;
    for (QChar c : ent + dec)
        if (c != QLatin1Char('0')) { cero = false; break; }
    if (valor < 0 && !cero)
        r.prepend(QLatin1Char('-'));
    return r;
}

QString FormatearNumeroEs(double valor, int decimales, bool miles)
{
    QString patron = miles ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimales > 0)
        patron += QLatin1Char('.') + QString(decimales, QLatin1Char('0'));
    return FormatoEs(valor, patron);
}

namespace
{

// Los puntos de `entero` son de miles: grupos de tres cifras tras un primer
// grupo de una a tres que no empieza por cero ("1.234", "12.345.678").
bool AgrupadoEnMiles(QStringView entero)
{
    const auto grupos = entero.split(QLatin1Char('.'));
    // A leading zero rules out thousands, so LeerNumeroEs takes "0.750" as a decimal, while
    // "1.234" is one thousand two hundred and thirty-four.
    if (grupos.size() < 2 || grupos[0].isEmpty() || grupos[0].size() > 3 || grupos[0][0] == QLatin1Char('0'))
        return false;
    for (qsizetype i = 1; i < grupos.size(); ++i)
        if (grupos[i].size() != 3)
            return false;
    return true;
}

} // namespace

std::optional<double> LeerNumeroEs(const QString &texto)
{
    const QString t = texto.trimmed();
    // The views below point into t, which must stay alive and unchanged until the end.
    QStringView cuerpo(t);
    QByteArray limpio;
    if (!cuerpo.isEmpty() && (cuerpo[0] == QLatin1Char('-') || cuerpo[0] == QLatin1Char('+'))) {
        limpio.append(cuerpo[0].toLatin1());
        cuerpo = cuerpo.mid(1);
    }
    bool hayDigito = false;
    for (const QChar c : cuerpo) {
        // Only ASCII digits pass, so the later toLatin1 loses nothing; a second sign, an exponent
        // or "inf" is rejected here.
        if (c.unicode() >= '0' && c.unicode() <= '9')
            hayDigito = true;
        else if (c != QLatin1Char('.') && c != QLatin1Char(','))
            return std::nullopt;
    }
    // The digit may be on either side of the comma: ",5" and "5," are numbers, "-" and "," are
    // not.
    if (!hayDigito || cuerpo.count(QLatin1Char(',')) > 1)
        return std::nullopt;
    const qsizetype coma = cuerpo.indexOf(QLatin1Char(','));
    QStringView entero = coma < 0 ? cuerpo : cuerpo.left(coma);
    QStringView decimales = coma < 0 ? QStringView() : cuerpo.mid(coma + 1);
    if (decimales.contains(QLatin1Char('.')))
        return std::nullopt; // "1,2.3"
    if (entero.contains(QLatin1Char('.'))) {
        if (AgrupadoEnMiles(entero)) {
            // "1.234" o "1.234,5": puntos de miles.
        } else if (coma < 0 && entero.count(QLatin1Char('.')) == 1) {
            // Sin coma, un punto que no puede ser de miles es el decimal ("1234.5", "0.75").
            const qsizetype punto = entero.indexOf(QLatin1Char('.'));
            // The decimals are taken before entero is shortened, since both come from the same
            // view.
            decimales = entero.mid(punto + 1);
            entero = entero.left(punto);
        } else {
            return std::nullopt; // "1.234.5", "12.34,5"
        }
    }
    for (const QChar c : entero)
        if (c != QLatin1Char('.'))
            limpio.append(c.toLatin1());
    if (!decimales.isEmpty())
        limpio.append('.').append(decimales.toLatin1());
    bool ok = false;
    const double d = QString::fromLatin1(limpio).toDouble(&ok);
    // A row of digits too long for a double ends here as not a number.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString NombreMes(int mes)
{
    if (mes < 1 || mes > 12)
        return QString();
    return QString::fromUtf8(kMeses[mes - 1]);
}

QString NombreDiaSemana(int dia)
{
    if (dia < 1 || dia > 7)
        return QString();
    return QString::fromUtf8(kDias[dia - 1]);
}

QString FechaLargaEs(const QDate &fecha)
{
    if (!fecha.isValid())
        return QString();
    // The month table is capitalised for standalone use, so the name is lowered inside the
    // sentence.
    return QStringLiteral("%1, %2 de %3 de %4")
        .arg(NombreDiaSemana(fecha.dayOfWeek()))
        .arg(fecha.day())
        .arg(NombreMes(fecha.month()).toLower())
        .arg(fecha.year());
}

QString FechaCortaEs(const QDate &fecha, QChar separador)
{
    if (!fecha.isValid())
        return QString();
    const auto dos = [](int n, int ancho) { return QString::number(n).rightJustified(ancho, QLatin1Char('0')); };
    return dos(fecha.day(), 2) + separador + dos(fecha.month(), 2) + separador + dos(fecha.year(), 4);
}

std::optional<QDate> LeerFechaEs(const QString &texto, const QDate &hoy)
{
    const QString t = texto.trimmed();
    QList<QString> partes;
    QString actual;
    QChar sep;
    for (QChar c : t) {
        if (c == QLatin1Char('-') || c == QLatin1Char('/')) {
            // The first separator fixes the one for the whole date: "05-03/2026" is rejected.
            if (!sep.isNull() && c != sep)
                return std::nullopt;
            sep = c;
            partes.append(actual);
            actual.clear();
        } else if (c.isDigit() && c.unicode() < 128) {
            actual.append(c);
        } else {
            return std::nullopt;
        }
    }
    // The last field has no separator after it, so the loop leaves it pending; an empty one, as in
    // "5-3-", is rejected below.
    partes.append(actual);
    if (partes.size() < 2 || partes.size() > 3)
        return std::nullopt;
    for (const QString &p : partes)
        if (p.isEmpty())
            return std::nullopt;
    if (partes[0].size() > 2 || partes[1].size() > 2)
        return std::nullopt;
    const int d = partes[0].toInt();
    const int m = partes[1].toInt();
    int a = hoy.year();
    if (partes.size() == 3) {
        const QString &pa = partes[2];
        if (pa.size() == 2) {
            const int aa = pa.toInt();
            a = aa < 30 ? 2000 + aa : 1900 + aa;
        } else if (pa.size() == 4) {
            a = pa.toInt();
        } else {
            return std::nullopt;
        }
    }
    // QDate decides whether the day exists: "31-02" fails, and "29-02" without a year depends on
    // whether the year of `hoy` is a leap year.
    const QDate f(a, m, d);
    if (!f.isValid())
        return std::nullopt;
    return f;
}

QString FechaIso(const QDateTime &momento)
{
    // Milliseconds and time zone are not written, so they do not survive a round trip through
    // LeerFechaIso.
    return momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDateTime> LeerFechaIso(const QString &texto)
{
    QDateTime d = QDateTime::fromString(texto, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A text with only the date is also accepted and means midnight.
    if (!d.isValid()) {
        const QDate f = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
        if (!f.isValid())
            return std::nullopt;
        d = QDateTime(f, QTime(0, 0));
    }
    return d;
}
