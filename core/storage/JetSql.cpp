/*
 * Translates Jet SQL into the SQL that SQLite runs. The text is cut into tokens, Translator::seq
 * turns a range of tokens into items, calling itself for parentheses and arguments, and the item
 * texts are then joined again. Money columns are stored as whole ten-thousandths: they are divided
 * by 10000 where an expression reads them and multiplied back where a value is stored. A
 * Translator keeps state from one part of the statement to the next, such as the column list of an
 * INSERT, so each one serves for a single statement.
 */
#include "core/storage/JetSql.h"

#include <QRegularExpression>
#include <QSet>
#include <vector>

#include "core/storage/StorageError.h"

namespace {

enum class Tok { Space, Word, Bracket, String, Number, Date, Punct };

struct Token {
    Tok kind;
    QString text;
};

// Puts each character in exactly one token, spaces included, so the joined texts give back the
// input. A string, bracket or date left open runs to the end of the text.
std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = static_cast<int>(s.size());
    while (i < n) {
        const QChar c = s[i];
        int j = i + 1;
        Tok k;
        if (c.isSpace()) {
            while (j < n && s[j].isSpace()) ++j;
            k = Tok::Space;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_'))) ++j;
            k = Tok::Word;
        } else if (c.isDigit()) {
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.'))) ++j;
            k = Tok::Number;
        } else if (c == QLatin1Char('[')) {
            while (j < n && s[j] != QLatin1Char(']')) ++j;
            j = qMin(j + 1, n);
            k = Tok::Bracket;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote is part of the text: 'D''Or' is one token.
            for (; j < n; ++j) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) { ++j; continue; }
                    break;
                }
            }
            j = qMin(j + 1, n);
            k = Tok::String;
        } else if (c == QLatin1Char('#')) {
            while (j < n && s[j] != QLatin1Char('#')) ++j;
            j = qMin(j + 1, n);
            k = Tok::Date;
        } else {
            if ((c == QLatin1Char('<') || c == QLatin1Char('>')) && j < n &&
                (s[j] == QLatin1Char('=') || s[j] == QLatin1Char('>')))
                ++j;
            k = Tok::Punct;
        }
        out.push_back({k, s.mid(i, j - i)});
        i = j;
    }
    return out;
}

// Texto de una cadena de Jet con comillas simples.
QString stringLiteral(const QString &tok)
{
    // Jet accepts either quote, while SQLite takes double quotes as an identifier. "L'Hort" loses
    // its outer quotes and comes out as 'L''Hort'; a delimiter doubled inside is reduced to one
    // first.
    const QChar q = tok[0];
    QString body = tok.mid(1, tok.size() - 2);
    body.replace(QString(2, q), QString(q));
    return quoteLiteral(body);
}

QString dateLiteral(const QString &tok)
{
    // The month comes first: #3/5/24 14:30# becomes '2024-03-05 14:30:00'. Missing time groups
    // read as 0, and a literal that does not fit returns unchanged.
    static const QRegularExpression re(
        QStringLiteral("^#\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*#$"));
    const auto m = re.match(tok);
    if (!m.hasMatch())
        return tok;
    int ano = m.captured(3).toInt();
    // Two digits up to 29 fall in the 2000s and the rest in the 1900s: 29 gives 2029 and 30 gives
    // 1930.
    if (m.captured(3).size() == 2)
        ano += ano < 30 ? 2000 : 1900;
    // Zero padding to a fixed width makes text order equal to date order.
    return QStringLiteral("'%1-%2-%3 %4:%5:%6'")
        .arg(ano, 4, 10, QLatin1Char('0'))
        .arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0'))
        .arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0'))
        .arg(m.captured(4).toInt(), 2, 10, QLatin1Char('0'))
        .arg(m.captured(5).toInt(), 2, 10, QLatin1Char('0'))
        .arg(m.captured(6).toInt(), 2, 10, QLatin1Char('0'));
}

QString likePattern(const QString &lit)
{
    // lit ya va entre comillas simples.
    QString b = lit.mid(1, lit.size() - 2);
    // 'Mar*' becomes 'Mar%' and 'A?' becomes 'A_'; doubled quotes inside stay doubled.
    b.replace(QLatin1Char('*'), QLatin1Char('%')).replace(QLatin1Char('?'), QLatin1Char('_'));
    return QLatin1Char('\'') + b + QLatin1Char('\'');
}

// An operand, an operator or a gap in a range of tokens. The word stays empty for bracketed names,
// literals, parameters and whole parentheses, so the keyword searches cannot mistake a column
// called [From] for FROM.
struct Item {
    enum Kind { Primary, Op, Space } kind;
    QString text;
    QString word;       // palabra en mayúsculas si el primario es una palabra suelta
    bool isString = false;
    bool currency = false; // columna de moneda en diezmilésimas: se lee en euros
    Item(Kind k, QString t, QString w = {}, bool s = false)
        : kind(k), text(std::move(t)), word(std::move(w)), isString(s) {}
};

class Translator {
public:
    Translator(std::vector<Token> t, QStringList params, QStringList columns = {})
        : m_t(std::move(t)), m_params(std::move(params)), m_columns(std::move(columns)) {}
    QString run(const CurrencyLookup &lookup = {})
    {
        // The money columns must be known before seq runs. Without a lookup the set stays empty
        // and no amounts are converted.
        if (lookup)
            for (const QString &c : lookup(tablesNamed()))
                m_currency.insert(c.toLower());
        return seq(0, static_cast<int>(m_t.size()));
    }

private:
    static QString bareOf(const Token &t)
    {
        return t.kind == Tok::Bracket ? t.text.mid(1, t.text.size() - 2) : t.text;
    }

    static bool isTableKeyword(const QString &up)
    {
        return up == QLatin1String("FROM") || up == QLatin1String("JOIN") || up == QLatin1String("INTO") ||
               up == QLatin1String("UPDATE") || up == QLatin1String("TABLE");
    }

    // Tablas que nombra la instrucción (tras FROM, JOIN, INTO, UPDATE y las listas de FROM).
    QStringList tablesNamed() const
    {
        QStringList out;
        const int n = static_cast<int>(m_t.size());
        for (int i = 0; i < n; ++i) {
            if (m_t[i].kind != Tok::Word || !isTableKeyword(m_t[i].text.toUpper()))
                continue;
            int j = nextNonSpace(i + 1, n);
            // Follows a comma list: "FROM A, x.B" gives A and x.B. Another token after the name
            // ends it.
            while (j < n && (m_t[j].kind == Tok::Word || m_t[j].kind == Tok::Bracket)) {
                QString name = bareOf(m_t[j]);
                // fichero adjunto: "alias.Tabla"
                while (j + 2 < n && m_t[j + 1].text == QLatin1String(".") &&
                       (m_t[j + 2].kind == Tok::Word || m_t[j + 2].kind == Tok::Bracket)) {
                    name += QLatin1Char('.') + bareOf(m_t[j + 2]);
                    j += 2;
                }
                out << name;
                const int k = nextNonSpace(j + 1, n);
                if (k >= n || m_t[k].text != QLatin1String(","))
                    break;
                j = nextNonSpace(k + 1, n);
            }
        }
        return out;
    }

    // Compares the column name alone, in lower case; the table it belongs to plays no part.
    bool isCurrency(const QString &name) const { return m_currency.contains(name.toLower()); }

    // Skips gaps: with back at 0 it gives the last item, with 1 the one before, and null if there
    // are not enough. The pointer is good until the next item is added to the vector.
    static const Item *lastSignificant(const std::vector<Item> &items, int back = 0)
    {
        for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
            if (items[i].kind != Item::Space && back-- == 0)
                return &items[i];
        return nullptr;
    }

    static QString toTenThousandths(const QString &expr)
    {
        // 12.34 is stored as 123400. CAST drops decimals, so round comes first to keep a product a
        // hair below the whole number from losing a unit.
        return QStringLiteral("CAST(round((%1)*10000) AS INTEGER)").arg(expr);
    }

    int matching(int open, int end) const
    {
        // Parentheses inside strings or brackets belong to other tokens and do not count. Without
        // a closing one it returns the end of the range, and the caller takes everything up to
        // there.
        int depth = 0;
        for (int i = open; i < end; ++i) {
            if (m_t[i].kind != Tok::Punct) continue;
            if (m_t[i].text == QLatin1String("(")) ++depth;
            else if (m_t[i].text == QLatin1String(")") && --depth == 0) return i;
        }
        return end;
    }

    int nextNonSpace(int i, int end) const
    {
        while (i < end && m_t[i].kind == Tok::Space) ++i;
        return i;
    }

    QStringList args(int open, int close)
    {
        // Each argument passes through seq, so nested calls arrive translated. IIF(a, MID(b,1,2),
        // c) has three arguments, because the commas of MID are at depth 1. An empty pair gives an
        // empty list.
        QStringList a;
        int depth = 0, start = open + 1;
        for (int i = open + 1; i < close; ++i) {
            if (m_t[i].kind != Tok::Punct) continue;
            if (m_t[i].text == QLatin1String("(")) ++depth;
            else if (m_t[i].text == QLatin1String(")")) --depth;
            else if (m_t[i].text == QLatin1String(",") && depth == 0) {
                a << seq(start, i).trimmed();
                start = i + 1;
            }
        }
        if (close > open + 1)
            a << seq(start, close).trimmed();
        return a;
    }

    QString call(const QString &name, const QStringList &a)
    {
        // The arguments are already SQL here: LEFT(x,3) becomes substr(x,1,3). IIF, LEFT or NZ
        // with another number of arguments, and functions not listed, keep their name. Keywords
        // before a parenthesis also come this way: IN (1,2) leaves as IN(1,2).
        const QString u = name.toUpper();
        if (u == QLatin1String("IIF") && a.size() == 3)
            return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)").arg(a[0], a[1], a[2]);
        if (u == QLatin1String("MID"))
            return QStringLiteral("substr(") + a.join(QLatin1Char(',')) + QLatin1Char(')');
        if (u == QLatin1String("LEFT") && a.size() == 2)
            return QStringLiteral("substr(%1,1,%2)").arg(a[0], a[1]);
        if (u == QLatin1String("LEN"))
            return QStringLiteral("length(") + a.join(QLatin1Char(',')) + QLatin1Char(')');
        if (u == QLatin1String("UCASE"))
            return QStringLiteral("upper(") + a.join(QLatin1Char(',')) + QLatin1Char(')');
        if (u == QLatin1String("LCASE"))
            return QStringLiteral("lower(") + a.join(QLatin1Char(',')) + QLatin1Char(')');
        if (u == QLatin1String("NZ") && a.size() == 2)
            return QStringLiteral("ifnull(%1,%2)").arg(a[0], a[1]);
        return name + QLatin1Char('(') + a.join(QLatin1Char(',')) + QLatin1Char(')');
    }

    QString seq(int begin, int end)
    {
        // Its destructor lowers the depth on each way out, exceptions included.
        struct Depth {
            int &d;
            explicit Depth(int &x) : d(x) {}
            ~Depth() { --d; }
        };
        // Read before the increment: it is true for the whole statement and false inside
        // parentheses and arguments.
        const bool top = m_depth == 0;
        ++m_depth;
        Depth guard(m_depth);
        // Cada paréntesis o llamada es un nivel de recursión: sin límite, una
        // instrucción con miles de "(" agotaría la pila.
        if (m_depth > kMaxDepth)
            throwJetError(JetError::Syntax, QStringLiteral("la expresión anida más de %1 paréntesis").arg(kMaxDepth));
        std::vector<Item> items;
        for (int i = begin; i < end; ++i) {
            const Token &t = m_t[i];
            switch (t.kind) {
            case Tok::Space: items.emplace_back(Item::Space, t.text); break;
            case Tok::String: items.emplace_back(Item::Primary, stringLiteral(t.text), QString(), true); break;
            case Tok::Date: items.emplace_back(Item::Primary, dateLiteral(t.text)); break;
            case Tok::Number: items.emplace_back(Item::Primary, t.text); break;
            case Tok::Bracket:
            case Tok::Word: {
                const int nx = nextNonSpace(i + 1, end);
                const Item *prev = lastSignificant(items);
                // Copied, because adding to items can move them and leave prev dangling, and the
                // word is still needed after that.
                const QString prevWord = prev ? prev->word : QString();
                if (t.kind == Tok::Word && t.text.toUpper() == QLatin1String("VALUES") && nx < end &&
                    m_t[nx].text == QLatin1String("(") && !m_insertCols.isEmpty()) {
                    const int close = matching(nx, end);
                    QStringList a = args(nx, close);
                    // Values pair with the column list by position. In "(Id, Importe) VALUES (1,
                    // 2.5)", with Importe as money, 2.5 becomes an expression that stores 25000.
                    for (int k = 0; k < a.size() && k < m_insertCols.size(); ++k)
                        if (isCurrency(m_insertCols[k]))
                            a[k] = toTenThousandths(a[k]);
                    items.emplace_back(Item::Primary, QStringLiteral("VALUES (") + a.join(QLatin1Char(',')) + QLatin1Char(')'));
                    i = close;
                    break;
                }
                // After INTO the name is a table and the parenthesis its column list, not a call.
                if (t.kind == Tok::Word && nx < end && m_t[nx].text == QLatin1String("(") &&
                    prevWord != QLatin1String("INTO")) {
                    const int close = matching(nx, end);
                    items.emplace_back(Item::Primary, call(t.text, args(nx, close)));
                    i = close;
                    break;
                }
                QString text = t.text;
                const QString bare = t.kind == Tok::Bracket ? t.text.mid(1, t.text.size() - 2) : t.text;
                const QString up = bare.toUpper();
                bool param = false;
                for (const QString &p : m_params)
                    if (p.compare(bare, Qt::CaseInsensitive) == 0) {
                        // Takes the declared spelling, whatever the case in the text, so the name
                        // matches the one in the parameter list.
                        text = QLatin1Char(':') + p;
                        param = true;
                    }
                for (int c = 0; !param && c < m_columns.size(); ++c)
                    if (m_columns[c].compare(bare, Qt::CaseInsensitive) == 0) {
                        // Columns become numbered parameters from 1: the third gives (?3 COLLATE
                        // NOCASE_ES), so that collation must be registered on the connection that
                        // runs the text.
                        text = QStringLiteral("(?%1 COLLATE NOCASE_ES)").arg(c + 1);
                        param = true;
                    }
                // True is -1 in Jet, not 1. [True] in brackets is still a name.
                if (!param && t.kind == Tok::Word && up == QLatin1String("TRUE")) text = QStringLiteral("-1");
                if (!param && t.kind == Tok::Word && up == QLatin1String("FALSE")) text = QStringLiteral("0");
                // nombre.campo
                while (!param && i + 2 < end && m_t[i + 1].text == QLatin1String(".") &&
                       (m_t[i + 2].kind == Tok::Word || m_t[i + 2].kind == Tok::Bracket ||
                        m_t[i + 2].text == QLatin1String("*"))) {
                    // Joined into one item so that later steps see T.Campo, or T.*, as a single
                    // operand.
                    text += QLatin1Char('.') + m_t[i + 2].text;
                    i += 2;
                }
                items.emplace_back(Item::Primary, text, t.kind == Tok::Word && !param ? up : QString());
                {
                    QString last = text.section(QLatin1Char('.'), -1);
                    if (last.startsWith(QLatin1Char('[')))
                        last = last.mid(1, last.size() - 2);
                    // The name after AS is an alias, and the one after FROM, JOIN, INTO, UPDATE or
                    // TABLE is a table; neither holds an amount to divide, even if it is spelled
                    // like a money column.
                    items.back().currency = !param && !m_noCurrency && isCurrency(last) &&
                                            !isTableKeyword(prevWord) && prevWord != QLatin1String("AS");
                }
                break;
            }
            case Tok::Punct:
                if (t.text == QLatin1String("(")) {
                    const int close = matching(i, end);
                    const Item *p1 = lastSignificant(items, 1);
                    // Looks two items back because the table name stands between INTO and the
                    // parenthesis.
                    if (top && p1 && p1->word == QLatin1String("INTO")) {
                        // Lista de columnas de un INSERT: nombres, no valores.
                        for (int k = i + 1; k < close; ++k)
                            if (m_t[k].kind == Tok::Word || m_t[k].kind == Tok::Bracket)
                                m_insertCols << bareOf(m_t[k]);
                        // A column list needs plain names; (Importe/10000.0) there would not be
                        // valid SQL.
                        m_noCurrency = true;
                        items.emplace_back(Item::Primary, QLatin1Char('(') + seq(i + 1, close) + QLatin1Char(')'));
                        m_noCurrency = false;
                    } else {
                        items.emplace_back(Item::Primary, QLatin1Char('(') + seq(i + 1, close) + QLatin1Char(')'));
                    }
                    i = close;
                } else {
                    items.emplace_back(Item::Op, t.text);
                }
                break;
            }
        }
        std::vector<std::pair<int, int>> toStore;
        // Runs before the division because it clears the mark of columns that must stay raw. Inner
        // levels skip it: a subquery reads its amounts in euros.
        if (top)
            toStore = currencyTargets(items);
        for (Item &it : items)
            if (it.currency)
                it.text = QStringLiteral("(%1/10000.0)").arg(it.text);
        rewrite(items);
        // Wraps after rewrite so that the conversion encloses the final text. The positions still
        // hold, since no step in between adds or removes items.
        for (auto [a, b] : toStore) {
            items[a].text.prepend(QStringLiteral("CAST(round(("));
            items[b].text.append(QStringLiteral(")*10000) AS INTEGER)"));
        }
        QString out;
        for (const Item &it : items) out += it.text;
        return out;
    }

    // Segmentos [desde, hasta] separados por comas entre dos posiciones.
    static std::vector<std::pair<int, int>> segments(const std::vector<Item> &v, int from, int to)
    {
        std::vector<std::pair<int, int>> out;
        // First and last item of the current segment that are not gaps; -1 means it is still
        // empty, and empty segments are dropped.
        int a = -1, b = -1;
        for (int i = from; i < to; ++i) {
            if (v[i].kind == Item::Op && v[i].text == QLatin1String(",")) {
                if (a >= 0) out.emplace_back(a, b);
                a = b = -1;
            } else if (v[i].kind != Item::Space) {
                if (a < 0) a = i;
                b = i;
            }
        }
        if (a >= 0) out.emplace_back(a, b);
        return out;
    }

    static int findWord(const std::vector<Item> &v, const char *w, int from = 0)
    {
        // Sees this level alone: a parenthesis is a single item without a word, so a FROM in a
        // subquery is not found.
        for (int i = from; i < static_cast<int>(v.size()); ++i)
            if (v[i].word == QLatin1String(w)) return i;
        return -1;
    }

    // Reglas de la lista del SELECT y de las asignaciones (nivel superior):
    // devuelve los segmentos cuyo valor se guarda en diezmilésimas.
    std::vector<std::pair<int, int>> currencyTargets(std::vector<Item> &v)
    {
        std::vector<std::pair<int, int>> store;
        const int n = static_cast<int>(v.size());
        const int sel = findWord(v, "SELECT");
        if (sel >= 0) {
            const int from = findWord(v, "FROM", sel);
            const auto segs = segments(v, sel + 1, from < 0 ? n : from);
            for (size_t k = 0; k < segs.size(); ++k) {
                auto [a, b] = segs[k];
                const int second = nextIdx(v, a);
                // Bare means a column alone or "x AS y". In "SELECT Importe, Importe*2" the first
                // stays as stored and the second becomes (Importe/10000.0)*2. In an INSERT a bare
                // money column stays raw if its destination is money too; other values sent to a
                // money column are converted, leaving the alias of a bare one outside the
                // conversion.
                const bool bare = a == b || (second <= b && v[second].word == QLatin1String("AS") && nextIdx(v, second) == b);
                const bool target = !m_insertCols.isEmpty();
                const bool targetCurrency = target && static_cast<int>(k) < m_insertCols.size() && isCurrency(m_insertCols[k]);
                if (bare && v[a].currency && (!target || targetCurrency))
                    v[a].currency = false; // diezmilésimas tal cual
                else if (targetCurrency)
                    store.emplace_back(a, bare ? a : b);
            }
        }
        const int set = findWord(v, "SET");
        if (set >= 0 && findWord(v, "UPDATE") >= 0) {
            const int where = findWord(v, "WHERE", set);
            for (auto [a, b] : segments(v, set + 1, where < 0 ? n : where)) {
                const int eq = nextIdx(v, a);
                const int rhs = nextIdx(v, eq);
                if (v[a].currency && eq <= b && v[eq].text == QLatin1String("=") && rhs <= b) {
                    // "SET Importe = Importe * 2" gives Importe = CAST(round(((Importe/10000.0) *
                    // 2)*10000) AS INTEGER): the left side is a destination and loses its mark,
                    // while the right side is read in euros and converted back.
                    v[a].currency = false;
                    store.emplace_back(rhs, b);
                }
            }
        }
        return store;
    }

    static int nextIdx(const std::vector<Item> &v, int i)
    {
        ++i;
        while (i < static_cast<int>(v.size()) && v[i].kind == Item::Space) ++i;
        return i;
    }

    void rewrite(std::vector<Item> &v)
    {
        const int n = static_cast<int>(v.size());
        // DELETE * FROM
        for (int i = 0; i < n; ++i) {
            if (v[i].word != QLatin1String("DELETE")) continue;
            const int j = nextIdx(v, i);
            if (j < n && (v[j].text == QLatin1String("*") || v[j].text.endsWith(QLatin1String(".*")))) {
                // Becomes a gap instead of being erased, which keeps the positions in the vector
                // valid.
                v[j].text.clear();
                v[j].kind = Item::Space;
            }
        }
        // Like 'patrón'
        for (int i = 0; i < n; ++i) {
            // Wildcards change just in a literal right after LIKE; a pattern that comes in a
            // parameter passes as it is.
            if (v[i].word != QLatin1String("LIKE")) continue;
            const int j = nextIdx(v, i);
            if (j < n && v[j].isString) v[j].text = likePattern(v[j].text);
        }
        // Between a And b
        for (int i = 0; i < n; ++i) {
            if (v[i].word != QLatin1String("BETWEEN")) continue;
            // Positions grow from one call to the next, so testing b against n covers a and y as
            // well.
            const int a = nextIdx(v, i), y = nextIdx(v, a), b = nextIdx(v, y);
            if (b < n && v[a].kind == Item::Primary && v[y].word == QLatin1String("AND") &&
                v[b].kind == Item::Primary) {
                // Jet accepts the limits in either order, while SQLite finds nothing in BETWEEN 10
                // AND 1; min and max turn it into 1 and 10. Both texts are copied first because
                // the upper limit still needs the lower one after it has been overwritten.
                const QString lo = v[a].text, hi = v[b].text;
                v[a].text = QStringLiteral("min(%1,%2)").arg(lo, hi);
                v[b].text = QStringLiteral("max(%1,%2)").arg(lo, hi);
                v[a].word.clear(); v[b].word.clear();
            }
        }
        concatenations(v);
    }

    // Cadenas p1 op p2 op ... con op "&" o "+"; se traducen a "||" cuando hay un
    // "&" o algún texto literal en la cadena.
    void concatenations(std::vector<Item> &v)
    {
        const int n = static_cast<int>(v.size());
        int i = 0;
        while (i < n) {
            if (v[i].kind != Item::Primary) { ++i; continue; }
            std::vector<int> prims{i}, ops;
            int k = i;
            for (;;) {
                const int o = nextIdx(v, k);
                if (o >= n || v[o].kind != Item::Op ||
                    (v[o].text != QLatin1String("&") && v[o].text != QLatin1String("+")))
                    break;
                const int p = nextIdx(v, o);
                if (p >= n || v[p].kind != Item::Primary) break;
                ops.push_back(o);
                prims.push_back(p);
                k = p;
            }
            // "Nombre & ' ' & Apellido" becomes ifnull(Nombre,'') || ' ' || ifnull(Apellido,''),
            // because || gives NULL if one side is NULL. "A + B" without a literal is still a sum.
            bool concat = false;
            for (int o : ops) concat = concat || v[o].text == QLatin1String("&");
            for (int p : prims) concat = concat || v[p].isString;
            if (concat && !ops.empty()) {
                for (int o : ops) v[o].text = QStringLiteral("||");
                for (int p : prims)
                    if (!v[p].isString) v[p].text = QStringLiteral("ifnull(%1,'')").arg(v[p].text);
            }
            i = k + 1;
        }
    }

    std::vector<Token> m_t;
    QStringList m_params;
    QStringList m_columns;
    QSet<QString> m_currency;
    // Filled by the column list of an INSERT and read by the VALUES or SELECT that follows; while
    // it is empty, no inserted value is converted.
    QStringList m_insertCols;
    bool m_noCurrency = false;
    static constexpr int kMaxDepth = 200;
    int m_depth = 0;
};

} // namespace

QString quoteIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString quoteLiteral(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

JetSqlTranslation translateJetCriterion(const QString &jet, const QStringList &columns)
{
    JetSqlTranslation r;
    Translator t(tokenize(jet), {}, columns);
    r.sql = t.run().trimmed();
    return r;
}

JetSqlTranslation translateJetSql(const QString &jet, const CurrencyLookup &currencyColumns)
{
    JetSqlTranslation r;
    QString body = jet;
    // "PARAMETERS pId Long, pNombre Text; SELECT ..." gives pId and pNombre in that order. The
    // types are dropped, and the clause is cut off because SQLite does not know it.
    static const QRegularExpression params(QStringLiteral("^\\s*parameters\\s+([^;]*);"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = params.match(body);
    if (m.hasMatch()) {
        for (const QString &decl : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QString name = decl.trimmed().section(QLatin1Char(' '), 0, 0);
            if (name.startsWith(QLatin1Char('['))) name = name.mid(1, name.size() - 2);
            r.parameters << name;
        }
        body = body.mid(m.capturedEnd());
    }
    Translator t(tokenize(body), r.parameters);
    r.sql = t.run(currencyColumns).trimmed();
    if (r.sql.endsWith(QLatin1Char(';')))
        r.sql.chop(1);
    return r;
}
