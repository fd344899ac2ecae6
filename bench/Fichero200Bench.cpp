#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <vector>

#include "core/RutinasGenerales.h"
#include "core/base/Texto1252.h"
#include "filing/FicherosDeclaracion.h"
#include "officialforms/HojasImpreso.h"

// Un fichero del Modelo 200 con todas las hojas llenas: un importe cada 17
// posiciones de cada registro, todos distintos de 0 (cada hoja pasa su
// regla). Se escribe por el escritor del programa (diseño cargado de su
// texto, formador de campos, grabación en la carpeta temporal y copia) y se
// forman los mismos bytes a mano, con QString y anexos, grabados igual.

namespace
{

struct Hoja {
    int hoja, longitud;
    const char *codigo;
};
// El orden del fichero (la hoja 32 va la última).
const Hoja kHojas[] = {
    {1, 627, "01000"},   {33, 391, "01B00"},  {2, 2092, "02000"},  {31, 2723, "02B00"}, {3, 1074, "03000"},
    {4, 768, "04000"},   {5, 1210, "05000"},  {6, 768, "06000"},   {7, 1261, "07000"},  {8, 887, "08000"},
    {9, 581, "09000"},   {10, 2723, "10000"}, {11, 2502, "11000"}, {12, 1839, "12000"}, {13, 1890, "13000"},
    {14, 1180, "14000"}, {15, 1619, "14B00"}, {16, 2825, "15000"}, {17, 2567, "15B00"}, {18, 2536, "16000"},
    {19, 3012, "16B00"}, {34, 326, "16C00"},  {20, 3114, "17000"}, {21, 2879, "18000"}, {22, 2706, "18B00"},
    {23, 2978, "18C00"}, {24, 4270, "19000"}, {35, 275, "19B00"},  {25, 2230, "20000"}, {26, 1738, "20B00"},
    {27, 1977, "20D00"}, {30, 812, "21000"},  {28, 2604, "22000"}, {29, 564, "22B00"},  {32, 774, "DID00"},
};

// Campos de una hoja: posición 13, 30, 47... mientras quepan antes del cierre.
int CamposDe(const Hoja &h)
{
    return std::min(240, (h.longitud - 12 - 12) / 17);
}
int HojaImpresoDe(const Hoja &h)
{
    return h.hoja > 32 ? 1 : h.hoja; // las hojas 33 a 35 leen la 1
}
double Importe(int hoja, int campo)
{
    // Negativos en los campos que dan los registros calculados: así no salen.
    const double v = hoja * 1000.0 + campo + 0.25;
    return (hoja == 12 || hoja == 13) ? -v : v;
}

struct Datos {
    HojasImpreso hojas;
    IndicesCampo indices;
    QString diseno;
    Datos()
    {
        hojas.dimensionar(32);
        indices.dimensionar(32);
        for (int h = 1; h <= 32; ++h)
            for (int i = 1; i <= 241; ++i) {
                indices.fijar(h, i, static_cast<std::int16_t>(i));
                CampoImpreso &c = hojas[h][static_cast<size_t>(i)];
                c.TipoCampo = QLatin1Char('N');
                c.ValorNume = Importe(h, i);
            }
        for (const Hoja &h : kHojas) {
            diseno += QStringLiteral("[Hoja %1]\n").arg(h.hoja);
            const QString origen = h.hoja > 32 ? QStringLiteral("1") : QString();
            for (int k = 0; k < CamposDe(h); ++k)
                diseno += QStringLiteral("c%1=%2,0,0,,N,%3,,0,0,0,,,%4,17,%5\n")
                              .arg(k)
                              .arg(k + 1)
                              .arg(k + 1)
                              .arg(13 + 17 * k)
                              .arg(origen);
            diseno += QLatin1Char('\n');
        }
        diseno.chop(1);
    }
};

Datos &datos()
{
    static Datos d;
    return d;
}

// Los mismos bytes a mano: 15 cifras enteras y 2 decimales, "N" delante si es negativo.
QString ImporteAMano(double v)
{
    const bool negativo = v < 0;
    const long long centimos = static_cast<long long>((negativo ? -v : v) * 100 + 0.5);
    QString r = QString::number(centimos).rightJustified(17, QLatin1Char('0'));
    if (negativo)
        r[0] = QLatin1Char('N');
    return r;
}

QString FicheroAMano()
{
    QString t;
    t.reserve(70000);
    t += QStringLiteral("<T200020250A0000><AUX>");
    t += QString(78, QLatin1Char(' '));
    t += NifDesarrollador().leftJustified(9, QLatin1Char(' '), true);
    t += QString(213, QLatin1Char(' '));
    t += QStringLiteral("</AUX>");
    for (const Hoja &h : kHojas) {
        t += QStringLiteral("<T200") + QLatin1String(h.codigo) + QStringLiteral("> ");
        const int n = CamposDe(h);
        for (int k = 0; k < n; ++k)
            t += ImporteAMano(Importe(HojaImpresoDe(h), k + 1));
        t += QString(h.longitud - 24 - 17 * n, QLatin1Char(' '));
        t += QStringLiteral("</T200") + QLatin1String(h.codigo) + QLatin1Char('>');
    }
    t += QStringLiteral("</T200020250A0000>");
    return t;
}

QString FicheroDelPrograma()
{
    Datos &d = datos();
    FicheroTelematico f;
    f.modelo = QStringLiteral("200");
    CargarDisenoDeTexto(d.diseno, QStringLiteral("200_pdf"), 35, 250, f.diseno);
    FuenteCamposFichero fuente;
    fuente.hojas = &d.hojas;
    fuente.indices = &d.indices;
    return FormarFichero200(f, d.hojas, d.indices, fuente, 4);
}

struct Carpeta {
    QTemporaryDir dir;
    Carpeta() { qputenv("TMPDIR", dir.path().toUtf8()); }
    QString salida() const { return dir.filePath(QStringLiteral("Soc.200")); }
};

void BM_Fichero200Programa(benchmark::State &state)
{
    Carpeta c;
    if (FicheroDelPrograma() != FicheroAMano()) {
        state.SkipWithError("los dos ficheros no son iguales");
        return;
    }
    for (auto _ : state) {
        const QString t = FicheroDelPrograma();
        GrabarYCopiarFichero(QStringLiteral("200"), QStringLiteral("PDFImprime32"), t, c.salida());
    }
    state.counters["bytes"] = static_cast<double>(FicheroAMano().size());
}
BENCHMARK(BM_Fichero200Programa)->Unit(benchmark::kMillisecond);

void BM_Fichero200AMano(benchmark::State &state)
{
    Carpeta c;
    for (auto _ : state) {
        const QString t = FicheroAMano();
        GrabarFichero(DirectorioTemporal() + QStringLiteral("200.LAS"), t);
        GrabarFichero(c.salida(), t);
    }
}
BENCHMARK(BM_Fichero200AMano)->Unit(benchmark::kMillisecond);

// Sólo formar el texto, sin grabar.
void BM_Forma200Programa(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FicheroDelPrograma());
}
BENCHMARK(BM_Forma200Programa)->Unit(benchmark::kMillisecond);

void BM_Forma200AMano(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FicheroAMano());
}
BENCHMARK(BM_Forma200AMano)->Unit(benchmark::kMillisecond);

void BM_Carga200(benchmark::State &state)
{
    for (auto _ : state) {
        FicheroTelematico f;
        CargarDisenoDeTexto(datos().diseno, QStringLiteral("200_pdf"), 35, 250, f.diseno);
    }
}
BENCHMARK(BM_Carga200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
