/*
 * Sends reports to the functions installed in one static SalidaListados, or else to the Qt preview
 * and printer. Each function is tested separately, so one can be replaced while the other stays
 * with Qt.
 */
#include "records/ui/PresentarInforme.h"

#include "core/ui/VistaPreviaInforme.h"
#include "records/ui/VentanaComun.h"

namespace
{

SalidaListados &Salida()
{
    static SalidaListados s;
    return s;
}

} // namespace

SalidaListados instalarSalidaListados(SalidaListados salida)
{
    SalidaListados anterior = Salida();
    Salida() = std::move(salida);
    return anterior;
}

void MostrarListado(const Informe &informe, QWidget *padre)
{
    if (Salida().mostrar)
        Salida().mostrar(informe);
    else
        MostrarInforme(informe, padre);
}

bool ImprimirListado(const Informe &informe, bool conDialogo, QPrinter *impresora, QWidget *padre)
{
    if (Salida().imprimir)
        return Salida().imprimir(informe, conDialogo, impresora);
    return ImprimirInforme(informe, conDialogo, impresora, padre);
}

ColoresInforme ColoresListados()
{
    const ColoresMnt &c = Colores();
    // Values are matched by position, not name; ColorFondo2 fills the first two.
    return {c.ColorFondo2, c.ColorFondo2, c.ColorFondo3, c.ColorLetra2, c.ColorLetra3, c.ColorBorde, c.ColorResalte};
}
