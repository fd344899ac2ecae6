/*
 * Opens the user's documentation through the desktop and frees the record card's reports. The help
 * page comes from the year folder alone, while the manual falls back from a local PDF to a web
 * address built on the configured site. LiberarInformes runs the routine last given to
 * instalarLiberarInformes, so the reports are reached through that hook.
 */
#include "core/AyudaYManuales.h"

#include <QFileInfo>
#include <QUrl>

#include "core/Dialogos.h"
#include "core/Escritorio.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/OpcionesPrincipal.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/informes/EntornoDatos.h"

namespace {

// Built on first use, so a routine can be installed even while other globals are still being
// initialised.
std::function<void()> &rutinaLiberar()
{
    static std::function<void()> r;
    return r;
}

} // namespace

int AbrirAyuda()
{
    const QString ruta = RutaSinMayusculas(Estado().carpetaAno(), Estado().IdAplicacion.toUpper() + QStringLiteral(".HTM"));
    if (!QFileInfo(ruta).isFile()) {
        PunteroNormal();
        MsgInformacion(QStringLiteral("No se ha encontrado el fichero de ayudas:\r\r") + ruta, TituloPrincipal());
        return 0;
    }
    return escritorio().abrir(QUrl::fromLocalFile(ruta)) ? 33 : 2;
}

QString ClaveSedeAEAT()
{
    return QStringLiteral("SedeAEAT");
}

QString DireccionSedeAEAT()
{
    QString sede = LeerIni(Estado().FicheroIni, QStringLiteral("General"), ClaveSedeAEAT()).trimmed();
    if (sede.isEmpty())
        sede = QStringLiteral("https://sede.agenciatributaria.gob.es");
    return SinBarraFinal(sede);
}

QString DireccionManualAEAT()
{
    // The remainder gives the two-digit prefix: 2025 % 100 is 25, hence "25Manual".
    return DireccionSedeAEAT() + QStringLiteral("/Sede/Ayuda/") + QString::number(EstadoAplicacion::kEjercicio % 100) +
           QStringLiteral("Manual/200.shtml");
}

void AbrirManual()
{
    PunteroNormal();
    const QString local = RutaSinMayusculas(Estado().carpetaAno(), QStringLiteral("ManualKel.pdf"));
    AbrirPagina(QFileInfo(local).isFile() ? local : DireccionManualAEAT());
}

void LiberarInformes()
{
    // Liberar nunca informa de nada.
    if (rutinaLiberar()) {
        try {
            rutinaLiberar()();
        } catch (...) {
        }
    }
    // A separate try, so the recordsets are closed even when the installed routine throws.
    try {
        CerrarRecordsetsFicha();
    } catch (...) {
    }
}

void instalarLiberarInformes(std::function<void()> rutina)
{
    rutinaLiberar() = std::move(rutina);
}
