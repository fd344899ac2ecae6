/*
 * Fills the start-up operation table with lambdas that work on the real databases, and keeps the
 * work database's linked accounts table pointing at the current data folder. Opening the databases
 * refreshes the report connections first, then opens, registers the password as a secret and
 * finally relinks. InstalarOperacionesBD has to run before the start-up code uses the table, or
 * the default answers apply.
 */
#include "core/OperacionesBD.h"

#include "core/AyudaYManuales.h"
#include "core/BasesDatos.h"
#include "core/CopiaSeguridad.h"
#include "core/EstadoAplicacion.h"
#include "core/InformeError.h"
#include "core/OperacionesArranque.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/informes/EntornoDatos.h"

bool ReenlazarBDTemp()
{
    Database &tmp = BDTemporal();
    if (!tmp.isOpen())
        return false;
    const QString kel = RutaSinMayusculas(Estado().PathDatos, Estado().IdAplicacion + QStringLiteral(".MDB"));
    const QString pgc = QStringLiteral("Plan General Contable");
    if (!FicheroAtachado(pgc, kel, tmp)) {
        AtacharFichero(pgc, QString(), kel, tmp);
    } else {
        // La misma ruta puede ser ya otro fichero (una reparación o compactación
        // lo renombra encima): el vínculo se vuelve a abrir, no basta con la ruta.
        try {
            tmp.setLinkKey(ContrasenaBasesDatos());
        } catch (const ErrorVelmora &e) {
            TratarError(QStringLiteral("Rutinas Generales"), QStringLiteral("ReenlazarBDTemp()"), e, kel);
            return false;
        }
    }
    return FicheroAtachado(pgc, kel, tmp);
}

void InstalarOperacionesBD()
{
    // Starts from the installed table, so operations not assigned here, such as RepararBD or
    // AnalizarBD, survive.
    OperacionesArranque o = Operaciones();
    o.CrearPathDatos = [](const QString &carpeta) {
        const bool ok = ::CrearPathDatos(carpeta);
        RegistrarSecreto(ContrasenaBasesDatos());
        return ok;
    };
    o.AbrirBDTemp = [](const QString &ruta) { return ::AbrirBDTemp(ruta, BDTemporal()); };
    o.ReenlazarBDTemp = [] { return ReenlazarBDTemp(); };
    o.CerrarBDTemp = [] { BDTemporal().close(); };
    o.CopiaSeguridadBD = [] { ::CopiaSeguridadBD(); };
    o.AbrirBDs = [] {
        deKel().ApuntarConexiones();
        const int r = ::AbrirBDs();
        // La contraseña puede haberse pedido para esta carpeta.
        RegistrarSecreto(ContrasenaBasesDatos());
        // The relink needs the year's database, so it is tried only when everything opened.
        if (r == kAbrirBDsCorrecto)
            ReenlazarBDTemp();
        return r;
    };
    o.CerrarBDs = [] {
        ::CerrarBDs();
        LiberarInformes();
        LiberarEntornoDatos();
    };
    o.HayContribuyentes = [] { return ::HayContribuyentes(); };
    // Once installed, this replaces the default path, so a closed general database gives an empty
    // string.
    o.FicheroBDGeneral = [] { return BDGeneral().isOpen() ? BDGeneral().name() : QString(); };
    instalarOperaciones(o);
}
