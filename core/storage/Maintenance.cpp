#include "core/storage/Maintenance.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "core/storage/Collation.h"
#include "core/storage/Connection.h"
#include "core/storage/Database.h"
#include "core/storage/StorageError.h"

namespace {

using storage_detail::openEngine;

// Conexión directa con el motor, sin catálogo: sirve también para un fichero
// dañado, del que sólo se lee lo que se pueda.
class RawConnection {
public:
    // `schemaDamaged`: para rescatar, un esquema que no se lee entero no
    // impide abrir; se lee lo que se pueda de él y se dice ahí.
    RawConnection(const QString &path, const QString &key, bool readOnly, bool *schemaDamaged = nullptr)
    {
        if (!QFileInfo(path).isFile())
            throwJetError(JetError::NoSuchFile, path);
        int rc = openEngine(path, key, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, &m_db);
        if (schemaDamaged && (rc == SQLITE_CORRUPT || rc == SQLITE_ERROR)) {
            *schemaDamaged = true;
            // Con writable_schema el motor da por cargado lo que leyó del
            // esquema antes del daño (la primera lectura aún falla).
            sqlite3_exec(m_db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
            rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK && sqlite3_exec(m_db, "SELECT 1", nullptr, nullptr, nullptr) == SQLITE_OK)
                rc = SQLITE_OK; // sqlite_master entero ilegible: no hay tablas que leer
            if (rc == SQLITE_OK && !key.isEmpty())
                rc = sqlite3_exec(m_db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK)
            fail(rc, true);
    }
    ~RawConnection() { sqlite3_close_v2(m_db); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    sqlite3 *db() const { return m_db; }
    [[noreturn]] void fail(int rc, bool alAbrir = false)
    {
        // El error se copia antes de cerrar: el objeto no llega a construirse.
        sqlite3 *db = m_db;
        try {
            throwSqliteError(db, rc, alAbrir);
        } catch (...) {
            if (alAbrir) {
                sqlite3_close_v2(m_db);
                m_db = nullptr;
            }
            throw;
        }
    }
    void exec(const QString &sql)
    {
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }

private:
    sqlite3 *m_db = nullptr;
};

// Sentencia preparada que se finaliza sola.
class Statement {
public:
    Statement(RawConnection &c, const QString &sql)
    {
        const int rc = sqlite3_prepare_v2(c.db(), sql.toUtf8().constData(), -1, &m_st, nullptr);
        if (rc != SQLITE_OK)
            c.fail(rc);
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_st; }
    // SQLITE_ROW, SQLITE_DONE o el código del error (sin lanzar).
    int step() { return sqlite3_step(m_st); }
    QString text(int i) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, i)),
                                 sqlite3_column_bytes(m_st, i));
    }
    void bindText(int i, const QString &t)
    {
        const QByteArray b = t.toUtf8();
        sqlite3_bind_text(m_st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt *m_st = nullptr;
};

bool isCatalogue(const QString &table) { return table.startsWith(QStringLiteral("MSysVelmora"), Qt::CaseInsensitive); }

// Tablas del fichero: nombre en minúsculas -> nombre real.
QHash<QString, QString> tablesOf(RawConnection &c)
{
    QHash<QString, QString> out;
    Statement s(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        out.insert(s.text(0).toLower(), s.text(0));
    if (rc != SQLITE_DONE)
        c.fail(rc);
    return out;
}

QStringList columnsOf(RawConnection &c, const QString &table)
{
    QStringList out;
    Statement s(c, QStringLiteral("PRAGMA table_info(") + quoteIdentifier(table) + QLatin1Char(')'));
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        out << s.text(1);
    if (rc != SQLITE_DONE)
        c.fail(rc);
    return out;
}

// Copia de las filas de una tabla: recorre por rowid y, cuando una página no
// se lee, sigue desde el final hacia atrás y prueba a saltar el hueco.
class RowCopier {
public:
    RowCopier(RawConnection &src, RawConnection &dst, const QString &srcTable, const QStringList &srcCols,
              const QString &dstTable, const QStringList &dstCols, SalvageReport &report)
        : m_src(src), m_report(report),
          m_insert(dst, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdentifier(dstTable), quotedList(dstCols),
                                 QStringList(dstCols.size(), QStringLiteral("?")).join(QLatin1Char(',')))),
          m_dst(dst)
    {
        m_select = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? AND rowid < ? ORDER BY rowid")
                       .arg(quotedList(srcCols), quoteIdentifier(srcTable));
        m_columns = static_cast<int>(srcCols.size());
    }

    // Cierto si se leyó la tabla entera.
    bool run()
    {
        qint64 last = LLONG_MIN;
        if (scan(last, LLONG_MAX, false))
            return true;
        // Desde el final hacia atrás, hasta el hueco.
        qint64 lowest = LLONG_MAX;
        scan(lowest, last, true);
        // Saltos cada vez mayores sobre el hueco.
        for (qint64 jump = 1; jump > 0 && jump < (qint64(1) << 40) && last < lowest; jump *= 2) {
            if (last > LLONG_MAX - jump)
                break;
            qint64 from = last + jump;
            const qint64 before = from;
            scan(from, lowest, false);
            if (from != before) {
                last = from;
                jump = 1;
            }
        }
        return false;
    }

private:
    static QString quotedList(const QStringList &cols)
    {
        QStringList q;
        for (const QString &c : cols)
            q << quoteIdentifier(c);
        return q.join(QLatin1Char(','));
    }

    // Copia las filas con rowid entre `edge` y `limit` (`edge` avanza con cada
    // fila leída); falso si una lectura falló.
    bool scan(qint64 &edge, qint64 limit, bool backwards)
    {
        QString sql = m_select;
        if (backwards)
            sql = sql.replace(QStringLiteral("rowid > ? AND rowid < ? ORDER BY rowid"),
                              QStringLiteral("rowid > ? AND rowid < ? ORDER BY rowid DESC"));
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_src.db(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return false;
        }
        sqlite3_bind_int64(st, 1, backwards ? limit : edge);
        sqlite3_bind_int64(st, 2, backwards ? edge : limit);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            edge = sqlite3_column_int64(st, 0);
            insert(st);
        }
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }

    void insert(sqlite3_stmt *row)
    {
        sqlite3_stmt *ins = m_insert.get();
        for (int i = 0; i < m_columns; ++i)
            sqlite3_bind_value(ins, i + 1, sqlite3_column_value(row, i + 1));
        const int rc = sqlite3_step(ins);
        sqlite3_reset(ins);
        sqlite3_clear_bindings(ins);
        if (rc == SQLITE_DONE)
            ++m_report.rowsCopied;
        else if ((rc & 0xff) == SQLITE_CONSTRAINT || (rc & 0xff) == SQLITE_MISMATCH)
            ++m_report.rowsRefused;
        else
            m_dst.fail(rc); // disco lleno, error de escritura: no se sigue
    }

    RawConnection &m_src;
    SalvageReport &m_report;
    Statement m_insert;
    RawConnection &m_dst;
    QString m_select;
    int m_columns = 0;
};

// Crea en el destino la tabla que sólo tenía el dañado, con sus índices,
// disparadores y filas del catálogo.
void recreateTable(RawConnection &src, RawConnection &dst, const QString &table)
{
    Statement s(src, QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL "
                                    "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END"));
    s.bindText(1, table);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        dst.exec(s.text(0));
    if (rc != SQLITE_DONE)
        src.fail(rc);
    for (const char *catalogue : {"MSysVelmoraCampos", "MSysVelmoraIndices"}) {
        const QString name = QLatin1String(catalogue);
        const QStringList cols = columnsOf(src, name);
        if (cols.isEmpty())
            continue;
        QStringList quoted, marks;
        for (const QString &c : cols)
            quoted << quoteIdentifier(c), marks << QStringLiteral("?");
        Statement read(src, QStringLiteral("SELECT %1 FROM %2 WHERE Tabla = ?").arg(quoted.join(QLatin1Char(',')), name));
        read.bindText(1, table);
        Statement write(dst, QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                                 .arg(name, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        while (read.step() == SQLITE_ROW) {
            for (int i = 0; i < cols.size(); ++i)
                sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
            const int w = write.step();
            sqlite3_reset(write.get());
            if (w != SQLITE_DONE)
                dst.fail(w);
        }
    }
}

void salvageTable(RawConnection &src, RawConnection &dst, const QString &table, const QString &dstTable,
                  SalvageReport &report)
{
    QStringList srcCols;
    try {
        srcCols = columnsOf(src, table);
    } catch (const ErrorVelmora &) {
        report.unreadable << table;
        return;
    }
    const QStringList dstAll = columnsOf(dst, dstTable);
    QStringList from, to;
    for (const QString &c : srcCols) {
        const auto it = std::find_if(dstAll.begin(), dstAll.end(),
                                     [&](const QString &d) { return d.compare(c, Qt::CaseInsensitive) == 0; });
        if (it == dstAll.end())
            report.columnsLeft << table + QLatin1Char('.') + c;
        else
            from << c, to << *it;
    }
    if (from.isEmpty())
        return;
    RowCopier copier(src, dst, table, from, dstTable, to, report);
    if (!copier.run())
        report.unreadable << table;
}

} // namespace

void replaceWithTemporary(const QString &tmp, const QString &target)
{
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(tmp);
        throw ErrorVelmora(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + target);
    }
}

QStringList integrityCheck(const QString &path, const QString &key)
{
    std::unique_ptr<RawConnection> opened;
    try {
        opened = std::make_unique<RawConnection>(path, key, true);
    } catch (const ErrorVelmora &e) {
        // Con la clave buena, pero sin poder leer su esquema: dañado.
        if (e.numero() == JetError::Damaged)
            return {e.descripcion()};
        throw;
    }
    RawConnection &c = *opened;
    QStringList problems;
    Statement s(c, QStringLiteral("PRAGMA integrity_check"));
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        if (s.text(0) != QLatin1String("ok"))
            problems << s.text(0);
    if (rc != SQLITE_DONE)
        problems << QString::fromUtf8(sqlite3_errmsg(c.db()));
    return problems;
}

void compactDatabase(const QString &path, const QString &key)
{
    if (!QFileInfo(path).isFile())
        throwJetError(JetError::NoSuchFile, path);
    const QString tmp = path + QStringLiteral(".compactando");
    // Nadie escribe en el fichero mientras se copia y se sustituye: lo que
    // otro puesto confirmara entretanto se perdería con el fichero viejo.
    RawConnection guard(path, key, false);
    guard.exec(QStringLiteral("BEGIN IMMEDIATE"));
    QFile::remove(tmp);
    try {
        Database::exportCopy(path, key, tmp, key);
        const QStringList problems = integrityCheck(tmp, key);
        if (!problems.isEmpty())
            throwJetError(JetError::Damaged, problems.first());
        QFile::setPermissions(tmp, QFile::permissions(path));
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    replaceWithTemporary(tmp, path);
    sqlite3_exec(guard.db(), "ROLLBACK", nullptr, nullptr, nullptr);
}

SalvageReport salvageRows(const QString &damaged, const QString &damagedKey, const QString &target,
                          const QString &targetKey)
{
    SalvageReport report;
    bool schemaDamaged = false;
    std::unique_ptr<RawConnection> opened;
    try {
        opened = std::make_unique<RawConnection>(damaged, damagedKey, true, &schemaDamaged);
    } catch (const ErrorVelmora &e) {
        // Ni la primera página: no queda nada que leer (el destino ya trae su esquema).
        if (e.numero() != JetError::Damaged)
            throw;
        report.unreadable << QStringLiteral("esquema");
        return report;
    }
    RawConnection &src = *opened;
    RawConnection dst(target, targetKey, false);
    QHash<QString, QString> srcTables;
    try {
        srcTables = tablesOf(src);
    } catch (const ErrorVelmora &) {
        report.unreadable << QStringLiteral("esquema");
        return report;
    }
    // Las tablas cuyo esquema se perdió quedan vacías, como en la plantilla.
    if (schemaDamaged)
        report.unreadable << QStringLiteral("esquema");
    const QHash<QString, QString> dstTables = tablesOf(dst);
    QStringList names = srcTables.values();
    std::sort(names.begin(), names.end());
    dst.exec(QStringLiteral("BEGIN"));
    try {
        for (const QString &table : std::as_const(names)) {
            if (isCatalogue(table))
                continue;
            QString dstTable = dstTables.value(table.toLower());
            if (dstTable.isEmpty()) {
                try {
                    recreateTable(src, dst, table);
                } catch (const ErrorVelmora &e) {
                    if (e.numero() == JetError::DiskFull)
                        throw;
                    report.unreadable << table;
                    continue;
                }
                dstTable = table;
            }
            salvageTable(src, dst, table, dstTable, report);
        }
        // Los vínculos a tablas de otros ficheros sólo viven en el catálogo.
        if (srcTables.contains(QStringLiteral("msysvelmoravinculos")) &&
            dstTables.contains(QStringLiteral("msysvelmoravinculos"))) {
            SalvageReport links;
            salvageTable(src, dst, QStringLiteral("MSysVelmoraVinculos"), QStringLiteral("MSysVelmoraVinculos"), links);
            report.unreadable << links.unreadable;
        }
        dst.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(dst.db(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return report;
}
