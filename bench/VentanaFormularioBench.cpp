// Coste de teclear una cifra en la ventana del impreso grande (el editor
// guarda el texto, los dos recorridos de recálculo redibujan sobre la imagen
// de la hoja los campos que cambian y la hoja repinta lo que cambió, como al
// atender la ventana sus repintados pendientes) frente a los dos recorridos
// del motor solos.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include "bench/FormularioGrande.h"
#include "core/EstadoAplicacion.h"
#include "officialforms/Impreso.h"
#include "officialforms/ui/ImpresosPan.h"

namespace
{

using namespace formulario_grande;

// Both benchmarks change this same field, so the difference between their times is what the window
// adds.
constexpr int kHojaTecleo = 16;
constexpr int kHuecoTecleo = 3;

// Gives the fields of sheets 1 to kHojas non-zero values so the recalculation has figures to work
// on. Sheet 16, field 3 gets (112 + 3) % 100 + 0.25 = 15.25.
void ValoresIniciales(Impreso &impreso)
{
    for (int h = 1; h <= kHojas; ++h)
        for (int t = 0; t < kCampos; ++t)
            impreso.hojas()[h][static_cast<size_t>(t)].ValorNume = (h * 7 + t) % 100 + 0.25;
}

void BM_TecleoEnLaVentana(benchmark::State &state)
{
    QTemporaryDir dir;
    Estado().PathAplicacion = dir.path() + QLatin1Char('/');
    QDir().mkpath(Estado().carpetaAno());
    QImage img(700, 1400, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Writes a blank image for each sheet, numbered with two digits (200EA07.JPG), before the
    // window is created.
    for (int h = 1; h <= kHojas; ++h)
        img.save(Estado().carpetaAno() + QStringLiteral("200EA%1.JPG").arg(h, 2, 10, QLatin1Char('0')), "JPG");
    Database bd = Database::create(dir.path() + QStringLiteral("/KEL26.MDB"));
    ServiciosImpresosPan s;
    // Answers the request for a code with a fixed text, so nothing waits for a user.
    s.pedirCodigo = [](const QString &, const QString &) { return QStringLiteral("E,A,B1"); };
    ImpresosPan w(Fuente(), bd, s);
    w.setTag(QStringLiteral("A200"));
    w.show();
    QApplication::processEvents();
    if (!w.impreso() || !w.impreso()->cargado()) {
        state.SkipWithError("no carga");
        return;
    }
    ValoresIniciales(*w.impreso());
    w.PresentarHoja(kHojaTecleo);
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The editor in use is asked for again on each key press, since moving to another field may
    // change it. Three presses should reach field 3, which is checked after the loop.
    for (int i = 0; i < kHuecoTecleo; ++i)
        QApplication::sendEvent(w.editorEnUso(), &abajo);
    QLineEdit *ed = w.editorEnUso();
    ed->setText(QStringLiteral("1234,5"));
    ed->setCursorPosition(static_cast<int>(ed->text().size()));
    // Handles what the set-up left pending, so the first timed key does not pay for it.
    QApplication::processEvents();
    QKeyEvent cifra(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"));
    QKeyEvent borrar(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    int i = 0;
    for (auto _ : state) {
        // Even turns type "6" and odd turns delete it, so the text alternates between 1234,56 and
        // 1234,5 and never grows.
        QApplication::sendEvent(ed, (i++ & 1) ? &borrar : &cifra);
        // Delivers the pending repaint requests now, so that each iteration includes its own
        // painting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        benchmark::DoNotOptimize(w.impreso()->hojas()[32][245].ValorNume);
    }
    if (w.huecoActual() != kHuecoTecleo)
        state.SkipWithError("el editor no está en el campo");
    w.hide();
}
BENCHMARK(BM_TecleoEnLaVentana)->Unit(benchmark::kMicrosecond);

void BM_RecorridosDelMotor(benchmark::State &state)
{
    Impreso impreso(Fuente());
    if (!impreso.CargarImpreso(QStringLiteral("200"), QStringLiteral("A"), QStringLiteral("B1"))) {
        state.SkipWithError("no carga");
        return;
    }
    ValoresIniciales(impreso);
    // The same two texts, in the same order, that the keys produce in the window benchmark.
    const QString textos[2] = {QStringLiteral("1234,56"), QStringLiteral("1234,5")};
    int i = 0;
    for (auto _ : state) {
        impreso.CambioDelEditor(kHojaTecleo, kHuecoTecleo, textos[i++ & 1]);
        benchmark::DoNotOptimize(impreso.hojas()[32][245].ValorNume);
    }
}
BENCHMARK(BM_RecorridosDelMotor)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, which is when Qt picks its platform. With
    // "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
