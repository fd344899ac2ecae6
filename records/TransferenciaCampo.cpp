/*
 * Converts values between table columns and screen fields, guided by the format letter that
 * LetraFormato takes from a field's tag. TextoDeColumna goes from column to screen, ValorDeCampo
 * goes back, and FormatearNumero rewrites a number already on screen. Numbers typed as text are
 * read with LeerNumeroEs, and letters without a conversion are reported as such instead of being
 * guessed.
 */
#include "records/TransferenciaCampo.h"

#include <QDateTime>

#include "core/ControlCampos.h"
#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"
#include "core/storage/Recordset.h"
#include "records/DefinicionCampo.h"

namespace
{

bool EsNumerica(QChar letra)
{
    // Capitals only: lower case "n" is a format of its own, which TextoDeColumna sends to
    // ValorPlano and FormatearNumero leaves untouched.
    return letra == QLatin1Char('N') || letra == QLatin1Char('D') || letra == QLatin1Char('S');
}

double NumeroDe(const QVariant &v)
{
    // Text that cannot be read as a number counts as 0.
    if (v.typeId() == QMetaType::QString)
        return LeerNumeroEs(v.toString()).value_or(0);
    if (v.canConvert<Importe>() && v.typeId() == qMetaTypeId<Importe>())
        return v.value<Importe>().aDouble();
    return v.toDouble();
}

// Val("0" & valor): la parte numérica inicial del texto.
QString ValorPlano(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("0");
    if (v.typeId() != QMetaType::QString) {
        const double d = NumeroDe(v);
        // Whole numbers lose their decimals: 12.0 gives "12", while 12.5 gives "12,5".
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    // The zero in front guarantees one digit to read: "12AB" gives "12", and both "" and "-5" give
    // "0".
    const QString t = QStringLiteral("0") + v.toString().trimmed();
    int fin = 0;
    while (fin < t.size() && t.at(fin).isDigit())
        ++fin;
    return QString::number(t.left(fin).toLongLong());
}

QString PatronDecimales(const QString &tag, bool miles)
{
    const QString ceros = CerosMascara(tag.left(5));
    const QString entero = miles ? QStringLiteral("#,##0") : QStringLiteral("0");
    return ceros.isEmpty() ? entero : entero + QLatin1Char('.') + ceros;
}

QString FechaDdMmAaaa(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd-MM-yyyy"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    const QString s = v.toString().trimmed();
    // ISO is tried before the Spanish form; text that fits neither comes back trimmed.
    if (auto iso = LeerFechaIso(s))
        return iso->date().toString(QStringLiteral("dd-MM-yyyy"));
    if (auto es = LeerFechaEs(s, QDate::currentDate()))
        return es->toString(QStringLiteral("dd-MM-yyyy"));
    return s;
}

} // namespace

std::optional<QString> TextoDeColumna(const QString &tag, const QVariant &valor)
{
    // A Null shows as an empty field for text, dates and lists, but as "0" for numbers.
    const bool nulo = !valor.isValid() || valor.isNull();
    switch (LetraFormato(tag).unicode()) {
    case 'A':
    case 'M':
        return nulo ? QString() : valor.toString();
    case 'F':
        return nulo || valor.toString().isEmpty() ? QString() : FechaDdMmAaaa(valor);
    case 'n':
        return ValorPlano(valor);
    case 'N':
    case 'D':
    case 'S':
        if (nulo || valor.toString().trimmed().isEmpty())
            return QStringLiteral("0");
        return FormatoEs(NumeroDe(valor), PatronDecimales(tag, true));
    case 'L':
        return nulo ? QString() : TextoDeValor(ListaDeTag(tag), valor.toString());
    default:
        // Differs from an empty string: there is no text to put in the field at all.
        return std::nullopt;
    }
}

QString FormatearNumero(const QString &tag, const QString &texto, bool miles)
{
    const QChar letra = LetraFormato(tag);
    if (!EsNumerica(letra))
        return texto;
    // The letter N never shows decimals, whatever the mask in the tag says.
    const QString patron = letra == QLatin1Char('N') ? (miles ? QStringLiteral("#,##0") : QStringLiteral("0"))
                                                     : PatronDecimales(tag, miles);
    if (texto.isEmpty())
        return FormatoEs(0, patron);
    const auto n = LeerNumeroEs(texto);
    // Unreadable text is returned as typed, so the user's entry is not lost.
    return n ? FormatoEs(*n, patron) : texto;
}

ValorColumna ValorDeCampo(const QString &tag, const QString &texto)
{
    using E = ValorColumna::Estado;
    // In capitals, so "n" is saved by the same path as "N".
    switch (LetraFormato(tag).toUpper().unicode()) {
    case 'A':
    case 'M':
        return {E::Valor, texto};
    case 'F':
        // A blank date is saved as Null; any other text goes on unchecked.
        return texto.trimmed().isEmpty() ? ValorColumna{E::Valor, QVariant()} : ValorColumna{E::Valor, texto};
    case 'N':
    case 'D':
    case 'S': {
        if (texto.trimmed().isEmpty())
            return {E::Valor, QVariant::fromValue(Importe())};
        const auto n = LeerNumeroEs(texto);
        // Kept apart from a blank, which is a valid zero.
        if (!n)
            return {E::NoNumerico, {}};
        return {E::Valor, QVariant::fromValue(Importe::desdeDouble(*n))};
    }
    case 'L': {
        const QString guardado = ValorDeTexto(ListaDeTag(tag), texto);
        // An N as the tag's second character means the code is saved as a number. It must fit in
        // 16 bits: "3" gives 3, but "40000" or a text gives 0.
        if (tag.mid(1, 1) == QLatin1String("N")) {
            bool ok = false;
            const int n = guardado.toInt(&ok);
            return {E::Valor, ok && n >= -32768 && n <= 32767 ? n : 0};
        }
        return {E::Valor, guardado};
    }
    default:
        return {E::Ignorar, {}};
    }
}
