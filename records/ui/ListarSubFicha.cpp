/*
 * Prints or previews one section of a taxpayer's record. Preparing the report and sending it out
 * are two separate ConReintento steps, so repeating a failed output uses the report already built.
 * Designs and data stay in one static map keyed by section type, and a report takes its data from
 * there by plain pointer, so the entry must outlive the report. AbrirFichasSociedad is apart from
 * this: it opens the record for codes picked in the search window.
 */
#include "records/ui/ListarSubFicha.h"

#include <map>
#include <memory>

#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "core/TratarError.h"
#include "records/FicheroInforme.h"
#include "records/SubFichas.h"
#include "records/ui/BrwMnt.h"
#include "records/ui/PresentarInforme.h"
#include "records/ui/RutinasInforme.h"

namespace
{

const QString kModulo = QStringLiteral("Rutinas Impreso");
const QString kRutina = QStringLiteral("ListarSubFicha()");

struct SubFichaCargada {
    std::unique_ptr<DisenoInforme> diseno;
    std::unique_ptr<OrigenMemoria> datos;
};

std::map<int, SubFichaCargada> &Cargadas()
{
    static std::map<int, SubFichaCargada> cargadas;
    return cargadas;
}

Informe InformeDe(const TipoSubFicha &t, SubFichaCargada &c, const QString &texto)
{
    Informe informe(*c.diseno);
    informe.ponerOrigen(c.datos.get());
    if (ControlInforme *codigo = informe.control(QStringLiteral("Pagina"), QStringLiteral("LbCodigo")))
        codigo->texto = QStringLiteral("Código  ") + texto;
    if (ControlInforme *empresa = informe.control(QStringLiteral("PiePagina"), QStringLiteral("LbEmpresa")))
        empresa->texto = Estado().NombreEmpresaUsuaria;
    const ControlInforme *titulo = informe.control(QStringLiteral("Pagina"), QStringLiteral("LbTitulo"));
    informe.ponerTitulo(QStringLiteral("Ficha - ") + (titulo ? titulo->texto : t.titulo));
    ColorearInforme(informe, ColoresListados());
    return informe;
}

} // namespace

std::optional<Informe> PrepararSubFicha(int tipo, const QString &codigo, const QString &texto)
{
    const TipoSubFicha *t = BuscarTipoSubFicha(tipo);
    if (!t)
        return std::nullopt;
    // Adds an empty entry the first time a type is asked for; std::map keeps this reference valid
    // when other types are added later.
    SubFichaCargada &c = Cargadas()[tipo];
    // The old data go before the query runs, so if DatosSubFicha throws, the entry keeps its
    // design but no rows of the previous code.
    c.datos.reset();
    if (!c.diseno)
        c.diseno = std::make_unique<DisenoInforme>(DisenoInforme::cargar(FicheroInforme(t->diseno)));
    c.datos = DatosSubFicha(*t, codigo, BDGeneral(), BDEjercicio());
    return InformeDe(*t, c, texto);
}

bool ListarSubFicha(int tipo, const QString &codigo, const QString &texto, bool dialogoImpresora, bool vistaPrevia,
                    QPrinter *impresora, QWidget *padre)
{
    if (!BuscarTipoSubFicha(tipo))
        return false;
    std::optional<Informe> informe;
    if (!ConReintento(kModulo, kRutina, QString(), [&] { informe = PrepararSubFicha(tipo, codigo, texto); })) {
        LiberarSubFichas();
        return false;
    }
    // ImprimirListado giving false is a result, not an error: the step counts as done, the loaded
    // sections stay and the caller receives false.
    bool hecho = true;
    const auto salida = [&] {
        if (vistaPrevia) {
            SituarInforme(*informe, 0, 0, false);
            RptFormatosExportacion(*informe);
            MostrarListado(*informe, padre);
        } else {
            hecho = ImprimirListado(*informe, dialogoImpresora, impresora, padre);
        }
    };
    if (!ConReintento(kModulo, kRutina, QString(), salida)) {
        LiberarSubFichas();
        return false;
    }
    return hecho;
}

void LiberarSubFichas()
{
    Cargadas().clear();
}

void AbrirFichasSociedad(const std::function<void(const QString &codigo, const QString &nombre)> &abrirFicha)
{
    // The surname is read before each call, while TbContribuyentes is still on the row
    // ExisteCodigo found.
    for (const QString &codigo : BrwLlamadaVarios(QStringLiteral("EntradaDatos"), QString()))
        if (ExisteCodigo(codigo))
            abrirFicha(codigo, TbContribuyentes().value(QStringLiteral("Apellido1")).toString());
}
