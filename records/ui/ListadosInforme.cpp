/*
 * Builds the two company listings and shows them in the preview. Each one asks for a range with
 * LimitesCod, gathers its data in memory and passes them to PrepararListado, which loads the
 * design and dresses it. The result list has an extra stage: it first fills a working table in the
 * temporary database, reads from it, and empties it after MostrarListado returns. The range
 * arrives through the shared Estado().RetornoDialogo.
 */
#include "records/ui/ListadosInforme.h"

#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "records/FicheroInforme.h"
#include "records/ListadosSociedades.h"
#include "records/ui/LimitesCod.h"
#include "records/ui/PresentarInforme.h"
#include "records/ui/RutinasInforme.h"

namespace
{

const QString kModulo = QStringLiteral("Rutinas Impreso");

Informe PrepararListado(const QString &diseno, const OrigenDatos &datos)
{
    Informe informe = Informe::cargar(FicheroInforme(diseno));
    informe.ponerOrigen(&datos);
    if (const ControlInforme *titulo = informe.control(QStringLiteral("Pagina"), QStringLiteral("LbTitulo")))
        informe.ponerTitulo(titulo->texto);
    // A design without this control is accepted: the pointer is null and the company name is left
    // out.
    if (ControlInforme *empresa = informe.control(QStringLiteral("PiePagina"), QStringLiteral("LbEmpresa")))
        empresa->texto = Estado().NombreEmpresaUsuaria;
    SituarInforme(informe, 0, 0, false);
    ColorearInforme(informe, ColoresListados());
    RptFormatosExportacion(informe);
    return informe;
}

// El intervalo de LimitesCod; vacío si se canceló.
QString PedirIntervalo(AccesoContribuyentes &contribuyentes, QWidget *padre)
{
    Estado().RetornoDialogo.clear();
    {
        LimitesCod dialogo(contribuyentes, padre);
        dialogo.exec();
    }
    // The answer is copied before the shared field is cleared, so no old range is left there for a
    // later dialog.
    const QString rango = Estado().RetornoDialogo;
    Estado().RetornoDialogo.clear();
    return rango;
}

} // namespace

Informe InformeSociedades(const OrigenDatos &datos)
{
    return PrepararListado(QStringLiteral("RptSociedades"), datos);
}

Informe InformeResultado(const OrigenDatos &datos)
{
    return PrepararListado(QStringLiteral("RptResultado"), datos);
}

void ListadoSociedades(AccesoContribuyentes &contribuyentes, QWidget *padre)
{
    const QString rango = PedirIntervalo(contribuyentes, padre);
    if (rango.isEmpty())
        return;
    try {
        // Declared before informe and so destroyed after it, because the report keeps using these
        // data through a pointer.
        std::unique_ptr<OrigenMemoria> datos;
        {
            RelojArena reloj;
            datos = DatosSociedades(BDGeneral(), LimitesDeRango(rango));
        }
        const Informe informe = InformeSociedades(*datos);
        MostrarListado(informe, padre);
    } catch (const ErrorVelmora &e) {
        // The pointer is restored first, so that the error message does not appear under an
        // hourglass.
        PunteroNormal();
        TratarError(kModulo, QStringLiteral("ListadoSociedades()"), e);
    }
    PunteroNormal();
}

void ListadoResultado(AccesoContribuyentes &contribuyentes, QWidget *padre)
{
    const QString rango = PedirIntervalo(contribuyentes, padre);
    if (rango.isEmpty())
        return;
    const LimitesListado limites = LimitesDeRango(rango);
    try {
        std::unique_ptr<OrigenMemoria> datos;
        {
            RelojArena reloj;
            // A count of 0 ends the listing here, before DatosListados and VaciarListados are
            // reached.
            if (LlenarListados(BDGeneral(), BDEjercicio(), BDTemporal(), limites) == 0) {
                PunteroNormal();
                MsgInformacion(QStringLiteral("No existen Sociedades entre los límites seleccionados."));
                return;
            }
            datos = DatosListados(BDTemporal(), limites);
        }
        const Informe informe = InformeResultado(*datos);
        MostrarListado(informe, padre);
        VaciarListados(BDTemporal());
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        TratarError(kModulo, QStringLiteral("ListadoResultado()"), e);
    }
    PunteroNormal();
}
