// El traspaso del ejercicio anterior de 1.000 sociedades (su ficha, 60 cuentas
// del plan, dos representantes, la transparencia fiscal y 60 campos guardados
// del Modelo 050 cada una, en ficheros cifrados), por el camino del programa
// (TraspasoEjercicio::OpTraspaso: una transacción por código sobre las bases
// adjuntas), frente a las mismas filas copiadas con las llamadas de SQLCipher a
// mano, con las sentencias preparadas una vez. Cada vuelta parte de las bases
// del ejercicio actual vacías.
#include <benchmark/benchmark.h>

// Set before sqlite3.h is read, because SQLCipher's header declares sqlite3_key, which Crudo
// calls, under this macro.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "accounts/CuentasAnualesAnterior.h"
#include "accounts/TraspasoEjercicio.h"
#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/base/Importe.h"
#include "core/storage/Collation.h" // la comparación que declaran las columnas
#include "core/storage/SchemaScript.h"

namespace
{

// These sizes drive both the fill and the per-company counter. They give 1 + 60 + 2 + 1 + 60 = 124
// rows per company, so 124,000 rows in the previous year's two files.
constexpr int kSociedades = 1000;
constexpr int kCuentas = 60;
constexpr int kCampos = 60;

// Pads the number to five digits, so 7 gives "S00007" and text order matches numeric order.
QString Codigo(int i)
{
    return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Holds the files that both benchmarks share: the filled previous year, which the raw route only
// reads, the current year, which gets written, and an untouched copy of the current year from
// which every round restarts.
struct Carpeta {
    QTemporaryDir dir;
    QString datos, gen26, kel26, gen25, kel25, limpiaGen, limpiaKel;
    TraspasoEjercicio::Ficheros ficheros;

    Carpeta()
    {
        const QString r = dir.path() + QLatin1Char('/');
        QDir().mkpath(r + QStringLiteral("config"));
        QDir().mkpath(r + QStringLiteral("prog/2026"));
        // Qt looks here for its configuration folder on Linux, so settings read or written during
        // the run stay inside the temporary directory.
        qputenv("XDG_CONFIG_HOME", (r + QStringLiteral("config")).toUtf8());
        for (const char *n : {"_GEN26", "_KEL26", "_LEGAL26"})
            buildTemplate(QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/esquemas/") + QLatin1String(n) +
                              QStringLiteral(".esquema"),
                          QString(), r + QStringLiteral("prog/2026/") + QLatin1String(n) + QStringLiteral(".MDB"));
        // The templates are already in prog/2026 and both paths are set before CrearPathDatos
        // runs, so the program's own start-up code finds the temporary tree and not a real
        // installation.
        Estado().PathAplicacion = r + QStringLiteral("prog/");
        datos = r + QStringLiteral("datos/");
        Estado().PathDatos = datos;
        CrearPathDatos(datos);
        const QString clave = ContrasenaBasesDatos();
        gen26 = datos + QStringLiteral("GEN26.MDB");
        kel26 = datos + QStringLiteral("KEL26.MDB");
        gen25 = datos + QStringLiteral("GEN25.MDB");
        kel25 = datos + QStringLiteral("KEL25.MDB");
        limpiaGen = r + QStringLiteral("GEN26.limpia");
        limpiaKel = r + QStringLiteral("KEL26.limpia");
        // These copies have to be taken before any transfer, since reponer() treats them as the
        // empty starting state.
        QFile::copy(gen26, limpiaGen);
        QFile::copy(kel26, limpiaKel);
        // The previous year's files are exported from the 2026 templates, so their tables have the
        // 2026 columns. The raw copy with SELECT * depends on that.
        Database::exportCopy(r + QStringLiteral("prog/2026/_GEN26.MDB"), QString(), gen25, clave);
        Database::exportCopy(r + QStringLiteral("prog/2026/_KEL26.MDB"), QString(), kel25, clave);
        // Filled by position: previous general, previous KEL, current KEL, current general. The
        // two current files come in the opposite order to the previous ones.
        ficheros = {gen25, kel25, kel26, gen26};
        llenar(clave);
    }

    void llenar(const QString &clave)
    {
        Database g = Database::open(gen25, OpenOptions(clave));
        Database k = Database::open(kel25, OpenOptions(clave));
        // One transaction per database covers the whole fill. Committing each of the 124,000 rows
        // by itself would make the set-up very slow.
        g.beginTrans();
        k.beginTrans();
        Recordset c = g.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table);
        Recordset pgc = k.openRecordset(QStringLiteral("Plan General Contable"), RecordsetType::Table);
        Recordset rep = k.openRecordset(QStringLiteral("Representantes"), RecordsetType::Table);
        Recordset tf = k.openRecordset(QStringLiteral("TransparenciaFiscal"), RecordsetType::Table);
        Recordset liq = k.openRecordset(QStringLiteral("Liquidaciones"), RecordsetType::Table);
        for (int s = 0; s < kSociedades; ++s) {
            const QString cod = Codigo(s);
            c.addNew();
            c.setValue(QStringLiteral("Codigo"), cod);
            c.setValue(QStringLiteral("Nif"), QStringLiteral("B%1").arg(s, 8, 10, QLatin1Char('0')));
            c.setValue(QStringLiteral("Apellido1"), QStringLiteral("Sociedad número %1, S.L.").arg(s));
            // The raw benchmark picks its companies with Apl4 = 1, so without this mark it would
            // find none to transfer.
            c.setValue(QStringLiteral("Apl4"), 1);
            IniCampos(c);
            c.update();
            for (int i = 0; i < kCuentas; ++i) {
                pgc.addNew();
                pgc.setValue(QStringLiteral("Codigo"), cod);
                // The step keeps the 60 accounts of a company distinct: they run from 1000000 (i =
                // 0) to 1100300 (i = 59).
                pgc.setValue(QStringLiteral("Cuenta"), QString::number(1000000 + i * 1700));
                pgc.setValue(QStringLiteral("Descripcion"), QStringLiteral("Cuenta número %1").arg(i));
                // The argument is in ten-thousandths and is a multiple of 100, so amounts fall on
                // whole cents: account 2, period 3 gives (74 + 3) * 100 = 7700, that is 0.77.
                for (int p = 1; p <= 4; ++p)
                    pgc.setValue(QStringLiteral("DebePeriodo%1").arg(p),
                                 Importe::desdeDiezmilesimas((i * 37 + p) * 100));
                IniCampos(pgc);
                pgc.update();
            }
            for (int i = 0; i < 2; ++i) {
                rep.addNew();
                rep.setValue(QStringLiteral("Codigo"), cod);
                rep.setValue(QStringLiteral("Nif"), QStringLiteral("1234567%1Z").arg(i));
                rep.setValue(QStringLiteral("PorcentajeParticipacion"), 50.0);
                IniCampos(rep);
                rep.update();
            }
            tf.addNew();
            tf.setValue(QStringLiteral("Codigo"), cod);
            tf.setValue(QStringLiteral("PorcentajeImputacion"), 25.0);
            IniCampos(tf);
            tf.update();
            for (int i = 0; i < kCampos; ++i) {
                liq.addNew();
                // Form fields are stored under the company code with an "E" in front, "ES00007"
                // for S00007. The raw statements build the same key with 'E' || ?1.
                liq.setValue(QStringLiteral("Codigo"), QStringLiteral("E") + cod);
                liq.setValue(QStringLiteral("Modelo"), QStringLiteral("050E"));
                liq.setValue(QStringLiteral("Tipo"), QStringLiteral("A"));
                // Spreads the 60 fields over sheets 3 to 5, twenty to each, with indexes 3, 6, ...
                // 60. For example i = 47 lands on sheet 5, index 3 + 7 * 3 = 24, so no sheet and
                // index pair repeats within a company.
                liq.setValue(QStringLiteral("Hoja"), 3 + i / 20);
                liq.setValue(QStringLiteral("IndexCampo"), 3 + (i % 20) * 3);
                liq.setValue(QStringLiteral("TipoCampo"), QStringLiteral("N"));
                liq.setValue(QStringLiteral("ValorNume"), i * 1.25);
                liq.setValue(QStringLiteral("ValorAlfa"), QStringLiteral(" "));
                liq.update();
            }
        }
        g.commitTrans();
        k.commitTrans();
    }

    // Las bases del ejercicio actual como estaban antes del traspaso.
    void reponer()
    {
        // QFile::copy does not overwrite an existing file, so without these removals the copies
        // would fail and the round would start with rows already transferred. No connection may
        // still be open on the two files at this point.
        QFile::remove(gen26);
        QFile::remove(kel26);
        QFile::copy(limpiaGen, gen26);
        QFile::copy(limpiaKel, kel26);
    }
};

// The static is built on the first call and reused, so either benchmark can run alone through a
// filter. Both call it before their timed loop, which keeps the fill out of the measurement.
Carpeta &carpeta()
{
    static Carpeta c;
    return c;
}

void BM_TraspasoPrograma(benchmark::State &state)
{
    Carpeta &c = carpeta();
    for (auto _ : state) {
        // Putting the empty files back is left out of the time. Opening the databases is included,
        // just as Crudo's constructor is in the other benchmark.
        state.PauseTiming();
        c.reponer();
        state.ResumeTiming();
        TraspasoEjercicio t(c.ficheros);
        if (!t.AbrirBDTras()) {
            state.SkipWithError("no se abren las bases");
            return;
        }
        // The range from the empty text to "ZZZZZZZZZ" takes in every generated code, as they all
        // start with "S".
        t.OpTraspaso(QString(), QStringLiteral("ZZZZZZZZZ"), true);
    }
    // Rate plus invert gives time divided by companies transferred: 3 rounds that take 6 s in
    // total come to 6 / 3000, or 2 ms per company.
    state.counters["us_por_sociedad"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSociedades,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Las sentencias de las mismas copias que hace el programa, columna a columna:
// los importes a 0, los porcentajes que se conservan y los Null como los deja IniCampos.
std::vector<std::string> SentenciasCrudas(const Carpeta &c)
{
    // Built on the first call and kept, because the schema does not change between rounds. That
    // first call happens inside the first Crudo, so its cost falls in the timed part of round one.
    static std::vector<std::string> sentencias;
    if (!sentencias.empty())
        return sentencias;
    Database k = Database::open(c.kel25, OpenOptions(ContrasenaBasesDatos(), true));
    for (const char *nombre : {"Plan General Contable", "TransparenciaFiscal", "TransparenciaFiscalSocios",
                               "Correcciones Contables", "Representantes", "TipoRenta", "IngresoDevolucion"}) {
        // Reading the columns from the table definition keeps the statements in step with the
        // schema, with no hand-written column lists to update.
        const TableDef t = k.tableDef(QString::fromLatin1(nombre));
        QStringList columnas, valores;
        for (const FieldDef &f : t.fields) {
            // Counter columns are left out so that the destination table assigns its own numbers.
            if (f.isCounter())
                continue;
            const QString col = QLatin1Char('"') + f.name + QLatin1Char('"');
            columnas << col;
            // This test has to come first: Codigo would otherwise fall into one of the type
            // branches below. Numeric columns become 0 unless CampoAceptadoTE accepts them, Null
            // text becomes one space, and the remaining types are copied unchanged.
            if (f.name == QLatin1String("Codigo"))
                valores << QStringLiteral("?1");
            else if (f.type >= JetType::Boolean && f.type <= JetType::Double)
                valores << (CampoAceptadoTE(t.name, f.name) ? QStringLiteral("COALESCE(%1, 0)").arg(col)
                                                            : QStringLiteral("0"));
            else if (f.type == JetType::Text || f.type == JetType::Memo)
                valores << QStringLiteral("COALESCE(%1, ' ')").arg(col);
            else
                valores << col;
        }
        // The quotes are needed because names such as Plan General Contable contain spaces.
        const QString tabla = QStringLiteral("\"%1\"").arg(t.name);
        // The DELETE goes in before its INSERT and the list is run in order, so transferring a
        // code again replaces its rows instead of adding to them.
        sentencias.push_back(
            (QStringLiteral("DELETE FROM ej.") + tabla + QStringLiteral(" WHERE Codigo = ?1")).toStdString());
        sentencias.push_back((QStringLiteral("INSERT INTO ej.") + tabla + QStringLiteral(" (") +
                              columnas.join(QLatin1Char(',')) + QStringLiteral(") SELECT ") +
                              valores.join(QLatin1Char(',')) + QStringLiteral(" FROM ant.") + tabla +
                              QStringLiteral(" WHERE Codigo = ?1"))
                                 .toStdString());
    }
    sentencias.push_back("DELETE FROM ej.CodigosTraspasados WHERE Codigo = ?1");
    sentencias.push_back(
        "INSERT INTO ej.CodigosTraspasados (Codigo, DiaHora) VALUES (?1, 'jueves, 5 de marzo de 2026 a las 10:07')");
    // Only clears the destination. The new 050E rows are inserted one at a time in traspasar(),
    // after the whole list has run.
    sentencias.push_back("DELETE FROM ej.Liquidaciones WHERE Codigo = 'E' || ?1 AND Modelo IN ('050E', '051E')");
    return sentencias;
}

// Las mismas filas con SQLCipher a mano.
struct Crudo {
    sqlite3 *db = nullptr;
    // Statements whose only parameter is ?1, the company code, which lets one loop run them all in
    // the order they were stored.
    std::vector<sqlite3_stmt *> pasos;
    sqlite3_stmt *liqLee = nullptr, *liqPon = nullptr, *hayFicha = nullptr, *ficha = nullptr;

    // The caller owns the returned statement and must finalize it. SQL that does not compile ends
    // in an exception carrying SQLite's own message.
    sqlite3_stmt *preparar(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return st;
    }
    void ejecutar(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    Crudo(const Carpeta &c, const QByteArray &clave)
    {
        sqlite3_open_v2(QFile::encodeName(c.gen26).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // The key must be given before anything reads the database, as SQLCipher needs it to
        // decrypt the first page.
        sqlite3_key(db, clave.constData(), static_cast<int>(clave.size()));
        // Columns declare this collation, so it has to be registered before preparing any
        // statement that compares or sorts them.
        registerCollation(db);
        // The current general file is main, ej is the current KEL, and ant and gant are the
        // previous KEL and general files. With all four on one connection, a single INSERT ...
        // SELECT can cross files.
        for (const auto &[alias, fichero] :
             {std::pair{"ej", c.kel26}, std::pair{"ant", c.kel25}, std::pair{"gant", c.gen25}}) {
            sqlite3_stmt *st = preparar("ATTACH DATABASE ? AS ? KEY ?");
            const QByteArray f = QFile::encodeName(fichero);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the path. The alias can be bound
            // as static because it is a string literal.
            sqlite3_bind_text(st, 1, f.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, alias, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, clave.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        // Comes after the ATTACH loop because preparing resolves the ej, ant and gant names.
        for (const std::string &sql : SentenciasCrudas(c))
            pasos.push_back(preparar(sql.c_str()));
        liqLee = preparar("SELECT Hoja, IndexCampo, TipoCampo, ValorNume, ValorAlfa FROM ant.Liquidaciones WHERE "
                          "Codigo = 'E' || ?1 AND Modelo = '050E' ORDER BY Tipo, Hoja, IndexCampo");
        liqPon = preparar("INSERT INTO ej.Liquidaciones (Codigo, Modelo, Tipo, Hoja, IndexCampo, TipoCampo, ValorNume, "
                          "ValorAlfa) VALUES ('E' || ?1, '050E', 'A', ?2, ?3, ?4, ?5, ?6)");
        hayFicha = preparar("SELECT 1 FROM main.Contribuyentes WHERE Codigo = ?1");
        // SELECT * pairs columns by position, so both Contribuyentes tables must have the same
        // columns in the same order.
        ficha = preparar("INSERT INTO main.Contribuyentes SELECT * FROM gant.Contribuyentes WHERE Codigo = ?1");
    }
    ~Crudo()
    {
        // Statements are finalized before closing. With one still alive, sqlite3_close_v2 would
        // put off the real close and keep the files open while reponer() replaces them. Finalizing
        // a null pointer does nothing.
        for (sqlite3_stmt *st : pasos)
            sqlite3_finalize(st);
        for (sqlite3_stmt *st : {liqLee, liqPon, hayFicha, ficha})
            sqlite3_finalize(st);
        sqlite3_close_v2(db);
    }
    static void correr(sqlite3_stmt *st, const QByteArray &cod)
    {
        // SQLITE_STATIC avoids copying the code, and cod outlives the run. The reset below keeps
        // the binding, so each use must bind again before stepping.
        sqlite3_bind_text(st, 1, cod.constData(), static_cast<int>(cod.size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_reset(st);
    }
    void traspasar(const QByteArray &cod)
    {
        // Each company gets its own transaction, so a round makes 1,000 commits. IMMEDIATE takes
        // the write lock at the start and not at the first write.
        ejecutar("BEGIN IMMEDIATE");
        for (sqlite3_stmt *st : pasos)
            correr(st, cod);
        sqlite3_bind_text(liqLee, 1, cod.constData(), static_cast<int>(cod.size()), SQLITE_STATIC);
        while (sqlite3_step(liqLee) == SQLITE_ROW) {
            // Translates the stored index into the one to write this year; the sheet number is
            // kept. A field with no counterpart gives no value and is skipped.
            const auto campo = CampoCuentasAnuales(QStringLiteral("050E"), sqlite3_column_int(liqLee, 0),
                                                   sqlite3_column_int(liqLee, 1));
            if (!campo)
                continue;
            sqlite3_bind_text(liqPon, 1, cod.constData(), static_cast<int>(cod.size()), SQLITE_STATIC);
            sqlite3_bind_int(liqPon, 2, sqlite3_column_int(liqLee, 0));
            sqlite3_bind_int(liqPon, 3, *campo);
            // Binding the column value directly keeps its type, Null included, whereas the double
            // read on the next line turns a Null into 0.
            sqlite3_bind_value(liqPon, 4, sqlite3_column_value(liqLee, 2));
            sqlite3_bind_double(liqPon, 5, sqlite3_column_double(liqLee, 3));
            sqlite3_bind_value(liqPon, 6, sqlite3_column_value(liqLee, 4));
            sqlite3_step(liqPon);
            // SQLite refuses to bind a statement that has been stepped and not reset, so this is
            // needed before the next field.
            sqlite3_reset(liqPon);
        }
        // Ends the read before COMMIT and leaves the statement ready for the next code.
        sqlite3_reset(liqLee);
        sqlite3_bind_text(hayFicha, 1, cod.constData(), static_cast<int>(cod.size()), SQLITE_STATIC);
        // A company record already in the current year is kept as it is; the copy is made only
        // when there is none.
        const bool hay = sqlite3_step(hayFicha) == SQLITE_ROW;
        sqlite3_reset(hayFicha);
        if (!hay)
            correr(ficha, cod);
        ejecutar("COMMIT");
    }
};

void BM_TraspasoCrudo(benchmark::State &state)
{
    Carpeta &c = carpeta();
    const QByteArray clave = ContrasenaBasesDatos().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        c.reponer();
        state.ResumeTiming();
        // Built after the clock resumes, so opening, attaching and preparing are part of the
        // measured time.
        Crudo crudo(c, clave);
        std::vector<QByteArray> codigos;
        sqlite3_stmt *st = crudo.preparar("SELECT Codigo FROM gant.Contribuyentes WHERE Apl4 = 1 ORDER BY Codigo");
        // All codes are collected before the first transfer, so no read stays open during the
        // writes. The text pointer is only valid until the next step, hence the copy into a
        // QByteArray.
        while (sqlite3_step(st) == SQLITE_ROW)
            codigos.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // This statement is not one of those the destructor releases, so it is finalized here.
        sqlite3_finalize(st);
        for (const QByteArray &cod : codigos)
            crudo.traspasar(cod);
    }
    state.counters["us_por_sociedad"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSociedades,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// Three fixed rounds, so the library does not search for an iteration count by repeating a
// transfer of 1,000 companies.
BENCHMARK(BM_TraspasoPrograma)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TraspasoCrudo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
