/*
 * Checks a database file, rebuilds it when it is damaged, tells the user the outcome and compacts
 * it. OpReparar drives the sequence: find the password, repair, report, compact. The repair works
 * in a temporary file next to the original, which is replaced only after the new file has passed
 * its own check and the damaged one has been copied aside. Failures travel as ErrorVelmora up to
 * OpReparar, which turns them into a message and a false result.
 */
#include "core/ReparacionBD.h"

#include <cstdio>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/storage/Database.h"
#include "core/storage/Maintenance.h"
#include "core/storage/StorageError.h"

namespace {

// Un nombre libre a su lado: ruta + sufijo, o con un número detrás.
QString nombreLibre(const QString &ruta, const QString &sufijo)
{
    // If "a.mdb.defectuosa" exists, the next tries are "a.mdb.defectuosa2", "a.mdb.defectuosa3"
    // and so on, so earlier set-aside copies are kept.
    QString n = ruta + sufijo;
    for (int i = 2; QFileInfo::exists(n); ++i)
        n = ruta + sufijo + QString::number(i);
    return n;
}

// Aparta una copia del fichero tal cual (el original no se toca).
QString apartar(const QString &ruta, const QString &sufijo)
{
    const QString aparte = nombreLibre(ruta, sufijo);
    if (!QFile::copy(ruta, aparte))
        throw ErrorVelmora(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + aparte);
    return aparte;
}

QString fechaDe(const QString &fichero)
{
    return QFileInfo(fichero).lastModified().date().toString(QStringLiteral("dd-MM-yyyy"));
}

void recuperarCopia(const QString &ruta, const QString &clave, const QString &copia, const QString &titulo)
{
    try {
        // The backup is checked before anything is touched, because a damaged one must not replace
        // the rescued data.
        if (!integrityCheck(copia, clave).isEmpty())
            throwJetError(JetError::Damaged, copia);
        // The rescued file is set aside before the backup is copied over it, so its rows remain
        // available.
        const QString rescatada = apartar(ruta, QStringLiteral(".rescatada"));
        Database::copyFileConsistent(copia, ruta);
        MsgInformacion(QStringLiteral("Se ha recuperado la copia de seguridad del ") + fechaDe(copia) +
                           QStringLiteral(".\rLos datos rescatados del fichero dañado se han guardado en ") +
                           rescatada + QStringLiteral("."),
                       titulo);
    } catch (const ErrorVelmora &) {
        MsgInformacion(QStringLiteral("No se ha podido recuperar la copia de seguridad ") + copia +
                           QStringLiteral(". La base de datos se queda con los datos rescatados."),
                       titulo);
    }
}

// Copia entera del fichero en `nuevo`; cierto si salió y está sana.
bool copiaSana(const QString &ruta, const QString &clave, const QString &nuevo)
{
    try {
        Database::exportCopy(ruta, clave, nuevo, clave);
        if (integrityCheck(nuevo, clave).isEmpty())
            return true;
    } catch (const ErrorVelmora &e) {
        // A full disk would stop the row rescue too, so it is passed on; the caller's catch
        // deletes the partial file. Other errors only mean that the full copy is not possible.
        if (e.numero() == JetError::DiskFull)
            throw;
    }
    // Frees the name so that the row rescue can create its own file there.
    QFile::remove(nuevo);
    return false;
}

} // namespace

QString PlantillaDeFichero(const QString &ruta)
{
    const QString p = RutaSinMayusculas(Estado().carpetaAno(), QStringLiteral("_") + QFileInfo(ruta).fileName());
    return QFileInfo(p).isFile() ? p : QString();
}

QString UltimaCopiaSeguridad(const QString &ruta)
{
    // For "/datos/Kel.mdb" this looks for "/datos/Seguridad/Kel.mdb.Zov". The folder and the file
    // are each matched without regard to case.
    const QFileInfo fi(ruta);
    const QString carpeta = RutaSinMayusculas(fi.absolutePath() + QLatin1Char('/'), QStringLiteral("Seguridad"));
    const QString copia = RutaSinMayusculas(carpeta + QLatin1Char('/'), fi.fileName() + QStringLiteral(".Zov"));
    return QFileInfo(copia).isFile() ? copia : QString();
}

QString ClaveDeFichero(const QString &ruta)
{
    const QString clave = ContrasenaBasesDatos();
    try {
        // The result is ignored on purpose: a damaged file still counts, as long as this password
        // opens it.
        integrityCheck(ruta, clave);
        return clave;
    } catch (const ErrorVelmora &e) {
        // Only a wrong password justifies a second try, and only if the first one was not already
        // empty.
        if (e.numero() != JetError::WrongPassword || clave.isEmpty())
            throw;
    }
    integrityCheck(ruta, QString());
    return QString();
}

ResultadoReparacion RepararFichero(const QString &ruta, const QString &clave, const QString &plantilla)
{
    ResultadoReparacion r;
    if (integrityCheck(ruta, clave).isEmpty())
        return r;
    r.estabaDanada = true;
    const QString nuevo = ruta + QStringLiteral(".reparando");
    // Removes what an interrupted earlier repair may have left under this name.
    QFile::remove(nuevo);
    SalvageReport rescate;
    try {
        // Si todas las tablas se leen (el daño está en los índices), la copia
        // entera los rehace sin perder nada; si no, se rescatan sus filas.
        if (!copiaSana(ruta, clave, nuevo)) {
            // Without a template the rescue starts from an empty database, so the tables have to
            // come from the damaged file itself.
            if (plantilla.isEmpty())
                Database::create(nuevo, clave).close();
            else
                Database::exportCopy(plantilla, QString(), nuevo, clave);
            rescate = salvageRows(ruta, clave, nuevo, clave);
            // The rebuilt file must pass the same check as the original; otherwise it is discarded
            // below and the exception reaches the caller.
            if (!integrityCheck(nuevo, clave).isEmpty())
                throwJetError(JetError::Damaged, nuevo);
        }
        // The new file takes the place of the old one, so it must carry the same permissions.
        QFile::setPermissions(nuevo, QFile::permissions(ruta));
        r.ficheroDefectuoso = apartar(ruta, QStringLiteral(".defectuosa"));
    } catch (...) {
        QFile::remove(nuevo);
        throw;
    }
    // This swap comes last: any exception before it leaves the original file in its place.
    replaceWithTemporary(nuevo, ruta);
    r.faltanDatos = !rescate.complete();
    r.filasRecuperadas = rescate.rowsCopied;
    r.copiaSeguridad = UltimaCopiaSeguridad(ruta);
    return r;
}

void InformarReparacion(const QString &ruta, const QString &clave, const ResultadoReparacion &r,
                        const QString &titulo)
{
    if (!r.estabaDanada)
        return;
    // Clears the hourglass that OpReparar put up, because a message is about to wait for the user.
    PunteroNormal();
    const QString nombre = QFileInfo(ruta).fileName();
    const QString aparte = QStringLiteral("\rEl fichero dañado se ha guardado como ") + r.ficheroDefectuoso +
                           QStringLiteral(".");
    if (!r.faltanDatos) {
        MsgInformacion(QStringLiteral("La base de datos ") + nombre +
                           QStringLiteral(" estaba dañada y se ha reconstruido con todos sus datos.") + aparte,
                       titulo);
        return;
    }
    const QString perdida = QStringLiteral("La base de datos ") + nombre + QStringLiteral(" estaba dañada. Se han recuperado ") +
                            QString::number(r.filasRecuperadas) +
                            QStringLiteral(" registros, pero algunos datos no se han podido leer.") + aparte;
    if (r.copiaSeguridad.isEmpty()) {
        MsgInformacion(perdida, titulo);
        return;
    }
    if (Preguntar(perdida + QStringLiteral("\r\r¿Desea recuperar la última copia de seguridad, del ") +
                      fechaDe(r.copiaSeguridad) + QStringLiteral("?"),
                  titulo, Respuesta::No))
        recuperarCopia(ruta, clave, r.copiaSeguridad, titulo);
}

void CompactarFichero(const QString &ruta, const QString &clave) { compactDatabase(ruta, clave); }

bool OpReparar(const QString &ruta, const QString &titulo, const std::function<void(const QString &)> &estado)
{
    if (ruta.trimmed().isEmpty() || !QFileInfo(ruta).isFile()) {
        MsgInformacion(QStringLiteral("No existe la base de datos en la partición informada."), titulo);
        return false;
    }
    try {
        // If PunteroNormal runs before this object dies, the generation has changed and its
        // destructor leaves the cursor alone.
        RelojArena reloj;
        estado(QStringLiteral("Analizando ..."));
        const QString clave = ClaveDeFichero(ruta);
        const ResultadoReparacion r = RepararFichero(ruta, clave, PlantillaDeFichero(ruta));
        InformarReparacion(ruta, clave, r, titulo);
        estado(QStringLiteral("Compactando ..."));
        // Compacting comes after the report, so a backup that the user chose to recover is
        // compacted as well.
        CompactarFichero(ruta, clave);
        estado(QString());
        PunteroNormal();
        MsgInformacion(QStringLiteral("Final del proceso de reparacón."), titulo);
        return true;
    } catch (const ErrorVelmora &e) {
        // An empty text hides the status label, which would otherwise keep showing the interrupted
        // step.
        estado(QString());
        PunteroNormal();
        MsgInformacion(e.descripcion(), titulo);
        return false;
    }
}
