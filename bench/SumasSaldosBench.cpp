// El balance de sumas y saldos de una sociedad con 5.000 cuentas en los
// cuatro periodos, por el camino del programa (LlenarSumasSaldos sobre la
// capa de almacenamiento: lee el plan cifrado y llena PGCGrupos de la base de
// trabajo), frente a las mismas sumas leídas y escritas con las llamadas de
// SQLCipher a mano sobre los mismos ficheros.
#include <benchmark/benchmark.h>

// Times the trial balance of one company twice over the same two files: through LlenarSumasSaldos,
// and through sumasCrudas, which does the sums with direct SQLite calls. ficheros() builds the
// encrypted ledger and the unencrypted work database on first use. Data goes from the plan table,
// through totals and sorting in memory, to PGCGrupos, which the raw path empties before filling.
// The connections are opened before the loops and are not measured. The macro must be defined
// before sqlite3.h for sqlite3_key to be declared.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "accounts/SumasSaldos.h"
#include "core/base/Importe.h"
#include "core/storage/Collation.h"
#include "core/storage/Database.h"
#include "core/storage/SchemaScript.h"

namespace
{

const QString kClave = QStringLiteral("clave de la prueba de rendimiento");
constexpr int kCuentas = 5000;
const QString kSociedad = QStringLiteral("B00000002");

// Creates the database and, out of the whole schema script, just the table whose name matches
// without regard to case. The benchmark tables thus have the definition used by the program. The
// open database is returned so that the caller can fill it.
Database crear(const QString &ruta, const QString &clave, const char *esquema, const QString &tabla)
{
    Database db = Database::create(ruta, clave);
    for (const TableDef &t :
         readSchemaScript(QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/esquemas/") + QLatin1String(esquema)))
        if (t.name.compare(tabla, Qt::CaseInsensitive) == 0)
            db.createTable(t);
    return db;
}

// El plan de cuatro sociedades, 5.000 cuentas de siete cifras cada una, con
// importes en los cuatro periodos; la base de trabajo con PGCGrupos.
struct Ficheros {
    QTemporaryDir dir;
    QString ejercicio, trabajo;

    Ficheros()
    {
        ejercicio = dir.path() + QStringLiteral("/KEL26.MDB");
        trabajo = dir.path() + QStringLiteral("/ZovTemp4.Mdb");
        Database db = crear(ejercicio, kClave, "_KEL26.esquema", QStringLiteral("Plan General Contable"));
        // The returned Database is discarded: PGCGrupos only has to exist, empty, because the
        // benchmarks fill it. The empty password leaves this file unencrypted.
        crear(trabajo, QString(), "_TEMP.esquema", QStringLiteral("PGCGrupos"));
        db.beginTrans();
        Recordset rs = db.openRecordset(QStringLiteral("Plan General Contable"), RecordsetType::Table);
        // Writes 20,000 rows for codes B00000001 to B00000004. The benchmarks ask for the second,
        // so the query has to pick 5,000 rows out of those of other companies.
        for (int s = 1; s <= 4; ++s)
            for (int i = 0; i < kCuentas; ++i) {
                rs.addNew();
                rs.setValue(QStringLiteral("Codigo"), QStringLiteral("B%1").arg(s, 8, 10, QLatin1Char('0')));
                // Runs from 1000000 to 9498300, always seven digits. The step of 1700 moves the
                // first five digits by 17 (10000, 10017, 10034), so accounts remain distinct after
                // sumasCrudas cuts them to five.
                rs.setValue(QStringLiteral("Cuenta"), QString::number(1000000 + i * 1700));
                rs.setValue(QStringLiteral("Descripcion"), QStringLiteral("Cuenta de la sociedad número %1").arg(i));
                for (int p = 1; p <= 4; ++p) {
                    // For i = 10 the debits of the four periods are 3.71 to 3.74 and the credits
                    // 1.11 to 1.14. Multiplying by 100 turns hundredths into the ten-thousandths
                    // that Importe takes.
                    rs.setValue(QStringLiteral("DebePeriodo%1").arg(p),
                                Importe::desdeDiezmilesimas((i * 37 + p) * 100));
                    rs.setValue(QStringLiteral("HaberPeriodo%1").arg(p),
                                Importe::desdeDiezmilesimas((i * 11 + p) * 100));
                }
                rs.update();
            }
        db.commitTrans();
    }
};

Ficheros &ficheros()
{
    static Ficheros f;
    return f;
}

void BM_SumasSaldosPrograma(benchmark::State &state)
{
    Database ejercicio = Database::open(ficheros().ejercicio, OpenOptions{kClave});
    Database trabajo = Database::open(ficheros().trabajo);
    for (auto _ : state)
        benchmark::DoNotOptimize(LlenarSumasSaldos(ejercicio, trabajo, kSociedad, 4, QStringLiteral("D")));
}
BENCHMARK(BM_SumasSaldosPrograma)->Unit(benchmark::kMillisecond);

sqlite3 *abrir(const QString &ruta, const QString &clave)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // An empty key means a plain file, as with the work database, so sqlite3_key is skipped. When
    // there is a key, it goes in before anything reads the file.
    if (!clave.isEmpty()) {
        const QByteArray k = clave.toUtf8();
        sqlite3_key(db, k.constData(), static_cast<int>(k.size()));
    }
    registerCollation(db);
    return db;
}

struct Fila {
    QString cuenta, descripcion;
    // The order of these four amounts matters: sumasCrudas binds them by position, starting at
    // debeAct, to SDebeAct, SHaberAct, SDebeAcum and SHaberAcum.
    qint64 debeAct = 0, haberAct = 0, debeAcum = 0, haberAcum = 0;
};

// Lo mismo a mano: las cuentas de la sociedad con sus cuatro periodos, las
// sumas, el orden del detalle y las filas de PGCGrupos.
int sumasCrudas(sqlite3 *kel, sqlite3 *tmp)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(kel,
                       "SELECT Cuenta, Descripcion, DebePeriodo1, HaberPeriodo1, DebePeriodo2, HaberPeriodo2, "
                       "DebePeriodo3, HaberPeriodo3, DebePeriodo4, HaberPeriodo4 FROM \"Plan General Contable\" "
                       "WHERE Codigo = ?1 ORDER BY Cuenta",
                       -1, &st, nullptr);
    const QByteArray codigo = kSociedad.toUtf8();
    sqlite3_bind_text(st, 1, codigo.constData(), int(codigo.size()), SQLITE_STATIC);
    std::vector<Fila> filas;
    while (sqlite3_step(st) == SQLITE_ROW) {
        Fila f;
        f.cuenta =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0))
                .left(5);
        f.descripcion =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
        // Debits sit in columns 2, 4, 6 and 8 and credits in 3, 5, 7 and 9. Period 4 is added here
        // and also read below as the current period.
        for (int p = 0; p < 4; ++p) {
            f.debeAcum += sqlite3_column_int64(st, 2 + 2 * p);
            f.haberAcum += sqlite3_column_int64(st, 3 + 2 * p);
        }
        f.debeAct = sqlite3_column_int64(st, 8);
        f.haberAct = sqlite3_column_int64(st, 9);
        filas.push_back(std::move(f));
    }
    sqlite3_finalize(st);
    // The query sorted by the full account, but the rows now carry five digits. Accounts that
    // became equal are ordered by description, ignoring case, and complete ties keep the order of
    // the query.
    std::stable_sort(filas.begin(), filas.end(), [](const Fila &a, const Fila &b) {
        return a.cuenta != b.cuenta ? a.cuenta < b.cuenta
                                    : a.descripcion.compare(b.descripcion, Qt::CaseInsensitive) < 0;
    });
    // Emptying the table inside the transaction keeps repeated iterations from piling up rows.
    sqlite3_exec(tmp, "BEGIN; DELETE FROM PGCGrupos;", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(tmp,
                       "INSERT INTO PGCGrupos (Codigo, Cuenta, Descripcion, SDebeAct, SHaberAct, SDebeAcum, "
                       "SHaberAcum, SSaldoDebe, SSaldoHaber) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                       -1, &st, nullptr);
    for (const Fila &f : filas) {
        const QByteArray c = f.cuenta.toUtf8(), d = f.descripcion.toUtf8();
        // The balance goes to one side and the other gets 0. With i = 10, debits of 14.90 less
        // credits of 4.50 leave 10.40 in SSaldoDebe. A zero balance writes 0 in both.
        const qint64 saldo = f.debeAcum - f.haberAcum;
        sqlite3_bind_text(st, 1, codigo.constData(), int(codigo.size()), SQLITE_STATIC);
        // c and d live until the end of this turn, after the step has used them, so SQLite needs
        // no copy.
        sqlite3_bind_text(st, 2, c.constData(), int(c.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 3, d.constData(), int(d.size()), SQLITE_STATIC);
        for (int k = 0; k < 4; ++k)
            sqlite3_bind_int64(st, 4 + k, (&f.debeAct)[k]);
        sqlite3_bind_int64(st, 8, saldo >= 0 ? saldo : 0);
        sqlite3_bind_int64(st, 9, saldo < 0 ? -saldo : 0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(tmp, "COMMIT;", nullptr, nullptr, nullptr);
    return int(filas.size());
}

void BM_SumasSaldosCrudo(benchmark::State &state)
{
    sqlite3 *kel = abrir(ficheros().ejercicio, kClave);
    sqlite3 *tmp = abrir(ficheros().trabajo, QString());
    for (auto _ : state)
        benchmark::DoNotOptimize(sumasCrudas(kel, tmp));
    sqlite3_close_v2(kel);
    sqlite3_close_v2(tmp);
}
BENCHMARK(BM_SumasSaldosCrudo)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
