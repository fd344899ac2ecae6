/*
 * Turns Jet-style database work into SQLite calls over a Connection that copies of the same
 * Database share. Statements and queries are translated from Jet SQL, bound and stepped, while
 * table changes write both the SQLite schema and rows in the MSysVelmora tables, from which names,
 * types and order are described. Linked tables are temporary views over attached files, rebuilt as
 * a group whenever a link or its key changes. Transactions nest through a depth counter kept in
 * the Connection, and calls needing the connection throw once it is closed.
 */
#include "core/storage/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/storage/Collation.h"
#include "core/storage/Connection.h"
#include "core/storage/JetDdl.h"
#include "core/storage/RecordsetData.h"
#include "core/storage/StorageError.h"

using namespace storage_detail;

namespace {

// SQLite keeps index names in one namespace for the whole database, so the table name goes in
// front: an index PK on tables A and B becomes A.PK and B.PK.
QString sqlName(const QString &table, const IndexDef &ix)
{
    return table + QLatin1Char('.') + ix.name;
}

// An empty result means that no DEFAULT clause is written. That happens for blank defaults, for
// dates and for text that toStorage cannot convert; insertFieldCatalogue still records the
// original default text in those cases.
QString defaultLiteral(const FieldDef &f)
{
    QString d = f.defaultValue.toString().trimmed();
    if (d.isEmpty())
        return {};
    if (d.size() >= 2 && (d.startsWith(QLatin1Char('"')) || d.startsWith(QLatin1Char('\''))))
        d = d.mid(1, d.size() - 2);
    if (f.type == JetType::Text || f.type == JetType::Memo)
        return quoteLiteral(d);
    if (f.type == JetType::Date)
        return {};
    try {
        const QVariant v = toStorage(d, f.type);
        // Seventeen significant digits are enough for a double to survive the trip through text
        // unchanged.
        return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString();
    } catch (const ErrorVelmora &) {
        return {};
    }
}

QString columnSql(const FieldDef &f, bool indexRequired)
{
    const QString q = quoteIdentifier(f.name);
    QString s = q + QLatin1Char(' ') + declaredType(f);
    if (f.isCounter())
        s += QStringLiteral(" PRIMARY KEY");
    if (f.type == JetType::Text || f.type == JetType::Memo)
        s += QStringLiteral(" COLLATE ") + QLatin1String(kCollationName);
    // With a size of 50, a text of 50 characters passes and one of 51 fails. A Null passes too,
    // because SQLite only rejects a CHECK that evaluates to false. The number in the constraint
    // name tells this failure apart from the Null ones below.
    if (f.type == JetType::Text && f.size > 0)
        s += QStringLiteral(" CONSTRAINT velmora_3163 CHECK (length(%1) <= %2)").arg(q).arg(f.size);
    // At most one Null check is written per column. Belonging to a primary or required index takes
    // precedence over the field's own required flag, so such a field fails under 3058 and not
    // 3314; a counter gets neither.
    if (indexRequired && !f.isCounter())
        s += QStringLiteral(" CONSTRAINT velmora_3058 CHECK (%1 IS NOT NULL)").arg(q);
    else if (f.required && !f.isCounter())
        s += QStringLiteral(" CONSTRAINT velmora_3314 CHECK (%1 IS NOT NULL)").arg(q);
    const QString d = defaultLiteral(f);
    if (!d.isEmpty())
        s += QStringLiteral(" DEFAULT ") + d;
    return s;
}

void insertFieldCatalogue(Connection &c, const QString &table, const FieldDef &f, int pos)
{
    Query q(c, QStringLiteral("INSERT INTO MSysVelmoraCampos (Tabla, Campo, Posicion, Tipo, Tamano, Atributos, "
                              "Requerido, VacioPermitido, Defecto) VALUES (?,?,?,?,?,?,?,?,?)"));
    // Attributes of zero count as not given and are derived from the type: text, memo and binary
    // types are variable, the rest fixed.
    int attrs = f.attributes;
    if (!attrs)
        attrs = (f.type == JetType::Text || f.type == JetType::Memo || f.type == JetType::Binary ||
                 f.type == JetType::LongBinary)
                    ? JetAttr::VariableField
                    : JetAttr::FixedField;
    q.bindAll({table, f.name, pos, f.type, f.type == JetType::Text ? f.size : f.size, attrs, f.required ? 1 : 0,
               f.allowZeroLength ? 1 : 0, f.defaultValue.isValid() ? f.defaultValue.toString() : QVariant()});
    q.run();
}

// Creates the SQLite index and its catalogue row; the callers run it inside atomically so that
// neither stays without the other. withTriggers is false when the table is being created, because
// columnSql has already put the Null checks in the columns, and true when the index is added to
// columns that already exist.
void createIndexSql(Connection &c, const QString &table, const IndexDef &ix, int pos, bool withTriggers)
{
    QStringList cols;
    // value(i) gives false past the end of the list, so a short or empty descending list means
    // ascending order for the remaining fields.
    for (int i = 0; i < ix.fields.size(); ++i)
        cols << quoteIdentifier(ix.fields[i]) + (ix.descending.value(i) ? QStringLiteral(" DESC") : QString());
    const QString name = sqlName(table, ix);
    c.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
               .arg(ix.primary || ix.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdentifier(name),
                    quoteIdentifier(table), cols.join(QLatin1Char(','))));
    // A UNIQUE index in SQLite accepts repeated Nulls, so a primary or required index needs its
    // own barrier. One trigger per event aborts the write as soon as any field of the index is
    // Null.
    if (withTriggers && (ix.primary || ix.required)) {
        QStringList nulls;
        for (const QString &f : ix.fields)
            nulls << QStringLiteral("NEW.") + quoteIdentifier(f) + QStringLiteral(" IS NULL");
        for (const char *ev : {"INSERT", "UPDATE"})
            c.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, "
                                  "'velmora_3058'); END")
                       .arg(quoteIdentifier(name + QLatin1Char('.') + QLatin1String(ev)), QLatin1String(ev),
                            quoteIdentifier(table), nulls.join(QStringLiteral(" OR "))));
    }
    // The catalogue keeps the fields as a single text, with a minus sign before the descending
    // ones: A descending followed by B ascending is stored as -A;B.
    QStringList campos;
    for (int i = 0; i < ix.fields.size(); ++i)
        campos << (ix.descending.value(i) ? QStringLiteral("-") : QString()) + ix.fields[i];
    Query q(c, QStringLiteral("INSERT INTO MSysVelmoraIndices (Tabla, Indice, Posicion, Campos, Primario, Unico, "
                              "IgnorarNulos, Requerido, NombreSQL) VALUES (?,?,?,?,?,?,?,?,?)"));
    q.bindAll({table, ix.name, pos, campos.join(QLatin1Char(';')), ix.primary ? 1 : 0,
               ix.unique || ix.primary ? 1 : 0, ix.ignoreNulls ? 1 : 0, ix.required || ix.primary ? 1 : 0, name});
    q.run();
}

} // namespace

// ---------------------------------------------------------------------------

Connection &Database::conn() const
{
    // Both tests are needed: m_c is null in a default-constructed or closed handle, while db is
    // null in a copy whose shared connection was closed through another copy.
    if (!m_c || !m_c->db)
        throwJetError(JetError::Generic, QStringLiteral("la base de datos está cerrada"));
    return *m_c;
}

Database Database::open(const QString &path, const OpenOptions &options)
{
    if (!QFileInfo(path).isFile())
        throwJetError(JetError::NoSuchFile, path);
    Database d(openConnection(path, options.key, options.readOnly, false));
    // The key has to be in place before installLinks, which uses it to attach the files of the
    // linked tables.
    d.m_c->linkKey = options.linkKey;
    // Without a catalogue there are no definitions to work with. A writable connection gets one
    // created here; a read-only one cannot be given it, so opening fails.
    if (!hasCatalogue(*d.m_c)) {
        if (options.readOnly)
            throwJetError(JetError::WrongPassword, path);
        createCatalogue(*d.m_c);
    }
    d.installLinks();
    return d;
}


Database Database::create(const QString &path, const QString &key)
{
    if (QFileInfo::exists(path))
        throwJetError(JetError::DatabaseExists, path);
    Database d(openConnection(path, key, false, true));
    atomically(*d.m_c, [&] { createCatalogue(*d.m_c); });
    return d;
}

QStringList Database::integrityCheck() const
{
    QStringList problemas;
    Query q(conn(), QStringLiteral("PRAGMA integrity_check"));
    while (q.step())
        if (q.text(0) != QLatin1String("ok"))
            problemas << q.text(0);
    return problemas;
}

bool Database::isOpen() const { return m_c && m_c->db; }

// Closes the connection for every copy of the handle, not just this one. Statements are closed
// before the database, and db is set to null because other copies may still hold the same
// Connection and must see it as closed. A second call does nothing.
void Database::close()
{
    if (m_c && m_c->db) {
        forgetConnection(*m_c);
        m_c->closeAll();
        sqlite3_close_v2(m_c->db);
        m_c->db = nullptr;
    }
    m_c.reset();
}

QString Database::name() const { return m_c ? m_c->path : QString(); }
bool Database::isReadOnly() const { return m_c && m_c->readOnly; }

// Reads the stored links and gives each one an attached file and a temporary view with the name of
// the linked table. It expects no earlier views or aliases to remain; reinstallLinks removes them
// first. One link that fails does not stop the others.
void Database::installLinks()
{
    Connection &c = conn();
    c.links.clear();
    QList<Link> links;
    {
        // The rows are copied to a list and the Query leaves its scope before the loop, so it is
        // not still reading while files are attached.
        Query q(c, QStringLiteral("SELECT Tabla, Fichero, Origen FROM MSysVelmoraVinculos"));
        while (q.step())
            links << Link{q.text(0), q.text(1), q.text(2), {}};
    }
    int n = 0;
    for (Link &l : links) {
        // The number advances even when a link fails: if the second of three cannot be opened, the
        // aliases in use are vinculo1 and vinculo3.
        const QString alias = QStringLiteral("vinculo%1").arg(++n);
        try {
            if (!QFileInfo(l.file).isFile())
                throwJetError(JetError::NoSuchFile, l.file);
            attachKeyed(c, alias, l.file, c.linkKey);
            c.exec(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3")
                       .arg(quoteIdentifier(l.table), alias, quoteIdentifier(l.source)));
            // Set only once both the file and the view are in place. An empty alias therefore
            // marks a link that did not open, and reinstallLinks and deleteTableDef skip the
            // detach for it.
            l.alias = alias;
        } catch (const ErrorVelmora &) {
            // Vínculo a un fichero que falta o no se abre: la tabla queda sin datos.
            try {
                // The failure may have come before or after the attach. If nothing was attached
                // this statement fails as well, and that second error is dropped.
                c.exec(QStringLiteral("DETACH DATABASE ") + alias);
            } catch (const ErrorVelmora &) {
            }
        }
    }
    c.links = links;
    c.invalidate();
}

namespace {

// Without declared parameters the values go in by position. With them, each value is matched to
// its name by order in the declaration, whatever the order of use in the SQL. Pairing stops at the
// shorter list, and a name that the translated SQL does not contain is skipped.
void bindParams(Query &q, const JetSqlTranslation &tr, const QVariantList &params)
{
    if (tr.parameters.isEmpty()) {
        q.bindAll(params);
        return;
    }
    for (int i = 0; i < tr.parameters.size() && i < params.size(); ++i) {
        const int p = q.parameterIndex(QLatin1Char(':') + tr.parameters[i]);
        if (p > 0)
            q.bind(p, params[i]);
    }
}

} // namespace

int Database::execute(const QString &jetSql, const QVariantList &params)
{
    Connection &c = conn();
    // Table and index definitions are handled apart, before any translation, and report 0 affected
    // rows.
    if (executeDdl(jetSql))
        return 0;
    const JetSqlTranslation tr = c.translate(jetSql);
    Query q(c, tr.sql);
    bindParams(q, tr, params);
    return q.run();
}

Recordset Database::openRecordset(const QString &tableOrSql, RecordsetType type, const QVariantList &params,
                                  bool readOnly)
{
    Connection &c = conn();
    static const QRegularExpression isSql(QStringLiteral("^\\s*(SELECT|TRANSFORM|PARAMETERS|\\()"),
                                          QRegularExpression::CaseInsensitiveOption);
    const bool sql = isSql.match(tableOrSql).hasMatch();
    // A table-type recordset works directly on a local table of the catalogue; system tables are
    // reported as not found. A linked table changes type here and carries on below as a SELECT
    // over its view.
    if (type == RecordsetType::Table) {
        if (sql)
            throwJetError(JetError::Generic, QStringLiteral("un recordset de tipo tabla necesita una tabla"));
        const TableDef *t = c.findTable(bareName(tableOrSql));
        if (!t || t->isSystem())
            throwJetError(JetError::TableNotFound, tableOrSql);
        if (t->isLinked())
            type = RecordsetType::Dynaset; // como en Jet: una tabla vinculada se abre como dynaset
        else
            return Recordset(openTableData(m_c, *t, readOnly || c.readOnly));
    }
    const QString text = sql ? tableOrSql : QStringLiteral("SELECT * FROM [") + bareName(tableOrSql) + QLatin1Char(']');
    const JetSqlTranslation tr = c.translate(text);
    QVariantList bound = params;
    // A snapshot is read-only whatever the caller asked for, and so is any recordset on a
    // read-only connection.
    return Recordset(openSqlData(m_c, tr, bound, type, readOnly || c.readOnly || type == RecordsetType::Snapshot));
}

int Database::readRows(const QString &jetSql, const QVariantList &params,
                       const std::function<void(const RowReader &)> &fila) const
{
    Connection &c = conn();
    const JetSqlTranslation tr = c.translate(jetSql);
    Query q(c, tr.sql);
    bindParams(q, tr, params);
    // One reader serves the whole loop and always looks at the row where the statement stands. The
    // callback has to take its values during the call, since the next step moves the reader on.
    const RowReader r(q.handle(), c.typesOf(q.handle()));
    int n = 0;
    while (q.step()) {
        fila(r);
        ++n;
    }
    return n;
}

void Database::readTogether(const std::function<void()> &lecturas) const
{
    Connection &c = conn();
    // SQLite does not accept BEGIN inside a transaction. The autocommit test also detects one that
    // was opened without going through beginTrans and so is not counted in transDepth.
    if (c.transDepth > 0 || !sqlite3_get_autocommit(c.db)) {
        lecturas();
        return;
    }
    // A plain BEGIN takes no lock by itself: the first read takes it and COMMIT releases it, so
    // all the reads in between see the same state of the file.
    c.exec(QStringLiteral("BEGIN"));
    try {
        lecturas();
    } catch (...) {
        try {
            // An error while undoing is swallowed so that the caller receives the original
            // exception.
            c.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
    c.exec(QStringLiteral("COMMIT"));
}

int RowReader::columnCount() const { return sqlite3_column_count(m_st); }
bool RowReader::isNull(int i) const { return sqlite3_column_type(m_st, i) == SQLITE_NULL; }

// Only types stored as plain integers are read straight from the column. Currency must go through
// value because its stored integer is the amount multiplied by Importe::kEscala, and type 0, an
// expression, gives no guarantee about what the column holds.
int RowReader::toInt(int i) const
{
    const int t = m_types.value(i);
    if (t == JetType::Currency || t == JetType::Single || t == JetType::Double || t == 0 ||
        t == JetType::Text || t == JetType::Memo || t == JetType::Date)
        return value(i).toInt();
    return static_cast<int>(sqlite3_column_int64(m_st, i));
}

bool RowReader::toBool(int i) const { return sqlite3_column_int64(m_st, i) != 0; }

double RowReader::toDouble(int i) const
{
    const int t = m_types.value(i);
    if (t == JetType::Currency)
        return static_cast<double>(sqlite3_column_int64(m_st, i)) / Importe::kEscala;
    if (t == JetType::Single || t == JetType::Double || t == JetType::Long || t == JetType::Integer ||
        t == JetType::Byte || t == JetType::Boolean)
        return sqlite3_column_double(m_st, i);
    return value(i).toDouble();
}

QString RowReader::text(int i) const
{
    // Passing the byte count keeps any zero characters inside the text. For a Null SQLite gives a
    // null pointer and a length of 0, which produces an empty string.
    const int t = m_types.value(i);
    if (t == JetType::Text || t == JetType::Memo)
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, i)),
                                 sqlite3_column_bytes(m_st, i));
    return value(i).toString();
}

QVariant RowReader::value(int i) const { return fromStorage(m_st, i, m_types.value(i)); }
QVariant RowReader::stored(int i) const { return fromStorage(m_st, i, 0); }
QString RowReader::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(m_st, i)); }
int RowReader::columnType(int i) const { return m_types.value(i); }

QList<TableDef> Database::tableDefs() const { return conn().catalogue(); }

// Returns a copy and not the pointer from findTable, so that callers can go on using the
// definition while they alter the table it describes.
TableDef Database::tableDef(const QString &name) const
{
    const TableDef *t = conn().findTable(name);
    if (!t)
        throwJetError(JetError::ItemNotFound, name);
    return *t;
}

bool Database::hasTable(const QString &name) const { return conn().findTable(name) != nullptr; }

// All the checks on the definition come before the first write. Field names are compared without
// regard to case, so Id and ID count as repeated.
void Database::createTable(const TableDef &def)
{
    Connection &c = conn();
    if (c.findTable(def.name))
        throwJetError(JetError::TableExists, def.name);
    QStringList seen;
    int counters = 0, primaries = 0;
    for (const FieldDef &f : def.fields) {
        for (const QString &s : seen)
            if (s.compare(f.name, Qt::CaseInsensitive) == 0)
                throwJetError(JetError::FieldDuplicated, f.name);
        seen << f.name;
        counters += f.isCounter();
    }
    for (const IndexDef &ix : def.indexes) {
        primaries += ix.primary;
        for (const QString &f : ix.fields)
            if (def.fieldIndex(f) < 0)
                throwJetError(JetError::ItemNotFound, f);
    }
    if (counters > 1)
        throwJetError(JetError::Generic, QStringLiteral("una tabla sólo puede tener un contador"));
    if (primaries > 1)
        throwJetError(NumError::IndicePrincipalExiste, def.name);
    // Tells columnSql which fields must refuse Nulls because of an index, so the check is part of
    // the column and the indexes are created below without triggers.
    auto indexRequired = [&](const QString &f) {
        for (const IndexDef &ix : def.indexes)
            if ((ix.primary || ix.required) && ix.fields.contains(f, Qt::CaseInsensitive))
                return true;
        return false;
    };
    QStringList cols;
    for (const FieldDef &f : def.fields)
        cols << columnSql(f, indexRequired(f.name));
    atomically(c, [&] {
        c.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(def.name), cols.join(QStringLiteral(", "))));
        for (int i = 0; i < def.fields.size(); ++i)
            insertFieldCatalogue(c, def.name, def.fields[i], i);
        for (int i = 0; i < def.indexes.size(); ++i)
            createIndexSql(c, def.name, def.indexes[i], i, false);
    });
}

void Database::appendField(const QString &table, const FieldDef &field)
{
    Connection &c = conn();
    const TableDef t = tableDef(table);
    if (t.fieldIndex(field.name) >= 0)
        throwJetError(JetError::FieldDuplicated, field.name);
    // SQLite cannot add a PRIMARY KEY column to an existing table, and columnSql declares a
    // counter as one.
    if (field.isCounter())
        throwJetError(JetError::Generic, QStringLiteral("no se puede añadir un contador a una tabla existente"));
    atomically(c, [&] {
        c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdentifier(t.name), columnSql(field, false)));
        // Positions start at 0, so the current number of fields is the next free one: after fields
        // 0, 1 and 2 the new field gets 3.
        insertFieldCatalogue(c, t.name, field, static_cast<int>(t.fields.size()));
    });
}

void Database::appendIndex(const QString &table, const IndexDef &index)
{
    Connection &c = conn();
    const TableDef t = tableDef(table);
    if (t.indexIndex(index.name) >= 0)
        throwJetError(JetError::IndexExists, index.name);
    for (const QString &f : index.fields)
        if (t.fieldIndex(f) < 0)
            throwJetError(JetError::ItemNotFound, f);
    if (index.primary)
        for (const IndexDef &ix : t.indexes)
            if (ix.primary)
                throwJetError(NumError::IndicePrincipalExiste, t.name);
    // Works on a copy that takes the table's own spelling of each field, so an index requested on
    // id over a field Id is recorded as Id. The descending list is then padded with false to match
    // the fields.
    IndexDef ix = index;
    for (QString &f : ix.fields)
        f = t.fields[t.fieldIndex(f)].name;
    while (ix.descending.size() < ix.fields.size())
        ix.descending << false;
    atomically(c, [&] { createIndexSql(c, t.name, ix, static_cast<int>(t.indexes.size()), true); });
}

void Database::deleteTableDef(const QString &name)
{
    Connection &c = conn();
    const TableDef t = tableDef(name);
    if (t.isSystem())
        throwJetError(JetError::Generic, name);
    // Removing a linked table only undoes the link: the view, the catalogue row and the attachment
    // go, and the table in the other file is left alone.
    if (t.isLinked()) {
        QString alias;
        for (const Link &l : std::as_const(c.links))
            if (l.table.compare(t.name, Qt::CaseInsensitive) == 0)
                alias = l.alias;
        // SQLite refuses to detach a file that still has statements in use, so they are finalized
        // first.
        c.finalizeAll();
        c.exec(QStringLiteral("DROP VIEW IF EXISTS temp.") + quoteIdentifier(t.name));
        Query(c, QStringLiteral("DELETE FROM MSysVelmoraVinculos WHERE Tabla = ?")).bind(1, t.name).run();
        if (!alias.isEmpty())
            c.exec(QStringLiteral("DETACH DATABASE ") + alias);
        c.links.erase(std::remove_if(c.links.begin(), c.links.end(),
                                     [&](const Link &l) { return l.table.compare(t.name, Qt::CaseInsensitive) == 0; }),
                      c.links.end());
        c.invalidate();
        return;
    }
    // DROP TABLE also takes the table's indexes and triggers with it; the catalogue rows are
    // ordinary data and have to be deleted by hand.
    atomically(c, [&] {
        c.exec(QStringLiteral("DROP TABLE ") + quoteIdentifier(t.name));
        Query(c, QStringLiteral("DELETE FROM MSysVelmoraCampos WHERE Tabla = ?")).bind(1, t.name).run();
        Query(c, QStringLiteral("DELETE FROM MSysVelmoraIndices WHERE Tabla = ?")).bind(1, t.name).run();
    });
}

// Only the catalogue changes, since columnSql writes no constraint for empty text. Zero updated
// rows means that the table or the field does not exist, and the cached definitions are discarded
// afterwards so that the new value is read.
void Database::setAllowZeroLength(const QString &table, const QString &field, bool allow)
{
    Connection &c = conn();
    Query q(c, QStringLiteral("UPDATE MSysVelmoraCampos SET VacioPermitido = ? WHERE Tabla = ? AND Campo = ?"));
    q.bindAll({allow ? 1 : 0, table, field});
    if (q.run() == 0)
        throwJetError(JetError::ItemNotFound, field);
    c.invalidate();
}

void Database::attachTable(const QString &name, const QString &file, const QString &sourceTable)
{
    Connection &c = conn();
    if (c.findTable(name))
        throwJetError(JetError::TableExists, name);
    {
        Query q(c, QStringLiteral("INSERT INTO MSysVelmoraVinculos (Tabla, Fichero, Origen) VALUES (?,?,?)"));
        q.bindAll({name, file, sourceTable.isEmpty() ? name : sourceTable});
        q.run();
    }
    // A file that cannot be opened raises no error here: installLinks absorbs it and the link
    // stays recorded, without data.
    reinstallLinks();
}

void Database::attachDatabase(const QString &alias, const QString &file, const QString &key)
{
    Connection &c = conn();
    if (!QFileInfo(file).isFile())
        throwJetError(JetError::NoSuchFile, file);
    c.translations.clear(); // los campos de moneda dependen de los ficheros adjuntos
    bool adjunto = false;
    try {
        attachKeyed(c, quoteIdentifier(alias), file, key);
        adjunto = true;
        // SQLite may attach a file without reading it, so a wrong key would go unnoticed until the
        // first query. Counting the schema rows forces that read now, and adjunto records whether
        // there is something to detach if it fails.
        c.exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quoteIdentifier(alias)));
    } catch (const ErrorVelmora &e) {
        if (adjunto)
            detachDatabase(alias);
        // La primera página que no se descifra es una clave errónea o un fichero ajeno.
        throwJetError(e.numero() == JetError::Damaged ? JetError::WrongPassword : e.numero(), file);
    }
}

void Database::detachDatabase(const QString &alias)
{
    Connection &c = conn();
    c.finalizeAll();
    c.translations.clear();
    c.exec(QStringLiteral("DETACH DATABASE ") + quoteIdentifier(alias));
}

void Database::setLinkKey(const QString &key)
{
    conn().linkKey = key;
    reinstallLinks();
}

// Every link that is open is taken down before any is put back, because installLinks numbers its
// aliases from vinculo1 again and would collide with those still attached.
void Database::reinstallLinks()
{
    Connection &c = conn();
    c.finalizeAll();
    for (const Link &l : std::as_const(c.links))
        if (!l.alias.isEmpty()) {
            c.exec(QStringLiteral("DROP VIEW IF EXISTS temp.") + quoteIdentifier(l.table));
            c.exec(QStringLiteral("DETACH DATABASE ") + l.alias);
        }
    installLinks();
}

// The first level is a real transaction and the deeper ones are savepoints named after the depth
// before the call: three calls run BEGIN IMMEDIATE, SAVEPOINT velmora_t1 and SAVEPOINT velmora_t2.
// The depth grows only after the statement succeeds.
void Database::beginTrans()
{
    Connection &c = conn();
    // IMMEDIATE: el permiso de escritura se pide al empezar, donde un bloqueo se puede reintentar
    // sin quedar a medias; una transacción diferida que choca al escribir no avanza aunque se repita.
    if (c.transDepth == 0)
        c.exec(c.readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    else
        c.exec(QStringLiteral("SAVEPOINT velmora_t%1").arg(c.transDepth));
    ++c.transDepth;
}

// Only the outermost level writes to the file. From depth 2 it releases velmora_t1 and leaves
// depth 1, and that work can still be undone by a rollback of the outer level.
void Database::commitTrans()
{
    Connection &c = conn();
    if (c.transDepth == 0)
        throwJetError(3034, QStringLiteral("no hay ninguna transacción abierta"));
    // Si la confirmación falla (bloqueo), la transacción sigue abierta y se puede repetir.
    c.exec(c.transDepth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE velmora_t%1").arg(c.transDepth - 1));
    --c.transDepth;
}

void Database::rollback()
{
    Connection &c = conn();
    if (c.transDepth == 0)
        throwJetError(3034, QStringLiteral("no hay ninguna transacción abierta"));
    // Lowering the depth first makes it match the savepoint's number: from 2 it drops to 1, and
    // velmora_t1 is the one undone.
    --c.transDepth;
    if (c.transDepth == 0) {
        // After some errors, such as a full disk, SQLite undoes the transaction by itself. A
        // ROLLBACK would then fail, so it is only sent if a transaction is still open.
        if (!sqlite3_get_autocommit(c.db))
            c.exec(QStringLiteral("ROLLBACK"));
    } else {
        c.exec(QStringLiteral("ROLLBACK TO velmora_t%1").arg(c.transDepth));
        // ROLLBACK TO undoes the changes but keeps the savepoint on the stack; RELEASE removes it.
        c.exec(QStringLiteral("RELEASE velmora_t%1").arg(c.transDepth));
    }
}

int Database::transactionDepth() const { return m_c ? m_c->transDepth : 0; }

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(conn().db); }
