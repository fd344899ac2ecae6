/*
 * Connects the subwindow registry to the functions that open each related window. Each registered
 * lambda reads the code and owner line from the owner's boxes at the moment of the call, so edits
 * made since registration are seen. Without an owner, nothing opens.
 */
#include "records/ui/Subfichas.h"

#include <QLineEdit>

#include "records/ui/CamposMnt.h"
#include "records/ui/IngresoDev.h"
#include "records/ui/Representantes.h"
#include "records/ui/SubventanasContribuyente.h"
#include "records/ui/TipoRenta210.h"
#include "records/ui/VentanaMnt.h"

namespace {

// A window lacking that box yields an empty string rather than a null access.
QString Texto(const VentanaMnt &v, int i)
{
    const QLineEdit *caja = v.Cmp(i);
    return caja ? caja->text() : QString();
}

QString Codigo(const VentanaMnt &v) { return Texto(v, 0).trimmed(); }

// Una pestaña pulsada dentro de la subventana queda pendiente en el dueño.
void Pedir(const LlamadaSubventana &l, int pendiente)
{
    // A negative number means no tab was requested, and the callback itself may be empty.
    if (pendiente >= 0 && l.pedirSubventana)
        l.pedirSubventana(pendiente);
}

} // namespace

QString LineaDueno(const VentanaMnt &dueno)
{
    // Boxes 4, 5 and 3 holding "Ruiz", "Gil" and "Ana" give "Ruiz Gil, Ana" as the name.
    if (dueno.nombre() == QLatin1String("EntradaDatosNR"))
        return TituloContribuyente(Codigo(dueno), Texto(dueno, 4).trimmed() + QLatin1Char(' ') +
                                                      Texto(dueno, 5).trimmed() + QStringLiteral(", ") +
                                                      Texto(dueno, 3).trimmed());
    return TituloContribuyente(Codigo(dueno), Texto(dueno, 1).trimmed());
}

void RegistrarSubfichas()
{
    RegistrarSubventana(kSubRepresentantes, [](const LlamadaSubventana &l) {
        if (!l.dueno)
            return;
        // The owner's window name takes precedence over the tag in the call, so a non-resident
        // owner yields "NR" whatever was passed.
        const QString tag = l.dueno->nombre() == QLatin1String("EntradaDatosNR") ? QStringLiteral("NR") : l.tag;
        AbrirRepresentantes(l.dueno, tag, Codigo(*l.dueno), LineaDueno(*l.dueno));
    });
    RegistrarSubventana(kSubIngresoDev, [](const LlamadaSubventana &l) {
        if (l.dueno)
            Pedir(l, AbrirIngresoDev(l.dueno, Codigo(*l.dueno), LineaDueno(*l.dueno), l.parametros));
    });
    RegistrarSubventana(kSubTipoRenta210, [](const LlamadaSubventana &l) {
        if (l.dueno)
            Pedir(l, AbrirTipoRenta210(l.dueno, Codigo(*l.dueno), LineaDueno(*l.dueno), QString(), l.parametros));
    });
}
