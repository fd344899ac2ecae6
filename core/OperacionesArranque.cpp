/*
 * Holds one process-wide table of replaceable start-up operations and forwards the OpArranque
 * calls to it. A forwarder tests its std::function before calling it, since invoking an empty one
 * would throw, and an unset operation gets a default answer or does nothing. The table is created
 * on first use, so it can be filled from any start-up code.
 */
#include "core/OperacionesArranque.h"

#include <QCoreApplication>

#include "core/EstadoAplicacion.h"

OperacionesArranque &Operaciones()
{
    static OperacionesArranque o;
    return o;
}

OperacionesArranque instalarOperaciones(OperacionesArranque o)
{
    // After the swap, o holds the previous table, which the caller can install again later to
    // restore it.
    std::swap(Operaciones(), o);
    return o;
}

namespace OpArranque {

bool CrearPathDatos(const QString &carpeta)
{
    return Operaciones().CrearPathDatos ? Operaciones().CrearPathDatos(carpeta) : true;
}

bool AbrirBDTemp(const QString &ruta)
{
    return Operaciones().AbrirBDTemp ? Operaciones().AbrirBDTemp(ruta) : true;
}

bool ReenlazarBDTemp()
{
    return Operaciones().ReenlazarBDTemp ? Operaciones().ReenlazarBDTemp() : true;
}

void CerrarBDTemp()
{
    if (Operaciones().CerrarBDTemp)
        Operaciones().CerrarBDTemp();
}

void CopiaSeguridadBD()
{
    if (Operaciones().CopiaSeguridadBD)
        Operaciones().CopiaSeguridadBD();
}

int AbrirBDs()
{
    // With nothing installed the answer is -1, not 0: 0 already means an error that was shown.
    return Operaciones().AbrirBDs ? Operaciones().AbrirBDs() : kAbrirBDsCorrecto;
}

void CerrarBDs()
{
    if (Operaciones().CerrarBDs)
        Operaciones().CerrarBDs();
}

void RepararBD()
{
    if (Operaciones().RepararBD)
        Operaciones().RepararBD();
}

bool HayAnalizarBD()
{
    return static_cast<bool>(Operaciones().AnalizarBD);
}

void AnalizarBD()
{
    if (Operaciones().AnalizarBD)
        Operaciones().AnalizarBD();
}

bool HayContribuyentes()
{
    return Operaciones().HayContribuyentes ? Operaciones().HayContribuyentes() : true;
}

QString FicheroBDGeneral()
{
    if (Operaciones().FicheroBDGeneral)
        return Operaciones().FicheroBDGeneral();
    return Estado().PathDatos + Estado().NombreBDGeneral;
}

QString CarpetaEjecutable()
{
    if (Operaciones().CarpetaEjecutable)
        return Operaciones().CarpetaEjecutable();
    return QCoreApplication::applicationDirPath();
}

} // namespace OpArranque
