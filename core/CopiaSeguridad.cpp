/*
 * Decides whether a backup of the databases is due and, if so, copies each one that exists into
 * the backup folder. copiaPendiente looks at the folder, the marker and the weekday;
 * CopiaSeguridadBD then gathers the files, checks the space, copies them and writes the marker
 * last. The marker's modification date is the only record of the last complete backup, so it must
 * not be written earlier. One failed copy does not stop the others: failures are gathered and
 * reported together.
 */
#include "core/CopiaSeguridad.h"

#include <optional>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/storage/Database.h"

namespace {

// Bytes that must remain free beyond the summed size of the originals.
constexpr qint64 kMargenEspacio = 1000000;

bool copiaPendiente(const QString &carpeta, const QString &marca, const QDate &hoy)
{
    // With no folder there is no earlier backup, so one is due on any day, provided the folder can
    // be created.
    if (!QFileInfo(carpeta).isDir())
        return CrearDirectorio(carpeta);
    if (!QFileInfo::exists(marca))
        return true;
    if (hoy.dayOfWeek() != Qt::Monday)
        return false;
    const QString fechaMarca = QFileInfo(marca).lastModified().date().toString(QStringLiteral("yyyyMMdd"));
    // Year, month and day in that order make text comparison follow the calendar. A marker from an
    // earlier day compares lower; one written today compares equal, so a second start on the same
    // Monday does not copy again.
    return fechaMarca < hoy.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

void CopiaSeguridadBD(const QDate &hoy)
{
    EstadoAplicacion &e = Estado();
    if (LeerIni(e.FicheroIni, QStringLiteral("General"), QStringLiteral("CopiaSeguridadBD")).toUpper() ==
        QLatin1String("N"))
        return;
    const QString carpeta = RutaSinMayusculas(e.PathDatos, QStringLiteral("Seguridad")) + QLatin1Char('/');
    const QString marca = carpeta + QStringLiteral("Seguridad.Zov");
    if (!copiaPendiente(carpeta, marca, hoy))
        return;

    const QString ano = EstadoAplicacion::kAno2;
    const QStringList nombres{e.NombreBDGeneral, QStringLiteral("Wim") + ano + QStringLiteral(".Mdb"),
                              QStringLiteral("Bex") + ano + QStringLiteral(".Mdb"),
                              QStringLiteral("Tor") + ano + QStringLiteral(".Mdb"),
                              QStringLiteral("Kel") + ano + QStringLiteral(".Mdb")};
    QStringList origenes, copias;
    qint64 total = 0;
    for (const QString &n : nombres) {
        const QString ruta = RutaSinMayusculas(e.PathDatos, n);
        // A database that is not there is skipped and does not count as a failure.
        if (!QFileInfo(ruta).isFile())
            continue;
        origenes << ruta;
        copias << carpeta + n + QStringLiteral(".Zov");
        total += QFileInfo(ruta).size();
    }

    // Held in an optional so that it can be destroyed before a message box appears, not at the end
    // of the function.
    std::optional<RelojArena> reloj(std::in_place);
    const qint64 libre = EspacioLibreEnDisco(carpeta);
    QStringList fallos;
    // A negative figure skips this check and the copies go ahead.
    if (libre >= 0 && libre < total + kMargenEspacio) {
        reloj.reset();
        MsgInformacion(QStringLiteral("No hay espacio suficiente en el disco para hacer la copia de seguridad de las "
                                      "bases de datos en:\r") +
                       carpeta + QStringLiteral("\r\rLas copias anteriores se conservan."));
        return;
    }
    // Una copia que no pasa la comprobación (el original está dañado) no sustituye a la anterior.
    const QString clave = ContrasenaBasesDatos();
    for (int i = 0; i < origenes.size(); ++i) {
        try {
            Database::copyFileConsistent(origenes[i], copias[i], clave);
        } catch (const ErrorVelmora &err) {
            fallos << QFileInfo(origenes[i]).fileName() + QStringLiteral(" (") + err.descripcion() + QLatin1Char(')');
        }
    }
    if (fallos.isEmpty()) {
        try {
            GrabarFichero(marca, QString());
        } catch (const ErrorVelmora &) {
            fallos << QFileInfo(marca).fileName();
        }
    }
    reloj.reset();
    if (!fallos.isEmpty()) {
        QFile::remove(marca); // sin marca, el próximo arranque vuelve a copiar
        MsgInformacion(QStringLiteral("No se ha podido hacer la copia de seguridad de:\r\r") +
                       fallos.join(QLatin1Char('\r')) +
                       QStringLiteral("\r\rSe conserva la copia anterior de cada una; la copia se intentará de nuevo "
                                      "en el próximo inicio del programa."));
    }
}
