// La capa de almacenamiento frente a las mismas operaciones hechas con las
// llamadas de SQLCipher a mano, sobre el mismo fichero cifrado con 100.000
// contribuyentes: Seek, el paso Edit+Update+MoveNext del recorrido que cambia
// cada fila, MoveFirst y la grabación de un impreso de 8.000 campos tal como
// la hace el programa (por nombre de columna).
#include <benchmark/benchmark.h>

// Times the storage layer against hand-written SQLCipher calls on one encrypted file, with a Capa
// and a Crudo benchmark for each operation. fichero() builds that file on first use and keeps it
// in a static, so the benchmarks share it and see the rows that earlier ones changed. The Capa
// functions work through Database and Recordset; the Crudo ones take a handle from abrirCrudo(),
// register the collation and run prepared statements that read or write the same columns. Opening
// and preparing stay outside the measured loops. The macro must come before sqlite3.h, which
// declares sqlite3_key only when it is defined.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "core/storage/Collation.h" // la comparación que declaran las columnas
#include "core/storage/Database.h"
#include "officialforms/LiquidacionesImpreso.h"

namespace {

const QString kClave = QStringLiteral("clave de la prueba de rendimiento");
constexpr int kContribuyentes = 100000;
constexpr int kFilasLiquidacion = 8000;

// Pads the number to eight digits, so 42 gives B00000042: nine characters, the size declared for
// Codigo in Contribuyentes. The padding also makes text order agree with numeric order.
QString codigo(int i) { return QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0')); }

// Owns the temporary folder through dir, so the database lives as long as this object and is
// removed with it when the program ends.
struct Fichero {
    QTemporaryDir dir;
    QString ruta;
    std::vector<QByteArray> codigos; // en orden aleatorio

    Fichero()
    {
        ruta = dir.path() + QStringLiteral("/GEN26.MDB");
        Database db = Database::create(ruta, kClave);
        TableDef t(QStringLiteral("Contribuyentes"));
        // Field positions follow the order of these calls, and the filling loop writes by
        // position: 0 is Codigo, 1 to 24 are the texts, 25 is Apl4 and 26 is Capital. A field
        // inserted in the middle would shift those numbers.
        t.appendField(QStringLiteral("Codigo"), JetType::Text, 9);
        for (int c = 1; c <= 24; ++c)
            t.appendField(QStringLiteral("Texto%1").arg(c), JetType::Text, 60);
        t.appendField(QStringLiteral("Apl4"), JetType::Integer);
        t.appendField(QStringLiteral("Capital"), JetType::Currency);
        t.appendIndex(QStringLiteral("Principal")).appendField(QStringLiteral("Codigo"));
        // Only one index has been appended to this new definition, so entry 0 is Principal.
        t.indexes[0].primary = true;
        db.createTable(t);

        TableDef l(QStringLiteral("Liquidaciones"));
        l.appendField(QStringLiteral("Codigo"), JetType::Text, 10);
        l.appendField(QStringLiteral("Modelo"), JetType::Text, 5);
        l.appendField(QStringLiteral("Tipo"), JetType::Text, 5);
        l.appendField(QStringLiteral("Hoja"), JetType::Integer);
        l.appendField(QStringLiteral("IndexCampo"), JetType::Integer);
        l.appendField(QStringLiteral("TipoCampo"), JetType::Text, 1);
        l.appendField(QStringLiteral("ValorNume"), JetType::Double);
        l.appendField(QStringLiteral("ValorAlfa"), JetType::Text, 255);
        IndexDef &ix = l.appendIndex(QStringLiteral("Principal"));
        // The five columns together make the key, in this order. Rows of the same form can
        // therefore differ just in Hoja and IndexCampo, and filasImpreso() must not repeat a pair.
        for (const char *f : {"Codigo", "Modelo", "Tipo", "Hoja", "IndexCampo"})
            ix.appendField(QLatin1String(f));
        ix.primary = true;
        db.createTable(l);

        // A single transaction covers the 100,000 inserts; committing row by row would make the
        // preparation far slower.
        db.beginTrans();
        Recordset rs = db.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table);
        for (int i = 0; i < kContribuyentes; ++i) {
            rs.addNew();
            rs.setValue(0, codigo(i));
            for (int c = 1; c <= 24; ++c)
                rs.setValue(c, QStringLiteral("Dato %1 del contribuyente %2").arg(c).arg(i));
            rs.setValue(25, 1);
            rs.setValue(26, 3000.0 + i);
            rs.update();
            codigos.push_back(codigo(i).toUtf8());
        }
        db.commitTrans();
        // The fixed seed repeats the same shuffle from run to run with the same standard library.
        // Both seek benchmarks walk this order, so they look up the same codes and do not profit
        // from neighbouring rows being read one after another.
        std::shuffle(codigos.begin(), codigos.end(), std::mt19937(26));
    }
};

// The local static is built on the first call and reused afterwards. Benchmarks call it while
// opening their database, before the loop, so the cost of filling the tables is not measured.
Fichero &fichero()
{
    static Fichero f;
    return f;
}

sqlite3 *abrirCrudo()
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(fichero().ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray k = kClave.toUtf8();
    // The key has to be given before the first statement touches the file, because SQLCipher needs
    // it to read the pages. The callers still have to register the collation before preparing
    // queries on text columns.
    sqlite3_key(db, k.constData(), static_cast<int>(k.size()));
    return db;
}

void BM_SeekCapa(benchmark::State &state)
{
    Database db = Database::open(fichero().ruta, OpenOptions{kClave});
    Recordset rs = db.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table);
    rs.setIndex(QStringLiteral("Principal"));
    size_t i = 0;
    for (auto _ : state) {
        // The modulo starts the shuffled list again once its 100,000 codes are used up, since the
        // library decides how many iterations to run.
        rs.seek(QStringLiteral("="), QString::fromLatin1(fichero().codigos[i++ % kContribuyentes]));
        benchmark::DoNotOptimize(rs.value(1));
    }
}
BENCHMARK(BM_SeekCapa);

void BM_SeekCrudo(benchmark::State &state)
{
    sqlite3 *db = abrirCrudo();
    // The text columns declare this collation, so a statement that compares or sorts by Codigo
    // cannot be prepared on this connection until it is registered.
    registerCollation(db);
    QString cols = QStringLiteral("\"Codigo\"");
    for (int c = 1; c <= 24; ++c)
        cols += QStringLiteral(",\"Texto%1\"").arg(c);
    cols += QStringLiteral(",\"Apl4\",\"Capital\"");
    // With _rowid_ in front, result column 0 is the row id, 1 is Codigo, 2 to 25 are the texts, 26
    // is Apl4 and 27 is Capital. The reading loop depends on these positions.
    const QByteArray sql = (QStringLiteral("SELECT _rowid_,") + cols +
                            QStringLiteral(" FROM \"Contribuyentes\" WHERE \"Codigo\" = ?1 ORDER BY \"Codigo\",_rowid_ LIMIT 1"))
                               .toUtf8();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        const QByteArray &c = fichero().codigos[i++ % kContribuyentes];
        // SQLITE_STATIC avoids a copy: the bytes belong to the vector inside the static Fichero,
        // which is not modified after construction and outlives the statement.
        sqlite3_bind_text(st, 1, c.constData(), static_cast<int>(c.size()), SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) {
            // Lo mismo que lee la capa: cada columna a su valor.
            for (int k = 1; k <= 25; ++k)
                benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, k)),
                                                           sqlite3_column_bytes(st, k)));
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 26));
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 27));
        }
        // A statement that has been stepped must be reset before it accepts a new binding, so this
        // prepares the next turn.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
}
BENCHMARK(BM_SeekCrudo);

QString columnasContribuyente()
{
    QString cols = QStringLiteral("\"Codigo\"");
    for (int c = 1; c <= 24; ++c)
        cols += QStringLiteral(",\"Texto%1\"").arg(c);
    return cols + QStringLiteral(",\"Apl4\",\"Capital\"");
}

// Lo que lee la capa de una fila: cada columna a su valor.
void leerFila(sqlite3_stmt *st)
{
    for (int k = 1; k <= 25; ++k)
        benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, k)),
                                                   sqlite3_column_bytes(st, k)));
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 26));
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 27));
}

// El recorrido que cambia cada contribuyente: Edit, un campo por su nombre,
// Update y MoveNext, dentro de una transacción.
void BM_EditarActualizarSiguienteCapa(benchmark::State &state)
{
    Database db = Database::open(fichero().ruta, OpenOptions{kClave});
    Recordset rs = db.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table);
    rs.setIndex(QStringLiteral("Principal"));
    // The transaction opens before the loop and commits after it, so the measured step contains no
    // commit.
    db.beginTrans();
    rs.moveFirst();
    int n = 0;
    for (auto _ : state) {
        // After the last record the walk goes back to the first, because there may be more
        // iterations than rows. Edit needs a current record, so this check comes before it.
        if (rs.eof())
            rs.moveFirst();
        rs.edit();
        // The value runs through 1, 2, 3, 4, 5, 6, 0 and starts again. Apl4 is not part of the
        // Principal index, so changing it does not move the row within the walk.
        rs.setValue(QStringLiteral("Apl4"), ++n % 7);
        rs.update();
        rs.moveNext();
    }
    db.commitTrans();
}
BENCHMARK(BM_EditarActualizarSiguienteCapa)->Unit(benchmark::kMicrosecond);

void BM_EditarActualizarSiguienteCrudo(benchmark::State &state)
{
    sqlite3 *db = abrirCrudo();
    registerCollation(db);
    const QString cols = columnasContribuyente();
    const QByteArray primero = (QStringLiteral("SELECT _rowid_,") + cols +
                                QStringLiteral(" FROM \"Contribuyentes\" ORDER BY \"Codigo\",_rowid_ LIMIT 1"))
                                   .toUtf8();
    // Finds the next row by key instead of keeping a cursor open: the first code greater than the
    // last one read. This visits every row because the codes are distinct; with repeated codes it
    // would jump over the duplicates.
    const QByteArray siguiente = (QStringLiteral("SELECT _rowid_,") + cols +
                                  QStringLiteral(" FROM \"Contribuyentes\" WHERE \"Codigo\" > ?1 "
                                                 "ORDER BY \"Codigo\",_rowid_ LIMIT 1"))
                                     .toUtf8();
    sqlite3_stmt *sp = nullptr, *ss = nullptr, *su = nullptr;
    sqlite3_prepare_v2(db, primero.constData(), -1, &sp, nullptr);
    sqlite3_prepare_v2(db, siguiente.constData(), -1, &ss, nullptr);
    sqlite3_prepare_v2(db, "UPDATE \"Contribuyentes\" SET \"Apl4\" = ?1 WHERE _rowid_ = ?2", -1, &su, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // -1 means there is no current row. SQLite numbers the rows of an empty table from 1, so it
    // cannot be confused with a real id here.
    qint64 id = -1;
    QByteArray codigo;
    // Runs st for one row and leaves its id and code in the captured variables, which the UPDATE
    // and the next search use. With no row it sets id to -1 and leaves the code alone. The reset
    // comes last because the column values are valid only while the statement stands on the row.
    auto tomar = [&](sqlite3_stmt *st) {
        if (sqlite3_step(st) == SQLITE_ROW) {
            id = sqlite3_column_int64(st, 0);
            codigo = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
            leerFila(st);
        } else {
            id = -1;
        }
        sqlite3_reset(st);
    };
    tomar(sp);
    int n = 0;
    for (auto _ : state) {
        // The previous turn ran past the last code, so the walk begins again at the first row
        // before updating.
        if (id < 0)
            tomar(sp);
        sqlite3_bind_int(su, 1, ++n % 7);
        sqlite3_bind_int64(su, 2, id);
        sqlite3_step(su);
        sqlite3_reset(su);
        // SQLite must take its own copy here: tomar replaces codigo while ss is still active, and
        // that could release the bytes that were bound.
        sqlite3_bind_text(ss, 1, codigo.constData(), static_cast<int>(codigo.size()), SQLITE_TRANSIENT);
        tomar(ss);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(sp);
    sqlite3_finalize(ss);
    sqlite3_finalize(su);
    sqlite3_close_v2(db);
}
BENCHMARK(BM_EditarActualizarSiguienteCrudo)->Unit(benchmark::kMicrosecond);

// MoveFirst desde cualquier sitio de la tabla.
void BM_MoveFirstCapa(benchmark::State &state)
{
    Database db = Database::open(fichero().ruta, OpenOptions{kClave});
    Recordset rs = db.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table);
    rs.setIndex(QStringLiteral("Principal"));
    for (auto _ : state) {
        rs.moveFirst();
        benchmark::DoNotOptimize(rs.value(1));
    }
}
BENCHMARK(BM_MoveFirstCapa)->Unit(benchmark::kMicrosecond);

void BM_MoveFirstCrudo(benchmark::State &state)
{
    sqlite3 *db = abrirCrudo();
    registerCollation(db);
    const QByteArray sql = (QStringLiteral("SELECT _rowid_,") + columnasContribuyente() +
                            QStringLiteral(" FROM \"Contribuyentes\" ORDER BY \"Codigo\",_rowid_ LIMIT 1"))
                               .toUtf8();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    for (auto _ : state) {
        if (sqlite3_step(st) == SQLITE_ROW)
            leerFila(st);
        // Without the reset, the next step would continue after the single row and return
        // SQLITE_DONE instead of reading the first one again.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
}
BENCHMARK(BM_MoveFirstCrudo)->Unit(benchmark::kMicrosecond);

// Los 8.000 campos de un impreso, como los da la ventana.
const std::vector<FilaLiquidacion> &filasImpreso()
{
    // The rows are built once and shared by both writing benchmarks, so they store identical data
    // and creating it is not timed.
    static const std::vector<FilaLiquidacion> filas = [] {
        std::vector<FilaLiquidacion> v;
        for (int n = 0; n < kFilasLiquidacion; ++n) {
            FilaLiquidacion f;
            f.Codigo = QStringLiteral("EB00000001");
            f.Modelo = QStringLiteral("200E");
            f.Tipo = QStringLiteral("A");
            // Spreads the fields over sheets of 256: n = 300 gives sheet 2, field 44, and the
            // last, n = 7999, gives sheet 32, field 63. Each pair appears once, as the primary key
            // requires.
            f.Hoja = n / 256 + 1;
            f.IndexCampo = n % 256;
            f.TipoCampo = QStringLiteral("N");
            f.ValorNume = n * 1.25;
            f.ValorAlfa = QString();
            v.push_back(f);
        }
        return v;
    }();
    return filas;
}

// La grabación del programa: borrar el impreso y añadir sus filas por nombre de columna.
void BM_ReescribirLiquidacionesCapa(benchmark::State &state)
{
    Database db = Database::open(fichero().ruta, OpenOptions{kClave});
    const std::vector<FilaLiquidacion> &filas = filasImpreso();
    // The same form is written in every iteration, so from the second one on the rows being
    // replaced are those of the previous turn.
    for (auto _ : state)
        GrabarLiquidaciones(db, QStringLiteral("EB00000001"), QStringLiteral("200E"), QStringLiteral("A"), filas);
}
BENCHMARK(BM_ReescribirLiquidacionesCapa)->Unit(benchmark::kMillisecond);

void BM_ReescribirLiquidacionesCrudo(benchmark::State &state)
{
    sqlite3 *db = abrirCrudo();
    registerCollation(db);
    sqlite3_stmt *del = nullptr, *ins = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM Liquidaciones WHERE Codigo = ?1 AND Modelo = ?2 AND Tipo = ?3", -1, &del,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"Liquidaciones\" (\"Codigo\",\"Modelo\",\"Tipo\",\"Hoja\",\"IndexCampo\","
                       "\"TipoCampo\",\"ValorNume\",\"ValorAlfa\") VALUES (?,?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    const std::vector<FilaLiquidacion> &filas = filasImpreso();
    for (auto _ : state) {
        // The transaction is inside the loop on purpose of the measure: each iteration covers a
        // full rewrite, from the delete to the commit.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_text(del, 1, "EB00000001", -1, SQLITE_STATIC);
        sqlite3_bind_text(del, 2, "200E", -1, SQLITE_STATIC);
        sqlite3_bind_text(del, 3, "A", -1, SQLITE_STATIC);
        // The old rows must go first. The inserts repeat the same keys, so they would otherwise
        // collide with the rows of the previous iteration.
        sqlite3_step(del);
        sqlite3_reset(del);
        // Los valores salen, como en el programa, de las filas del impreso.
        auto texto = [&](int i, const QString &t) {
            // The UTF-8 bytes die when the lambda returns, before the insert is stepped, hence
            // SQLITE_TRANSIENT.
            const QByteArray u = t.toUtf8();
            sqlite3_bind_text(ins, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        };
        for (const FilaLiquidacion &f : filas) {
            texto(1, f.Codigo);
            texto(2, f.Modelo);
            texto(3, f.Tipo);
            sqlite3_bind_int(ins, 4, f.Hoja);
            sqlite3_bind_int(ins, 5, f.IndexCampo);
            texto(6, f.TipoCampo);
            sqlite3_bind_double(ins, 7, f.ValorNume);
            // A field without text is written as an empty string, not as NULL, because the bound
            // pointer is valid and its length is 0.
            texto(8, f.ValorAlfa.value_or(QString()));
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
    sqlite3_close_v2(db);
}
BENCHMARK(BM_ReescribirLiquidacionesCrudo)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
