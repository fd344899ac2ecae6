// El buscador sobre 1.000 y sobre 100.000 contribuyentes, en una base cifrada,
// frente a las mismas lecturas hechas directamente al motor en la misma
// ejecución: lo que tarda en tener lo que pinta la primera vez (las celdas de
// la primera pantalla) frente a leer la primera pantalla a mano, y lo que
// tarda en ir a un código por sus primeras letras.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <map>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "core/storage/Collation.h"
#include "core/storage/Database.h"
#include "records/ModeloBrw.h"

namespace
{

constexpr int kPantalla = 27; // filas que se ven
const QString kClave = QStringLiteral("clave del buscador");
const char *const kSqlLista = "SELECT Codigo,Nif,Telefono,Movil,Apellido1 AS vA0 FROM Contribuyentes "
                              "WHERE Apl4=1 ORDER BY Codigo";
const char *const kSqlBuscar = "SELECT Codigo FROM Contribuyentes WHERE Apl4=1 AND Codigo >= ?1 "
                               "ORDER BY Codigo LIMIT 1";
const QStringList kPrefijos = {QStringLiteral("k"), QStringLiteral("M0"), QStringLiteral("ñ"), QStringLiteral("Z09")};

// La base de prueba de cada tamaño, hecha una vez para toda la ejecución.
struct Fijo {
    QTemporaryDir dir;
    QString ruta;
    Database db;

    explicit Fijo(int contribuyentes)
    {
        ruta = dir.filePath(QStringLiteral("GEN26.MDB"));
        db = Database::create(ruta, kClave);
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
        for (int n = 0; n < contribuyentes; ++n) {
            const QString codigo =
                letras.at((n * 7) % letras.size()) + QString::number(n).rightJustified(6, QLatin1Char('0'));
            db.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo, Nif, Apellido1, Telefono, Movil, Apl4) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {codigo, QStringLiteral("B%1").arg(n, 8, 10, QLatin1Char('0')),
                        QStringLiteral("Sociedad número %1, S.L.").arg(n), QStringLiteral("91 555 00 00"),
                        QStringLiteral("600 00 00 00"), n % 10 == 0 ? 0 : 1});
        }
        db.commitTrans();
    }
};

Fijo &fijo(int contribuyentes)
{
    static std::map<int, std::unique_ptr<Fijo>> fijos;
    auto &f = fijos[contribuyentes];
    if (!f)
        f = std::make_unique<Fijo>(contribuyentes);
    return *f;
}

sqlite3 *abrirCrudo(const Fijo &f)
{
    sqlite3 *s = nullptr;
    sqlite3_open_v2(f.ruta.toUtf8().constData(), &s, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray k = kClave.toUtf8();
    sqlite3_key(s, k.constData(), static_cast<int>(k.size()));
    registerCollation(s);
    return s;
}

// Abrir la lista y tener el texto de cada celda de la primera pantalla: lo que
// necesita la rejilla para pintarse la primera vez.
void BM_ModeloBrw_PrimeraPintura(benchmark::State &state)
{
    Fijo &f = fijo(static_cast<int>(state.range(0)));
    const DefinicionBrw def = *DefinicionDeTipoBrw(QStringLiteral("EntradaDatos"), QString());
    for (auto _ : state) {
        ModeloBrw m;
        m.abrir(f.db, def);
        for (int r = 0; r < kPantalla && r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                benchmark::DoNotOptimize(m.data(m.index(r, c), Qt::DisplayRole));
    }
}
BENCHMARK(BM_ModeloBrw_PrimeraPintura)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Lo mismo con el motor: preparar la consulta y leer la primera pantalla a textos de Qt.
void BM_Crudo_PrimeraPantalla(benchmark::State &state)
{
    sqlite3 *s = abrirCrudo(fijo(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(s, kSqlLista, -1, &st, nullptr);
        QVector<QVector<QString>> filas;
        while (filas.size() < kPantalla && sqlite3_step(st) == SQLITE_ROW) {
            QVector<QString> fila(5);
            for (int i = 0; i < 5; ++i)
                fila[i] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                            sqlite3_column_bytes(st, i));
            filas.push_back(std::move(fila));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(filas);
    }
    sqlite3_close(s);
}
BENCHMARK(BM_Crudo_PrimeraPantalla)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Ir a un código por sus primeras letras (la búsqueda del cuadro, que lee la
// ventana alrededor de la fila) frente a la consulta indexada del motor sola.
void BM_ModeloBrw_BuscarCodigo(benchmark::State &state)
{
    ModeloBrw m;
    m.abrir(fijo(static_cast<int>(state.range(0))).db, *DefinicionDeTipoBrw(QStringLiteral("EntradaDatos"), QString()));
    for (auto _ : state)
        for (const QString &p : kPrefijos)
            benchmark::DoNotOptimize(m.buscar(0, p));
}
BENCHMARK(BM_ModeloBrw_BuscarCodigo)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Crudo_BuscarCodigo(benchmark::State &state)
{
    sqlite3 *s = abrirCrudo(fijo(static_cast<int>(state.range(0))));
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
BENCHMARK(BM_Crudo_BuscarCodigo)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
