/*
 * Reads Jet definition statements and turns them into table, field and index definitions for the
 * storage layer. executeDdl tries five patterns in a fixed order; the first that matches acts and
 * returns true, and a statement that matches none returns false without touching the database. The
 * body of a CREATE TABLE is cut at its outer commas, and each piece becomes either a field or an
 * index. Dropping an index is the one case that runs its own SQL, since it also has to remove the
 * triggers and the catalogue row that go with the index.
 */
#include "core/storage/JetDdl.h"

#include <QRegularExpression>

#include "core/storage/Connection.h"
#include "core/storage/Database.h"
#include "core/storage/StorageError.h"

namespace storage_detail {

// Removes one enclosing pair, so "[Mi campo]" gives Mi campo. The length test keeps a lone quote
// from counting as both the opening and the closing one.
QString bareName(QString n)
{
    n = n.trimmed();
    if (n.size() >= 2 && ((n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) ||
                          (n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"')))))
        n = n.mid(1, n.size() - 2);
    return n;
}

FieldDef parseJetColumn(const QString &text)
{
    // Four groups: name, type, size and the rest. "Nombre TEXT(9) NOT NULL" gives Nombre, TEXT, 9
    // and a tail with NOT NULL. The dot matches line breaks, so a tail written over several lines
    // still fits.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\[[^\\]]+\\]|\"[^\"]+\"|\\S+)\\s+(\\w+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(text);
    if (!m.hasMatch())
        throwJetError(JetError::Syntax, text);
    const QString t = m.captured(2).toUpper();
    // A missing size reads as 0, which TEXT and BINARY below turn into 255; the other types ignore
    // it.
    const int size = m.captured(3).toInt();
    // Starts as text of size 0 and the branches adjust it. COUNTER, for instance, becomes a Long
    // with attributes 1 | 16 = 17, and isCounter() needs both that type and the 16 bit.
    FieldDef f(bareName(m.captured(1)), JetType::Text, 0);
    if (t == QLatin1String("TEXT") || t == QLatin1String("CHAR") || t == QLatin1String("VARCHAR"))
        f.type = JetType::Text, f.size = size ? size : 255;
    else if (t == QLatin1String("MEMO") || t == QLatin1String("LONGTEXT"))
        f.type = JetType::Memo;
    else if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        f.type = JetType::Currency;
    else if (t == QLatin1String("YESNO") || t == QLatin1String("BIT") || t == QLatin1String("LOGICAL"))
        f.type = JetType::Boolean;
    else if (t == QLatin1String("BYTE"))
        f.type = JetType::Byte;
    else if (t == QLatin1String("SHORT") || t == QLatin1String("SMALLINT"))
        f.type = JetType::Integer;
    else if (t == QLatin1String("LONG") || t == QLatin1String("INTEGER") || t == QLatin1String("INT"))
        f.type = JetType::Long;
    else if (t == QLatin1String("COUNTER") || t == QLatin1String("AUTOINCREMENT"))
        f.type = JetType::Long, f.attributes = JetAttr::FixedField | JetAttr::AutoIncrField;
    else if (t == QLatin1String("SINGLE") || t == QLatin1String("REAL"))
        f.type = JetType::Single;
    else if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT"))
        f.type = JetType::Double;
    else if (t == QLatin1String("DATETIME") || t == QLatin1String("DATE"))
        f.type = JetType::Date;
    else if (t == QLatin1String("LONGBINARY") || t == QLatin1String("OLEOBJECT"))
        f.type = JetType::LongBinary;
    else if (t == QLatin1String("BINARY"))
        f.type = JetType::Binary, f.size = size ? size : 255;
    else
        throwJetError(JetError::Syntax, text);
    f.required = m.captured(4).contains(QStringLiteral("NOT NULL"), Qt::CaseInsensitive);
    return f;
}

QStringList splitTopLevel(const QString &s)
{
    // Counts parentheses so that "A LONG, CONSTRAINT k UNIQUE (A, B)" gives two pieces, not three.
    // Text without commas comes back as one piece, and so does an empty text.
    QStringList out;
    int depth = 0, start = 0;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('(')) ++depth;
        else if (s[i] == QLatin1Char(')')) --depth;
        else if (s[i] == QLatin1Char(',') && depth == 0) {
            out << s.mid(start, i - start);
            start = i + 1;
        }
    }
    out << s.mid(start);
    return out;
}

IndexDef parseIndexFields(const QString &list)
{
    IndexDef ix;
    for (const QString &part : splitTopLevel(list)) {
        QString p = part.trimmed();
        bool desc = false;
        // The space is part of the suffix, so a field called CODESC is not cut. The suffix goes
        // before bareName runs, because in "[Cuenta] DESC" the closing bracket is not at the end.
        if (p.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive))
            desc = true, p.chop(5);
        else if (p.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive))
            p.chop(4);
        ix.appendField(bareName(p), desc);
    }
    return ix;
}

} // namespace storage_detail

using namespace storage_detail;

bool Database::executeDdl(const QString &sql)
{
    // The name is matched lazily and the body greedily up to the last parenthesis: "CREATE TABLE
    // T(A TEXT(9))" gives T and A TEXT(9).
    static const QRegularExpression re_createTable(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|\\S+?)\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression re_createIndex(
        QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|\\S+)\\s+ON\\s+"
                       "(\\[[^\\]]+\\]|\"[^\"]+\"|\\S+?)\\s*\\(([^)]*)\\)\\s*(?:WITH\\s+(.*?))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression re_alterAdd(
        QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|\\S+)\\s+ADD\\s+(?:COLUMN\\s+)?(.*?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression re_dropTable(
        QStringLiteral("^\\s*DROP\\s+TABLE\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|\\S+?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression re_dropIndex(
        QStringLiteral("^\\s*DROP\\s+INDEX\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|\\S+)\\s+ON\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|\\S+?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);

    if (auto m = re_createTable.match(sql); m.hasMatch()) {
        TableDef t(bareName(m.captured(1)));
        static const QRegularExpression constraint(
            QStringLiteral("^\\s*CONSTRAINT\\s+(\\[[^\\]]+\\]|\\S+)\\s+(PRIMARY\\s+KEY|UNIQUE)\\s*\\((.*)\\)\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        for (const QString &col : splitTopLevel(m.captured(2))) {
            // Tested before the column, which would otherwise take CONSTRAINT as a field name and
            // the next word as its type.
            if (auto k = constraint.match(col); k.hasMatch()) {
                IndexDef ix = parseIndexFields(k.captured(3));
                ix.name = bareName(k.captured(1));
                ix.primary = k.captured(2).startsWith(QLatin1Char('P'), Qt::CaseInsensitive);
                ix.unique = true;
                t.indexes << ix;
                continue;
            }
            FieldDef f = parseJetColumn(col);
            // Counts the fields already added, from 0, so constraints in between leave no gaps.
            f.ordinalPosition = static_cast<int>(t.fields.size());
            t.fields << f;
        }
        createTable(t);
        return true;
    }
    if (auto m = re_createIndex.match(sql); m.hasMatch()) {
        IndexDef ix = parseIndexFields(m.captured(4));
        ix.name = bareName(m.captured(2));
        ix.unique = !m.captured(1).isEmpty();
        // Upper case lets the three searches below ignore case, and the options may come in any
        // order.
        const QString with = m.captured(5).toUpper();
        ix.primary = with.contains(QLatin1String("PRIMARY"));
        ix.required = with.contains(QLatin1String("DISALLOW NULL"));
        ix.ignoreNulls = with.contains(QLatin1String("IGNORE NULL"));
        appendIndex(bareName(m.captured(3)), ix);
        return true;
    }
    if (auto m = re_alterAdd.match(sql); m.hasMatch()) {
        appendField(bareName(m.captured(1)), parseJetColumn(m.captured(2)));
        return true;
    }
    if (auto m = re_dropTable.match(sql); m.hasMatch()) {
        deleteTableDef(bareName(m.captured(1)));
        return true;
    }
    if (auto m = re_dropIndex.match(sql); m.hasMatch()) {
        Connection &c = conn();
        const QString table = bareName(m.captured(2)), index = bareName(m.captured(1));
        const TableDef t = tableDef(table);
        const IndexDef *ix = t.index(index);
        if (!ix)
            throwJetError(JetError::ItemNotFound, index);
        // The file knows the index by sqlName, not by its Jet name, and the trigger names are
        // built from sqlName too.
        const QString name = ix->sqlName;
        // The index, its two triggers and its catalogue row go together: a row left behind would
        // describe an index that no longer exists.
        atomically(c, [&] {
            c.exec(QStringLiteral("DROP INDEX IF EXISTS ") + quoteIdentifier(name));
            c.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + quoteIdentifier(name + QStringLiteral(".INSERT")));
            c.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + quoteIdentifier(name + QStringLiteral(".UPDATE")));
            Query q(c, QStringLiteral("DELETE FROM MSysVelmoraIndices WHERE Tabla = ? AND Indice = ?"));
            q.bindAll({t.name, index});
            q.run();
        });
        return true;
    }
    return false;
}
