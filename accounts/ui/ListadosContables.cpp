/*
 * Each listing is built the same way: its design is loaded, tied to the data source and given its
 * labels, then Acabar applies the common finish and the report is returned by value. Labels are
 * looked up by control name in the "Pagina" section, so those names must match the design. Acabar
 * takes the report title from LbTitulo, so it has to run after the labels are set. Only the chart
 * of accounts turns the paper and drops controls from its design.
 */
#include "accounts/ui/ListadosContables.h"

#include <algorithm>

#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "records/FicheroInforme.h"
#include "records/ui/PresentarInforme.h"
#include "records/ui/RutinasInforme.h"

namespace
{

void PonerTexto(Informe &informe, const char *control, const QString &texto)
{
    // The lookup gives null when the design has no such control, and the text is then dropped
    // without an error.
    if (ControlInforme *c = informe.control(QStringLiteral("Pagina"), QLatin1String(control)))
        c->texto = texto;
}

// Los últimos retoques comunes: título, ventana, colores y formatos.
void Acabar(Informe &informe, bool ancho)
{
    if (const ControlInforme *titulo = informe.control(QStringLiteral("Pagina"), QStringLiteral("LbTitulo")))
        informe.ponerTitulo(titulo->texto);
    SituarInforme(informe, 0, 0, ancho);
    ColorearInforme(informe, ColoresListados());
    RptFormatosExportacion(informe);
}

// El papel del trabajo en horizontal o en vertical (lo que hace con la
// impresora ConfigurarOrientacionDuplex: cada trabajo lleva su orientación y
// se imprime a una cara, así que nada queda por deshacer después).
void OrientarPapel(Informe &informe, bool horizontal)
{
    // papel refers to the report's own design, so the swap needs no write-back. A 210 x 297 page
    // asked for as horizontal gives false != true and becomes 297 x 210; one that is already
    // horizontal stays as it is.
    QSize &papel = informe.diseno().papel;
    if ((papel.width() > papel.height()) != horizontal)
        papel.transpose();
}

void PonerCabecera(Informe &informe, const CabeceraBalance &c)
{
    PonerTexto(informe, "LbNombre", c.codigo + QStringLiteral(" - ") + c.nombre);
    PonerTexto(informe, "LbNif", QStringLiteral("NIF ") + c.nif);
    // A blank date empties the label, so the "Fecha : " prefix is not printed alone.
    PonerTexto(informe, "LbFecha",
               c.fecha.trimmed().isEmpty() ? QString() : QStringLiteral("Fecha : ") + c.fecha.trimmed());
}

} // namespace

Informe InformePlanContable(const OrigenDatos &datos, bool anterior, const QString &codigo, const QString &nombre)
{
    Informe informe = Informe::cargar(FicheroInforme(QStringLiteral("RptPlanContable")));
    informe.ponerOrigen(&datos);
    OrientarPapel(informe, true);
    if (ControlInforme *ejer = informe.control(QStringLiteral("Pagina"), QStringLiteral("LbEjer"))) {
        const int ano = anterior ? EstadoAplicacion::kEjercicio : EstadoAplicacion::kAnoPrograma;
        ejer->texto = QStringLiteral("Ejercicio ") + QString::number(ano);
        if (!anterior)
            ejer->colorTexto = ColoresApl().ColorResalte;
    }
    // Se quitan las cajas del otro ejercicio y las que quedan van arriba.
    if (SeccionInforme *detalle = informe.seccion(QStringLiteral("Detalle"))) {
        // The prefix is in lower case because it is compared with the lowered name. With
        // `anterior` false, a box named txtAntDebe is removed and the loop below finds nothing to
        // move; with it true, the txtAct boxes go and the txtAnt ones rise to the top.
        const QString fuera = anterior ? QStringLiteral("txtact") : QStringLiteral("txtant");
        std::erase_if(detalle->controles,
                      [&](const ControlInforme &c) { return c.nombre.toLower().startsWith(fuera); });
        for (ControlInforme &c : detalle->controles)
            if (c.nombre.startsWith(QLatin1String("txtAnt"), Qt::CaseInsensitive))
                c.rect.moveTop(0);
        detalle->alto = 220;
    }
    PonerTexto(informe, "LbCodigo", QStringLiteral("Código    ") + codigo + QStringLiteral("     ") + nombre);
    Acabar(informe, true);
    return informe;
}

Informe InformeSumasSaldos(const OrigenDatos &datos, const CabeceraBalance &cabecera, const QString &periodo,
                           const QString &desde, const QString &hasta)
{
    Informe informe = Informe::cargar(FicheroInforme(QStringLiteral("RptSumasSaldos")));
    informe.ponerOrigen(&datos);
    PonerCabecera(informe, cabecera);
    PonerTexto(informe, "LbDesdeHasta", QStringLiteral("Desde  ") + desde + QStringLiteral("   hasta  ") + hasta);
    PonerTexto(informe, "LbPeriodo", QStringLiteral("Periodo ") + periodo);
    Acabar(informe, false);
    return informe;
}

Informe InformeSituaExplo(const OrigenDatos &datos, const CabeceraBalance &cabecera, const QString &tipo,
                          bool saltoPorGrupo)
{
    Informe informe = Informe::cargar(FicheroInforme(QStringLiteral("RptSituaExplo")));
    informe.ponerOrigen(&datos);
    // The title must be in place before Acabar reads it. Any `tipo` other than "E" gets the
    // balance sheet title.
    PonerTexto(informe, "LbTitulo",
               tipo == QLatin1String("E") ? QStringLiteral("Pérdidas y Ganancias")
                                          : QStringLiteral("Balance de Situación"));
    PonerCabecera(informe, cabecera);
    if (SeccionInforme *s = informe.seccion(QStringLiteral("TotalesGrupo1")))
        s->saltoDespues = saltoPorGrupo;
    Acabar(informe, false);
    return informe;
}
