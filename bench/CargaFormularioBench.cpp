// Carga del impreso grande (32 hojas de 255 campos, 800 fórmulas, todos sus
// valores guardados) desde las bases del programa con FuenteImpresoBD, frente
// a leer sus mismas filas (diseño, ayudas del modelo, valores guardados,
// escala y contribuyente) con las llamadas de SQLCipher a mano.
#include <benchmark/benchmark.h>

// SQLCipher's header declares sqlite3_key under this macro, so it must be defined before the
// include.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "FormularioGrande.h"
#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "core/storage/Collation.h"
#include "officialforms/DisenoImpreso.h"
#include "officialforms/FuenteImpresoBD.h"
#include "officialforms/Impreso.h"

namespace
{

using namespace formulario_grande;

// La carpeta del programa (con las plantillas de la compilación) y la de
// datos, con el impreso en sus tablas.
struct Instalacion {
    // Removes the whole tree when destroyed. The one instance is static, so the files last until
    // the process exits.
    QTemporaryDir dir;
    // While error is empty the installation is usable; each benchmark tests it before measuring.
    QString legal, ejercicio, error;
    bool disenoEntregado = false; // el diseño del 200 de la plantilla, no el de las mediciones
    // Number of fields in the design being measured, published later as the "campos" counter.
    int camposDiseno = 0;

    // Failures are kept in error instead of being thrown. The order matters: the templates are
    // copied, the reference data is written, and then the program opens its databases and the
    // taxpayer's data goes in.
    Instalacion()
    {
        const QString prog = dir.path() + QStringLiteral("/prog/2026/");
        QDir().mkpath(prog);
        QDir().mkpath(dir.path() + QStringLiteral("/config"));
        // Points the configuration folder at the temporary tree, so the settings of whoever runs
        // the benchmark stay out of it. It has to come before the program's first access to them.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
        // Works on copies because llenarReferencia writes to the legal database, and the build's
        // templates must stay as they are.
        for (const char *n : {"_GEN26.MDB", "_KEL26.MDB", "_LEGAL26.MDB"})
            if (!QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/2026/") + QLatin1String(n), prog + QLatin1String(n)))
                error = QStringLiteral("faltan las plantillas de la compilación");
        if (!error.isEmpty())
            return;
        legal = prog + QStringLiteral("_LEGAL26.MDB");
        // Done through a connection of its own, local to that method, before AbrirBDs opens the
        // program's databases.
        llenarReferencia();
        Estado().PathAplicacion = dir.path() + QStringLiteral("/prog/");
        Estado().PathDatos = dir.path() + QStringLiteral("/datos/");
        // AbrirBDs answers -1 on success, and it is not tried if the data folder could not be
        // created.
        if (!CrearPathDatos(Estado().PathDatos) || AbrirBDs() != -1) {
            error = QStringLiteral("no se abren las bases");
            return;
        }
        // The path is kept so that Crudo can open the same file by hand.
        ejercicio = BDEjercicio().name();
        llenarDatos();
    }

    void llenarReferencia()
    {
        Database db = Database::open(legal);
        // Con el diseño del Modelo 200 en la plantilla (program/2026/impresos/200E_A.dis)
        // se mide ése, con sus ayudas; sin él, el impreso grande de las mediciones.
        Recordset hay =
            db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM Posiciones WHERE Modelo = '200E' AND Tipo = 'A'"),
                             RecordsetType::Snapshot);
        camposDiseno = hay.value(0).toInt();
        hay.close();
        disenoEntregado = camposDiseno > 0;
        // One transaction for all the inserts; committing each of the thousands of rows separately
        // would make the preparation far slower.
        db.beginTrans();
        Recordset rs = db.openRecordset(QStringLiteral("Posiciones"), RecordsetType::Table);
        if (!disenoEntregado) {
            for (const FilaPosicion &p : Fuente().filasPosiciones)
                AnadirFilaPosicion(rs, p);
            camposDiseno = static_cast<int>(Fuente().filasPosiciones.size());
        }
        // Ayuda en uno de cada once campos (768, por debajo del máximo de 801
        // de un impreso), y las de otro modelo.
        Recordset ay = db.openRecordset(QStringLiteral("Ayudas"), RecordsetType::Table);
        for (const char *modelo : {"200", "201"}) {
            // A delivered design brings its own help for 200, so that model is skipped. The rows
            // of 201 are added in both cases, outside the range the load asks for.
            if (disenoEntregado && QLatin1String(modelo) == QLatin1String("200"))
                continue;
            // With 255 fields, t takes 0, 11, ... 253, which is 24 values; over 32 sheets that
            // makes the 768 texts.
            for (int h = 1; h <= kHojas; ++h)
                for (int t = 0; t < kCampos; t += 11) {
                    ay.addNew();
                    ay.setValue(QStringLiteral("CodAyuda"), QLatin1String(modelo) + Ref(h, t));
                    ay.setValue(QStringLiteral("Ayuda"),
                                QStringLiteral("Texto de ayuda de la casilla %1 de la hoja %2.").arg(t).arg(h));
                    ay.update();
                }
        }
        Recordset hayEscala = db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM Escalas WHERE Modelo = '200E'"),
                                               RecordsetType::Snapshot);
        const bool conEscala = hayEscala.value(0).toInt() > 0;
        hayEscala.close();
        Recordset es = db.openRecordset(QStringLiteral("Escalas"), RecordsetType::Table);
        // The loop does not run if the template already has a scale. Otherwise the rows are (0, 0,
        // 20), (10000, 1500, 25) and (20000, 3000, 30) for base, Cuota and Porcentaje.
        for (int i = 1; i <= 3 && !conEscala; ++i) {
            es.addNew();
            es.setValue(QStringLiteral("Modelo"), QStringLiteral("200E"));
            es.setValue(QStringLiteral("Indice"), i);
            es.setValue(QStringLiteral("base"), Importe::desdeEntero(10000 * (i - 1)));
            es.setValue(QStringLiteral("Cuota"), Importe::desdeEntero(1500 * (i - 1)));
            es.setValue(QStringLiteral("Porcentaje"), Importe::desdeEntero(15 + 5 * i));
            es.update();
        }
        db.commitTrans();
    }

    // El contribuyente B1 con todo su impreso guardado, y otro con otro tanto.
    void llenarDatos()
    {
        // Uses the program's own table, so AbrirBDs must have succeeded before this call.
        Recordset &c = TbContribuyentes();
        c.addNew();
        c.setValue(QStringLiteral("Codigo"), QStringLiteral("B1"));
        c.setValue(QStringLiteral("Apl4"), 1);
        c.update();
        Database &db = BDEjercicio();
        db.beginTrans();
        Recordset rs = db.openRecordset(QStringLiteral("Liquidaciones"), RecordsetType::Table);
        // The saved rows carry the taxpayer's code with an E in front, so B1 is found as EB1. EB2
        // doubles the table to 2 * 32 * 255 = 16320 rows, of which a load wants half.
        for (const char *codigo : {"EB1", "EB2"})
            for (int h = 1; h <= kHojas; ++h)
                for (int t = 0; t < kCampos; ++t) {
                    rs.addNew();
                    rs.setValue(QStringLiteral("Codigo"), QLatin1String(codigo));
                    rs.setValue(QStringLiteral("Modelo"), QStringLiteral("200E"));
                    rs.setValue(QStringLiteral("Tipo"), QStringLiteral("A"));
                    rs.setValue(QStringLiteral("Hoja"), h);
                    rs.setValue(QStringLiteral("IndexCampo"), t);
                    rs.setValue(QStringLiteral("TipoCampo"), QStringLiteral("N"));
                    // Gives values from 0.25 to 99.25, so no field is stored as zero: sheet 1,
                    // field 0 holds 7.25 and sheet 32, field 254 holds 478 % 100 + 0.25 = 78.25.
                    rs.setValue(QStringLiteral("ValorNume"), (h * 7 + t) % 100 + 0.25);
                    rs.update();
                }
        db.commitTrans();
    }
};

// Built on the first call and shared by all the benchmarks. They call it before their timed loop,
// so the preparation is not measured.
Instalacion &instalacion()
{
    static Instalacion i;
    return i;
}

// Lo que hace la ventana del impreso al abrirse; vacío si fue bien.
const char *CargarDeLasBases()
{
    // Declared before impreso, which is built on it, so it is destroyed after it.
    FuenteImpresoBD fuente;
    if (!fuente.AbrirFicheros())
        return "AbrirFicheros";
    Impreso impreso(fuente);
    if (!impreso.CargarImpreso(QStringLiteral("200"), QStringLiteral("A"), QStringLiteral("B1")))
        return "no carga";
    // Sheets are indexed from 1 and fields from 0, so this is the last field of the last sheet.
    // Reading it keeps the optimizer from discarding the load.
    benchmark::DoNotOptimize(impreso.hojas()[32][254].ValorNume);
    return nullptr;
}

// Times the program's own load over databases that are already open; each iteration builds a new
// source and a new form, so nothing held in those objects carries over.
void BM_CargaFormularioBD(benchmark::State &state)
{
    if (!instalacion().error.isEmpty()) {
        state.SkipWithError(qPrintable(instalacion().error));
        return;
    }
    for (auto _ : state)
        if (const char *fallo = CargarDeLasBases()) {
            state.SkipWithError(fallo);
            return;
        }
}
BENCHMARK(BM_CargaFormularioBD)->Unit(benchmark::kMillisecond);

// Opens a read-only connection; an empty key means a plain file. The caller owns the handle and
// must close it.
sqlite3 *abrirCrudo(const QString &ruta, const QString &clave)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (!clave.isEmpty()) {
        const QByteArray k = clave.toUtf8();
        // The key has to be given before the first read, since SQLCipher needs it to decrypt the
        // pages.
        sqlite3_key(db, k.constData(), static_cast<int>(k.size()));
    }
    // SQLite keeps collations per connection, so this one needs its own registration for queries
    // over columns that use it.
    registerCollation(db);
    return db;
}

// Prepara, liga los textos y lee cada fila, con los textos a QString como la capa.
template <typename Leer>
int leer(sqlite3 *db, const char *sql, std::initializer_list<const char *> valores, Leer leerFila)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int i = 0;
    for (const char *v : valores)
        sqlite3_bind_text(st, ++i, v, -1, SQLITE_STATIC);
    // Counts the rows as they are handed to leerFila, which must take what it needs at once: the
    // column pointers stop being valid at the next step.
    int filas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        leerFila(st);
        ++filas;
    }
    sqlite3_finalize(st);
    return filas;
}

// A NULL column yields a null pointer and length 0, which becomes a null QString.
QString texto(sqlite3_stmt *st, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

// Las conexiones a mano a los tres ficheros.
struct Crudo {
    // These are separate connections to files the program also has open. BDGeneral() is asked for
    // its path, so a Crudo may be built only once the installation is ready.
    sqlite3 *legal = abrirCrudo(instalacion().legal, QString());
    sqlite3 *kel = abrirCrudo(instalacion().ejercicio, ContrasenaBasesDatos());
    sqlite3 *gen = abrirCrudo(BDGeneral().name(), ContrasenaBasesDatos());
    ~Crudo()
    {
        sqlite3_close_v2(legal);
        sqlite3_close_v2(kel);
        sqlite3_close_v2(gen);
    }

    // Las filas que lee la carga, con sus valores a los tipos de Qt; da cuántas.
    int leerFilas()
    {
        std::vector<FilaPosicion> posiciones;
        // Built once and shared by all the rows: copying a QString just raises a reference count,
        // so the loop does not allocate these texts again.
        const QString modelo = QStringLiteral("200E"), tipo = QStringLiteral("A");
        int filas =
            leer(legal,
                 "SELECT Hoja, TabCampo, IndexCampo, TipoCampo, NumCar, Accesible, PCurrX, PCurrY, PAncho, PAlto, "
                 "IFila, IColumna, Calculo, Ayuda FROM Posiciones WHERE Modelo = ?1 AND Tipo = ?2",
                 {"200E", "A"}, [&](sqlite3_stmt *st) {
                     FilaPosicion f;
                     f.Modelo = modelo;
                     f.Tipo = tipo;
                     f.Hoja = sqlite3_column_int(st, 0);
                     f.TabCampo = sqlite3_column_int(st, 1);
                     f.IndexCampo = sqlite3_column_int(st, 2);
                     f.TipoCampo = texto(st, 3);
                     f.NumCar = sqlite3_column_int(st, 4);
                     f.Accesible = sqlite3_column_int(st, 5) != 0;
                     f.PCurrX = sqlite3_column_int(st, 6);
                     f.PCurrY = sqlite3_column_int(st, 7);
                     f.PAncho = sqlite3_column_int(st, 8);
                     f.PAlto = sqlite3_column_int(st, 9);
                     f.IFila = sqlite3_column_int(st, 10);
                     f.IColumna = sqlite3_column_int(st, 11);
                     f.Calculo = texto(st, 12);
                     f.Ayuda = texto(st, 13);
                     posiciones.push_back(std::move(f));
                 });
        QHash<QString, QString> ayudas;
        // The bounds take in the codes that start with 200 and leave out those of 201, which sort
        // after 20099999.
        filas += leer(legal, "SELECT CodAyuda, Ayuda FROM Ayudas WHERE CodAyuda BETWEEN ?1 AND ?2",
                      {"20000000", "20099999"}, [&](sqlite3_stmt *st) { ayudas.insert(texto(st, 0), texto(st, 1)); });
        std::vector<FilaLiquidacion> valores;
        filas += leer(kel,
                      "SELECT Hoja, IndexCampo, TipoCampo, ValorNume, ValorAlfa FROM Liquidaciones "
                      "WHERE Codigo = ?1 AND Modelo = ?2 AND Tipo = ?3",
                      {"EB1", "200E", "A"}, [&](sqlite3_stmt *st) {
                          FilaLiquidacion f;
                          f.Hoja = sqlite3_column_int(st, 0);
                          f.IndexCampo = sqlite3_column_int(st, 1);
                          f.TipoCampo = texto(st, 2);
                          f.ValorNume = sqlite3_column_double(st, 3);
                          // A NULL skips the conversion and leaves ValorAlfa as the structure
                          // starts it.
                          if (sqlite3_column_type(st, 4) != SQLITE_NULL)
                              f.ValorAlfa = texto(st, 4);
                          valores.push_back(std::move(f));
                      });
        filas += leer(legal, "SELECT Indice, base, Cuota, Porcentaje FROM Escalas WHERE Modelo = ?1 ORDER BY Indice",
                      {"200E"}, [&](sqlite3_stmt *st) { benchmark::DoNotOptimize(sqlite3_column_int64(st, 1)); });
        filas += leer(gen, "SELECT * FROM Contribuyentes WHERE Codigo = ?1", {"B1"}, [&](sqlite3_stmt *st) {
            // Touches all the columns of the row, whatever their number, without converting them.
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                benchmark::DoNotOptimize(sqlite3_column_value(st, i));
        });
        benchmark::DoNotOptimize(posiciones.data());
        benchmark::DoNotOptimize(valores.data());
        // With the measurement form, and no other help texts in the template, the total is 8160
        // positions + 768 helps + 8160 values + 3 scale rows + 1 taxpayer = 17092.
        return filas;
    }
};

void BM_LecturaSqlDirecta(benchmark::State &state)
{
    if (!instalacion().error.isEmpty()) {
        state.SkipWithError(qPrintable(instalacion().error));
        return;
    }
    // Opened outside the loop, so that opening the files and deriving their keys stay out of the
    // measured time.
    Crudo crudo;
    int filas = 0;
    for (auto _ : state)
        filas = crudo.leerFilas();
    state.counters["filas"] = filas;
}
BENCHMARK(BM_LecturaSqlDirecta)->Unit(benchmark::kMillisecond);

// Las dos cosas por turnos en la misma iteración, para que la proporción no
// dependa de lo que la máquina haga entre una medición y otra.
void BM_ProporcionCargaLectura(benchmark::State &state)
{
    if (!instalacion().error.isEmpty()) {
        state.SkipWithError(qPrintable(instalacion().error));
        return;
    }
    Crudo crudo;
    // Nanoseconds added up over all the iterations, so the final ratio compares totals and a
    // single slow pass weighs less.
    qint64 carga = 0, lectura = 0;
    QElapsedTimer reloj;
    for (auto _ : state) {
        reloj.start();
        if (const char *fallo = CargarDeLasBases()) {
            state.SkipWithError(fallo);
            return;
        }
        carga += reloj.nsecsElapsed();
        // Restarted so that the reading time does not include the load just measured.
        reloj.start();
        crudo.leerFilas();
        lectura += reloj.nsecsElapsed();
    }
    // Above 1 the load costs more than the bare read: 30 ms against 20 ms gives 1.5. With no time
    // recorded it stays at 0 and avoids the division.
    state.counters["proporcion"] = lectura ? double(carga) / double(lectura) : 0.0;
    state.counters["campos"] = instalacion().camposDiseno;
    state.SetLabel(instalacion().disenoEntregado ? "diseño 200E_A.dis" : "impreso de las mediciones");
}
// Asks for at least two seconds of measuring, so the ratio rests on more iterations.
BENCHMARK(BM_ProporcionCargaLectura)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // No window is shown here, so the core application is enough and no display is needed.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
