/*
 * Looks up and builds the in-memory definitions of tables, and names field types in Jet SQL.
 * Searches ignore case and return the first match, and nothing here touches a database file.
 */
#include "core/storage/Definitions.h"

int TableDef::fieldIndex(const QString &n) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TableDef::indexIndex(const QString &n) const
{
    for (int i = 0; i < indexes.size(); ++i)
        if (indexes[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer leads into the table's own list, so it stops being valid when fields are added or
// removed. A missing name gives null.
const FieldDef *TableDef::field(const QString &n) const
{
    const int i = fieldIndex(n);
    return i < 0 ? nullptr : &fields[i];
}

const IndexDef *TableDef::index(const QString &n) const
{
    const int i = indexIndex(n);
    return i < 0 ? nullptr : &indexes[i];
}

FieldDef &TableDef::appendField(const QString &n, int type, int size)
{
    FieldDef f(n, type, size);
    f.ordinalPosition = static_cast<int>(fields.size());
    f.attributes = (type == JetType::Text || type == JetType::Memo || type == JetType::Binary ||
                    type == JetType::LongBinary)
                       ? JetAttr::VariableField
                       : JetAttr::FixedField;
    // A text field with no size given gets 50; other types keep the size received.
    if (type == JetType::Text && size == 0)
        f.size = 50;
    fields << f;
    // The reference lets the caller finish filling in the field, but must not be kept past the
    // next append, which may move the list.
    return fields.last();
}

IndexDef &TableDef::appendIndex(const QString &n)
{
    IndexDef i;
    i.name = n;
    indexes << i;
    return indexes.last();
}

QString jetSqlTypeName(const FieldDef &f)
{
    switch (f.type) {
    case JetType::Boolean: return QStringLiteral("YESNO");
    case JetType::Byte: return QStringLiteral("BYTE");
    case JetType::Integer: return QStringLiteral("SHORT");
    // A counter is a Long distinguished by isCounter, not a type of its own.
    case JetType::Long: return f.isCounter() ? QStringLiteral("COUNTER") : QStringLiteral("LONG");
    case JetType::Currency: return QStringLiteral("CURRENCY");
    case JetType::Single: return QStringLiteral("SINGLE");
    case JetType::Double: return QStringLiteral("DOUBLE");
    case JetType::Date: return QStringLiteral("DATETIME");
    case JetType::Binary: return QStringLiteral("BINARY");
    case JetType::Text: return QStringLiteral("TEXT");
    case JetType::LongBinary: return QStringLiteral("LONGBINARY");
    case JetType::Memo: return QStringLiteral("MEMO");
    // An unlisted type gives an empty string, which the caller has to check for.
    default: return QString();
    }
}
