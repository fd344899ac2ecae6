// El modelo del buscador sobre 10.000 contribuyentes frente a las mismas
// consultas hechas directamente al motor, en la misma ejecución: lo que tarda
// en tener sus primeras filas y en encontrar un código por sus primeras letras.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "core/storage/Collation.h"
#include "core/storage/Database.h"
#include "records/ModeloBrw.h"

namespace
{

constexpr int kContribuyentes = 10000;
const char *const kSqlLista = "SELECT Codigo,Nif,Telefono,Movil,Apellido1 AS vA0 FROM Contribuyentes "
                              "WHERE Apl4=1 ORDER BY Codigo";
const char *const kSqlBuscar = "SELECT Codigo FROM Contribuyentes WHERE Apl4=1 AND Codigo >= ?1 "
                               "ORDER BY Codigo LIMIT 1";
const QStringList kPrefijos = {QStringLiteral("k"), QStringLiteral("M0"), QStringLiteral("ñ"), QStringLiteral("Z09")};

// La base de prueba, hecha una vez para toda la ejecución.
struct Fijo {
    QTemporaryDir dir;
    QString ruta;
    Database db;

    Fijo()
    {
        ruta = dir.filePath(QStringLiteral("GEN26.MDB"));
        db = Database::create(ruta);
        TableDef t(QStringLiteral("Contribuyentes"));
        t.appendField(QStringLiteral("Codigo"), JetType::Text, 9).required = true;
        t.appendField(QStringLiteral("Nif"), JetType::Text, 9);
        t.appendField(QStringLiteral("Apellido1"), JetType::Text, 50);
        t.appendField(QStringLiteral("Telefono"), JetType::Text, 15);
        t.appendField(QStringLiteral("Movil"), JetType::Text, 15);
        t.appendField(QStringLiteral("Apl4"), JetType::Integer);
        IndexDef &i = t.appendIndex(QStringLiteral("Principal"));
        i.appendField(QStringLiteral("Codigo"));
        i.primary = i.unique = true;
        db.createTable(t);
        const QString letras = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
        db.beginTrans();
        for (int n = 0; n < kContribuyentes; ++n) {
            const QString codigo =
                letras.at((n * 7) % letras.size()) + QString::number(n).rightJustified(5, QLatin1Char('0'));
            db.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo, Nif, Apellido1, Telefono, Movil, Apl4) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {codigo, QStringLiteral("B%1").arg(n, 8, 10, QLatin1Char('0')),
                        QStringLiteral("Sociedad número %1, S.L.").arg(n), QStringLiteral("91 555 00 00"),
                        QStringLiteral("600 00 00 00"), n % 10 == 0 ? 0 : 1});
        }
        db.commitTrans();
    }
};

Fijo &fijo()
{
    static Fijo f;
    return f;
}

sqlite3 *abrirCrudo()
{
    sqlite3 *s = nullptr;
    sqlite3_open_v2(fijo().ruta.toUtf8().constData(), &s, SQLITE_OPEN_READONLY, nullptr);
    registerCollation(s);
    return s;
}

void BM_ModeloBrw_PrimerasFilas(benchmark::State &state)
{
    const DefinicionBrw def = *DefinicionDeTipoBrw(QStringLiteral("EntradaDatos"), QString());
    for (auto _ : state) {
        ModeloBrw m;
        m.abrir(fijo().db, def);
        benchmark::DoNotOptimize(m.data(m.index(0, 0), Qt::DisplayRole));
    }
}
BENCHMARK(BM_ModeloBrw_PrimerasFilas)->Unit(benchmark::kMillisecond);

// La parte de la capa de almacenamiento: abrir la consulta (lee sus filas).
void BM_Recordset_Abrir(benchmark::State &state)
{
    const DefinicionBrw def = *DefinicionDeTipoBrw(QStringLiteral("EntradaDatos"), QString());
    for (auto _ : state) {
        Recordset rs = fijo().db.openRecordset(def.sql, RecordsetType::Snapshot, {}, true);
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_Recordset_Abrir)->Unit(benchmark::kMillisecond);

// Lo mismo con el motor: preparar la consulta y leer todas sus filas a memoria.
void BM_Crudo_TodasLasFilas(benchmark::State &state)
{
    sqlite3 *s = abrirCrudo();
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(s, kSqlLista, -1, &st, nullptr);
        QVector<QVector<QString>> filas;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVector<QString> f(5);
            for (int i = 0; i < 5; ++i)
                f[i] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            filas.push_back(std::move(f));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(filas);
    }
    sqlite3_close(s);
}
BENCHMARK(BM_Crudo_TodasLasFilas)->Unit(benchmark::kMillisecond);

// Sólo la primera pantalla (27 filas), como una rejilla que lee a medida.
void BM_Crudo_PrimeraPantalla(benchmark::State &state)
{
    sqlite3 *s = abrirCrudo();
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(s, kSqlLista, -1, &st, nullptr);
        int n = 0;
        while (n < 27 && sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0)), ++n;
        sqlite3_finalize(st);
    }
    sqlite3_close(s);
}
BENCHMARK(BM_Crudo_PrimeraPantalla)->Unit(benchmark::kMillisecond);

void BM_ModeloBrw_BuscarCodigo(benchmark::State &state)
{
    ModeloBrw m;
    m.abrir(fijo().db, *DefinicionDeTipoBrw(QStringLiteral("EntradaDatos"), QString()));
    for (auto _ : state)
        for (const QString &p : kPrefijos)
            benchmark::DoNotOptimize(m.buscar(0, p));
}
BENCHMARK(BM_ModeloBrw_BuscarCodigo)->Unit(benchmark::kMicrosecond);

void BM_Crudo_BuscarCodigo(benchmark::State &state)
{
    sqlite3 *s = abrirCrudo();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s, kSqlBuscar, -1, &st, nullptr);
    QList<QByteArray> prefijos;
    for (const QString &p : kPrefijos)
        prefijos << p.toUtf8();
    for (auto _ : state)
        for (const QByteArray &p : prefijos) {
            sqlite3_bind_text(st, 1, p.constData(), static_cast<int>(p.size()), SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            sqlite3_reset(st);
        }
    sqlite3_finalize(st);
    sqlite3_close(s);
}
BENCHMARK(BM_Crudo_BuscarCodigo)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
