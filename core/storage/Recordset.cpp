/*
 * Moves a cursor over the rows of a table or a query and writes changes back through SQLite, in
 * two modes that share one RecordsetData. In table mode just the current row is held, and a move
 * runs LIMIT 1 queries from its index key and rowid; in query mode the whole result sits in rows,
 * with pos as the cursor. Opening a table or changing its index sets pendingFirst, and settled()
 * does the positioning once a method needs it. Edits go through buf: addNew or edit fills it,
 * setValue marks changed columns, and update writes those alone and ends the edit. A successful
 * move drops an unfinished edit.
 */
#include "core/storage/Recordset.h"

#include <algorithm>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>
#include <functional>

#include "core/base/FormatoEs.h"

#include "core/storage/Collation.h"
#include "core/storage/Keyset.h"
#include "core/storage/RecordsetData.h"
#include "core/storage/StorageError.h"

using namespace storage_detail;

namespace {

using D = RecordsetData;

// Turns a value in storage form into the one callers see, choosing by field type. A null stays an
// invalid QVariant whatever the type, so it is never confused with 0 or false. Currency is stored
// as a whole number scaled by Importe::kEscala, hence the division.
QVariant normalized(const QVariant &stored, int type)
{
    if (!stored.isValid())
        return {};
    switch (type) {
    case JetType::Boolean: return stored.toLongLong() != 0;
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long: return stored.toInt();
    case JetType::Currency: return static_cast<double>(stored.toLongLong()) / Importe::kEscala;
    case JetType::Single:
    case JetType::Double: return stored.toDouble();
    case JetType::Date: {
        if (auto d = LeerFechaIso(stored.toString()))
            return *d;
        // Text that does not parse as an ISO date is handed back as stored, so the content is not
        // lost.
        return stored;
    }
    default: return stored;
    }
}

// Builds the order that the table mode walks. Reversing flips each field, not just the first: with
// fields A ascending and B descending, reversed gives A DESC, B, _rowid_ DESC.
QString orderBy(const D &d, bool reversed)
{
    QStringList parts;
    if (d.indexPos >= 0) {
        const IndexDef &ix = d.def.indexes[d.indexPos];
        for (int i = 0; i < ix.fields.size(); ++i) {
            const bool desc = ix.descending.value(i) != reversed;
            parts << quoteIdentifier(ix.fields[i]) + (desc ? QStringLiteral(" DESC") : QString());
        }
    }
    // The rowid breaks ties between equal keys. Without it the order of duplicates would be
    // undefined and a walk could skip or repeat rows; with no index it is the whole order.
    parts << (reversed ? QStringLiteral("_rowid_ DESC") : QStringLiteral("_rowid_"));
    return QStringLiteral(" ORDER BY ") + parts.join(QLatin1Char(','));
}

QString tableName(const D &d) { return quoteIdentifier(d.def.name); }

// Counts the rows held in memory, so it is for query mode only. In table mode ids stays empty and
// tableCount gives the figure.
int count(const D &d) { return static_cast<int>(d.keyed ? d.ids.size() : d.rows.size()); }

// The rowid goes first and the fields follow in the order of d.columns; takeRow reads by those
// positions.
QString selectFrom(const D &d)
{
    return QStringLiteral("SELECT _rowid_, ") + d.selectList + QStringLiteral(" FROM ") + tableName(d);
}

// Copies the row the query stands on into curId and cur. Field i comes from result column i + 1
// because column 0 is the rowid. The state flags are left alone: arrive resets them.
void takeRow(D &d, const Query &q)
{
    d.curId = q.int64(0);
    d.cur.resize(d.columns.size());
    for (int i = 0; i < d.columns.size(); ++i)
        d.cur[i] = q.value(i + 1);
}

// Lee la fila de `id` en el modo tabla; false si ya no existe.
bool loadRow(D &d, qint64 id)
{
    Query q(*d.c, selectFrom(d) + QStringLiteral(" WHERE _rowid_ = ?"));
    q.bind(1, id);
    if (!q.step())
        return false;
    takeRow(d, q);
    return true;
}

// Sitúa en la posición p (puede quedar antes del primero o tras el último).
void goTo(D &d, int p)
{
    d.pendingFirst = false;
    d.deletedCurrent = false;
    d.mode = EditMode::None;
    // In an empty list position 0 equals the count, so it already means past the end.
    d.pos = std::clamp(p, -1, count(d));
}

// --- Tipo tabla: el recorrido va por la clave del índice actual y el rowid,
// sin lista de filas; cada movimiento es una consulta por el índice, de modo
// que lo que otro puesto ha grabado se ve en el siguiente movimiento.

// La clave de la fila leída (o de la recién borrada), tal como se guarda.
QVariantList keyOf(const D &d)
{
    QVariantList k;
    // keyColumns is empty without an index, and then the rowid alone marks the place. An index
    // field with no matching column has -1 and contributes a null.
    for (int c : d.keyColumns)
        k << (c >= 0 ? toStorage(d.cur.value(c), d.types[c]) : QVariant());
    return k;
}

// Las consultas que dan la fila siguiente (o anterior) a una clave, en el
// orden en que se prueban: primero la que comparte más campos de la clave.
std::vector<TableStep> buildSteps(const D &d, const QVariantList &key, bool forward, const QString &filter)
{
    const IndexDef *ix = d.indexPos >= 0 ? &d.def.indexes[d.indexPos] : nullptr;
    QStringList exprs;
    QList<bool> desc;
    if (ix)
        for (int i = 0; i < ix->fields.size(); ++i) {
            exprs << quoteIdentifier(ix->fields[i]);
            desc << ix->descending.value(i);
        }
    exprs << QStringLiteral("_rowid_");
    desc << false;
    const QString head = selectFrom(d) + QStringLiteral(" WHERE ") +
                         (filter.isEmpty() ? QString() : QLatin1Char('(') + filter + QStringLiteral(") AND "));
    // The order runs in the direction of travel, so LIMIT 1 yields the nearest row beyond the key,
    // not the farthest.
    const QString tail = orderBy(d, !forward) + QStringLiteral(" LIMIT 1");
    std::vector<TableStep> out;
    QVariantList full = key;
    // Only the fact that it is not null matters here. The real id is bound later by stepFrom,
    // which recognises it by its position, key.size().
    full << QVariant(qint64(0)); // el rowid, que nunca es nulo
    for (KeysetStep &k : keysetSteps(exprs, desc, full, forward, ix && (ix->unique || ix->primary)))
        out.push_back({head + k.condition + tail, std::move(k.binds)});
    return out;
}

// Un paso desde la clave `key` (fila `id`) hacia delante o atrás, entre las
// filas que cumplen `filter` (SQL; vacío: todas). Con `take` lee la fila
// encontrada; sin encontrarla nada cambia.
bool stepFrom(D &d, const QVariantList &key, qint64 id, bool forward, const QString &filter = {}, bool take = true)
{
    // The SQL depends on the direction and on which key fields are null, not on their values, so
    // unfiltered steps are cached under that signature and the values are bound on each call.
    std::vector<TableStep> local;
    const std::vector<TableStep> *steps = &local;
    if (filter.isEmpty()) {
        // Bit 0 holds the direction and bit i + 1 says that key field i is null. Going forward
        // from the key (5, null) gives 1 | 4 = 5.
        quint64 sig = forward ? 1 : 0;
        for (int i = 0; i < key.size(); ++i)
            if (!key[i].isValid())
                sig |= quint64(2) << i;
        auto it = d.stepSql.find(sig);
        if (it == d.stepSql.end())
            it = d.stepSql.insert(sig, buildSteps(d, key, forward, filter));
        steps = &it.value();
    } else {
        // A filtered search is built each time, because the cache signature does not include the
        // filter.
        local = buildSteps(d, key, forward, filter);
    }
    // The steps run from the closest group of keys outwards, so the first one that returns a row
    // has the right neighbour and the rest must not run.
    for (const TableStep &st : *steps) {
        Query q(*d.c, st.sql);
        // Each entry of binds is an index into the key, with one extra position for the rowid.
        // With a two-field key, 0 and 1 are the fields and 2 is the id.
        for (int b = 0; b < st.binds.size(); ++b)
            q.bind(b + 1, st.binds[b] == key.size() ? QVariant(id) : key[st.binds[b]]);
        if (q.step()) {
            if (take)
                takeRow(d, q);
            return true;
        }
    }
    return false;
}

// El primero (o el último) del índice entre las filas que cumplen `filter`.
bool edgeRow(D &d, bool last, const QString &filter = {})
{
    QString where;
    if (!filter.isEmpty())
        where = QStringLiteral(" WHERE (") + filter + QLatin1Char(')');
    Query q(*d.c, selectFrom(d) + where + orderBy(d, last) + QStringLiteral(" LIMIT 1"));
    if (!q.step())
        return false;
    takeRow(d, q);
    return true;
}

// Table mode counterpart of goTo: marks that the cursor stands on a row. It does not touch curId
// or cur, which the caller has already read or sets afterwards.
void arrive(D &d)
{
    d.pendingFirst = false;
    d.deletedCurrent = false;
    d.mode = EditMode::None;
    d.atBof = d.atEof = false;
}

// Goes to the first or last row of the current index. In an empty table both ends are true at
// once, so a later move in either direction throws NoCurrentRecord.
void tableEdge(D &d, bool last)
{
    arrive(d);
    if (!edgeRow(d, last)) {
        d.curId = -1;
        d.atBof = d.atEof = true;
    }
}

// Steps one row from the key held in cur. It also works after a delete, since the key and id of
// the deleted row are kept and the search is for what lies beyond them, not for the row itself.
void tableMove(D &d, bool forward)
{
    if (d.curId < 0) { // antes del primero o tras el último
        if (forward ? d.atEof : d.atBof)
            throwJetError(JetError::NoCurrentRecord);
        // Coming back in from outside lands on the nearest edge: forward from before the first row
        // gives the first, backward from past the end gives the last.
        tableEdge(d, !forward);
        return;
    }
    const QVariantList key = keyOf(d);
    const qint64 id = d.curId;
    if (stepFrom(d, key, id, forward)) {
        arrive(d);
        return;
    }
    // arrive clears both end flags, so it has to come before the one for this direction is set.
    arrive(d);
    d.curId = -1;
    (forward ? d.atEof : d.atBof) = true;
}

// The deleted check goes first because after a delete the other data still look valid: table mode
// keeps curId, and in query mode pos already points at the following row.
bool hasCurrent(const D &d)
{
    if (d.deletedCurrent)
        return false;
    if (d.tableMode)
        return d.curId >= 0;
    return d.pos >= 0 && d.pos < count(d);
}

// Recuento de la tabla, leído de nuevo sólo cuando alguien ha escrito.
int tableCount(D &d)
{
    const auto stamp = d.c->changeStamp();
    if (d.rowCount < 0 || stamp != d.countStamp) {
        Query q(*d.c, QStringLiteral("SELECT COUNT(*) FROM ") + tableName(d));
        d.rowCount = q.step() ? static_cast<int>(q.int64(0)) : 0;
        d.countStamp = stamp;
    }
    return d.rowCount;
}

// Tras una escritura propia que añade o quita `delta` filas, el recuento
// guardado sigue valiendo si nadie más había escrito.
std::pair<qint64, qint64> stampBeforeWrite(D &d)
{
    return d.rowCount >= 0 ? d.c->changeStamp() : std::pair<qint64, qint64>{};
}

// If the stamp taken before the write matches the one of the saved count, nobody else had written
// and the count is adjusted: 10 rows and an insert give 11 without a new COUNT. Otherwise -1 makes
// tableCount read it again.
void countWrite(D &d, const std::pair<qint64, qint64> &before, int delta)
{
    if (d.rowCount < 0)
        return;
    if (before == d.countStamp) {
        d.rowCount += delta;
        d.countStamp = d.c->changeStamp();
    } else {
        d.rowCount = -1;
    }
}

// Returns a reference to the live row, not a copy; update writes the saved values through it.
// Throws NoCurrentRecord before the first row, past the end or after a delete.
QVector<QVariant> &currentValues(D &d)
{
    if (!hasCurrent(d))
        throwJetError(JetError::NoCurrentRecord);
    return d.tableMode ? d.cur : d.rows[d.pos];
}

qint64 currentId(D &d)
{
    if (!hasCurrent(d))
        throwJetError(JetError::NoCurrentRecord);
    return d.tableMode ? d.curId : d.ids[d.pos];
}

// Ignores case, and when a query returns repeated names the first one wins. Gives -1 if there is
// none; checkedColumn turns that into an error.
int column(const D &d, const QString &name)
{
    for (int i = 0; i < d.columns.size(); ++i)
        if (d.columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int checkedColumn(const D &d, const QString &name)
{
    const int i = column(d, name);
    if (i < 0)
        throwJetError(JetError::ItemNotFound, name);
    return i;
}

// Condición "después de" (o "antes de") la clave en el orden del índice.
QString keyCondition(const IndexDef &ix, int k, bool forward, bool strict)
{
    // Parameters are numbered because the same key value appears in several branches and is bound
    // only once.
    auto f = [&](int i) { return quoteIdentifier(ix.fields[i]); };
    QStringList ors;
    // One branch for each field that can decide the order, with the earlier ones equal. For A
    // ascending and B descending, going forward with k = 2: (A = ?1 AND B < ?2) joins (A > ?1) by
    // OR.
    for (int j = 0; j < k; ++j) {
        QStringList ands;
        for (int i = 0; i < j; ++i)
            ands << QStringLiteral("%1 = ?%2").arg(f(i)).arg(i + 1);
        const bool greater = forward != ix.descending.value(j);
        ands << QStringLiteral("%1 %2 ?%3").arg(f(j), greater ? QStringLiteral(">") : QStringLiteral("<")).arg(j + 1);
        ors << QLatin1Char('(') + ands.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    // The non-strict form also admits the rows equal in the k fields given. With k = 0 this would
    // be an empty pair of brackets, so seek leaves out the whole WHERE in that case.
    if (!strict) {
        QStringList ands;
        for (int i = 0; i < k; ++i)
            ands << QStringLiteral("%1 = ?%2").arg(f(i)).arg(i + 1);
        ors << QLatin1Char('(') + ands.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    return ors.join(QStringLiteral(" OR "));
}

// Runs the query and loads its whole result; requery uses it too. When the recordset is keyed, ids
// and rows grow in step, and position i in both must be the same row.
void loadSqlRows(D &d)
{
    d.rows.clear();
    d.ids.clear();
    Query q(*d.c, d.runSql);
    if (d.tr.parameters.isEmpty())
        q.bindAll(d.params);
    else
        for (int i = 0; i < d.tr.parameters.size() && i < d.params.size(); ++i) {
            // Named parameters are matched by their order in the translation, and one that the
            // final SQL does not contain is passed over.
            const int p = q.parameterIndex(QLatin1Char(':') + d.tr.parameters[i]);
            if (p > 0)
                q.bind(p, d.params[i]);
        }
    // In a keyed query column 0 is the added rowid. It goes to ids and is hidden from the caller's
    // columns.
    const int first = d.keyed ? 1 : 0;
    // The columns are described on the first load only, so a requery keeps them.
    if (d.columns.isEmpty()) {
        for (int i = first; i < q.columnCount(); ++i) {
            d.columns << q.columnName(i);
            d.types << q.columnType(i);
            // A column without a type, or whose name is not a field of the table, gets -1. It can
            // be read, but setValue rejects it and update leaves it out.
            const int f = q.columnType(i) ? d.def.fieldIndex(q.columnName(i)) : -1;
            d.defIndex << f;
        }
    }
    while (q.step()) {
        QVector<QVariant> row(d.columns.size());
        for (int i = 0; i < row.size(); ++i)
            row[i] = q.value(i + first);
        d.rows.push_back(std::move(row));
        if (d.keyed)
            d.ids.push_back(q.int64(0));
    }
}

// Common search behind the four find methods. If nothing matches, the current record stays where
// it was and only noMatch changes.
void find(D &d, const QString &criterion, bool forward, bool fromEnd)
{
    if (d.tableMode) {
        // The criterion is translated inside a full SELECT on the table, and the outcome is used
        // as a set of rowids, so it can be combined with the index walk without altering its
        // order.
        const QString filter = QStringLiteral("_rowid_ IN (") +
                               d.c->translate(QStringLiteral("SELECT _rowid_ FROM [") + d.def.name +
                                              QStringLiteral("] WHERE ") + criterion)
                                   .sql +
                               QLatin1Char(')');
        bool found = false;
        // From outside the table, a search towards the rows starts at the near edge; one that
        // heads further away finds nothing and runs no row query.
        if (fromEnd || (d.curId < 0 && (forward ? d.atBof : d.atEof)))
            found = edgeRow(d, !forward, filter);
        else if (d.curId >= 0)
            found = stepFrom(d, keyOf(d), d.curId, forward, filter);
        d.noMatch = !found;
        if (found)
            arrive(d);
        return;
    }
    const int n = count(d);
    // After a delete the next row has taken the place of the deleted one, so a forward search
    // starts at pos itself: at 2 instead of 3 if row 2 was deleted. In an empty list the loop
    // below never runs.
    int start = fromEnd ? (forward ? 0 : n - 1) : (forward ? d.pos + (d.deletedCurrent ? 0 : 1) : d.pos - 1);
    std::function<bool(int)> matches;
    {
        const JetSqlTranslation tr = translateJetCriterion(criterion, d.columns);
        // The engine evaluates the criterion on the values in memory, with no table behind it. A
        // null outcome falls into ELSE and counts as no match.
        const QString sql = QStringLiteral("SELECT CASE WHEN (") + tr.sql + QStringLiteral(") THEN 1 ELSE 0 END");
        // sql is captured by value because it is local to this block and the function is called
        // after the block ends.
        matches = [&, sql](int i) {
            Query q(*d.c, sql);
            const QVector<QVariant> &row = d.rows[i];
            for (int c = 0; c < row.size(); ++c)
                q.bind(c + 1, toStorage(row[c], d.types[c]));
            return q.step() && q.int64(0) == 1;
        };
    }
    for (int i = start; i >= 0 && i < n; i += forward ? 1 : -1) {
        if (matches(i)) {
            goTo(d, i);
            d.noMatch = false;
            return;
        }
    }
    d.noMatch = true;
}

} // namespace

// Prepares the table mode from the definition without running any query. selectList and columns
// are filled in the same order, which takeRow needs; the first row is read when something asks for
// it.
std::shared_ptr<RecordsetData> openTableData(std::shared_ptr<Connection> c, const TableDef &def, bool readOnly)
{
    auto d = std::make_shared<RecordsetData>();
    d->c = std::move(c);
    d->type = RecordsetType::Table;
    d->tableMode = d->keyed = true;
    d->updatable = !readOnly;
    d->def = def;
    QStringList sel;
    for (int i = 0; i < def.fields.size(); ++i) {
        d->columns << def.fields[i].name;
        d->types << def.fields[i].type;
        d->defIndex << i;
        sel << quoteIdentifier(def.fields[i].name);
    }
    d->selectList = sel.join(QLatin1Char(','));
    d->pendingFirst = true;
    return d;
}

// Loads the query result and decides whether it can be edited. That needs the rowid, since updates
// and deletes find their row by it.
std::shared_ptr<RecordsetData> openSqlData(std::shared_ptr<Connection> c, const JetSqlTranslation &tr,
                                           const QVariantList &params, RecordsetType type, bool readOnly)
{
    auto d = std::make_shared<RecordsetData>();
    d->c = std::move(c);
    d->type = type;
    d->tr = tr;
    d->params = params;
    d->runSql = tr.sql;
    // Una consulta simple sobre una sola tabla local se puede cambiar: se lee también el rowid.
    static const QRegularExpression simple(
        QStringLiteral("^SELECT\\s+(?!DISTINCT\\b)(.+?)\\s+FROM\\s+(\\[[^\\]]+\\]|\"(?:[^\"]|\"\")+\"|\\w+)"
                       "\\s*((?:WHERE|ORDER\\s+BY)\\b.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Joins, groupings, unions and aggregates have no single table row behind each result row. The
    // words count wherever they appear in the text; a query that contains one is loaded as it is,
    // without rowid.
    static const QRegularExpression complex(
        QStringLiteral("\\b(JOIN|GROUP\\s+BY|UNION|HAVING|TOP)\\b|\\b(COUNT|SUM|AVG|MIN|MAX|FIRST|LAST)\\s*\\("),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = simple.match(tr.sql);
    if (m.hasMatch() && !complex.match(tr.sql).hasMatch()) {
        // Takes the name out of its brackets or quotes and undoes doubled quotes, because
        // findTable looks for the bare name.
        QString t = m.captured(2);
        if (t.startsWith(QLatin1Char('[')) || t.startsWith(QLatin1Char('"')))
            t = t.mid(1, t.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        const TableDef *def = d->c->findTable(t);
        if (def && !def->isLinked() && !def->isSystem()) {
            d->def = *def;
            d->keyed = true;
            d->updatable = !readOnly;
            // The rowid is inserted ahead of the column list and the rest stays the same: SELECT
            // Nombre FROM Clientes WHERE Id > 3 becomes SELECT _rowid_ AS velmora_rowid, Nombre
            // FROM Clientes WHERE Id > 3.
            d->runSql = QStringLiteral("SELECT _rowid_ AS velmora_rowid, ") + tr.sql.mid(m.capturedStart(1));
        }
    }
    // The rows must be loaded before positioning, because goTo limits the position to their count.
    loadSqlRows(*d);
    goTo(*d, 0);
    return d;
}

// ---------------------------------------------------------------------------

RecordsetData &Recordset::d() const
{
    if (!m_d)
        throwJetError(3420, QStringLiteral("el recordset está cerrado"));
    return *m_d;
}

// Gives the data with any delayed positioning done. Methods that depend on the current row start
// here; those that choose a new place themselves use d() and save a query.
RecordsetData &Recordset::settled() const
{
    D &r = d();
    if (r.pendingFirst) {
        // Situarse no deshace un AddNew o Edit en curso.
        const EditMode mode = r.mode;
        if (r.tableMode)
            tableEdge(r, false);
        else
            goTo(r, 0);
        r.mode = mode;
    }
    return r;
}

RecordsetType Recordset::type() const { return d().type; }

void Recordset::setIndex(const QString &index)
{
    D &r = d();
    if (!r.tableMode)
        throwJetError(3251, QStringLiteral("Index"));
    const int i = r.def.indexIndex(index);
    if (i < 0)
        throwJetError(JetError::ItemNotFound, index);
    // Choosing the index already in use changes nothing, not even the position.
    if (i != r.indexPos) {
        r.indexPos = i;
        r.keyColumns.clear();
        for (const QString &f : r.def.indexes[i].fields)
            r.keyColumns << column(r, f);
        // The saved SQL carries the fields and order of the previous index and would walk the
        // wrong one.
        r.seekSql.clear();
        r.stepSql.clear();
        r.pendingFirst = true; // con otro índice se empieza por su primer registro
    }
}

QString Recordset::index() const
{
    const D &r = d();
    return r.indexPos >= 0 ? r.def.indexes[r.indexPos].name : QString();
}

// Finds the first row in index order that meets the comparison, using as many leading fields as
// there are keys. With an index on (A, B) and the key 5, = and >= land on the first row with A =
// 5, > on the first beyond that group and <= on the last one inside it.
void Recordset::seek(const QString &comparison, const QVariantList &key)
{
    D &r = d();
    if (!r.tableMode)
        throwJetError(3251, QStringLiteral("Seek"));
    if (r.indexPos < 0)
        throwJetError(3019, QStringLiteral("Seek sin índice actual"));
    const IndexDef &ix = r.def.indexes[r.indexPos];
    const int k = static_cast<int>(std::min(key.size(), ix.fields.size()));
    const QString op = comparison.trimmed();
    // With < and <= the wanted row is the nearest one below, so the index is read backwards.
    const bool reversed = op.startsWith(QLatin1Char('<'));
    // The text depends only on the operator and the number of keys, so it is kept under both, for
    // example ">=2", until the index changes.
    QString &sql = r.seekSql[op + QString::number(k)];
    if (sql.isEmpty()) {
        QString cond;
        if (op == QLatin1String("=")) {
            QStringList ands;
            for (int i = 0; i < k; ++i)
                ands << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(ix.fields[i])).arg(i + 1);
            cond = ands.join(QStringLiteral(" AND "));
        } else if (op == QLatin1String(">=") || op == QLatin1String(">")) {
            cond = keyCondition(ix, k, true, op == QLatin1String(">"));
        } else if (op == QLatin1String("<=") || op == QLatin1String("<")) {
            cond = keyCondition(ix, k, false, op == QLatin1String("<"));
        } else {
            // The lookup above has already created an empty entry for the unknown operator; it is
            // removed before the error.
            r.seekSql.remove(op + QString::number(k));
            throwJetError(JetError::Syntax, comparison);
        }
        // Without keys there is no condition and the result is one end of the index.
        sql = QStringLiteral("SELECT _rowid_, ") + r.selectList + QStringLiteral(" FROM ") + tableName(r) +
              (k ? QStringLiteral(" WHERE ") + cond : QString()) + orderBy(r, reversed) + QStringLiteral(" LIMIT 1");
    }
    Query q(*r.c, sql);
    for (int i = 0; i < k; ++i)
        q.bind(i + 1, toStorage(key[i], r.def.field(ix.fields[i]) ? r.def.field(ix.fields[i])->type : 0));
    // An edit in progress is dropped even if nothing is found. In that case the position does not
    // change either, and a delayed first positioning is still pending.
    r.mode = EditMode::None;
    if (!q.step()) {
        r.noMatch = true;
        return;
    }
    r.noMatch = false;
    takeRow(r, q);
    arrive(r);
}

bool Recordset::noMatch() const { return d().noMatch; }

void Recordset::moveFirst()
{
    D &r = d();
    if (r.tableMode)
        tableEdge(r, false);
    else
        goTo(r, 0);
}

// With no rows the query mode asks for position 0, which is past the end, so both eof and bof are
// true and there is no error.
void Recordset::moveLast()
{
    D &r = d();
    if (r.tableMode)
        tableEdge(r, true);
    else
        goTo(r, count(r) - 1 < 0 ? 0 : count(r) - 1);
}

void Recordset::moveNext()
{
    D &r = settled();
    if (r.tableMode) {
        tableMove(r, true);
        return;
    }
    // Tras borrar el registro actual, el siguiente es el que ocupa su sitio;
    // si se borró el último, el recordset queda al final (EOF), como en DAO.
    if (r.deletedCurrent) {
        goTo(r, r.pos);
        return;
    }
    // Stepping off the last row is allowed and a further step is not: with 3 rows, pos goes from 2
    // to 3, which is eof, and the next call throws.
    if (r.pos >= count(r))
        throwJetError(JetError::NoCurrentRecord);
    goTo(r, r.pos + 1);
}

// In query mode a deleted record needs no special case here: the row before it is still at pos -
// 1.
void Recordset::movePrevious()
{
    D &r = settled();
    if (r.tableMode) {
        tableMove(r, false);
        return;
    }
    if (r.pos < 0)
        throwJetError(JetError::NoCurrentRecord);
    goTo(r, r.pos - 1);
}

// After a delete in table mode it looks for a following row without reading it, because cur must
// keep the key of the deleted one for the next move. In query mode pos already tells, since the
// next row has moved into that place.
bool Recordset::eof() const
{
    D &r = settled();
    if (r.tableMode) {
        // Tras borrar el registro actual, el final es que no quede otro detrás.
        if (r.deletedCurrent)
            return !stepFrom(r, keyOf(r), r.curId, true, {}, false);
        return r.atEof;
    }
    return count(r) == 0 || r.pos >= count(r);
}

bool Recordset::bof() const
{
    D &r = settled();
    if (r.tableMode) {
        if (r.deletedCurrent)
            return tableCount(r) == 0;
        return r.atBof;
    }
    return count(r) == 0 || r.pos < 0;
}

int Recordset::recordCount() const
{
    D &r = d();
    if (r.tableMode)
        return tableCount(r); // el recuento de una tabla incluye lo que otros han añadido
    return count(r);
}

// In table mode returning to the first row is enough, since each move reads the table anew. In
// query mode the same SQL runs again with the original parameters.
void Recordset::requery()
{
    D &r = d();
    if (r.tableMode) {
        tableEdge(r, false);
        return;
    }
    loadSqlRows(r);
    goTo(r, 0);
}

// The two flags are the direction and whether to start from the end of the table opposite to it,
// instead of from the current record.
void Recordset::findFirst(const QString &c) { find(settled(), c, true, true); }
void Recordset::findLast(const QString &c) { find(settled(), c, false, true); }
void Recordset::findNext(const QString &c) { find(settled(), c, true, false); }
void Recordset::findPrevious(const QString &c) { find(settled(), c, false, false); }

int Recordset::fieldCount() const { return static_cast<int>(d().columns.size()); }
QString Recordset::fieldName(int i) const { return d().columns.value(i); }
int Recordset::fieldType(int i) const { return d().types.value(i); }

int Recordset::fieldAttributes(int i) const
{
    const D &r = d();
    const int f = r.defIndex.value(i, -1);
    return f < 0 ? 0 : r.def.fields[f].attributes;
}
int Recordset::fieldIndex(const QString &name) const { return column(d(), name); }

// During an addNew or edit it returns the values being prepared, not those of the current row;
// after update or cancelUpdate it reads the row again.
QVariant Recordset::value(int i) const
{
    D &r = settled();
    if (i < 0 || i >= r.columns.size())
        throwJetError(JetError::ItemNotFound, QString::number(i));
    if (r.mode != EditMode::None)
        return r.buf[i];
    return currentValues(r)[i];
}

QVariant Recordset::value(const QString &field) const { return value(checkedColumn(d(), field)); }

// A null field gives a default Importe instead of an error.
Importe Recordset::importe(const QString &field) const
{
    const QVariant v = value(field);
    return v.isValid() ? Importe::desdeDouble(v.toDouble()) : Importe();
}

// Checks everything before touching buf, so a rejected value leaves the edit as it was. A field is
// marked as changed even if the new value equals the old one, and update will write it.
void Recordset::setValue(int i, const QVariant &v)
{
    D &r = d();
    if (r.mode == EditMode::None)
        throwJetError(JetError::UpdateWithoutEdit);
    if (i < 0 || i >= r.columns.size())
        throwJetError(JetError::ItemNotFound, QString::number(i));
    if (r.defIndex[i] < 0)
        throwJetError(JetError::NotUpdatable, r.columns[i]);
    const FieldDef &f = r.def.fields[r.defIndex[i]];
    // The limit applies only to text fields with a declared size; a null always passes.
    if (f.type == JetType::Text && v.isValid() && !v.isNull() && f.size > 0 && v.toString().size() > f.size)
        throwJetError(JetError::FieldTooLong, f.name);
    r.buf[i] = v;
    r.changed[i] = true;
}

void Recordset::setValue(const QString &field, const QVariant &v) { setValue(checkedColumn(d(), field), v); }

// Needs no current record, so it works on an empty table and does not trigger the delayed
// positioning.
void Recordset::addNew()
{
    D &r = d();
    if (!r.updatable)
        throwJetError(JetError::NotUpdatable);
    r.mode = EditMode::Add;
    if (r.defaults.size() != r.columns.size()) {
        // Los valores por defecto, leídos una vez por recordset.
        r.defaults.fill(QVariant(), r.columns.size());
        for (int i = 0; i < r.columns.size(); ++i) {
            if (r.defIndex[i] < 0)
                continue;
            const FieldDef &f = r.def.fields[r.defIndex[i]];
            if (f.defaultValue.isValid() && f.type != JetType::Date) {
                QString t = f.defaultValue.toString().trimmed();
                // A default may come written as a literal with its quotes: "Madrid" becomes Madrid
                // without them.
                if (t.size() >= 2 && (t.startsWith(QLatin1Char('"')) || t.startsWith(QLatin1Char('\''))))
                    t = t.mid(1, t.size() - 2);
                // A default that cannot be converted to the field type shows as null and does not
                // stop the new record.
                try {
                    r.defaults[i] = normalized(toStorage(t, f.type), f.type);
                } catch (const ErrorVelmora &) {
                }
            }
        }
    }
    // These defaults are only for reading through value. As nothing is marked as changed, update
    // omits those columns and the table applies its own.
    r.buf = r.defaults;
    r.changed.fill(false, r.columns.size());
}

// Copies the current row into buf. Table mode reads it again first and throws if it has gone;
// query mode starts from the values loaded with the query. The mode is set last, so a failure does
// not leave an edit open.
void Recordset::edit()
{
    D &r = settled();
    if (!r.updatable)
        throwJetError(JetError::NotUpdatable);
    if (r.tableMode) {
        // Se parte de lo último grabado (bloqueo optimista).
        if (!hasCurrent(r) || !loadRow(r, r.curId))
            throwJetError(JetError::NoCurrentRecord);
    }
    r.buf = currentValues(r);
    r.changed = QVector<bool>(r.columns.size(), false);
    r.mode = EditMode::Edit;
}

// Closing the mode is enough: buf and changed are not consulted without it, and the next addNew or
// edit fills them again.
void Recordset::cancelUpdate()
{
    D &r = d();
    if (r.mode == EditMode::None)
        throwJetError(JetError::UpdateWithoutEdit);
    r.mode = EditMode::None;
}

void Recordset::update()
{
    D &r = d();
    if (r.mode == EditMode::None)
        throwJetError(JetError::UpdateWithoutEdit);
    // Sólo se escriben los campos cambiados; los demás toman su valor por defecto.
    QVarLengthArray<int, 64> which;
    // One character per column makes the key of the saved SQL. With Id, Nombre and Ciudad and only
    // Nombre changed it is 010, and later writes of the same set reuse the statement.
    QByteArray mask(r.columns.size(), '0');
    for (int i = 0; i < r.columns.size(); ++i) {
        if (!r.changed[i] || r.defIndex[i] < 0)
            continue;
        which.append(i);
        mask[i] = '1';
    }
    // k counts within the changed columns, in the order of the parameters; which[k] gives the real
    // column.
    auto stored = [&](int k) { return toStorage(r.buf[which[k]], r.def.fields[r.defIndex[which[k]]].type); };
    QStringList cols;
    auto columnas = [&] {
        for (int i : which)
            cols << quoteIdentifier(r.def.fields[r.defIndex[i]].name);
    };
    if (r.mode == EditMode::Add) {
        QString &sql = r.insertSql[mask];
        if (sql.isEmpty()) {
            columnas();
            sql = QStringLiteral("INSERT INTO ") + tableName(r);
            if (cols.isEmpty())
                sql += QStringLiteral(" DEFAULT VALUES");
            else
                sql += QStringLiteral(" (") + cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                       QStringList(QVector<QString>(cols.size(), QStringLiteral("?")).toList()).join(QLatin1Char(',')) +
                       QLatin1Char(')');
        }
        // The stamp has to be taken before the insert, which changes it.
        const auto before = r.tableMode ? stampBeforeWrite(r) : std::pair<qint64, qint64>{};
        Query q(*r.c, sql);
        for (int k = 0; k < which.size(); ++k)
            q.bind(k + 1, stored(k));
        q.run();
        // Read straight after the insert, before another one on this connection can replace it.
        const qint64 id = sqlite3_last_insert_rowid(r.c->db);
        r.lastModified = id;
        if (r.tableMode) {
            // La fila nueva se encuentra por su clave: no hay lista que rehacer.
            countWrite(r, before, 1);
        } else {
            QVector<QVariant> row(r.columns.size());
            for (int i = 0; i < row.size(); ++i) {
                if (r.defIndex[i] < 0)
                    continue;
                const FieldDef &f = r.def.fields[r.defIndex[i]];
                // A counter left unset takes the rowid that SQLite assigned. The other values go
                // to storage form and back, so they look the same as if they had been read from
                // the file.
                row[i] = f.isCounter() && !r.changed[i] ? QVariant(static_cast<int>(id))
                                                        : normalized(toStorage(r.buf[i], f.type), f.type);
            }
            // Both lists grow together and pos is not changed; to reach the new record, pass
            // lastModified to setBookmark.
            r.rows.push_back(row);
            r.ids.push_back(id);
        }
    } else if (!which.isEmpty()) {
        const qint64 id = currentId(r);
        // It shares the map with the inserts; the U keeps them apart, since a mask holds only 0
        // and 1.
        QString &sql = r.insertSql["U" + mask]; // el UPDATE de ese juego de columnas
        if (sql.isEmpty()) {
            columnas();
            QStringList sets;
            for (const QString &c : cols)
                sets << c + QStringLiteral(" = ?");
            sql = QStringLiteral("UPDATE ") + tableName(r) + QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
                  QStringLiteral(" WHERE _rowid_ = ?");
        }
        Query q(*r.c, sql);
        QVariantList vals;
        for (int k = 0; k < which.size(); ++k)
            vals << stored(k);
        vals << id;
        q.bindAll(vals);
        // No row affected means that somebody has deleted the record since it was read.
        if (q.run() == 0)
            throwJetError(JetError::RecordDeleted);
        r.lastModified = id;
        // The row in memory changes only once the write has succeeded. In table mode the next move
        // starts from these values, so changing an index field continues from the new place in the
        // order.
        QVector<QVariant> &cur = currentValues(r);
        for (int k = 0; k < which.size(); ++k)
            cur[which[k]] = normalized(vals[k], r.types[which[k]]);
    } else {
        // An edit without changes writes nothing but still counts as the last modified record.
        r.lastModified = currentId(r);
    }
    // Reached only on success. If the write throws, the edit stays open with its values, and the
    // caller can repeat update or call cancelUpdate.
    r.mode = EditMode::None;
}

// Leaves no current record until the next move, so a second call in a row throws NoCurrentRecord.
void Recordset::deleteRecord()
{
    D &r = settled();
    if (!r.updatable)
        throwJetError(JetError::NotUpdatable);
    const qint64 id = currentId(r);
    const auto before = r.tableMode ? stampBeforeWrite(r) : std::pair<qint64, qint64>{};
    Query q(*r.c, QStringLiteral("DELETE FROM ") + tableName(r) + QStringLiteral(" WHERE _rowid_ = ?"));
    q.bind(1, id);
    q.run();
    r.mode = EditMode::None;
    if (r.tableMode) {
        // El siguiente movimiento parte de la clave de la fila borrada, que se guarda.
        countWrite(r, before, -1);
        r.deletedCurrent = true;
        return;
    }
    // The row leaves both lists to keep them aligned, and pos then points at the one that followed
    // it.
    if (r.pos >= 0 && r.pos < count(r)) {
        r.ids.erase(r.ids.begin() + r.pos);
        r.rows.erase(r.rows.begin() + r.pos);
    }
    r.curId = -1;
    r.deletedCurrent = true;
}

EditMode Recordset::editMode() const { return d().mode; }
bool Recordset::updatable() const { return d().updatable; }

// With a rowid the mark is that number, still usable after a requery or a change of index. Without
// one it is the position, such as #4, which only makes sense for the list as loaded.
QByteArray Recordset::bookmark() const
{
    D &r = settled();
    if (r.keyed)
        return QByteArray::number(currentId(r));
    if (!hasCurrent(r))
        throwJetError(JetError::NoCurrentRecord);
    return "#" + QByteArray::number(r.pos);
}

// Looks for the record before moving, so if it no longer exists it throws and the position does
// not change. A mark by position is limited to the range of the list instead of failing.
void Recordset::setBookmark(const QByteArray &b)
{
    D &r = d();
    if (!r.keyed) {
        goTo(r, b.mid(1).toInt());
        return;
    }
    const qint64 id = b.toLongLong();
    if (r.tableMode) {
        if (!loadRow(r, id))
            throwJetError(JetError::RecordDeleted);
        arrive(r);
        return;
    }
    const auto it = std::find(r.ids.begin(), r.ids.end(), id);
    if (it == r.ids.end())
        throwJetError(JetError::RecordDeleted);
    goTo(r, static_cast<int>(it - r.ids.begin()));
}

// Returns the same format as bookmark in a keyed recordset, so it can be given to setBookmark.
// Throws while nothing has been saved.
QByteArray Recordset::lastModified() const
{
    const D &r = d();
    if (r.lastModified < 0)
        throwJetError(JetError::NoCurrentRecord);
    return QByteArray::number(r.lastModified);
}

// The copy starts at the same record, with the delayed positioning already done, and then moves on
// its own. It shares the connection but does not inherit an edit in progress.
Recordset Recordset::clone() const
{
    auto c = std::make_shared<RecordsetData>(settled());
    c->mode = EditMode::None;
    return Recordset(c);
}
