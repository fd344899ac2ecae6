/*
 * Turns typed column values into the lines of a transfer file and back, working on strings in
 * memory. On the way out, TextoValorTraspaso gives the text of one value and
 * ComponerFicheroTraspaso puts header, definitions and rows together, swapping characters in the
 * last two. LeerFicheroTraspaso undoes this in reverse order: swap back, cut at "|", then unescape
 * or convert by the type letter that the table's definition line gave. Rows find their definition
 * by the two-digit table position, so both sides depend on the same table order. Reading stops at
 * the first fault and returns no partial result.
 */
#include "accounts/FicheroTraspaso.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

#include "core/EstadoAplicacion.h"
#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"
#include "records/OperacionesContribuyente.h"
#include "records/TablasDeCodigo.h"

namespace
{

const QString kCrLf = QStringLiteral("\r\n");
const QString kMarcaSalto = QStringLiteral("]:[");
const QChar kEscape(0x00A4);    // "¤"
const QChar kPunto(0x00B7);     // "·"
const QChar kNotaSalto(0x00AC); // "¬"

// Los trece pares del cifrado: cada carácter se cambia por su pareja.
constexpr char16_t kPares[13][2] = {{u'a', u'x'}, {u'e', u'k'},      {u'i', u'z'}, {u'o', u'w'}, {u'u', u'j'},
                                    {u's', u'y'}, {u'r', u'q'},      {u'n', u'v'}, {u'0', u'7'}, {u'1', u'5'},
                                    {u'|', u'#'}, {u'\u00B7', u'~'}, {u'A', u'Z'}};

// The swap is its own inverse because no character appears in two pairs. "Ana" becomes "Zvx" and
// the prefix "05-" becomes "71-"; a second pass restores them. A new pair must not reuse a
// character, nor touch CR or LF, which separate the lines.
QString Intercambiar(const QString &linea)
{
    QString r = linea;
    for (QChar &c : r)
        for (const auto &par : kPares) {
            // Without the break, the next test would find the new character as the second of the
            // same pair and change it straight back.
            if (c.unicode() == par[0]) {
                c = QChar(par[1]);
                break;
            }
            if (c.unicode() == par[1]) {
                c = QChar(par[0]);
                break;
            }
        }
    return r;
}

// Diezmilésimas como número español sin ceros de sobra: "-12,5", "3".
QString TextoImporte(Importe v)
{
    const qint64 d = v.diezmilesimas();
    // The sign is removed in unsigned arithmetic because the lowest qint64 has no positive
    // counterpart and negating it would overflow.
    const quint64 a = d < 0 ? 0 - static_cast<quint64>(d) : static_cast<quint64>(d);
    QString t = QString::number(a / Importe::kEscala);
    if (const quint64 f = a % Importe::kEscala) {
        // Padding to four digits keeps the zeros after the comma: a remainder of 500 is "0500" and
        // ends as "05", where "5" would be ten times as much. The loop below stops because the
        // remainder is not zero.
        QString dec = QStringLiteral("%1").arg(f, 4, 10, QLatin1Char('0'));
        while (dec.endsWith(QLatin1Char('0')))
            dec.chop(1);
        t += QLatin1Char(',') + dec;
    }
    return d < 0 ? QLatin1Char('-') + t : t;
}

QString TextoDoble(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // From 1e15 on, a double has hardly any precision left for decimals, so none are written.
    // Below that, ten decimals are written and the trailing zeros cut.
    QString t = QString::number(v, 'f', std::fabs(v) >= 1e15 ? 0 : 10);
    // Zeros are cut only after a decimal point; otherwise 1000000000000000 would shrink to "1".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    // A tiny negative such as -0.00000000001 rounds to "-0.0000000000" and is cut down to "-0",
    // which is written as plain zero.
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Midnight is left out and LeerFechaTraspaso puts it back when the time is absent. Fractions of a
// second are not written.
QString TextoFecha(const QDateTime &f)
{
    QString t = FechaCortaEs(f.date());
    if (f.time() != QTime(0, 0))
        t += f.time().toString(QStringLiteral(" HH:mm:ss"));
    return t;
}

QDateTime LeerFechaTraspaso(const QString &t)
{
    // The pattern checks just the shape; "31/02/2025" passes it and is refused by the isValid()
    // test below. Failure is an invalid QDateTime, not an error.
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime h = m.captured(4).isEmpty()
                        ? QTime(0, 0)
                        : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !h.isValid())
        return {};
    return QDateTime(d, h);
}

// Accepts the fixed notation alone: "1234,5" passes, while "1.234,5", "+3", "1e5" and ",5" give
// nothing.
std::optional<Importe> LeerNumeroTraspaso(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,15}(,\\d{1,20})?$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return Importe::desdeTexto(t);
}

// Cierto si el carácter se escribe tal cual en Windows-1252 (y no es de control).
bool En1252(QChar c)
{
    // In these two ranges Windows-1252 and Unicode share the same numbers. The 27 characters that
    // Windows-1252 keeps between 0x80 and 0x9F have Unicode numbers above 0xFF, hence the separate
    // list. A tab counts as a control character and gives false.
    const char16_t u = c.unicode();
    if ((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF))
        return true;
    static const QString extra =
        QStringLiteral("\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D\u2018\u2019"
                       "\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178");
    return u >= 0x100 && extra.contains(c);
}

QString Linea(int n, const QString &motivo)
{
    return QStringLiteral("línea %1: %2").arg(n).arg(motivo);
}

} // namespace

namespace Traspaso
{
QString Identificador()
{
    return QStringLiteral("..KEL") + QString::number(EstadoAplicacion::kAnoPrograma) + QStringLiteral("..");
}

bool CodigoValido(const QString &codigo)
{
    if (codigo.isEmpty() || codigo.size() > 9)
        return false;
    for (QChar c : codigo)
        if (!CaracterCodigoValido(c))
            return false;
    return true;
}
} // namespace Traspaso

QString EncriptarASC(const QString &linea)
{
    return Intercambiar(linea);
}
QString DesencriptarASC(const QString &linea)
{
    return Intercambiar(linea);
}

// The range test relies on JetType keeping its numeric types together between Boolean and Double.
// A type that gets 0 has no column in the file.
char LetraTipo(int tipoJet)
{
    if (tipoJet >= JetType::Boolean && tipoJet <= JetType::Double)
        return 'N';
    if (tipoJet == JetType::Date)
        return 'F';
    if (tipoJet == JetType::Text || tipoJet == JetType::LongBinary)
        return 'A';
    if (tipoJet == JetType::Memo)
        return 'M';
    return 0;
}

// Fields without a letter are skipped, so whoever builds the data rows must skip the same fields
// in the same order; otherwise the reader finds a different number of values than columns.
QString DefinicionCampos(const TableDef &tabla)
{
    QStringList campos;
    for (const FieldDef &f : tabla.fields)
        if (const char l = LetraTipo(f.type))
            campos << QLatin1Char(l) + kPunto + f.name;
    return campos.join(QLatin1Char('|'));
}

// Makes one left-to-right pass in which the longer sequences are tested before their single
// characters. "a|b" followed by CR LF becomes "a¤pb]:[". The result holds no "|", CR or LF, which
// is what lets rows be joined and cut with plain separators.
QString EscaparTexto(const QString &texto)
{
    QString r;
    r.reserve(texto.size() + 8);
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n')) {
            r += kMarcaSalto;
            ++i;
        } else if (c == QLatin1Char(']') && QStringView(texto).mid(i, 3) == kMarcaSalto) {
            // A "]:[" typed in the text gets its own escape; left as it is, it would come back as
            // a line break.
            r += kEscape + QLatin1Char('c');
            i += 2;
        } else if (c == QLatin1Char('|')) {
            r += kEscape + QLatin1Char('p');
        } else if (c == QLatin1Char('\r')) {
            r += kEscape + QLatin1Char('r');
        } else if (c == QLatin1Char('\n')) {
            r += kEscape + QLatin1Char('n');
        } else if (c == kEscape) {
            // Doubling keeps a literal "¤p" apart from an escaped "|": it travels as "¤¤p".
            r += kEscape;
            r += kEscape;
        } else if (!En1252(c)) {
            // Un carácter que Windows-1252 no tiene (o de control) viaja por su número.
            const char32_t u = c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()
                                   ? QChar::surrogateToUcs4(c, texto[++i])
                                   : c.unicode();
            // The width is fixed at six digits so that the reader knows where the number ends. A
            // surrogate pair has been joined above, consuming both halves, and goes as one number:
            // U+1F600 is "¤u01f600".
            r += kEscape + QLatin1Char('u') + QStringLiteral("%1").arg(static_cast<uint>(u), 6, 16, QLatin1Char('0'));
        } else {
            r += c;
        }
    }
    return r;
}

// A single pass matters here: in "¤¤p" the first two characters are used up together, so the "p"
// that follows is plain text. Successive replacements would take "¤p" for a "|". A "¤" at the very
// end has nothing after it and is kept.
QString DesescaparTexto(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char(']') && QStringView(texto).mid(i, 3) == kMarcaSalto) {
            r += kCrLf;
            i += 2;
        } else if (c == kEscape && i + 1 < texto.size()) {
            const QChar s = texto[++i];
            switch (s.unicode()) {
            case 'p':
                r += QLatin1Char('|');
                break;
            case 'r':
                r += QLatin1Char('\r');
                break;
            case 'n':
                r += QLatin1Char('\n');
                break;
            case 'c':
                r += kMarcaSalto;
                break;
            case 'u': {
                bool ok = false;
                const uint u = texto.mid(i + 1, 6).toUInt(&ok, 16);
                // Fewer than six characters, bad hexadecimal or a number beyond Unicode leaves the
                // text as it was: "¤u12" stays "¤u12".
                if (ok && texto.mid(i + 1, 6).size() == 6 && u <= 0x10FFFF) {
                    r += QString::fromUcs4(reinterpret_cast<const char32_t *>(&u), 1);
                    i += 6;
                } else {
                    r += kEscape;
                    r += s;
                }
                break;
            }
            default:
                // "¤¤" y cualquier otro "¤" de un fichero antiguo.
                if (s != kEscape)
                    r += kEscape;
                r += s;
            }
        } else {
            r += c;
        }
    }
    return r;
}

QString TextoValorTraspaso(const QVariant &valor, int tipoJet)
{
    const bool nulo = !valor.isValid() || valor.isNull();
    switch (LetraTipo(tipoJet)) {
    case 'N':
        if (nulo)
            return QStringLiteral("0");
        if (tipoJet == JetType::Boolean)
            return valor.toBool() || valor.toDouble() != 0 ? QStringLiteral("-1") : QStringLiteral("0");
        // An Importe is written from its exact ten-thousandths; another kind of value goes through
        // double first.
        if (tipoJet == JetType::Currency)
            return TextoImporte(valor.typeId() == qMetaTypeId<Importe>() ? valor.value<Importe>()
                                                                         : Importe::desdeDouble(valor.toDouble()));
        if (tipoJet == JetType::Single || tipoJet == JetType::Double)
            return TextoDoble(valor.toDouble());
        return QString::number(valor.toLongLong());
    case 'F':
        return nulo ? QString() : TextoFecha(valor.toDateTime());
    case 'A':
    case 'M':
        return nulo ? QStringLiteral(" ") : EscaparTexto(valor.toString());
    default:
        return QString();
    }
}

QString NotaEnCabecera(const QString &nota)
{
    QString n = nota;
    // CR LF goes first so that it yields one mark instead of two. A lone CR or LF gets the same
    // mark, so it returns as CR LF.
    n.replace(kCrLf, QString(kNotaSalto));
    // Un salto suelto tampoco puede partir la línea 4.
    n.replace(QLatin1Char('\r'), kNotaSalto).replace(QLatin1Char('\n'), kNotaSalto);
    return n;
}

QString NotaDeCabecera(const QString &linea4)
{
    // "Incidencia=" has 11 characters and the caller has already checked that the line starts with
    // it. Trimming comes before the marks turn into line breaks, so breaks at the ends of the note
    // survive.
    QString n = linea4.mid(11).trimmed();
    return n.replace(kNotaSalto, kCrLf);
}

// The position in `tablas` becomes the number of the table, so the list must follow the order of
// TablasDeCodigo. Rows must arrive with their texts already escaped, since a CR LF inside one
// would split its line. The first five lines are written without the swap.
QString ComponerFicheroTraspaso(const QString &nombre, const QString &nota, const QList<TablaTraspaso> &tablas)
{
    QString t;
    t += QStringLiteral("[Control]") + kCrLf;
    t += QStringLiteral("Identificador=") + Traspaso::Identificador() + kCrLf;
    // El nombre va a una línea de ajustes: sin saltos de línea.
    QString n = nombre.trimmed();
    n.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    t += QStringLiteral("Nombre=") + n + kCrLf;
    t += QStringLiteral("Incidencia=") + NotaEnCabecera(nota) + kCrLf;
    t += QString::number(tablas.size()) + kCrLf;
    auto prefijo = [](int i) { return QStringLiteral("%1-").arg(i, 2, 10, QLatin1Char('0')); };
    // The definition of an absent table is its bare name; with no "·" in it, the reader can tell
    // it from a list of columns. These lines come before the first row because the reader looks
    // for them right after the five header lines.
    for (int i = 0; i < tablas.size(); ++i)
        t += EncriptarASC(prefijo(i) + (tablas[i].existe ? tablas[i].definicion : tablas[i].nombre.toUpper())) + kCrLf;
    for (int i = 0; i < tablas.size(); ++i)
        for (const QString &l : tablas[i].lineas)
            t += EncriptarASC(prefijo(i) + l) + kCrLf;
    return t;
}

std::optional<FicheroTraspasoLeido> LeerFicheroTraspaso(const QString &contenido, const QString &codigo, QString &error)
{
    error.clear();
    if (!Traspaso::CodigoValido(codigo)) {
        error = QStringLiteral("el código «%1» del nombre del fichero no es válido (de 1 a 9 letras, cifras o \"-\")")
                    .arg(codigo);
        return std::nullopt;
    }
    QStringList lineas = contenido.split(kCrLf);
    // El escritor termina cada línea con CR LF: si la última no lo tiene, el fichero está cortado.
    if (lineas.last().isEmpty())
        lineas.removeLast();
    else {
        error = Linea(lineas.size(), QStringLiteral("el fichero está cortado (la línea no termina)"));
        return std::nullopt;
    }
    const int n = Traspaso::kNumeroTablas;
    // With 13 tables this asks for at least 18 lines, which makes the fixed indexes used below
    // valid.
    if (lineas.size() < 5 + n) {
        error = Linea(lineas.size() + 1, QStringLiteral("el fichero está cortado: faltan líneas de la cabecera o "
                                                        "de las definiciones"));
        return std::nullopt;
    }
    if (lineas[0] != QLatin1String("[Control]")) {
        error = Linea(1, QStringLiteral("no empieza por \"[Control]\""));
        return std::nullopt;
    }
    if (lineas[1] != QStringLiteral("Identificador=") + Traspaso::Identificador()) {
        error = Linea(2, QStringLiteral("el identificador no es \"%1\"").arg(Traspaso::Identificador()));
        return std::nullopt;
    }
    if (!lineas[2].startsWith(QLatin1String("Nombre="))) {
        error = Linea(3, QStringLiteral("falta \"Nombre=\""));
        return std::nullopt;
    }
    if (!lineas[3].startsWith(QLatin1String("Incidencia="))) {
        error = Linea(4, QStringLiteral("falta \"Incidencia=\""));
        return std::nullopt;
    }
    // Compared as text, so "013" or " 13" is refused too.
    if (lineas[4] != QString::number(n)) {
        error = Linea(5, QStringLiteral("el número de tablas es «%1» y ha de ser %2").arg(lineas[4]).arg(n));
        return std::nullopt;
    }
    FicheroTraspasoLeido f;
    f.nombre = lineas[2].mid(7);
    f.nota = NotaDeCabecera(lineas[3]);
    const QStringList tablas = TablasDeCodigo();
    // At least one character must follow the "·", so taking the letter with at(0) and the name
    // with mid(2) works later on.
    static const QRegularExpression entrada(QStringLiteral("^[NFAM]\u00B7.+$"));
    for (int i = 0; i < n; ++i) {
        const QString l = DesencriptarASC(lineas[5 + i]);
        if (!l.startsWith(QStringLiteral("%1-").arg(i, 2, 10, QLatin1Char('0')))) {
            error = Linea(6 + i, QStringLiteral("no es la definición de la tabla %1").arg(i, 2, 10, QLatin1Char('0')));
            return std::nullopt;
        }
        const QString resto = l.mid(3);
        QStringList campos;
        if (resto.contains(kPunto)) {
            campos = resto.split(QLatin1Char('|'));
            bool tieneCodigo = false;
            for (const QString &c : campos) {
                if (!entrada.match(c).hasMatch()) {
                    error = Linea(6 + i, QStringLiteral("la columna «%1» de la definición no es válida").arg(c));
                    return std::nullopt;
                }
                // The code check on the rows acts when it meets this column; a definition without
                // it would let rows of another code through.
                tieneCodigo = tieneCodigo || c.mid(2).compare(QLatin1String("Codigo"), Qt::CaseInsensitive) == 0;
            }
            if (!tieneCodigo) {
                error = Linea(6 + i, QStringLiteral("la definición de %1 no tiene la columna Codigo").arg(tablas[i]));
                return std::nullopt;
            }
        } else if (resto.trimmed().isEmpty()) {
            error = Linea(6 + i, QStringLiteral("la definición está vacía"));
            return std::nullopt;
        }
        // An absent table adds an empty list, so that the index in `definiciones` remains the
        // table position.
        f.definiciones << campos;
    }
    for (int k = 5 + n; k < lineas.size(); ++k) {
        if (lineas[k].isEmpty())
            continue;
        const int numero = k + 1;
        const QString l = DesencriptarASC(lineas[k]);
        bool ok = false;
        const int pos = l.left(2).toInt(&ok);
        // toInt() would also take "+1" or " 1", so both characters must be digits. The length is
        // tested first because the indexes depend on it.
        if (l.size() < 3 || !ok || !l[0].isDigit() || !l[1].isDigit() || l[2] != QLatin1Char('-') || pos >= n) {
            error = Linea(numero, QStringLiteral("no empieza por el número de una tabla"));
            return std::nullopt;
        }
        const QStringList &def = f.definiciones[pos];
        if (def.isEmpty()) {
            error = Linea(numero, QStringLiteral("es de la tabla %1, que no tiene definición").arg(tablas[pos]));
            return std::nullopt;
        }
        QStringList valores;
        const QString resto = l.mid(3);
        // Splitting an empty text would give one empty value; here it has to count as none.
        if (!resto.isEmpty())
            valores = resto.split(QLatin1Char('|'));
        if (valores.size() != def.size()) {
            error = Linea(numero, QStringLiteral("tiene %1 valores y la tabla %2 tiene %3 columnas")
                                      .arg(valores.size())
                                      .arg(tablas[pos])
                                      .arg(def.size()));
            return std::nullopt;
        }
        // This looks at the first row alone. Together with the check after the loop it guarantees
        // exactly one Contribuyentes row, placed first.
        if (pos == 0 && !f.filas.isEmpty() && f.filas.first().posicion == 0) {
            error = Linea(numero, QStringLiteral("es una segunda fila de Contribuyentes"));
            return std::nullopt;
        }
        FilaLeida fila;
        fila.linea = numero;
        fila.posicion = pos;
        for (int c = 0; c < def.size(); ++c) {
            CampoLeido campo;
            campo.letra = def[c].at(0).toLatin1();
            campo.nombre = def[c].mid(2);
            const QString &v = valores[c];
            switch (campo.letra) {
            case 'A':
            case 'M':
                // An empty text is read as one blank, the same text that the writer uses for Null.
                campo.valor = v.isEmpty() ? QStringLiteral(" ") : DesescaparTexto(v);
                break;
            case 'N': {
                // An empty number is read as 0. Yes/no columns also carry the letter N, so they
                // arrive as an Importe of -1 or 0.
                const auto imp = LeerNumeroTraspaso(v.isEmpty() ? QStringLiteral("0") : v);
                if (!imp) {
                    error = Linea(
                        numero, QStringLiteral("el valor «%1» de la columna %2 no es un número").arg(v, campo.nombre));
                    return std::nullopt;
                }
                campo.valor = QVariant::fromValue(*imp);
                break;
            }
            case 'F':
                // A date that cannot be read does not stop the file: the field keeps an invalid
                // QDateTime, while an empty one keeps a QVariant with no value.
                if (!v.isEmpty())
                    campo.valor = LeerFechaTraspaso(v);
                break;
            }
            if (campo.nombre.compare(QLatin1String("Codigo"), Qt::CaseInsensitive) == 0) {
                // The table at position 1 stores the code with an "E" in front: for file code
                // "AB1" its rows must say "EAB1". Upper and lower case are taken as equal.
                const QString esperado = pos == 1 ? QStringLiteral("E") + codigo : codigo;
                if (campo.valor.toString().compare(esperado, Qt::CaseInsensitive) != 0) {
                    error = Linea(numero, QStringLiteral("es del código «%1» y el fichero es del código %2")
                                              .arg(campo.valor.toString(), codigo));
                    return std::nullopt;
                }
            }
            fila.campos << campo;
        }
        f.filas << fila;
    }
    if (f.filas.isEmpty() || f.filas.first().posicion != 0) {
        error = Linea(f.filas.isEmpty() ? lineas.size() + 1 : f.filas.first().linea,
                      QStringLiteral("falta la fila del contribuyente (tabla Contribuyentes), que va la primera"));
        return std::nullopt;
    }
    return f;
}
