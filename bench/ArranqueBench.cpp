// El arranque hasta la ventana principal lista, con 100.000 contribuyentes en
// la base general, frente a abrir sin más las bases de datos que abre (la
// general, la del ejercicio, la legal y la de trabajo con su vínculo). En
// cada vuelta se olvidan las claves derivadas: se mide un arranque del
// programa, que deriva la clave de cada fichero una vez.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/OperacionesArranque.h"
#include "core/OperacionesBD.h"
#include "core/RutinasGenerales.h"
#include "core/storage/Connection.h" // forgetDerivedKeys
#include "core/ui/Principal.h"

namespace {

constexpr int kContribuyentes = 100000;

// Una instalación con su carpeta de datos ya creada y 10.000 contribuyentes.
struct Instalacion {
    QTemporaryDir dir;
    QString datos;
    QString trabajo; // la base de trabajo, tras el primer arranque

    Instalacion()
    {
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        qputenv("TMPDIR", dir.path().toUtf8());
        datos = dir.path() + QStringLiteral("/datos/");
        QDir().mkpath(datos);
        GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathAplicacion"),
                  QStringLiteral(VELMORA_PROGRAM_DIR "/"));
        GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathDatos"), datos);
        Estado() = EstadoAplicacion{};
        Estado().PathAplicacion = QStringLiteral(VELMORA_PROGRAM_DIR "/");
        CrearPathDatos(datos);
        Database gen = Database::open(datos + QStringLiteral("GEN26.MDB"), OpenOptions{ContrasenaBasesDatos()});
        gen.beginTrans();
        Recordset rs = gen.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table);
        for (int i = 0; i < kContribuyentes; ++i) {
            rs.addNew();
            rs.setValue(QStringLiteral("Codigo"), QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0')));
            rs.setValue(QStringLiteral("Apellido1"), QStringLiteral("SOCIEDAD NÚMERO %1, S.L.").arg(i));
            rs.setValue(QStringLiteral("Apl4"), 1);
            rs.update();
        }
        gen.commitTrans();
        gen.close();
        // La copia de seguridad de la primera vez, fuera de la medida.
        GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("CopiaSeguridadBD"),
                  QStringLiteral("N"));
    }
};

Instalacion &instalacion()
{
    static Instalacion i;
    return i;
}

void BM_ArranqueHastaVentanaPrincipal(benchmark::State &state)
{
    instalacion();
    GuionInstalado guion;
    InstalarOperacionesBD();
    for (auto _ : state) {
        storage_detail::forgetDerivedKeys();
        Estado() = EstadoAplicacion{};
        {
            Principal p(QStringList{}, QDate(2026, 3, 5));
            p.show();
            while (!p.activada())
                QCoreApplication::processEvents();
            benchmark::DoNotOptimize(TbContribuyentes().eof());
        }
        CerrarBDs();
        instalacion().trabajo = BDTemporal().name();
        BDTemporal().close();
    }
}
BENCHMARK(BM_ArranqueHastaVentanaPrincipal)->Unit(benchmark::kMillisecond);

void BM_AbrirLasBases(benchmark::State &state)
{
    Instalacion &i = instalacion();
    if (i.trabajo.isEmpty()) {
        state.SkipWithError("falta la base de trabajo: corra antes el arranque");
        return;
    }
    const QString clave = ContrasenaBasesDatos();
    for (auto _ : state) {
        storage_detail::forgetDerivedKeys();
        Database gen = Database::open(i.datos + QStringLiteral("GEN26.MDB"), OpenOptions{clave});
        Database kel = Database::open(i.datos + QStringLiteral("KEL26.MDB"), OpenOptions{clave});
        Database legal = Database::open(QStringLiteral(VELMORA_PROGRAM_DIR "/2026/_LEGAL26.MDB"),
                                        OpenOptions{QString(), true});
        Database trabajo = Database::open(i.trabajo, OpenOptions{QString(), false, clave});
        benchmark::DoNotOptimize(gen.isOpen() && kel.isOpen() && legal.isOpen() && trabajo.isOpen());
    }
}
BENCHMARK(BM_AbrirLasBases)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
