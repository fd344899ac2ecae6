/*
 * Runs Jet-style data on top of SQLite: it opens files, encrypted or not, converts values between
 * Jet types and their stored form, and keeps prepared statements, SQL translations and the table
 * catalogue cached per connection. openConnection goes through openEngine, which sets the key and
 * proves it with a first read, and then records the connection in a process-wide map. A Query
 * borrows a cached statement from its Connection, marks it in use and resets it when destroyed, so
 * it must not outlive the Connection. The catalogue is reread when the schema version moves, and
 * translations are dropped with it.
 */
#include "core/storage/Connection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <openssl/evp.h>

#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"
#include "core/storage/Recordset.h" // Q_DECLARE_METATYPE(Importe)
#include "core/storage/Collation.h"
#include "core/storage/JetSql.h"
#include "core/storage/KeyCheck.h"
#include "core/storage/StorageError.h"

namespace storage_detail {

// SQLite treats a primary key as the rowid only if its type is exactly INTEGER, so counters are
// declared with that word and other Long fields with LONG. jetTypeFromDecl turns both back into
// Long.
QString declaredType(const FieldDef &f)
{
    switch (f.type) {
    case JetType::Long: return f.isCounter() ? QStringLiteral("INTEGER") : QStringLiteral("LONG");
    case JetType::Binary: return QStringLiteral("VARBINARY");
    case JetType::Memo: return QStringLiteral("LONGTEXT");
    default: return jetSqlTypeName(f);
    }
}

int jetTypeFromDecl(const char *decl)
{
    // A result column that is an expression has no declared type and arrives here as null. The 0
    // makes fromStorage go by the kind of value found in the row.
    if (!decl)
        return 0;
    static const struct { const char *n; int t; } tabla[] = {
        {"TEXT", JetType::Text},       {"LONG", JetType::Long},         {"CURRENCY", JetType::Currency},
        {"DOUBLE", JetType::Double},   {"YESNO", JetType::Boolean},     {"DATETIME", JetType::Date},
        {"INTEGER", JetType::Long},    {"SHORT", JetType::Integer},     {"BYTE", JetType::Byte},
        {"SINGLE", JetType::Single},   {"LONGTEXT", JetType::Memo},     {"VARBINARY", JetType::Binary},
        {"LONGBINARY", JetType::LongBinary},
    };
    for (const auto &e : tabla)
        if (sqlite3_stricmp(decl, e.n) == 0)
            return e.t;
    return 0;
}

namespace {

// Each source type passes through a double, which holds the limits used by toStorage exactly, as
// none exceeds 32 bits. Text is tried as a plain number first and by LeerNumeroEs only if that
// fails.
qint64 toInteger(const QVariant &v, qint64 lo, qint64 hi)
{
    bool ok = false;
    double d = 0;
    if (v.typeId() == QMetaType::Bool)
        d = v.toBool() ? -1 : 0, ok = true;
    else if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        d = s.toDouble(&ok);
        if (!ok) {
            const auto es = LeerNumeroEs(s);
            ok = es.has_value();
            d = es.value_or(0);
        }
    } else
        d = v.toDouble(&ok);
    if (!ok)
        throwJetError(JetError::TypeMismatch);
    // The range is checked after rounding: 2.5 gives 2 and 3.5 gives 4, while for a Byte 255.4
    // becomes 255 and is accepted but 255.5 becomes 256 and overflows.
    const double r = std::nearbyint(d); // mitades al par, como CLng
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi))
        throwJetError(JetError::Overflow);
    return static_cast<qint64>(r);
}

// Same order of attempts as toInteger, but with no rounding and no range check. True counts as -1,
// as it does everywhere a Boolean becomes a number here.
double toReal(const QVariant &v)
{
    bool ok = false;
    double d = v.typeId() == QMetaType::Bool ? (v.toBool() ? -1.0 : 0.0) : v.toDouble(&ok);
    if (v.typeId() == QMetaType::Bool)
        ok = true;
    if (!ok && v.typeId() == QMetaType::QString) {
        const auto es = LeerNumeroEs(v.toString());
        ok = es.has_value();
        d = es.value_or(0);
    }
    if (!ok)
        throwJetError(JetError::TypeMismatch);
    return d;
}

} // namespace

// The result has the form the column holds: integers as qint64, currency as an integer scaled by
// Importe::kEscala, dates as ISO text. A null stays null whatever the column type; whether it is
// allowed is not decided here.
QVariant toStorage(const QVariant &v, int jetType)
{
    if (!v.isValid() || v.isNull())
        return {};
    // Un importe en una columna que no es de moneda se guarda como su número
    // (las cajas de números de las ventanas dan siempre importes).
    if (v.typeId() == qMetaTypeId<Importe>() && jetType != JetType::Currency)
        return toStorage(QVariant(v.value<Importe>().aDouble()), jetType);
    switch (jetType) {
    case JetType::Boolean:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toUpper();
            return qint64(s == QLatin1String("TRUE") || s == QLatin1String("SÍ") || s == QLatin1String("SI") ||
                                  (s.toDouble() != 0)
                              ? -1
                              : 0);
        }
        return qint64(v.toBool() || v.toDouble() != 0 ? -1 : 0);
    case JetType::Byte: return toInteger(v, 0, 255);
    case JetType::Integer: return toInteger(v, -32768, 32767);
    case JetType::Long: return toInteger(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case JetType::Currency:
        if (v.canConvert<Importe>() && v.typeId() == qMetaTypeId<Importe>())
            return qint64(v.value<Importe>().diezmilesimas());
        // Whole numbers are scaled in integer arithmetic and so skip the double step that other
        // inputs take below.
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            return qint64(v.toLongLong() * Importe::kEscala);
        return qint64(Importe::desdeDouble(toReal(v)).diezmilesimas());
    // Narrowing to float and widening again stores the value at single precision: 0.1 is kept as
    // about 0.1000000015.
    case JetType::Single: return double(static_cast<float>(toReal(v)));
    case JetType::Double: return toReal(v);
    case JetType::Date: {
        QDateTime dt;
        if (v.typeId() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            // Blank text empties the field, whereas text that neither reader understands leaves dt
            // invalid and ends in a type mismatch.
            if (s.isEmpty())
                return {};
            if (auto iso = LeerFechaIso(s))
                dt = *iso;
            else if (auto es = LeerFechaEs(s, QDate::currentDate()))
                dt = QDateTime(*es, QTime(0, 0));
        }
        if (!dt.isValid())
            throwJetError(JetError::TypeMismatch);
        // The column holds text, which fromStorage reads back with LeerFechaIso.
        return FechaIso(dt);
    }
    case JetType::Binary:
    case JetType::LongBinary: return v.toByteArray();
    case JetType::Text:
    case JetType::Memo:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as 0.3 and not as
        // 0.30000000000000004.
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
        return v.toString();
    // An unknown type passes the value through unchanged, except that a Boolean still becomes -1
    // or 0.
    default:
        if (v.typeId() == QMetaType::Bool)
            return qint64(v.toBool() ? -1 : 0);
        return v;
    }
}

// Reverse of toStorage for the current row. A null is answered before the type is looked at, so
// each case below can count on a value being there.
QVariant fromStorage(sqlite3_stmt *st, int i, int jetType)
{
    const int t = sqlite3_column_type(st, i);
    if (t == SQLITE_NULL)
        return {};
    switch (jetType) {
    case JetType::Boolean: return sqlite3_column_int64(st, i) != 0;
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long: return static_cast<int>(sqlite3_column_int64(st, i));
    // Undoes the scaling done by toStorage. The caller receives a double, not an Importe.
    case JetType::Currency: return static_cast<double>(sqlite3_column_int64(st, i)) / Importe::kEscala;
    case JetType::Single:
    case JetType::Double: return sqlite3_column_double(st, i);
    case JetType::Date: {
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        if (auto d = LeerFechaIso(s))
            return *d;
        // A stored date that cannot be read is handed over as its text, so the content is not
        // lost.
        return s;
    }
    case JetType::Text:
    case JetType::Memo:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                 sqlite3_column_bytes(st, i));
    default: break;
    }
    // Reached by the binary types and by columns without a Jet type, such as expressions; the kind
    // of value stored in this row decides the result.
    switch (t) {
    case SQLITE_INTEGER: return static_cast<qlonglong>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return sqlite3_column_double(st, i);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                 sqlite3_column_bytes(st, i));
    }
}

// Binds by the type of the value alone, without knowing the column. Values meant for a typed
// column should therefore pass through toStorage first.
void bindValue(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int64(st, i, v.toBool() ? -1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UChar: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(st, i, v.toDouble()); break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the local buffer dies at
        // the end of the case, before the statement runs. The text bindings below depend on it
        // too.
        sqlite3_bind_blob(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QByteArray u = FechaIso(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate: {
        const QByteArray u = FechaIso(QDateTime(v.toDate(), QTime(0, 0))).toUtf8();
        sqlite3_bind_text(st, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // An Importe that was not converted is bound unscaled. One that went through toStorage for
        // a Currency column is already a scaled qint64 and takes the integer case above.
        if (v.typeId() == qMetaTypeId<Importe>()) {
            sqlite3_bind_double(st, i, v.value<Importe>().aDouble()); // en euros, como los literales
            break;
        }
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(st, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    }
    }
}

// The map does not own the connections. Each one must leave it before being destroyed, which
// ~Connection ensures through forgetConnection.
QMultiHash<QString, Connection *> &openConnections()
{
    static QMultiHash<QString, Connection *> h;
    return h;
}

void forgetConnection(Connection &c)
{
    if (!c.registeredAs.isEmpty())
        openConnections().remove(c.registeredAs, &c);
    // With the name cleared, a second call does nothing, so the destructor can follow an earlier
    // explicit call.
    c.registeredAs.clear();
}

QString canonicalPath(const QString &path)
{
    // Qt returns an empty canonical path when the file does not exist; the absolute path then
    // takes its place.
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

Connection::~Connection()
{
    // Statements go first: sqlite3_close_v2 keeps the connection alive in the background while any
    // of them is still unfinalized.
    closeAll();
    forgetConnection(*this);
    if (db) {
        sqlite3_close_v2(db);
    }
}

void Connection::finalizeAll()
{
    trimCache();
}

// The cache is keyed by the exact SQL text, so equal texts share one statement and one cursor. Two
// live Query objects on a connection must not use the same text, since stepping or destroying one
// would disturb the other.
sqlite3_stmt *Connection::prepare(const QString &sql)
{
    if (!db)
        throwJetError(JetError::Generic, QStringLiteral("la base de datos está cerrada"));
    auto it = statements.constFind(sql);
    if (it != statements.constEnd())
        return *it;
    // At 500 entries the idle statements are released. Those in use stay, so the cache can still
    // grow beyond that number.
    if (statements.size() >= 500)
        trimCache();
    sqlite3_stmt *st = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, u.constData(), static_cast<int>(u.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        throwSqliteError(db, rc);
    }
    statements.insert(sql, st);
    return st;
}

void Connection::trimCache()
{
    for (auto it = statements.begin(); it != statements.end();) {
        // A live Query holds this pointer and the address of its column types, so both must
        // survive the trimming.
        if (inUse.value(*it) > 0) {
            ++it;
            continue;
        }
        // These tables are keyed by the statement's address, which a later statement may be given
        // again; an entry left behind would lend it the wrong column types.
        columnTypes.erase(*it);
        inUse.remove(*it);
        sqlite3_finalize(*it);
        it = statements.erase(it);
    }
    if (translations.size() > 1000)
        translations.clear();
}

void Connection::closeAll()
{
    // Unlike trimCache, this ignores inUse. No Query may be alive at this point, because its
    // destructor would reset a finalized statement.
    for (sqlite3_stmt *st : std::as_const(statements))
        sqlite3_finalize(st);
    statements.clear();
    columnTypes.clear();
    inUse.clear();
}

// Types are worked out once per statement, and Query keeps the address of the result;
// unordered_map does not move its elements when it grows. After a schema change they may be stale,
// which is why atomically clears them.
const QVector<int> &Connection::typesOf(sqlite3_stmt *st)
{
    auto it = columnTypes.find(st);
    if (it == columnTypes.end()) {
        QVector<int> t(sqlite3_column_count(st));
        for (int i = 0; i < t.size(); ++i)
            t[i] = jetTypeFromDecl(sqlite3_column_decltype(st, i));
        it = columnTypes.emplace(st, t).first;
    }
    return it->second;
}

std::pair<qint64, qint64> Connection::changeStamp()
{
    Query q(*this, QStringLiteral("PRAGMA data_version"));
    const qint64 otros = q.step() ? q.int64(0) : 0;
    // Both halves are needed: data_version moves only when another connection commits a change,
    // and sqlite3_total_changes counts only the rows changed through this one.
    return {otros, sqlite3_total_changes(db)};
}

void Connection::exec(const QString &sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // The message can be released at once because throwSqliteError works from db and rc. Freeing
    // null is harmless.
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc);
}

namespace {

// The schema is either empty or a quoted alias with its dot. The source is the table's name inside
// that file, which for a link may differ from t.name.
void loadFields(Connection &c, const QString &schema, TableDef &t, const QString &source)
{
    Query q(c, QStringLiteral("SELECT Campo, Tipo, Tamano, Atributos, Requerido, VacioPermitido, Defecto FROM ") +
                   schema + QStringLiteral("MSysVelmoraCampos WHERE Tabla = ? ORDER BY Posicion"));
    q.bind(1, source);
    while (q.step()) {
        FieldDef f(q.text(0), static_cast<int>(q.int64(1)), static_cast<int>(q.int64(2)));
        f.attributes = static_cast<int>(q.int64(3));
        f.required = q.int64(4) != 0;
        f.allowZeroLength = q.int64(5) != 0;
        if (!q.isNull(6))
            f.defaultValue = q.text(6);
        // The position is the count of fields loaded so far, giving 0, 1, 2 even when Posicion has
        // gaps.
        f.ordinalPosition = static_cast<int>(t.fields.size());
        t.fields << f;
    }
}

TableDef systemTable(const QString &name)
{
    TableDef t(name);
    t.attributes = JetAttr::SystemObject;
    return t;
}

} // namespace

// The reference returned, like the pointers from findTable, is good only until the next rebuild,
// which any later call may trigger.
const QList<TableDef> &Connection::catalogue()
{
    int version = 0;
    {
        Query q(*this, QStringLiteral("PRAGMA schema_version"));
        if (q.step())
            version = static_cast<int>(q.int64(0));
    }
    // schema_version rises with each schema change of the main file, including those made by other
    // connections. It does not reflect edits to links or changes in attached files; those need
    // invalidate(), whose -1 forces a reread.
    if (version == catalogueVersion)
        return tables;
    tables.clear();
    translations.clear(); // dependen de los campos de moneda
    QHash<QString, int> pos;
    {
        Query q(*this, QStringLiteral("SELECT DISTINCT Tabla FROM MSysVelmoraCampos"));
        while (q.step()) {
            pos.insert(q.text(0).toLower(), static_cast<int>(tables.size()));
            tables << TableDef(q.text(0));
        }
    }
    // Fields are loaded once the list of tables is complete, so adding tables cannot move the one
    // being filled.
    for (TableDef &t : tables)
        loadFields(*this, QString(), t, t.name);
    {
        Query q(*this, QStringLiteral("SELECT Tabla, Indice, Campos, Primario, Unico, IgnorarNulos, Requerido, "
                                      "NombreSQL FROM MSysVelmoraIndices ORDER BY Tabla, Posicion"));
        while (q.step()) {
            const int p = pos.value(q.text(0).toLower(), -1);
            // Tables come from the field rows alone, so an index whose table has no fields
            // recorded is passed over.
            if (p < 0)
                continue;
            IndexDef ix;
            ix.name = q.text(1);
            // A stored list "A;-B" adds A with the flag false and B, without its dash, with the
            // flag true. Empty pieces are skipped.
            for (const QString &f : q.text(2).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                ix.appendField(f.startsWith(QLatin1Char('-')) ? f.mid(1) : f, f.startsWith(QLatin1Char('-')));
            ix.primary = q.int64(3) != 0;
            ix.unique = q.int64(4) != 0;
            ix.ignoreNulls = q.int64(5) != 0;
            ix.required = q.int64(6) != 0;
            ix.sqlName = q.text(7);
            tables[p].indexes << ix;
        }
    }
    for (const Link &l : std::as_const(links)) {
        TableDef t(l.table);
        t.attributes = JetAttr::AttachedTable;
        t.connect = QStringLiteral(";DATABASE=") + l.file;
        t.sourceTable = l.source;
        // A link with no alias still appears in the catalogue, but without fields.
        if (!l.alias.isEmpty()) {
            try {
                loadFields(*this, quoteIdentifier(l.alias) + QLatin1Char('.'), t, l.source);
            } catch (const ErrorVelmora &) {
                // un vínculo roto no impide leer el resto del catálogo
            }
        }
        tables << t;
    }
    for (const char *n : {"MSysVelmoraCampos", "MSysVelmoraIndices", "MSysVelmoraVinculos"})
        tables << systemTable(QString::fromLatin1(n));
    // Sorting comes last because it moves the tables and makes the positions in pos useless.
    std::sort(tables.begin(), tables.end(),
              [](const TableDef &a, const TableDef &b) { return compareNoCaseEs(a.name, b.name) < 0; });
    // Recorded only once everything has been read: if an exception cuts the load short, the old
    // number remains and the next call starts again.
    catalogueVersion = version;
    return tables;
}

const TableDef *Connection::findTable(const QString &name)
{
    for (const TableDef &t : catalogue())
        if (compareNoCaseEs(t.name, name) == 0)
            return &t;
    return nullptr;
}

JetSqlTranslation Connection::translate(const QString &jetSql)
{
    // Must come before the lookup: if the schema has changed, this empties translations, so an
    // entry built with the old currency fields is not returned.
    catalogue();
    auto it = translations.constFind(jetSql);
    if (it != translations.constEnd())
        return *it;
    const JetSqlTranslation tr = translateJetSql(jetSql, [this](const QStringList &names) {
        QStringList out;
        for (const QString &n : names) {
            if (const TableDef *t = findTable(n)) {
                for (const FieldDef &f : t->fields)
                    if (f.type == JetType::Currency)
                        out << f.name;
            } else if (n.contains(QLatin1Char('.'))) {
                // Tabla de un fichero adjunto: su propio catálogo.
                try {
                    // A name such as "otro.Recibos" is split at the first dot into the schema otro
                    // and the table Recibos; further dots stay in the table name.
                    Query q(*this, QStringLiteral("SELECT Campo FROM %1.MSysVelmoraCampos WHERE Tabla = ? AND Tipo = ?")
                                       .arg(quoteIdentifier(n.section(QLatin1Char('.'), 0, 0))));
                    q.bindAll({n.section(QLatin1Char('.'), 1), JetType::Currency});
                    while (q.step())
                        out << q.text(0);
                } catch (const ErrorVelmora &) {
                    // no es un fichero adjunto: nada que convertir
                }
            }
        }
        return out;
    });
    translations.insert(jetSql, tr);
    return tr;
}

namespace {
// How long SQLite retries on a lock held by another connection before giving up with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 500;

// Claves derivadas. La derivación de la contraseña (PBKDF2, la del motor:
// HMAC-SHA1, 64.000 vueltas, 32 bytes, con la sal de los 16 primeros bytes del
// fichero) es lo más caro de abrir un fichero cifrado; se hace una sola vez
// por fichero y contraseña en el proceso, y después el fichero se abre (o se
// adjunta) con la clave en bruto que resultó ("x'…'"), que el motor usa sin
// derivar. Sólo en memoria, como la contraseña.
constexpr int kSal = 16;
constexpr int kVueltas = 64000;
constexpr int kLargoClave = 32;

struct DerivedKeys {
    QHash<QByteArray, QString> keys; // por resumen de sal y contraseña
    bool usable = true;              // falso si el motor no deriva como nosotros
};

DerivedKeys &derivedKeys()
{
    static DerivedKeys d;
    return d;
}

// A file that is missing, empty or shorter than 16 bytes gives an empty array, which callers take
// as a sign to use the password directly.
QByteArray salt(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray s = f.read(kSal);
    return s.size() == kSal ? s : QByteArray();
}

// Including the salt gives two files with the same password separate entries. Its fixed length
// keeps salt and password from running together ambiguously.
QByteArray keyId(const QByteArray &sal, const QString &key)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(sal);
    h.addData(key.toUtf8());
    return h.result();
}

QString derive(const QByteArray &sal, const QString &key)
{
    const QByteArray pass = key.toUtf8();
    unsigned char out[kLargoClave];
    // Salt length, rounds and output size must match what the engine uses, or the resulting key
    // will not open the file. OpenSSL returns 1 on success.
    if (PKCS5_PBKDF2_HMAC_SHA1(pass.constData(), static_cast<int>(pass.size()),
                               reinterpret_cast<const unsigned char *>(sal.constData()), kSal, kVueltas, kLargoClave,
                               out) != 1)
        return {};
    // The 32 bytes become 64 hexadecimal digits, 67 characters with the x and the quotes.
    const QString raw = QStringLiteral("x'") +
                        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), kLargoClave).toHex()) +
                        QLatin1Char('\'');
    // A plain memset on a buffer about to go out of scope could be optimised away; this call is
    // not.
    OPENSSL_cleanse(out, sizeof out);
    return raw;
}

// One attempt with one key, either a password or the raw form. On failure *db may still hold a
// handle, which the caller must close. The negative cache size is in KiB, so it amounts to 16 MiB.
int openOnce(const QString &path, const QString &key, int flags, sqlite3 **db)
{
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), db, flags, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    if (!key.isEmpty()) {
        const QByteArray k = key.toUtf8();
        // Has to precede the first read of the file. It does not verify the key; a wrong one shows
        // up only in the query on sqlite_master below.
        sqlite3_key(*db, k.constData(), static_cast<int>(k.size()));
    }
    sqlite3_busy_timeout(*db, kBusyTimeoutMs);
    registerCollation(*db);
    // Caché de páginas (ya descifradas) a la medida de lo que se recorre:
    // los índices de 100.000 contribuyentes y las filas de listas y ventanas.
    sqlite3_exec(*db, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    rc = sqlite3_exec(*db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // La primera página no se descifra: con una clave errónea tampoco las
    // demás; si éstas sí, la clave es buena y el fichero está dañado.
    if (rc == SQLITE_NOTADB && keyReadsLaterPage(path, key))
        return SQLITE_CORRUPT;
    if (rc == SQLITE_OK && !key.isEmpty()) // nada de la base cifrada en temporales sin cifrar
        rc = sqlite3_exec(*db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    return rc;
}

} // namespace

void attachKeyed(Connection &c, const QString &alias, const QString &file, const QString &key)
{
    const QString sql = QStringLiteral("ATTACH DATABASE ? AS ") + alias + QStringLiteral(" KEY ?");
    // The Query ends with each call, so the ATTACH statement is already reset when the check or
    // the DETACH runs.
    auto attach = [&](const QString &k) {
        Query q(c, sql);
        q.bindAll({file, k});
        q.run();
    };
    DerivedKeys &dk = derivedKeys();
    const QByteArray sal = key.isEmpty() || !dk.usable ? QByteArray() : salt(file);
    if (!sal.isEmpty()) {
        const QByteArray id = keyId(sal, key);
        QString raw = dk.keys.value(id);
        if (raw.isEmpty())
            raw = derive(sal, key);
        if (!raw.isEmpty()) {
            try {
                attach(raw);
                // Reads the attached schema, so the derived key is remembered only after it has
                // proved to work.
                c.exec(QStringLiteral("SELECT count(*) FROM ") + alias + QStringLiteral(".sqlite_master"));
                dk.keys.insert(id, raw);
                return;
            } catch (const ErrorVelmora &) {
                // Se prueba con la contraseña misma, como si no hubiera clave derivada.
                dk.keys.remove(id);
                try {
                    // If ATTACH succeeded and only the read failed, the alias is still taken and
                    // would block the second attempt. If ATTACH itself failed there is nothing to
                    // detach, and that error is ignored.
                    c.exec(QStringLiteral("DETACH DATABASE ") + alias);
                } catch (const ErrorVelmora &) {
                }
            }
        }
    }
    // Reached with no key, no salt or a failed derived key. An error here goes to the caller.
    attach(key);
}

// Empties the stored keys but leaves usable as it was.
void forgetDerivedKeys() { derivedKeys().keys.clear(); }

// Tries the derived key first and the password second, so a wrong password costs two attempts
// before the error code comes back.
int openEngine(const QString &path, const QString &key, int flags, sqlite3 **db)
{
    DerivedKeys &dk = derivedKeys();
    const QByteArray sal = key.isEmpty() || !dk.usable ? QByteArray() : salt(path);
    if (sal.isEmpty()) // sin clave, o un fichero nuevo: el motor deriva al crearlo
        return openOnce(path, key, flags, db);
    const QByteArray id = keyId(sal, key);
    QString raw = dk.keys.value(id);
    if (raw.isEmpty())
        raw = derive(sal, key);
    if (raw.isEmpty())
        return openOnce(path, key, flags, db);
    int rc = openOnce(path, raw, flags, db);
    if (rc == SQLITE_OK) {
        dk.keys.insert(id, raw);
        return rc;
    }
    // Que no abra con la clave en bruto puede ser una contraseña errónea o un
    // motor que deriva de otro modo: se prueba con la contraseña misma.
    dk.keys.remove(id);
    // SQLite usually hands back a handle even when opening fails; it must be closed before the
    // second attempt overwrites the pointer.
    sqlite3_close_v2(*db);
    *db = nullptr;
    rc = openOnce(path, key, flags, db);
    // The password opened what the derived key did not, so derivation is switched off for the rest
    // of the process, for attached files too.
    if (rc == SQLITE_OK)
        dk.usable = false;
    return rc;
}

namespace {

// IF NOT EXISTS lets createCatalogue run again on a file that already has these tables. The
// collation must be registered beforehand; with it in the primary keys, "Año" and "AÑO" count as
// the same name.
const char *const kCatalogue[] = {
    "CREATE TABLE IF NOT EXISTS MSysVelmoraCampos (Tabla TEXT NOT NULL COLLATE NOCASE_ES, Campo TEXT NOT NULL "
    "COLLATE NOCASE_ES, Posicion INTEGER, Tipo INTEGER, Tamano INTEGER, Atributos INTEGER, Requerido INTEGER, "
    "VacioPermitido INTEGER, Defecto TEXT, PRIMARY KEY (Tabla, Campo))",
    "CREATE TABLE IF NOT EXISTS MSysVelmoraIndices (Tabla TEXT NOT NULL COLLATE NOCASE_ES, Indice TEXT NOT NULL "
    "COLLATE NOCASE_ES, Posicion INTEGER, Campos TEXT, Primario INTEGER, Unico INTEGER, IgnorarNulos INTEGER, "
    "Requerido INTEGER, NombreSQL TEXT, PRIMARY KEY (Tabla, Indice))",
    "CREATE TABLE IF NOT EXISTS MSysVelmoraVinculos (Tabla TEXT PRIMARY KEY COLLATE NOCASE_ES, Fichero TEXT, "
    "Origen TEXT)",
};

} // namespace

std::shared_ptr<Connection> openConnection(const QString &path, const QString &key, bool readOnly, bool create)
{
    auto c = std::make_shared<Connection>();
    c->path = path;
    c->key = key;
    c->readOnly = readOnly;
    // SQLite defines the create flag only together with read-write access, so create must not be
    // combined with readOnly.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = openEngine(path, key, flags, &c->db);
    // The handle already belongs to c, so the exception closes it through ~Connection. The
    // connection is not yet registered, so there is no map entry to remove.
    if (rc != SQLITE_OK)
        throwSqliteError(c->db, rc, true);
    if (!readOnly)
        c->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    // Done after opening, when a newly created file exists and has a canonical path.
    c->registeredAs = canonicalPath(path);
    openConnections().insert(c->registeredAs, c.get());
    return c;
}

bool hasCatalogue(Connection &c)
{
    Query q(c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'MSysVelmoraCampos'"));
    return q.step() && q.int64(0) > 0;
}

// Runs the statements one by one with no transaction of its own; wrapping the call in atomically
// makes it all or nothing.
void createCatalogue(Connection &c)
{
    for (const char *s : kCatalogue)
        c.exec(QString::fromLatin1(s));
}

// The members are initialised in declaration order, and typesOf needs m_st. If prepare throws,
// neither the count below nor the destructor runs, so inUse stays balanced.
Query::Query(Connection &c, const QString &sql) : m_c(c), m_st(c.prepare(sql)), m_types(&c.typesOf(m_st))
{
    ++c.inUse[m_st];
}

Query::~Query()
{
    sqlite3_reset(m_st);
    // A reset keeps the bound values, so without this the next Query on the same text would start
    // with old parameters.
    sqlite3_clear_bindings(m_st);
    --m_c.inUse[m_st]; // la entrada se queda (a 0): no se rehace en cada consulta
}

Query &Query::bindAll(const QVariantList &vs)
{
    // SQLite numbers parameters from 1 and columns from 0, so vs[0] goes to parameter 1.
    for (int i = 0; i < vs.size(); ++i)
        bindValue(m_st, i + 1, vs[i]);
    return *this;
}

// The name must carry its prefix, as in ":id"; SQLite answers 0 when there is no such parameter.
int Query::parameterIndex(const QString &name) const
{
    return sqlite3_bind_parameter_index(m_st, name.toUtf8().constData());
}

bool Query::step()
{
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Resetting at once releases the failed statement's locks before the exception travels up; rc
    // already holds the cause.
    sqlite3_reset(m_st);
    throwSqliteError(m_c.db, rc);
}

int Query::run()
{
    while (step()) {
    }
    // The count belongs to the last INSERT, UPDATE or DELETE on the connection, so after a
    // statement of another kind, such as ATTACH, it says nothing about that statement.
    return sqlite3_changes(m_c.db);
}

// A null column comes out as empty text; isNull tells the two apart.
QString Query::text(int i) const
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, i)),
                             sqlite3_column_bytes(m_st, i));
}

} // namespace storage_detail
