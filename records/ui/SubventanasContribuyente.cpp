/*
 * Holds the openers that other code supplies, so the owner windows can call them without depending
 * on their classes. One shared registry backs every function here; registering again replaces the
 * earlier entry.
 */
#include "records/ui/SubventanasContribuyente.h"

#include <map>

namespace {

struct Registro {
    std::map<int, AbridorSubventana> subventanas;
    std::function<void(QWidget *)> planContable;
    std::function<void(VentanaMnt &)> exportar;
};

Registro &registro()
{
    // Built on first use, so registration works even during static initialisation.
    static Registro r;
    return r;
}

} // namespace

void RegistrarSubventana(int numero, AbridorSubventana abridor)
{
    if (abridor)
        registro().subventanas[numero] = std::move(abridor);
    else
        registro().subventanas.erase(numero);
}

AbridorSubventana FormularioPorCodigo(int numero)
{
    if (numero == 100)
        numero = kSubRepresentantes;
    // Other numbers get an empty opener even if one was registered under them.
    if (numero != kSubRepresentantes && numero != kSubIngresoDev && numero != kSubTipoRenta210)
        return {};
    const auto it = registro().subventanas.find(numero);
    return it == registro().subventanas.end() ? AbridorSubventana{} : it->second;
}

void RegistrarPlanContable(std::function<void(QWidget *)> abrir) { registro().planContable = std::move(abrir); }
// The reference points into the registry, so a later registration or QuitarSubventanas changes
// what it sees.
const std::function<void(QWidget *)> &PlanContable() { return registro().planContable; }

void RegistrarExportarCodigo(std::function<void(VentanaMnt &)> exportar) { registro().exportar = std::move(exportar); }
const std::function<void(VentanaMnt &)> &ExportarCodigoKel() { return registro().exportar; }

void QuitarSubventanas() { registro() = Registro{}; }
