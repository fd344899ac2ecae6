/*
 * Turns JSON text into a tree of ValorJson nodes and writes such a tree back as text. LeerJson
 * strips line breaks and tabs, then Lector goes through the text once, by recursive descent, with
 * a single shared position that each method leaves just after what it has read. Dictionaries and
 * lists hang from shared pointers, so copying a ValorJson copies the reference and both copies see
 * the same members. The writer walks the tree recursively, and an Indefinido value yields no text,
 * which its callers use to drop a member or put null. Long numbers travel as Texto in both
 * directions so that no digit is lost.
 */
#include "filing/Json.h"

#include <QStringList>

#include "core/ErrorVelmora.h"

// ---------------------------------------------------------------- valores

ValorJson ValorJson::nulo()
{
    // A default ValorJson holds monostate, which is Indefinido; the Nulo alternative must be set
    // explicitly so that the writer gives null instead of omitting the value.
    ValorJson v;
    v.m_valor = Nulo{};
    return v;
}

// The case numbers are the positions of the alternatives in the m_valor variant, with monostate at
// 0 falling into default. Inserting or reordering alternatives in the header means renumbering
// here.
ValorJson::Tipo ValorJson::tipo() const
{
    switch (m_valor.index()) {
    case 1:
        return Tipo::Nulo;
    case 2:
        return Tipo::Logico;
    case 3:
        return Tipo::Numero;
    case 4:
        return Tipo::Texto;
    case 5:
        return Tipo::Diccionario;
    case 6:
        return Tipo::Lista;
    default:
        return Tipo::Indefinido;
    }
}

// A value of another type gives false, even a nonzero number or the text "true"; nothing is
// converted.
bool ValorJson::logico() const
{
    const bool *b = std::get_if<bool>(&m_valor);
    return b && *b;
}

// A text is converted too, because the reader keeps long numbers as Texto. That conversion rounds
// to double precision, so use texto() when every digit matters. Text that is not a number gives 0,
// as do the remaining types.
double ValorJson::numero() const
{
    if (const double *d = std::get_if<double>(&m_valor))
        return *d;
    if (const QString *s = std::get_if<QString>(&m_valor))
        return s->toDouble();
    return 0;
}

namespace
{

// Fifteen significant digits hide binary noise: 0.1 + 0.2 gives 0.3, not 0.30000000000000004.
// Large values take exponent form, so 1e20 comes out as 1E+20.
QString textoNumero(double d)
{
    QString s = QString::number(d, 'g', 15);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

} // namespace

QString ValorJson::texto() const
{
    switch (tipo()) {
    case Tipo::Texto:
        return std::get<QString>(m_valor);
    case Tipo::Numero:
        return textoNumero(std::get<double>(m_valor));
    case Tipo::Logico:
        return logico() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

// The pointer belongs to the shared dictionary and is valid only while some ValorJson or
// shared_ptr still holds it.
const DiccionarioJson *ValorJson::diccionario() const
{
    const auto *d = std::get_if<std::shared_ptr<DiccionarioJson>>(&m_valor);
    return d ? d->get() : nullptr;
}

const ListaJson *ValorJson::lista() const
{
    const auto *l = std::get_if<std::shared_ptr<ListaJson>>(&m_valor);
    return l ? l->get() : nullptr;
}

DiccionarioJson *ValorJson::diccionario()
{
    auto *d = std::get_if<std::shared_ptr<DiccionarioJson>>(&m_valor);
    return d ? d->get() : nullptr;
}

ListaJson *ValorJson::lista()
{
    auto *l = std::get_if<std::shared_ptr<ListaJson>>(&m_valor);
    return l ? l->get() : nullptr;
}

QStringList DiccionarioJson::claves() const
{
    QStringList r;
    r.reserve(cuenta());
    for (const auto &m : m_miembros)
        r << m.first;
    return r;
}

// Returns a copy of the value, but a nested dictionary or list inside it is still the shared one,
// so changes made through the copy reach the tree.
ValorJson DiccionarioJson::valor(const QString &clave) const
{
    const auto it = m_indice.constFind(clave);
    return it == m_indice.constEnd() ? ValorJson() : m_miembros[it.value()].second;
}

// m_indice maps each key to its position in m_miembros, and the two must change together. Members
// are not removed or reordered, so a stored position stays valid.
void DiccionarioJson::poner(const QString &clave, ValorJson v)
{
    const auto it = m_indice.constFind(clave);
    if (it != m_indice.constEnd()) {
        m_miembros[it.value()].second = std::move(v);
        return;
    }
    // The index entry goes first because cuenta() is, at this moment, the position the new member
    // will take; after emplace_back it would be one too high.
    m_indice.insert(clave, cuenta());
    m_miembros.emplace_back(clave, std::move(v));
}

ValorJson ListaJson::elemento(int n) const
{
    return n >= 1 && n <= cuenta() ? m_elementos[n - 1] : ValorJson();
}

// ---------------------------------------------------------------- lector

namespace
{

const QString kEsperaRaiz = QStringLiteral("Expecting '{' or '['");
const QString kEsperaValor = QStringLiteral("Expecting 'STRING', 'NUMBER', null, true, false, '{', or '['");
const QString kEsperaComillas = QStringLiteral("Expecting '\"' or '''");
const QString kEsperaDosPuntos = QStringLiteral("Expecting ':'");

// Recursive descent reader over the cleaned text. m_i is the next character to read, and since
// actual() does not check the end, fin() has to be tested before it.
class Lector
{
public:
    explicit Lector(QString texto) : m_t(std::move(texto)) {}

    // Only an object or a list is accepted as the root, at level 1. Reading stops at its closing
    // bracket, and what follows is not looked at.
    ValorJson raiz()
    {
        saltarBlancos();
        if (fin())
            fallo(kEsperaRaiz);
        if (actual() == QLatin1Char('{'))
            return objeto(1);
        if (actual() == QLatin1Char('['))
            return lista(1);
        fallo(kEsperaRaiz);
    }

private:
    bool fin() const { return m_i >= m_t.size(); }
    QChar actual() const { return m_t.at(m_i); }
    void saltarBlancos()
    {
        // Only the blank counts as a space here, since LeerJson has already taken out tabs and
        // line breaks.
        while (!fin() && actual() == QLatin1Char(' '))
            ++m_i;
    }

    // El mensaje de error con el trozo del texto alrededor de la posición.
    [[noreturn]] void fallo(const QString &espera) const
    {
        // The fragment spans up to ten characters on each side of the failure. With m_i at 20, pos
        // is 21 and the fragment starts at 11, so ten blanks put the mark under the failing
        // character. At the end of the text the mark falls one place past the last character.
        const qsizetype pos = m_i + 1; // desde 1
        const qsizetype desde = pos <= 10 ? 1 : pos - 10;
        const qsizetype hasta = std::min<qsizetype>(m_t.size(), pos + 10);
        const QString trozo = m_t.mid(desde - 1, std::max<qsizetype>(0, hasta - desde + 1));
        throw ErrorVelmora(kErrorJson, QStringLiteral("Error parsing JSON:\r\n") + trozo + QStringLiteral("\r\n") +
                                           QString(pos - desde, QLatin1Char(' ')) + QStringLiteral("^\r\n") + espera);
    }

    // Bounds the recursion between valor, objeto and lista, so deeply nested input ends in an
    // error and not in an exhausted stack. Level 256 passes and 257 fails, with the mark on the
    // opening bracket because it has not been consumed yet.
    void comprobarNivel(int nivel) const
    {
        if (nivel > kProfundidadMaximaJson)
            fallo(QStringLiteral("Más de %1 niveles de objetos y listas anidados").arg(kProfundidadMaximaJson));
    }

    ValorJson objeto(int nivel)
    {
        comprobarNivel(nivel);
        auto d = std::make_shared<DiccionarioJson>();
        ++m_i; // "{"
        for (;;) {
            saltarBlancos();
            if (fin())
                fallo(kEsperaComillas);
            if (actual() == QLatin1Char('}')) {
                ++m_i;
                return ValorJson(d);
            }
            // Once a comma is consumed a key has to follow, so {"a":1,} fails at the closing
            // brace.
            if (actual() == QLatin1Char(',')) {
                ++m_i;
                saltarBlancos();
            }
            if (fin() || (actual() != QLatin1Char('"') && actual() != QLatin1Char('\'')))
                fallo(kEsperaComillas);
            const QString clave = cadena();
            saltarBlancos();
            if (fin() || actual() != QLatin1Char(':'))
                fallo(kEsperaDosPuntos);
            ++m_i;
            // A repeated key keeps its first position and takes the last value, as poner replaces
            // in place: {"a":1,"b":2,"a":3} gives a=3, b=2.
            d->poner(clave, valor(nivel));
        }
    }

    ValorJson lista(int nivel)
    {
        comprobarNivel(nivel);
        auto l = std::make_shared<ListaJson>();
        ++m_i; // "["
        for (;;) {
            saltarBlancos();
            if (fin())
                fallo(kEsperaValor);
            if (actual() == QLatin1Char(']')) {
                ++m_i;
                return ValorJson(l);
            }
            // After a comma valor() demands a value, so [1,] fails at the closing bracket.
            if (actual() == QLatin1Char(','))
                ++m_i;
            l->anadir(valor(nivel));
        }
    }

    // Compares case-sensitively without moving m_i; near the end of the text mid() gives a shorter
    // view, which simply does not match.
    bool palabra(QLatin1StringView p) const { return QStringView(m_t).mid(m_i, p.size()) == p; }

    // Chooses the kind of value by its first character. The level grows only on entering a nested
    // object or list, so siblings share the same one.
    ValorJson valor(int nivel)
    {
        saltarBlancos();
        if (fin())
            fallo(kEsperaValor);
        const QChar c = actual();
        if (c == QLatin1Char('{'))
            return objeto(nivel + 1);
        if (c == QLatin1Char('['))
            return lista(nivel + 1);
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            return ValorJson(cadena());
        if (palabra(QLatin1StringView("true"))) {
            m_i += 4;
            return ValorJson(true);
        }
        if (palabra(QLatin1StringView("false"))) {
            m_i += 5;
            return ValorJson(false);
        }
        if (palabra(QLatin1StringView("null"))) {
            m_i += 4;
            return ValorJson::nulo();
        }
        if (QStringView(u"+-0123456789").contains(c))
            return numero();
        fallo(kEsperaValor);
    }

    // Una cadena entre comillas dobles o simples (la misma cierra). Si el
    // texto se acaba antes de cerrarla, la cadena queda vacía.
    QString cadena()
    {
        // The opening quote is remembered so that the other kind can appear inside unescaped:
        // 'a"b' reads as a"b.
        const QChar comilla = actual();
        ++m_i;
        QString r;
        while (!fin()) {
            const QChar c = actual();
            ++m_i;
            if (c == comilla)
                return r;
            if (c != QLatin1Char('\\')) {
                r += c;
                continue;
            }
            if (fin())
                break;
            const QChar e = actual();
            ++m_i;
            switch (e.unicode()) {
            case 'b':
                r += QChar(8);
                break;
            case 'f':
                r += QChar(12);
                break;
            case 'n':
                // A newline escape becomes CR LF, two characters, in the resulting text.
                r += QStringLiteral("\r\n");
                break;
            case 'r':
                r += QLatin1Char('\r');
                break;
            case 't':
                r += QLatin1Char('\t');
                break;
            case 'u': {
                // Cuatro cifras hexadecimales; vale la parte que lo sea.
                const QStringView cifras = QStringView(m_t).mid(m_i, 4);
                // The position moves past all the characters taken, even if the conversion stops
                // earlier: for 00g1 the code is 0 and the four characters are consumed.
                m_i += cifras.size();
                ushort codigo = 0;
                for (const QChar h : cifras) {
                    const int v = QStringView(u"0123456789abcdef").indexOf(h.toLower());
                    if (v < 0)
                        break;
                    codigo = static_cast<ushort>(codigo * 16 + v);
                }
                r += QChar(codigo);
                break;
            }
            default:
                // Comillas, barras y cualquier otro: el carácter mismo.
                r += e;
            }
        }
        // The whole text has been used up here, so the caller fails at its next end check and the
        // empty string never reaches a finished tree.
        return {};
    }

    // Takes the whole run of number characters first and judges it afterwards by length, sign and
    // exponent included. Sixteen digits with no point stay as text, while 123456789012.345, also
    // 16 characters but with a point, becomes a double; from 17 characters on it is text in either
    // case.
    ValorJson numero()
    {
        const qsizetype desde = m_i;
        while (!fin() && QStringView(u"+-0123456789.eE").contains(actual()))
            ++m_i;
        const QString s = m_t.mid(desde, m_i - desde);
        // Identificadores e importes de muchas cifras quedan exactos, como texto.
        if (s.size() > 16 || (s.size() > 15 && !s.contains(QLatin1Char('.'))))
            return ValorJson(s);
        return ValorJson(numeroInicial(s));
    }

    // El número válido más largo al principio del texto (0 si no hay ninguno).
    static double numeroInicial(const QString &s)
    {
        // Drops characters from the end until the rest converts: 1.2.3 fails, then 1.2. fails if
        // the conversion rejects it, and 1.2 is accepted at the latest. The caller passes at most
        // 16 characters, so the retries are few.
        for (qsizetype n = s.size(); n > 0; --n) {
            bool ok = false;
            const double d = QStringView(s).left(n).toDouble(&ok);
            if (ok)
                return d;
        }
        return 0;
    }

    QString m_t;
    qsizetype m_i = 0;
};

} // namespace

ValorJson LeerJson(const QString &texto)
{
    QString limpio = texto;
    // This also removes raw line breaks and tabs inside strings; the escaped ones survive, being
    // ordinary characters at this point. The fragment in an error message comes from this cleaned
    // text.
    limpio.remove(QLatin1Char('\r'));
    limpio.remove(QLatin1Char('\n'));
    limpio.remove(QLatin1Char('\t'));
    return Lector(std::move(limpio)).raiz();
}

// ---------------------------------------------------------------- escritor

namespace
{

// Texto que se escribe sin comillas: de 16 a 100 cifras, puntos o "E".
bool esNumeroLargo(const QString &s)
{
    // The lower limit matches the reader, which keeps a run of 16 digits as Texto; written without
    // quotes, it goes out as the number it came in as.
    if (s.size() < 16 || s.size() > 100)
        return false;
    for (const QChar c : s)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('E') && c != QLatin1Char('e'))
            return false;
    return true;
}

QString cadenaEscrita(const QString &s)
{
    QString r;
    r.reserve(s.size() + 2);
    r += QLatin1Char('"');
    for (const QChar c : s) {
        switch (c.unicode()) {
        case 8:
            r += QStringLiteral("\\b");
            break;
        case 9:
            r += QStringLiteral("\\t");
            break;
        case 10:
            r += QStringLiteral("\\n");
            break;
        case 12:
            r += QStringLiteral("\\f");
            break;
        case 13:
            r += QStringLiteral("\\r");
            break;
        case '"':
            r += QStringLiteral("\\\"");
            break;
        case '\\':
            r += QStringLiteral("\\\\");
            break;
        default:
            if (c.unicode() < 32 || c.unicode() > 126)
                r += QStringLiteral("\\u") +
                     QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
            else
                r += c;
        }
    }
    r += QLatin1Char('"');
    return r;
}

// Appends to r, and appends nothing only for Indefinido; even an empty text adds its two quotes.
// The opening bracket is not indented, since the caller has already placed it on its line, and
// nivel sets the indent of the closing one.
void escribir(const ValorJson &v, const QString &sangria, int nivel, QString &r)
{
    const bool bonito = !sangria.isEmpty();
    const QString salto = bonito ? QStringLiteral("\r\n") : QString();
    const auto sangrar = [&](int n) { return bonito ? sangria.repeated(n) : QString(); };
    switch (v.tipo()) {
    case ValorJson::Tipo::Indefinido:
        return;
    case ValorJson::Tipo::Nulo:
        r += QStringLiteral("null");
        return;
    case ValorJson::Tipo::Logico:
    case ValorJson::Tipo::Numero:
        r += v.texto();
        return;
    case ValorJson::Tipo::Texto:
        r += esNumeroLargo(v.texto()) ? v.texto() : cadenaEscrita(v.texto());
        return;
    case ValorJson::Tipo::Diccionario: {
        r += QLatin1Char('{');
        bool primero = true;
        for (const auto &[clave, valor] : v.diccionario()->miembros()) {
            // Written apart first, because the comma and the key may be added only once it is
            // known that the member has a value.
            QString escrito;
            escribir(valor, sangria, nivel + 1, escrito);
            if (escrito.isEmpty())
                continue; // miembro sin valor
            if (!primero)
                r += QLatin1Char(',');
            primero = false;
            r += salto + sangrar(nivel + 1) + cadenaEscrita(clave) + QLatin1Char(':') +
                 (bonito ? QStringLiteral(" ") : QString()) + escrito;
        }
        r += salto + sangrar(nivel) + QLatin1Char('}');
        return;
    }
    case ValorJson::Tipo::Lista: {
        r += QLatin1Char('[');
        bool primero = true;
        for (const ValorJson &e : v.lista()->elementos()) {
            QString escrito;
            escribir(e, sangria, nivel + 1, escrito);
            if (!primero)
                r += QLatin1Char(',');
            primero = false;
            // An element without a value becomes null, not a gap, so those after it keep their
            // number.
            r += salto + sangrar(nivel + 1) + (escrito.isEmpty() ? QStringLiteral("null") : escrito);
        }
        r += salto + sangrar(nivel) + QLatin1Char(']');
        return;
    }
    }
}

} // namespace

QString EscribirJson(const ValorJson &valor, const QString &sangria, int nivel)
{
    QString r;
    escribir(valor, sangria, nivel, r);
    return r;
}

QString EscribirJson(const ValorJson &valor, int blancos, int nivel)
{
    // Zero or a negative count gives an empty indent, and with it compact output on one line.
    return EscribirJson(valor, QString(std::max(0, blancos), QLatin1Char(' ')), nivel);
}
