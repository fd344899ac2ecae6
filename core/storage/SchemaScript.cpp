/*
 * Turns a plain-text schema description and a folder of tab-separated rows into a database file.
 * readSchemaScript reads the script line by line into table definitions, keeping one table open
 * between TABLA and FIN. loadRowsTsv fills a table that already exists through a table-type
 * recordset, inside one transaction per file. buildTemplate chains both over a temporary file: it
 * creates the tables, loads the rows, runs the optional callback, closes the database and then
 * puts the result in place of the target. Parse errors go through fault, which adds file and line.
 */
#include "core/storage/SchemaScript.h"

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "core/storage/Database.h"
#include "core/storage/Maintenance.h"
#include "core/storage/StorageError.h"

namespace {

// Trocea una línea en palabras; las comillas dobles agrupan.
QStringList words(const QString &line)
{
    // A quoted word keeps its opening quote as a mark and loses the closing one, so callers can
    // tell a quoted name from a keyword; bare() takes the mark off. For example, CAMPO "Fecha
    // alta" FECHA gives three words, the second being "Fecha alta with only the leading quote. A
    // quote that is never closed runs to the end of the line.
    QStringList out;
    int i = 0;
    while (i < line.size()) {
        if (line[i].isSpace()) { ++i; continue; }
        if (line[i] == QLatin1Char('"')) {
            const int j = line.indexOf(QLatin1Char('"'), i + 1);
            const int fin = j < 0 ? static_cast<int>(line.size()) : j;
            out << QLatin1Char('"') + line.mid(i + 1, fin - i - 1); // marca de texto entre comillas
            i = fin + 1;
            continue;
        }
        int j = i;
        while (j < line.size() && !line[j].isSpace()) ++j;
        out << line.mid(i, j - i);
        i = j;
    }
    return out;
}

QString bare(const QString &w) { return w.startsWith(QLatin1Char('"')) ? w.mid(1) : w; }

// Reports only the file name, without its folder, as file:line: reason. It never returns, so the
// parser can use what it has just checked without an else.
[[noreturn]] void fault(const QString &path, int line, const QString &what)
{
    throwJetError(JetError::Syntax, QStringLiteral("%1:%2: %3").arg(QFileInfo(path).fileName()).arg(line).arg(what));
}

// Returns 0 for an unknown word, which the caller treats as an error. The two flags are reset
// first and set through the comma operator just before returning: sized means that a length must
// follow the type, counter that the Long is an autoincrement field. A quoted type never matches,
// because its mark is still in front.
int typeOf(const QString &w, bool &sized, bool &counter)
{
    sized = counter = false;
    const QString u = w.toUpper();
    if (u == QLatin1String("SINO")) return JetType::Boolean;
    if (u == QLatin1String("BYTE")) return JetType::Byte;
    if (u == QLatin1String("ENTERO")) return JetType::Integer;
    if (u == QLatin1String("LARGO")) return JetType::Long;
    if (u == QLatin1String("MONEDA")) return JetType::Currency;
    if (u == QLatin1String("SIMPLE")) return JetType::Single;
    if (u == QLatin1String("DOBLE")) return JetType::Double;
    if (u == QLatin1String("FECHA")) return JetType::Date;
    if (u == QLatin1String("BINARIO")) return sized = true, JetType::Binary;
    if (u == QLatin1String("TEXTO")) return sized = true, JetType::Text;
    if (u == QLatin1String("OLE")) return JetType::LongBinary;
    if (u == QLatin1String("MEMO")) return JetType::Memo;
    if (u == QLatin1String("CONTADOR")) return counter = true, JetType::Long;
    return 0;
}

QString unescape(const QString &cell)
{
    QString out;
    out.reserve(cell.size());
    for (int i = 0; i < cell.size(); ++i) {
        // A backslash that ends the cell has nothing to escape and is kept as it is. After any
        // letter other than t, n or r the backslash is dropped and the character stays, which is
        // how a double backslash becomes a single one.
        if (cell[i] == QLatin1Char('\\') && i + 1 < cell.size()) {
            const QChar n = cell[++i];
            out += n == QLatin1Char('t') ? QChar(u'\t') : n == QLatin1Char('n') ? QChar(u'\n')
                 : n == QLatin1Char('r') ? QChar(u'\r') : n;
        } else {
            out += cell[i];
        }
    }
    return out;
}

} // namespace

QList<TableDef> readSchemaScript(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorVelmora(53, QStringLiteral("No se encuentra el fichero ") + path);
    QList<TableDef> tables;
    // Points into the list itself. It stays valid because a table is added only while this is
    // null, so the list cannot grow while a table is open.
    TableDef *cur = nullptr;
    int n = 0;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        // Counted before blank lines and # comments are skipped, so the number in an error matches
        // the one an editor shows.
        ++n;
        // Trimming also removes the carriage return of files with Windows line endings. A line
        // that is not empty afterwards yields at least one word, so w[0] below exists.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList w = words(line);
        const QString kw = w[0].toUpper();
        if (kw == QLatin1String("TABLA")) {
            if (cur || w.size() != 2) fault(path, n, QStringLiteral("TABLA inesperada"));
            tables << TableDef(bare(w[1]));
            cur = &tables.last();
        } else if (kw == QLatin1String("FIN")) {
            if (!cur) fault(path, n, QStringLiteral("FIN sin TABLA"));
            cur = nullptr;
        } else if (kw == QLatin1String("CAMPO")) {
            if (!cur || w.size() < 3) fault(path, n, QStringLiteral("CAMPO fuera de una tabla"));
            bool sized, counter;
            const int type = typeOf(w[2], sized, counter);
            if (!type) fault(path, n, QStringLiteral("tipo desconocido ") + w[2]);
            // Index of the first word after the type. In CAMPO Codigo TEXTO 10 REQUERIDO the
            // length is word 3, so the flags start at 4; in CAMPO Alta FECHA REQUERIDO they start
            // at 3. A missing length reads as an empty string, fails the conversion and is
            // reported.
            int i = 3, size = 0;
            if (sized) {
                bool ok = false;
                size = w.value(3).toInt(&ok);
                if (!ok || size < 1 || size > 255) fault(path, n, QStringLiteral("tamaño no válido"));
                ++i;
            }
            if (cur->fieldIndex(bare(w[1])) >= 0) fault(path, n, QStringLiteral("campo repetido ") + bare(w[1]));
            FieldDef &fd = cur->appendField(bare(w[1]), type, size);
            if (counter) fd.attributes = JetAttr::FixedField | JetAttr::AutoIncrField;
            for (; i < w.size(); ++i) {
                const QString flag = w[i].toUpper();
                if (flag == QLatin1String("REQUERIDO")) fd.required = true;
                else if (flag == QLatin1String("VACIO")) fd.allowZeroLength = true;
                else if (flag == QLatin1String("DEFECTO") && i + 1 < w.size()) {
                    const QString v = w[++i];
                    // The closing quote that words() removed is put back, so a text default is
                    // stored between quotes while an unquoted one such as 0 is stored as written.
                    // DEFECTO as the last word has no value to take and ends up as an unknown
                    // flag.
                    fd.defaultValue = v.startsWith(QLatin1Char('"')) ? QLatin1Char('"') + v.mid(1) + QLatin1Char('"') : v;
                } else fault(path, n, QStringLiteral("marca desconocida ") + w[i]);
            }
        } else if (kw == QLatin1String("INDICE")) {
            if (!cur || w.size() < 3) fault(path, n, QStringLiteral("INDICE fuera de una tabla"));
            IndexDef &ix = cur->appendIndex(bare(w[1]));
            // Options count only before the first field and DESC only after one, where it applies
            // to the field just added: INDICE Orden UNICO Codigo DESC Nombre is unique, with
            // Codigo descending and Nombre ascending. Quoting a word makes it a field name even if
            // it spells an option. Fields must already be declared, so each CAMPO goes before the
            // INDICE that uses it.
            for (int i = 2; i < w.size(); ++i) {
                const QString u = w[i].toUpper();
                const bool quoted = w[i].startsWith(QLatin1Char('"'));
                if (!quoted && ix.fields.isEmpty() && u == QLatin1String("PRIMARIO")) ix.primary = true;
                else if (!quoted && ix.fields.isEmpty() && u == QLatin1String("UNICO")) ix.unique = true;
                else if (!quoted && ix.fields.isEmpty() && u == QLatin1String("IGNORAR_NULOS")) ix.ignoreNulls = true;
                else if (!quoted && ix.fields.isEmpty() && u == QLatin1String("REQUERIDO")) ix.required = true;
                else if (!quoted && !ix.fields.isEmpty() && u == QLatin1String("DESC")) ix.descending.last() = true;
                else {
                    if (cur->fieldIndex(bare(w[i])) < 0) fault(path, n, QStringLiteral("campo desconocido ") + bare(w[i]));
                    ix.appendField(bare(w[i]));
                }
            }
            if (ix.fields.isEmpty()) fault(path, n, QStringLiteral("índice sin campos"));
        } else {
            fault(path, n, QStringLiteral("línea no reconocida"));
        }
    }
    if (cur)
        fault(path, n, QStringLiteral("falta FIN de ") + cur->name);
    return tables;
}

int loadRowsTsv(Database &db, const QString &table, const QString &tsvPath)
{
    QFile f(tsvPath);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorVelmora(53, QStringLiteral("No se encuentra el fichero ") + tsvPath);
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Drops the empty piece left by the final line break, which would otherwise be added as a row.
    // A last line made only of tabs or spaces goes too.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return 0;
    // Removes just the carriage return instead of trimming, because trailing tabs are empty cells
    // and spaces may be data.
    auto cells = [](QString l) {
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        return l.split(QLatin1Char('\t'));
    };
    const QStringList header = cells(lines[0]);
    Recordset rs = db.openRecordset(table, RecordsetType::Table);
    QVector<int> cols;
    for (const QString &h : header) {
        // Columns are matched by name, so the file may order them differently from the table or
        // leave some out. This happens before the transaction starts: an unknown heading throws
        // with nothing to undo.
        const int c = rs.fieldIndex(h.trimmed());
        if (c < 0)
            throwJetError(JetError::ItemNotFound, QFileInfo(tsvPath).fileName() + QStringLiteral(": ") + h);
        cols << c;
    }
    db.beginTrans();
    int added = 0;
    try {
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList c = cells(lines[i]);
            rs.addNew();
            // A short row leaves its remaining fields untouched and cells beyond the heading are
            // ignored. An empty cell is not assigned, so the field keeps what addNew put there.
            // Escapes are resolved only now, after the split, so an escaped tab cannot divide a
            // cell.
            for (int k = 0; k < cols.size() && k < c.size(); ++k)
                if (!c[k].isEmpty())
                    rs.setValue(cols[k], unescape(c[k]));
            rs.update();
            ++added;
        }
        db.commitTrans();
    } catch (ErrorVelmora &e) {
        db.rollback();
        throw ErrorVelmora(e.numero(), QStringLiteral("%1, fila %2: %3")
                                           .arg(QFileInfo(tsvPath).fileName()).arg(added + 2).arg(e.descripcion()));
    }
    return added;
}

void buildTemplate(const QString &schemaPath, const QString &rowsDir, const QString &output,
                   const std::function<void(Database &)> &extraRows)
{
    const QList<TableDef> tables = readSchemaScript(schemaPath);
    const QString tmp = output + QStringLiteral(".nuevo");
    // Clears a temporary left behind by an interrupted run before creating the new one.
    QFile::remove(tmp);
    try {
        Database db = Database::create(tmp);
        // All the tables exist before any row is loaded. The rows then follow the order of the
        // script, and a table without a .tsv file stays empty.
        for (const TableDef &t : tables)
            db.createTable(t);
        const QDir dir(rowsDir);
        for (const TableDef &t : tables) {
            const QString tsv = dir.filePath(t.name + QStringLiteral(".tsv"));
            if (QFileInfo::exists(tsv))
                loadRowsTsv(db, t.name, tsv);
        }
        if (extraRows)
            extraRows(db);
        // Closed before the replacement, so that the file is complete and no longer held by this
        // connection when it is moved.
        db.close();
    } catch (...) {
        // By the time this handler runs, unwinding has already destroyed db, so the temporary is
        // not deleted from under a live object. The exception carries on to the caller unchanged.
        QFile::remove(tmp);
        throw;
    }
    replaceWithTemporary(tmp, output);
}
