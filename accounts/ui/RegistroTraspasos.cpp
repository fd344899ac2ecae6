/*
 * Two entry points are registered as callbacks that run later: one opens the code transfer window
 * with the tag and parameters of the call, and the other exports the code shown in a records
 * window, supplying the note and the progress notice.
 */
#include "accounts/ui/RegistroTraspasos.h"

#include <QLineEdit>

#include "accounts/ExportacionSoporte.h"
#include "accounts/ui/TraspasarCodigos.h"
#include "core/EstadoAplicacion.h"
#include "core/VentanasRegistradas.h"
#include "core/ui/Notas.h"
#include "records/ui/SubventanasContribuyente.h"
#include "records/ui/VentanaMnt.h"

void RegistrarVentanasTraspasos()
{
    registrarVentana(Ventana::TraspasarCodigos, [](const LlamadaVentana &llamada) {
        TraspasarCodigos w;
        w.setTag(llamada.tag);
        w.TipoTraspaso = llamada.parametros;
        w.mostrarModal();
    });
    RegistrarExportarCodigo([](VentanaMnt &ventana) {
        const QString codigo = ventana.Cmp(0) ? ventana.Cmp(0)->text().trimmed() : QString();
        QWidget *aviso = ventana.findChild<QWidget *>(QStringLiteral("PcExportar"));
        ExportarCodigoSoporte(
            codigo,
            [&] {
                // Notas hands back its text through this shared field, so it is cleared before, to
                // avoid taking an older answer, and after, to leave none behind.
                Estado().RetornoDialogo.clear();
                Notas notas(QStringLiteral("EXPO"), &ventana);
                notas.setWindowTitle(QStringLiteral("Exportar los Datos - ") + codigo);
                notas.exec();
                const QString nota = Estado().RetornoDialogo.trimmed();
                Estado().RetornoDialogo.clear();
                return nota;
            },
            [aviso](bool visible) {
                if (!aviso)
                    return;
                aviso->move(aviso->x(), 3300 / 15);
                aviso->setVisible(visible);
                // repaint() draws at once, without waiting for the event loop, which the export
                // may keep busy.
                aviso->repaint();
            });
    });
}
