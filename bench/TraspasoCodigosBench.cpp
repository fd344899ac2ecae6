// La exportación y la importación de 1.000 códigos con los ficheros de
// traspaso, frente a las mismas filas leídas y escritas con las llamadas de
// SQLCipher a mano, sobre las mismas bases cifradas de una carpeta de datos.
#include <benchmark/benchmark.h>

// Times the export and import of 1,000 codes through transfer files, and the same rows read and
// written with direct SQLite calls. entorno() prepares a filled source folder, a destination
// folder and a folder for the files on first use. The program path goes from the source databases
// to files and from there to the destination; the raw path keeps the rows in memory, where
// LeerCrudo collects them for BM_CrudoEscribir. Both importers write to the same destination
// databases. The macro must precede sqlite3.h for sqlite3_key to be declared.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "accounts/TraspasoCodigos.h"
#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "core/base/Importe.h"
#include "core/storage/Collation.h"
#include "records/TablasDeCodigo.h"

namespace
{

constexpr int kCodigos = 1000;

// Gives the letter and five digits: 42 becomes T00042. The same function names the rows, the
// searches and the transfer files, so they agree.
QString Codigo(int i)
{
    return QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Las dos carpetas de datos (origen con los 1.000 códigos, destino vacío) y la
// carpeta de los ficheros.
struct Entorno {
    QTemporaryDir dir;
    QString origen, destino, ficheros, clave;

    Entorno()
    {
        // The XDG variables and PathAplicacion are set before the program functions below run, so
        // settings and shared data looked up through those variables fall inside the temporary
        // folder and not in the user's own.
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/compartido")).toUtf8());
        Estado().PathAplicacion = QStringLiteral(VELMORA_PROGRAM_DIR "/");
        origen = dir.path() + QStringLiteral("/origen/");
        destino = dir.path() + QStringLiteral("/destino/");
        ficheros = dir.path() + QStringLiteral("/kel/");
        QDir().mkpath(ficheros);
        CrearPathDatos(destino);
        CrearPathDatos(origen);
        // clave must be filled before the databases are opened, and abrir() reads it later through
        // entorno().
        clave = ContrasenaBasesDatos();
        // Database::open is called directly because abrir() would call entorno() again while its
        // static is still being constructed.
        Database gen = Database::open(origen + QStringLiteral("GEN26.MDB"), OpenOptions(clave));
        Database kel = Database::open(origen + QStringLiteral("KEL26.MDB"), OpenOptions(clave));
        gen.beginTrans();
        kel.beginTrans();
        // Each code gets 33 rows: 1 taxpayer, 20 form fields, 10 accounts and 2 partners. Two
        // transactions, one for each database, cover the whole load so that it does not commit row
        // by row.
        for (int i = 0; i < kCodigos; ++i) {
            const QString c = Codigo(i);
            gen.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo, Nif, Apellido1, Notas, CNAE, "
                                       "FechaPeriodoInicial, PersonalFijo, Apl4) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
                        {c, QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0')),
                         QStringLiteral("Sociedad número %1").arg(i),
                         QStringLiteral("Notas de la sociedad\r\ncon dos líneas"), 4711,
                         QDateTime(QDate(2025, 1, 1), QTime(0, 0)), 3.5});
            // Liquidaciones stores the code with an E in front, so T00042 is ET00042 here;
            // LeerCrudo and BM_CrudoEscribir add the same letter. Fields 0 to 9 go on sheet 1 and
            // 10 to 19 on sheet 2.
            for (int k = 0; k < 20; ++k)
                kel.execute(
                    QStringLiteral("INSERT INTO Liquidaciones (Codigo, Modelo, Tipo, Hoja, IndexCampo, TipoCampo, "
                                   "ValorNume, ValorAlfa) VALUES (?, '200E', 'A', ?, ?, 'N', ?, ' ')"),
                    {QStringLiteral("E") + c, 1 + k / 10, k, 1234.56 * k});
            // Accounts 5720000 to 5720009. Debits are multiples of 1234.5678, which use the four
            // decimals, and credits are zero or negative: k = 3 gives -0.15.
            for (int k = 0; k < 10; ++k)
                kel.execute(
                    QStringLiteral("INSERT INTO [Plan General Contable] (Codigo, Cuenta, Descripcion, DebePeriodo1, "
                                   "HaberPeriodo1) VALUES (?, ?, 'Cuenta de la sociedad', ?, ?)"),
                    {c, QStringLiteral("5720%1").arg(k, 3, 10, QLatin1Char('0')),
                     QVariant::fromValue(Importe::desdeDiezmilesimas(12345678 * (k + 1))),
                     QVariant::fromValue(Importe::desdeDiezmilesimas(-500 * k))});
            for (int k = 0; k < 2; ++k)
                kel.execute(
                    QStringLiteral("INSERT INTO TransparenciaFiscalSocios (Codigo, Nif, Apellido1, BaseImponible) "
                                   "VALUES (?, ?, 'Socio', ?)"),
                    {c, QStringLiteral("X%1").arg(k), QVariant::fromValue(Importe::desdeEntero(1000 * k))});
        }
        kel.commitTrans();
        gen.commitTrans();
    }
};

// The local static is built on the first call, which the benchmarks make while opening their
// databases, before the clock runs. BM_CrudoLeer is different: it reaches this from inside its
// loop.
Entorno &entorno()
{
    static Entorno e;
    return e;
}

Database abrir(const QString &carpeta, const QString &fichero)
{
    return Database::open(carpeta + fichero, OpenOptions(entorno().clave));
}

void BM_TraspasoExportar(benchmark::State &state)
{
    Database gen = abrir(entorno().origen, QStringLiteral("GEN26.MDB"));
    Database kel = abrir(entorno().origen, QStringLiteral("KEL26.MDB"));
    for (auto _ : state)
        for (int i = 0; i < kCodigos; ++i)
            ExportarCodigoTraspaso(gen, kel, Codigo(i), entorno().ficheros);
    // Reports codes per second: two iterations of 1,000 codes count as 2,000 items.
    state.SetItemsProcessed(state.iterations() * kCodigos);
}
BENCHMARK(BM_TraspasoExportar)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TraspasoImportar(benchmark::State &state)
{
    Database gen = abrir(entorno().destino, QStringLiteral("GEN26.MDB"));
    Database kel = abrir(entorno().destino, QStringLiteral("KEL26.MDB"));
    Database genO = abrir(entorno().origen, QStringLiteral("GEN26.MDB"));
    Database kelO = abrir(entorno().origen, QStringLiteral("KEL26.MDB"));
    // Writes the files before measuring, so this benchmark also works when it is run alone,
    // without the export one.
    for (int i = 0; i < kCodigos; ++i)
        ExportarCodigoTraspaso(genO, kelO, Codigo(i), entorno().ficheros);
    ImportadorTraspaso importador(gen, kel);
    // An empty result means the file was accepted; other text marks the run as failed. The second
    // iteration imports codes that the first already left in the destination, so it also covers
    // replacing them.
    for (auto _ : state)
        for (int i = 0; i < kCodigos; ++i)
            if (!ImportarFicheroTraspaso(importador, entorno().ficheros + Codigo(i) + QStringLiteral(".KEL"), Codigo(i))
                     .isEmpty())
                state.SkipWithError("fichero rechazado");
    state.SetItemsProcessed(state.iterations() * kCodigos);
}
BENCHMARK(BM_TraspasoImportar)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- Lo mismo a mano ---

sqlite3 *abrirCrudo(const QString &ruta)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray k = entorno().clave.toUtf8();
    sqlite3_key(db, k.constData(), static_cast<int>(k.size()));
    registerCollation(db);
    return db;
}

// Una fila leída: el valor de cada columna tal cual lo da el motor.
using FilaCruda = std::vector<sqlite3_value *>;
// Holds what is needed to copy one table. porCodigo[i] has the rows of Codigo(i), and the values
// in a row follow the column order of insertar. The values are owned copies that BM_CrudoEscribir
// frees; contador stays at -1 if the table has no such column.
struct TablaCruda {
    QByteArray nombre, insertar;
    int contador = -1; // la columna del contador: la pone la base, como en la importación
    std::vector<std::vector<FilaCruda>> porCodigo;
};

// Table 0 belongs to the general database and the others to the yearly one. With adjunta, the
// latter take the kel. prefix, the name under which BM_CrudoEscribir attaches that file; without
// it, the name suits a direct connection.
QByteArray Nombre(int posicion, bool adjunta)
{
    const QByteArray t = "\"" + TablasDeCodigo()[posicion].toUtf8() + "\"";
    return posicion == 0 || !adjunta ? t : "kel." + t;
}

// Lee con sentencias preparadas las filas de cada código de las 13 tablas.
std::vector<TablaCruda> LeerCrudo(bool guardar)
{
    sqlite3 *gen = abrirCrudo(entorno().origen + QStringLiteral("GEN26.MDB"));
    sqlite3 *kel = abrirCrudo(entorno().origen + QStringLiteral("KEL26.MDB"));
    std::vector<TablaCruda> tablas(TablasDeCodigo().size());
    for (size_t t = 0; t < tablas.size(); ++t) {
        sqlite3 *db = t == 0 ? gen : kel;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM " + Nombre(int(t), false) + " WHERE Codigo = ?").constData(), -1, &st,
                           nullptr);
        tablas[t].nombre = Nombre(int(t), true);
        tablas[t].porCodigo.resize(kCodigos);
        // The column list comes from the prepared query, so the insert follows whatever columns
        // the table has. For columns A and B it ends in ("A","B") VALUES (?,?).
        const int n = sqlite3_column_count(st);
        QByteArray columnas, marcas;
        for (int c = 0; c < n; ++c) {
            if (qstrcmp(sqlite3_column_name(st, c), "Contador") == 0)
                tablas[t].contador = c;
            columnas += (c ? ",\"" : "\"") + QByteArray(sqlite3_column_name(st, c)) + "\"";
            marcas += c ? ",?" : "?";
        }
        tablas[t].insertar = "INSERT INTO " + tablas[t].nombre + " (" + columnas + ") VALUES (" + marcas + ")";
        for (int i = 0; i < kCodigos; ++i) {
            // Position 1 is searched by the code with E in front, the form in which Entorno stores
            // Liquidaciones.
            const QByteArray clave = (t == 1 ? QStringLiteral("E") + Codigo(i) : Codigo(i)).toUtf8();
            sqlite3_bind_text(st, 1, clave.constData(), int(clave.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                FilaCruda fila;
                for (int c = 0; c < n; ++c) {
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                    // The value returned for a column is valid only while the statement stays on
                    // that row. The duplicate survives the next step, the finalize and the closing
                    // of the connection.
                    if (guardar)
                        fila.push_back(sqlite3_value_dup(sqlite3_column_value(st, c)));
                }
                if (guardar)
                    tablas[t].porCodigo[i].push_back(std::move(fila));
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(gen);
    sqlite3_close(kel);
    return tablas;
}

void BM_CrudoLeer(benchmark::State &state)
{
    for (auto _ : state)
        LeerCrudo(false);
    state.SetItemsProcessed(state.iterations() * kCodigos);
}
BENCHMARK(BM_CrudoLeer)->Unit(benchmark::kMillisecond)->Iterations(2);

// Borra y vuelve a escribir las filas de cada código en una transacción sobre
// la base general con la del ejercicio adjunta, como la importación.
void BM_CrudoEscribir(benchmark::State &state)
{
    // Reading happens before the loop, so only deleting and inserting are timed.
    const std::vector<TablaCruda> tablas = LeerCrudo(true);
    sqlite3 *gen = abrirCrudo(entorno().destino + QStringLiteral("GEN26.MDB"));
    // The attached file needs its own KEY. The password travels inside an SQL literal, so its
    // apostrophes are doubled: a'b is written a''b.
    const QByteArray adjuntar = "ATTACH DATABASE '" +
                                QFile::encodeName(entorno().destino + QStringLiteral("KEL26.MDB")) + "' AS kel KEY '" +
                                entorno().clave.toUtf8().replace("'", "''") + "'";
    sqlite3_exec(gen, adjuntar.constData(), nullptr, nullptr, nullptr);
    std::vector<sqlite3_stmt *> borrar, insertar;
    // The attachment must already exist, since kel. names are resolved when preparing. borrar and
    // insertar get one entry per table, in the order of tablas, so the same t indexes the three.
    for (const TablaCruda &t : tablas) {
        sqlite3_stmt *b = nullptr, *i = nullptr;
        sqlite3_prepare_v2(gen, ("DELETE FROM " + t.nombre + " WHERE Codigo = ?").constData(), -1, &b, nullptr);
        sqlite3_prepare_v2(gen, t.insertar.constData(), -1, &i, nullptr);
        borrar.push_back(b);
        insertar.push_back(i);
    }
    for (auto _ : state)
        for (int c = 0; c < kCodigos; ++c) {
            // One transaction for each code, so an iteration makes 1,000 commits, and the rows of
            // a code in both databases are replaced together.
            sqlite3_exec(gen, "BEGIN", nullptr, nullptr, nullptr);
            for (size_t t = 0; t < tablas.size(); ++t) {
                const QByteArray clave = (t == 1 ? QStringLiteral("E") + Codigo(c) : Codigo(c)).toUtf8();
                sqlite3_bind_text(borrar[t], 1, clave.constData(), int(clave.size()), SQLITE_TRANSIENT);
                // Deleting first lets the second iteration, or codes left by BM_TraspasoImportar,
                // be replaced without adding the same rows twice.
                sqlite3_step(borrar[t]);
                sqlite3_reset(borrar[t]);
                for (const FilaCruda &fila : tablas[t].porCodigo[c]) {
                    // Parameters are numbered from 1 and fila from 0, hence k + 1. The counter
                    // column gets NULL in place of the source value, which might already be in use
                    // in the destination.
                    for (size_t k = 0; k < fila.size(); ++k)
                        if (int(k) == tablas[t].contador)
                            sqlite3_bind_null(insertar[t], int(k) + 1);
                        else
                            sqlite3_bind_value(insertar[t], int(k) + 1, fila[k]);
                    if (sqlite3_step(insertar[t]) != SQLITE_DONE)
                        state.SkipWithError(sqlite3_errmsg(gen));
                    sqlite3_reset(insertar[t]);
                }
            }
            sqlite3_exec(gen, "COMMIT", nullptr, nullptr, nullptr);
        }
    // The statements have to be finalized before sqlite3_close, which refuses to close a
    // connection that still has any.
    for (sqlite3_stmt *s : borrar)
        sqlite3_finalize(s);
    for (sqlite3_stmt *s : insertar)
        sqlite3_finalize(s);
    // Releases the copies made by sqlite3_value_dup. The vectors hold bare pointers and would not
    // free them.
    for (const TablaCruda &t : tablas)
        for (const auto &codigo : t.porCodigo)
            for (const FilaCruda &fila : codigo)
                for (sqlite3_value *v : fila)
                    sqlite3_value_free(v);
    sqlite3_close(gen);
    state.SetItemsProcessed(state.iterations() * kCodigos);
}
BENCHMARK(BM_CrudoEscribir)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
