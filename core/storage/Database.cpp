#include "core/storage/Database.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include "core/storage/Collation.h"
#include "core/storage/Connection.h"
#include "core/storage/RecordsetData.h"
#include "core/storage/StorageError.h"

using namespace storage_detail;

namespace {

constexpr int kBusyTimeoutMs = 500;

QString canonical(const QString &path) { return canonicalPath(path); }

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

std::shared_ptr<Connection> connect(const QString &path, const QString &key, bool readOnly, bool create)
{
    auto c = std::make_shared<Connection>();
    c->path = path;
    c->key = key;
    c->readOnly = readOnly;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(c->db, rc, true);
    if (!key.isEmpty()) {
        const QByteArray k = key.toUtf8();
        sqlite3_key(c->db, k.constData(), static_cast<int>(k.size()));
    }
    sqlite3_busy_timeout(c->db, kBusyTimeoutMs);
    registerCollation(c->db);
    rc = sqlite3_exec(c->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(c->db, rc, true);
    if (!readOnly)
        c->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    openConnections().insert(canonical(path), c.get());
    return c;
}

bool hasCatalogue(Connection &c)
{
    Query q(c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'MSysVelmoraCampos'"));
    return q.step() && q.int64(0) > 0;
}

QString sqlName(const QString &table, const IndexDef &ix)
{
    return table + QLatin1Char('.') + ix.name;
}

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
    if (f.type == JetType::Text && f.size > 0)
        s += QStringLiteral(" CONSTRAINT velmora_3163 CHECK (length(%1) <= %2)").arg(q).arg(f.size);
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

void createIndexSql(Connection &c, const QString &table, const IndexDef &ix, int pos, bool withTriggers)
{
    QStringList cols;
    for (int i = 0; i < ix.fields.size(); ++i)
        cols << quoteIdentifier(ix.fields[i]) + (ix.descending.value(i) ? QStringLiteral(" DESC") : QString());
    const QString name = sqlName(table, ix);
    c.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
               .arg(ix.primary || ix.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdentifier(name),
                    quoteIdentifier(table), cols.join(QLatin1Char(','))));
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
    QStringList campos;
    for (int i = 0; i < ix.fields.size(); ++i)
        campos << (ix.descending.value(i) ? QStringLiteral("-") : QString()) + ix.fields[i];
    Query q(c, QStringLiteral("INSERT INTO MSysVelmoraIndices (Tabla, Indice, Posicion, Campos, Primario, Unico, "
                              "IgnorarNulos, Requerido, NombreSQL) VALUES (?,?,?,?,?,?,?,?,?)"));
    q.bindAll({table, ix.name, pos, campos.join(QLatin1Char(';')), ix.primary ? 1 : 0,
               ix.unique || ix.primary ? 1 : 0, ix.ignoreNulls ? 1 : 0, ix.required || ix.primary ? 1 : 0, name});
    q.run();
}

// Ejecuta `f` dentro de un punto de guardado: todo o nada.
template <typename F>
void atomically(Connection &c, F f)
{
    c.exec(QStringLiteral("SAVEPOINT velmora_ddl"));
    try {
        f();
    } catch (...) {
        try {
            c.exec(QStringLiteral("ROLLBACK TO velmora_ddl"));
            c.exec(QStringLiteral("RELEASE velmora_ddl"));
        } catch (...) {
        }
        c.invalidate();
        throw;
    }
    c.exec(QStringLiteral("RELEASE velmora_ddl"));
    c.invalidate();
    c.columnTypes.clear();
}

// Nombre de Jet sin corchetes ni comillas.
QString bareName(QString n)
{
    n = n.trimmed();
    if (n.size() >= 2 && ((n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) ||
                          (n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"')))))
        n = n.mid(1, n.size() - 2);
    return n;
}

// Un campo de una instrucción DDL de Jet: "Nombre TEXT(9) NOT NULL".
FieldDef parseJetColumn(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\[[^\\]]+\\]|\"[^\"]+\"|\\S+)\\s+(\\w+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(text);
    if (!m.hasMatch())
        throwJetError(JetError::Syntax, text);
    const QString t = m.captured(2).toUpper();
    const int size = m.captured(3).toInt();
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
        if (p.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive))
            desc = true, p.chop(5);
        else if (p.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive))
            p.chop(4);
        ix.appendField(bareName(p), desc);
    }
    return ix;
}

} // namespace

// ---------------------------------------------------------------------------

Connection &Database::conn() const
{
    if (!m_c || !m_c->db)
        throwJetError(JetError::Generic, QStringLiteral("la base de datos está cerrada"));
    return *m_c;
}

Database Database::open(const QString &path, const OpenOptions &options)
{
    if (!QFileInfo(path).isFile())
        throwJetError(JetError::NoSuchFile, path);
    Database d(connect(path, options.key, options.readOnly, false));
    d.m_c->linkKey = options.linkKey;
    if (!hasCatalogue(*d.m_c)) {
        if (options.readOnly)
            throwJetError(JetError::WrongPassword, path);
        for (const char *s : kCatalogue)
            d.m_c->exec(QString::fromLatin1(s));
    }
    d.installLinks();
    return d;
}

namespace {

// Pone el temporal ya escrito en lugar del destino, de una vez.
void replaceWithTemporary(const QString &tmp, const QString &target)
{
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(tmp);
        throw ErrorVelmora(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + target);
    }
}

} // namespace

Database Database::create(const QString &path, const QString &key)
{
    if (QFileInfo::exists(path))
        throwJetError(JetError::DatabaseExists, path);
    Database d(connect(path, key, false, true));
    atomically(*d.m_c, [&] {
        for (const char *s : kCatalogue)
            d.m_c->exec(QString::fromLatin1(s));
    });
    return d;
}

void Database::exportCopy(const QString &source, const QString &sourceKey, const QString &target,
                          const QString &targetKey)
{
    const QString tmp = target + QStringLiteral(".tmp") + QString::number(::getpid());
    QFile::remove(tmp);
    try {
        if (!QFileInfo(source).isFile())
            throwJetError(JetError::NoSuchFile, source);
        // Con permiso de crear: el fichero adjunto hereda los permisos de la conexión.
        Database src(connect(source, sourceKey, false, true));
        Connection &c = src.conn();
        {
            Query q(c, QStringLiteral("ATTACH DATABASE ? AS velmora_copia KEY ?"));
            q.bindAll({tmp, targetKey});
            q.run();
        }
        {
            Query q(c, QStringLiteral("SELECT sqlcipher_export('velmora_copia')"));
            q.run();
        }
        c.finalizeAll();
        c.exec(QStringLiteral("DETACH DATABASE velmora_copia"));
        src.close();
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    replaceWithTemporary(tmp, target);
}

namespace {

// Bloqueo de lectura del motor sobre el fichero (el mismo protocolo de
// cerrojos que usa SQLite en Unix): mientras se tiene, nadie confirma una escritura.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

bool lockRange(int fd, short type, off_t start, off_t len)
{
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = len;
    return ::fcntl(fd, F_SETLK, &l) == 0;
}

bool someoneHolds(int fd, off_t start)
{
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = 1;
    return ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

void copyBytes(int fd, const QString &target)
{
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErrorVelmora(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + target);
    char buf[65536];
    off_t off = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, off);
        if (n < 0)
            throw ErrorVelmora(75, QStringLiteral("Error de lectura del archivo."));
        if (n == 0)
            break;
        if (out.write(buf, n) != n)
            throw ErrorVelmora(61, QStringLiteral("Disco lleno."));
        off += n;
    }
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw ErrorVelmora(61, QStringLiteral("Disco lleno."));
}

void backupThroughConnection(Connection &src, const QString &target)
{
    sqlite3 *dst = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &dst,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK && !src.key.isEmpty()) {
        // La copia sale con la misma contraseña que el original.
        const QByteArray k = src.key.toUtf8();
        sqlite3_key(dst, k.constData(), static_cast<int>(k.size()));
    }
    if (rc == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src.db, "main");
        if (!b)
            rc = sqlite3_errcode(dst);
        else {
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
    }
    sqlite3_close_v2(dst);
    if (rc != SQLITE_OK)
        throwSqliteError(nullptr, rc);
}

} // namespace

void Database::copyFileConsistent(const QString &source, const QString &target)
{
    const QString tmp = target + QStringLiteral(".tmp") + QString::number(::getpid());
    QFile::remove(tmp);
    Connection *inProcess = openConnections().value(canonical(source));
    try {
        if (inProcess) {
            backupThroughConnection(*inProcess, tmp);
        } else {
            const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                throw ErrorVelmora(errno == ENOENT ? 53 : 70, QStringLiteral("No se puede leer el archivo ") + source);
            bool locked = false;
            for (int intento = 0; intento < 20 && !locked; ++intento) {
                if (lockRange(fd, F_RDLCK, kPendingByte, 1)) {
                    locked = lockRange(fd, F_RDLCK, kSharedFirst, kSharedSize);
                    lockRange(fd, F_UNLCK, kPendingByte, 1);
                }
                if (!locked)
                    QThread::msleep(50);
            }
            try {
                if (!locked)
                    throwJetError(JetError::Locked, source);
                const QFileInfo journal(source + QStringLiteral("-journal"));
                if (journal.exists() && journal.size() > 0 && !someoneHolds(fd, kReservedByte))
                    throwJetError(JetError::Locked, source); // escritura interrumpida pendiente de deshacer
                copyBytes(fd, tmp);
            } catch (...) {
                ::close(fd);
                throw;
            }
            ::close(fd);
        }
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    replaceWithTemporary(tmp, target);
}

bool Database::isOpen() const { return m_c && m_c->db; }

void Database::close()
{
    if (m_c && m_c->db) {
        openConnections().remove(canonical(m_c->path));
        m_c->closeAll();
        sqlite3_close_v2(m_c->db);
        m_c->db = nullptr;
    }
    m_c.reset();
}

QString Database::name() const { return m_c ? m_c->path : QString(); }
bool Database::isReadOnly() const { return m_c && m_c->readOnly; }

void Database::installLinks()
{
    Connection &c = conn();
    c.links.clear();
    QList<Link> links;
    {
        Query q(c, QStringLiteral("SELECT Tabla, Fichero, Origen FROM MSysVelmoraVinculos"));
        while (q.step())
            links << Link{q.text(0), q.text(1), q.text(2), {}};
    }
    int n = 0;
    for (Link &l : links) {
        const QString alias = QStringLiteral("vinculo%1").arg(++n);
        try {
            if (!QFileInfo(l.file).isFile())
                throwJetError(JetError::NoSuchFile, l.file);
            {
                Query q(c, QStringLiteral("ATTACH DATABASE ? AS ") + alias + QStringLiteral(" KEY ?"));
                q.bindAll({l.file, c.linkKey});
                q.run();
            }
            c.exec(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3")
                       .arg(quoteIdentifier(l.table), alias, quoteIdentifier(l.source)));
            l.alias = alias;
        } catch (const ErrorVelmora &) {
            // Vínculo a un fichero que falta o no se abre: la tabla queda sin datos.
            try {
                c.exec(QStringLiteral("DETACH DATABASE ") + alias);
            } catch (const ErrorVelmora &) {
            }
        }
    }
    c.links = links;
    c.invalidate();
}

namespace {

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
    if (executeDdl(jetSql))
        return 0;
    const JetSqlTranslation tr = c.translate(jetSql);
    Query q(c, tr.sql);
    bindParams(q, tr, params);
    return q.run();
}

bool Database::executeDdl(const QString &sql)
{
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
            if (auto k = constraint.match(col); k.hasMatch()) {
                IndexDef ix = parseIndexFields(k.captured(3));
                ix.name = bareName(k.captured(1));
                ix.primary = k.captured(2).startsWith(QLatin1Char('P'), Qt::CaseInsensitive);
                ix.unique = true;
                t.indexes << ix;
                continue;
            }
            FieldDef f = parseJetColumn(col);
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
        const QString name = ix->sqlName;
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

Recordset Database::openRecordset(const QString &tableOrSql, RecordsetType type, const QVariantList &params,
                                  bool readOnly)
{
    Connection &c = conn();
    static const QRegularExpression isSql(QStringLiteral("^\\s*(SELECT|TRANSFORM|PARAMETERS|\\()"),
                                          QRegularExpression::CaseInsensitiveOption);
    const bool sql = isSql.match(tableOrSql).hasMatch();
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
    return Recordset(openSqlData(m_c, tr, bound, type, readOnly || c.readOnly || type == RecordsetType::Snapshot));
}

QList<TableDef> Database::tableDefs() const { return conn().catalogue(); }

TableDef Database::tableDef(const QString &name) const
{
    const TableDef *t = conn().findTable(name);
    if (!t)
        throwJetError(JetError::ItemNotFound, name);
    return *t;
}

bool Database::hasTable(const QString &name) const { return conn().findTable(name) != nullptr; }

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
    if (field.isCounter())
        throwJetError(JetError::Generic, QStringLiteral("no se puede añadir un contador a una tabla existente"));
    atomically(c, [&] {
        c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdentifier(t.name), columnSql(field, false)));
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
    if (t.isLinked()) {
        QString alias;
        for (const Link &l : std::as_const(c.links))
            if (l.table.compare(t.name, Qt::CaseInsensitive) == 0)
                alias = l.alias;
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
    atomically(c, [&] {
        c.exec(QStringLiteral("DROP TABLE ") + quoteIdentifier(t.name));
        Query(c, QStringLiteral("DELETE FROM MSysVelmoraCampos WHERE Tabla = ?")).bind(1, t.name).run();
        Query(c, QStringLiteral("DELETE FROM MSysVelmoraIndices WHERE Tabla = ?")).bind(1, t.name).run();
    });
}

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
    reinstallLinks();
}

void Database::setLinkKey(const QString &key)
{
    conn().linkKey = key;
    reinstallLinks();
}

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
    --c.transDepth;
    if (c.transDepth == 0) {
        if (!sqlite3_get_autocommit(c.db))
            c.exec(QStringLiteral("ROLLBACK"));
    } else {
        c.exec(QStringLiteral("ROLLBACK TO velmora_t%1").arg(c.transDepth));
        c.exec(QStringLiteral("RELEASE velmora_t%1").arg(c.transDepth));
    }
}

int Database::transactionDepth() const { return m_c ? m_c->transDepth : 0; }

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(conn().db); }
