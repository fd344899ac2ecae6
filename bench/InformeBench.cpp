/*
 * Builds one in-memory table of 50,000 rows and turns it into a PDF by two routes, pdfMotor and
 * pdfQPainter, which share a signature so that medirPdf can time either. Both return a page count,
 * reported as a counter or printed, which lets the two outputs be compared. The engine route takes
 * its layout from the JSON in kDiseno, while the hand-painted route repeats those measurements as
 * constants. main decides between a single copy and the timed runs.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

#include "core/base/FormatoEs.h"
#include "core/informes/Informe.h"
#include "core/informes/SalidaInforme.h"

// Un listado de 50.000 filas con la forma de la tabla de trabajo Listados, en
// PDF: por el motor de informes (de página en página, como imprime el
// programa) y pintando los mismos textos a mano. Con "--memoria=motor" o
// "--memoria=qpainter" hace una sola copia y termina, para medir su memoria
// con GNU time -v.

namespace
{

constexpr int kFilas = 50000;

// The "campo" names must match the column names given to OrigenMemoria in origen(). Positions,
// heights and widths are repeated as numbers in pdfQPainter, so a change here needs the same
// change there.
const char *kDiseno = R"({"informe": "Bench", "titulo": "Resultado de Sociedades", "secciones": [
  {"nombre": "Pagina", "tipo": "cabeceraPagina", "alto": 900, "controles": [
    {"tipo": "etiqueta", "nombre": "LbTitulo", "texto": "Resultado de Sociedades", "x": 1710, "y": 100, "ancho": 5685, "alto": 435, "fuente": {"tamano": 18}, "alineacion": "centro"}]},
  {"nombre": "Detalle", "tipo": "detalle", "alto": 255, "controles": [
    {"tipo": "texto", "nombre": "Codigo", "campo": "Codigo", "x": 285, "y": 0, "ancho": 900, "alto": 240},
    {"tipo": "texto", "nombre": "Nif", "campo": "Nif", "x": 1260, "y": 0, "ancho": 900, "alto": 240},
    {"tipo": "texto", "nombre": "RazonSocial", "campo": "RazonSocial", "x": 2205, "y": 0, "ancho": 3120, "alto": 240},
    {"tipo": "texto", "nombre": "CuotaIntegra", "campo": "CuotaIntegra", "formato": "#,##0.00", "alineacion": "derecha", "x": 7785, "y": 0, "ancho": 975, "alto": 240},
    {"tipo": "texto", "nombre": "ImporteLiquido", "campo": "ImporteLiquido", "formato": "#,##0.00", "alineacion": "derecha", "x": 10050, "y": 0, "ancho": 990, "alto": 240}]},
  {"nombre": "PiePagina", "tipo": "piePagina", "alto": 400, "controles": [
    {"tipo": "etiqueta", "nombre": "Pag", "texto": "%p/%P", "x": 9705, "y": 30, "ancho": 1200, "alto": 240, "alineacion": "centro"}]}]})";

// Built on the first call and kept until the program ends, so the pointer pdfMotor hands to the
// report stays valid. Row 0 holds A00000, B0, Sociedad 0, 100.25 and 10.0.
const OrigenMemoria &origen()
{
    static OrigenMemoria o = [] {
        OrigenMemoria m({"Codigo", "Nif", "RazonSocial", "CuotaIntegra", "ImporteLiquido"});
        for (int i = 0; i < kFilas; ++i)
            m.anadirFila({QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("B%1").arg(i),
                          QStringLiteral("Sociedad %1").arg(i), (i + 1) * 100.25, (i + 1) * 10.0});
        return m;
    }();
    return o;
}

int pdfMotor(const QString &fichero)
{
    Informe informe(DisenoInforme::desdeTexto(kDiseno, "Bench.json", "."));
    informe.ponerOrigen(&origen());
    return GuardarPdf(informe, fichero);
}


// Los mismos textos, en los mismos sitios, con QPainter a pelo.
int pdfQPainter(const QString &fichero)
{
    const OrigenMemoria &o = origen();
    const int margen = 300, arriba = 300, cabecera = 900, detalle = 255, pie = 400;
    const int limite = 16840 - 300 - pie;
    // Only whole rows count: limite is 16840 - 300 - 400 = 16140, which leaves 14940 for detail,
    // and 14940 / 255 gives 58 rows.
    const int porPagina = (limite - arriba - cabecera) / detalle;
    // Rounds up so that a partly filled last page is counted: (50000 + 57) / 58 = 863.
    const int paginas = (kFilas + porPagina - 1) / porPagina;
    const int xs[] = {285, 1260, 2205, 7785, 10050}, anchos[] = {900, 900, 3120, 975, 990};
    int hechas = 0;
    {
        QPdfWriter w(fichero);
        // At 1440 dots per inch one unit is a twentieth of a point, so the 360-pixel title font
        // equals the 18 points in the design.
        w.setResolution(1440);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        QFont titulo(QStringLiteral("Arial"));
        titulo.setPixelSize(360);
        QFont normal(QStringLiteral("Arial"));
        normal.setPixelSize(165);
        hechas = 0;
        for (int pag = 0; pag < paginas; ++pag) {
            // The writer starts with its first page already open; calling newPage for page 0 would
            // leave a blank sheet in front.
            if (pag > 0)
                w.newPage();
            ++hechas;
            p.setFont(titulo);
            p.drawText(QRect(margen + 1710, arriba + 100, 5685, 435), Qt::AlignHCenter | Qt::AlignTop,
                       QStringLiteral("Resultado de Sociedades"));
            p.setFont(normal);
            int y = arriba + cabecera;
            // The min stops the last page at the end of the data: page 863 starts at row 49996 and
            // prints 4 rows.
            for (int r = pag * porPagina; r < std::min(kFilas, (pag + 1) * porPagina); ++r, y += detalle) {
                for (int c = 0; c < 5; ++c) {
                    const QString t =
                        c < 3 ? o.valor(r, c).toString() : FormatoEs(o.valor(r, c).toDouble(), "#,##0.00");
                    p.drawText(QRect(margen + xs[c] + 30, y, anchos[c] - 60, 240),
                               (c < 3 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop | Qt::TextWordWrap, t);
                }
            }
            p.drawText(QRect(margen + 9705 + 30, limite + 30, 1140, 240), Qt::AlignHCenter | Qt::AlignTop,
                       QStringLiteral("%1/%2").arg(pag + 1).arg(paginas));
        }
    }
    // By now the inner block has destroyed the painter and then the writer, so the PDF is finished
    // before the count is returned.
    return hechas;
}

void medirPdf(benchmark::State &state, int (*pdf)(const QString &))
{
    QTemporaryDir dir;
    int paginas = 0;
    for (auto _ : state)
        paginas = pdf(dir.filePath("listado.pdf"));
    state.counters["paginas"] = paginas;
}

void BM_InformeMotorPdf(benchmark::State &state) { medirPdf(state, pdfMotor); }
BENCHMARK(BM_InformeMotorPdf)->Unit(benchmark::kMillisecond);
void BM_InformeQPainterPdf(benchmark::State &state) { medirPdf(state, pdfQPainter); }
BENCHMARK(BM_InformeQPainterPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QGuiApplication is constructed, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--memoria=")) {
            QTemporaryDir dir;
            // Any value other than "motor" takes the QPainter route.
            const int paginas = a == "--memoria=motor" ? pdfMotor(dir.filePath("motor.pdf"))
                                                       : pdfQPainter(dir.filePath("qpainter.pdf"));
            std::printf("%d páginas\n", paginas);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
