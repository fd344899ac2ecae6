/*
 * Creates, opens and closes the program's databases and keeps their shared handles, with helpers
 * to inspect tables and fill records. CrearPathDatos prepares the data folder, AbrirBDs then opens
 * the general, yearly and legal databases in that order, and AbrirBDTemp builds the work database
 * and links it to the yearly one. One password, reread from the configuration at each use, serves
 * all but the legal database; a check file in the data folder tells a wrong password from a
 * damaged file. Storage errors in the opening steps go through conReintento, which yields -1 on
 * success or the answer that ended the retries.
 */
#include "core/BasesDatos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/storage/KeyCheck.h"
#include "core/storage/StorageError.h"

namespace {

const QString kModulo = QStringLiteral("Rutinas Generales");

// Members are destroyed in reverse order, so the recordset goes before the database it was opened
// on. Keep contribuyentes after general.
struct Asas {
    Database general, ejercicio, legal, temporal;
    Recordset contribuyentes;
};

Asas &asas()
{
    static Asas a;
    return a;
}

QString tituloAplicacion()
{
    const QString t = QCoreApplication::applicationName();
    return t.isEmpty() ? QStringLiteral("Velmora") : t;
}

// Guarda la contraseña en el fichero de configuración; false si no quedó
// escrita (carpeta sin permiso, fichero que no es de texto...).
bool guardarContrasena(const QString &clave)
{
    // Se protege antes de escribir la clave, para que nunca esté en un fichero que otros puedan leer.
    const QString ruta = RutaIni(Estado().FicheroIni);
    // The file is created empty and restricted to its owner first, so the password is not written
    // into a file born with wider default permissions.
    if (!QFileInfo::exists(ruta)) {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly))
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ProtegerIni(Estado().FicheroIni);
    const bool grabada =
        GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QLatin1String(kClaveContrasena), clave);
    ProtegerIni(Estado().FicheroIni);
    // The key is read back and compared, since a write reported as good is not enough: a database
    // encrypted with a password that was not stored could not be opened later.
    return grabada &&
           LeerIni(Estado().FicheroIni, QStringLiteral("General"), QLatin1String(kClaveContrasena)) == clave;
}

QString rutaEjercicio(const QString &carpeta)
{
    return RutaSinMayusculas(carpeta, Estado().IdAplicacion + QStringLiteral(".MDB"));
}

// El comprobante de la contraseña de una carpeta de datos, fuera de sus
// bases: dice si una clave es la de la carpeta aunque la primera página de
// una base esté dañada. Las carpetas de versiones anteriores no lo tienen;
// se escribe la primera vez que la contraseña las abre.
QString rutaComprobante(const QString &carpeta)
{
    return RutaSinMayusculas(ConBarra(carpeta), QLatin1String(kComprobanteClave));
}

void escribirComprobante(const QString &carpeta, const QString &clave, bool reemplazar = false)
{
    const QString ruta = rutaComprobante(carpeta);
    // An existing check file is kept unless reemplazar is true, so opening a database does not
    // rewrite it each time. An empty password leaves no check file.
    if (clave.isEmpty() || (QFileInfo::exists(ruta) && !reemplazar))
        return;
    const QByteArray c = makeKeyCheck(clave);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
    // write leaves the previous check file intact.
    QSaveFile f(ruta);
    if (!c.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(c) == c.size())
        f.commit(); // si no se puede escribir, la carpeta sigue como las de antes
}

// Cierto si el comprobante de la carpeta dice que `clave` es la suya.
bool esClaveDeLaCarpeta(const QString &carpeta, const QString &clave)
{
    QFile f(rutaComprobante(carpeta));
    if (clave.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    // The read is capped at 4096 bytes. When the check cannot give a verdict, value_or(false)
    // counts it as no match, and abrirConClave then asks for the password instead of declaring the
    // database damaged.
    return keyMatchesCheck(f.read(4096), clave).value_or(false);
}

// Una base que no se abre con la contraseña de la carpeta está dañada.
[[noreturn]] void danadaConSuClave(const QString &ruta, const ErrorVelmora &e)
{
    throwJetError(JetError::Damaged, QFileInfo(ruta).fileName() + QStringLiteral(": ") + e.descripcion());
}

// Abre una base de la carpeta de datos con la contraseña; si no la abre,
// pide la de esa carpeta (oculta) y la guarda cuando sirve.
Database abrirConClave(const QString &ruta)
{
    const QString carpeta = QFileInfo(ruta).absolutePath();
    try {
        Database db = Database::open(ruta, OpenOptions{ContrasenaBasesDatos(), false, {}});
        // Reached once the open has succeeded, so the password recorded in the check file has been
        // proved against a real database of the folder.
        escribirComprobante(carpeta, ContrasenaBasesDatos());
        return db;
    } catch (const ErrorVelmora &e) {
        if (e.numero() != JetError::WrongPassword)
            throw;
        // The check file confirms the stored password, so the fault lies in the database. Asking
        // the user again would be useless, and the error is turned into Damaged.
        if (esClaveDeLaCarpeta(carpeta, ContrasenaBasesDatos()))
            danadaConSuClave(ruta, e);
        // Asks until a password opens the file, the user gives up, or an error other than
        // WrongPassword appears. A wrong password with no confirmation from the check file simply
        // leads to another question.
        for (;;) {
            const auto texto = dialogos().pedirTexto(
                QStringLiteral("Las bases de datos de la carpeta ") + carpeta +
                    QStringLiteral(" no se abren con la contraseña de esta instalación.\rEscriba la contraseña de esa carpeta:"),
                QStringLiteral("Información"), QString(), true);
            // Cancelling or leaving the box empty rethrows the error being handled here, which is
            // the original WrongPassword.
            if (!texto || texto->isEmpty())
                throw;
            try {
                Database db = Database::open(ruta, OpenOptions{*texto, false, {}});
                // Once saved, the password is what ContrasenaBasesDatos returns, so the next
                // database of the same folder opens without another question.
                guardarContrasena(*texto); // si no queda guardada, se volverá a pedir
                escribirComprobante(carpeta, *texto);
                if (BDTemporal().isOpen())
                    BDTemporal().setLinkKey(*texto); // su vínculo al plan contable usa la misma
                return db;
            } catch (const ErrorVelmora &otra) {
                if (otra.numero() != JetError::WrongPassword)
                    throw;
                // The typed password belongs to the folder although this database rejects it. It
                // is saved before reporting the damage, so the user need not type it again for the
                // folder's other files.
                if (esClaveDeLaCarpeta(carpeta, *texto)) {
                    guardarContrasena(*texto);
                    danadaConSuClave(ruta, otra);
                }
            }
        }
    }
}

// Repite `paso` mientras TratarError conteste 99; devuelve la respuesta con la que se abandonó, o -1.
int conReintento(const QString &rutina, const QString &fichero, const std::function<void()> &paso)
{
    const ResultadoPaso r = ConReintento(kModulo, rutina, fichero, paso);
    // Success is -1 because 0 is itself a possible answer from the error handling. Callers must
    // compare with -1 and not test for zero.
    return r.ok ? -1 : r.respuesta;
}

} // namespace

// These return references to the same static handles for the whole session. Opening assigns a new
// value to the handle, so code that keeps the reference sees the newly opened database.
Database &BDGeneral() { return asas().general; }
Database &BDEjercicio() { return asas().ejercicio; }
Database &BDLegal() { return asas().legal; }
Database &BDTemporal() { return asas().temporal; }
Recordset &TbContribuyentes() { return asas().contribuyentes; }

QString ContrasenaBasesDatos(bool crear)
{
    // Nothing is cached: a password saved by abrirConClave takes effect on the next call.
    QString clave = LeerIni(Estado().FicheroIni, QStringLiteral("General"), QLatin1String(kClaveContrasena));
    if (clave.isEmpty() && crear) {
        // The alphabet leaves out I, O, l, 0 and 1, which are easily confused when copied by hand.
        // It has 24 capitals, 25 small letters and 8 digits, 57 in all; sizeof gives 58 with the
        // final null, so bounded(57) picks an index from 0 to 56.
        static const char kSimbolos[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
        for (int i = 0; i < 32; ++i)
            clave += QLatin1Char(kSimbolos[QRandomGenerator::system()->bounded(int(sizeof kSimbolos) - 1)]);
        // Una contraseña que no queda guardada no la tendría nadie: nada se crea con ella.
        if (!guardarContrasena(clave))
            throw ErrorVelmora(75, QStringLiteral("No se ha podido guardar la contraseña de las bases de datos "
                                                  "en el fichero de configuración ") +
                                       RutaIni(Estado().FicheroIni) + QLatin1Char('.'));
    }
    return clave;
}

// Existing databases are left untouched, so the call can be repeated on a folder already in use. A
// false return means the user could not be given a complete folder, and "PathDatos" then keeps its
// earlier value.
bool CrearPathDatos(const QString &carpetaDada)
{
    EstadoAplicacion &e = Estado();
    if (!QFileInfo(e.PathAplicacion + QString::number(EstadoAplicacion::kAnoPrograma)).isDir()) {
        Mensaje m{QStringLiteral("Faltan algunos ficheros necesarios para el buen funcionamineto del programa.") +
                      QStringLiteral("\rSe recomienda reinstalar la Aplicación."),
                  tituloAplicacion(), Icono::Ninguno, Botones::Aceptar, {}};
        dialogos().mensaje(m);
        return false;
    }
    QString carpeta = carpetaDada;
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    if (!QFileInfo(carpeta).isDir() && !CrearDirectorio(carpeta))
        return false;
    // Holds the target being made, so that the catch block can name the right file.
    QString copiando;
    int conEstaClave = 0; // bases hechas aquí de su plantilla con la contraseña
    try {
        const QString general = RutaSinMayusculas(carpeta, e.NombreBDGeneral);
        if (!QFileInfo::exists(general)) {
            copiando = general;
            const QString anterior = RutaSinMayusculas(carpeta, QStringLiteral("GEN") + EstadoAplicacion::kAnoAnterior2 +
                                                                     QStringLiteral(".MDB"));
            const QString marca = RutaSinMayusculas(e.PathAplicacion, QStringLiteral("ZOV2026.DLL"));
            // Last year's general database is copied when it exists and the marker file does not;
            // otherwise the new one comes from the empty template.
            if (!QFileInfo::exists(anterior) || QFileInfo::exists(marca)) {
                Database::exportCopy(RutaSinMayusculas(e.carpetaAno(), QStringLiteral("_") + e.NombreBDGeneral),
                                     QString(), general, ContrasenaBasesDatos(true));
                // The copy of last year's file is not counted, because it is not given the current
                // password here. With that copy conEstaClave reaches 1 at most, and the check file
                // is left for abrirConClave to write after a successful open.
                ++conEstaClave;
            } else
                Database::copyFileConsistent(anterior, general); // los contribuyentes del año pasado
        }
        const QString ejercicio = rutaEjercicio(carpeta);
        if (!QFileInfo::exists(ejercicio)) {
            copiando = ejercicio;
            Database::exportCopy(RutaSinMayusculas(e.carpetaAno(), QStringLiteral("_") + e.IdAplicacion +
                                                                       QStringLiteral(".MDB")),
                                 QString(), ejercicio, ContrasenaBasesDatos(true));
            ++conEstaClave;
        }
        // Las dos bases recién hechas llevan esta contraseña: un comprobante
        // que quedara de otras ya no vale. Si no, lo escribe la primera
        // apertura que la contraseña logre.
        if (conEstaClave == 2)
            escribirComprobante(carpeta, ContrasenaBasesDatos(), true);
    } catch (const ErrorVelmora &err) {
        // A file held by another process gets the "application in use" notice; other errors go to
        // the general handler.
        if (err.numero() == NumError::FicheroEnUso || TipoError(err.numero()) == 1) {
            AvisoAplicacionEnUso(QFileInfo(copiando).fileName());
        } else {
            TratarError(kModulo, QStringLiteral("CrearPathDatos%()"), err, copiando);
        }
        return false;
    }
    // Written last, when both databases exist. This function does not assign Estado().PathDatos,
    // which is what AbrirBDs reads, so the caller has to bring it up to date before opening.
    GrabarIni(e.FicheroIni, QStringLiteral("General"), QStringLiteral("PathDatos"), carpeta);
    return true;
}

namespace {

QString &ficheroDefectuoso()
{
    static QString f;
    return f;
}

} // namespace

QString FicheroDefectuoso() { return ficheroDefectuoso(); }

// Stops at the first step that fails and leaves the earlier databases open; CerrarBDs closes them.
int AbrirBDs()
{
    EstadoAplicacion &e = Estado();
    Asas &a = asas();
    // Cleared first, so a name left by an earlier call cannot be taken for the result of this one.
    ficheroDefectuoso().clear();
    const QString general = RutaSinMayusculas(e.PathDatos, e.NombreBDGeneral);
    const QString ejercicio = rutaEjercicio(e.PathDatos);
    const QString legal = RutaSinMayusculas(e.carpetaAno(), QStringLiteral("_LEGAL") + EstadoAplicacion::kAno2 +
                                                                 QStringLiteral(".MDB"));
    int r = conReintento(QStringLiteral("AbrirBDs%()"), general, [&] { a.general = abrirConClave(general); });
    if (r != -1) {
        // The path is recorded for the two user databases alone. A damaged legal database returns
        // the same answer with FicheroDefectuoso() empty, so callers must allow for that
        // combination.
        if (r == RespuestaError::Defectuosa)
            ficheroDefectuoso() = general;
        return r;
    }
    r = conReintento(QStringLiteral("AbrirBDs%()"), ejercicio, [&] { a.ejercicio = abrirConClave(ejercicio); });
    if (r != -1) {
        if (r == RespuestaError::Defectuosa)
            ficheroDefectuoso() = ejercicio;
        return r;
    }
    r = conReintento(QStringLiteral("AbrirBDs%()"), legal,
                     [&] { a.legal = Database::open(legal, OpenOptions{QString(), true, {}}); });
    if (r != -1)
        return r;
    // The table is opened from a.general, so this step must follow the first. Its answer is the
    // function's result, -1 when everything is open, and the index chosen here is the one
    // ExisteCodigo seeks on.
    return conReintento(QStringLiteral("AbrirBDs%()"), QStringLiteral("Contribuyentes"), [&] {
        a.contribuyentes = a.general.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table);
        a.contribuyentes.setIndex(QStringLiteral("Principal"));
    });
}

void CerrarBDs()
{
    Asas &a = asas();
    // The recordset is closed before the database it belongs to.
    a.contribuyentes.close();
    a.general.close();
    a.ejercicio.close();
    a.legal.close();
}

bool AbrirBDTemp(const QString &ruta, Database &db)
{
    // Guarda nombres y NIF de los listados: cifrada con la contraseña de las
    // bases y legible sólo por su dueño (el diario del motor hereda el modo).
    const auto crear = [&](const QString &clave) {
        Database::create(ruta, clave).close();
        FicheroSoloDelDueno(ruta);
    };
    // Another turn happens only when the file was found damaged and has been deleted; every other
    // outcome returns.
    for (;;) {
        int r = conReintento(QStringLiteral("AbrirBDTemp%()"), ruta, [&] {
            // Closes whatever db held, also on a retry, so the file is not still open through this
            // handle when it is recreated or removed below.
            db.close();
            const QString clave = ContrasenaBasesDatos(true);
            if (!QFileInfo::exists(ruta)) {
                try {
                    crear(clave);
                } catch (const ErrorVelmora &e) {
                    // The file may appear between the existence check and the creation. That is
                    // accepted, and the open below works with the file that is there.
                    if (e.numero() != JetError::DatabaseExists)
                        throw;
                }
            }
            FicheroSoloDelDueno(ruta); // también la de una versión anterior
            try {
                db = Database::open(ruta, OpenOptions{clave, false, clave});
            } catch (const ErrorVelmora &e) {
                // Deleting is limited to a password mismatch; a locked file or other error is
                // rethrown to conReintento and the file stays.
                if (e.numero() != JetError::WrongPassword)
                    throw;
                // Sin cifrar (de una versión anterior), con otra contraseña o
                // ajena: sólo guarda tablas de trabajo, se rehace.
                QFile::remove(ruta);
                crear(clave);
                db = Database::open(ruta, OpenOptions{clave, false, clave});
            }
        });
        if (r == -1) {
            if (!CrearListados(db))
                return false;
            const QString kel = rutaEjercicio(Estado().PathDatos);
            const QString pgc = QStringLiteral("Plan General Contable");
            // FicheroAtachado deletes a link that points to another data folder and answers false,
            // so the attach that follows both creates a missing link and renews an outdated one. A
            // failed attach is reported by AtacharFichero and does not turn the result into false.
            if (!FicheroAtachado(pgc, kel, db))
                AtacharFichero(pgc, QString(), kel, db);
            return true;
        }
        if (r == RespuestaError::Abandonar) {
            MsgInformacion(QStringLiteral("Por algún motivo el archivo ") + ruta +
                           QStringLiteral(" se ha quedado bloqueado. Le aconsejamos que reinicialice el ordenador.\r\r"
                                          "Si después de reiniciar el problema aún persiste anote este error y contacte con Zov."));
            return false;
        }
        if (r != RespuestaError::Defectuosa)
            return false;
        // The handle must be released before the removal, since some platforms refuse to delete an
        // open file.
        db.close();
        QFile::remove(ruta); // dañada: se crea de nuevo
    }
}

bool CrearListados() { return CrearListados(BDTemporal()); }

namespace
{

bool CampoBinario(const Database &db, const QString &tabla, const QString &campo)
{
    try {
        const FieldDef *f = db.tableDef(tabla).field(campo);
        // A missing field, another type or an unreadable definition all give false, which makes
        // CrearListados drop and rebuild the table.
        return f && f->type == JetType::LongBinary;
    } catch (const ErrorVelmora &) {
        return false;
    }
}

} // namespace

bool CrearListados(Database &db)
{
    // Describes one work table: a null indice means no index is created, and vacio makes its text
    // fields accept empty text.
    struct Tabla {
        const char *nombre;
        const char *crear;
        const char *indice;
        bool vacio;
        const char *binario = nullptr; // campo binario: con otro tipo, la tabla es de antes y se rehace
    };
    static const Tabla tablas[] = {
        {"Listados",
         "CREATE TABLE [Listados] (Codigo TEXT(9),Nif TEXT(9),RazonSocial TEXT(87),ResultadoContable CURRENCY,"
         "BaseImponible CURRENCY,CuotaIntegra CURRENCY,Deducciones CURRENCY,ImporteLiquido CURRENCY)",
         "CREATE INDEX [Principal] ON [Listados] (Codigo) With Primary;", true},
        {"Resultados", "CREATE TABLE [Resultados] (ClaveSoc TEXT(9),Cantidad LONGBINARY)",
         "CREATE INDEX [Principal] ON [Resultados] (ClaveSoc) With Primary;", false, "Cantidad"},
        {"PGCGrupos",
         "CREATE TABLE [PGCGrupos] (Codigo TEXT(9), Cuenta TEXT(9), Descripcion TEXT(150), SDebeAct Currency, "
         "SHaberAct Currency, SDebeAcum Currency, SHaberAcum Currency, SSaldoDebe Currency, SSaldoHaber Currency)",
         nullptr, false},
    };
    // Existing tables are skipped, so the call is cheap to repeat. Changing the columns in a
    // CREATE statement does not alter a table already present, unless its binario field fails the
    // type check.
    for (const Tabla &t : tablas) {
        const QString nombre = QString::fromLatin1(t.nombre);
        if (ExisteTabla(db, nombre)) {
            if (!t.binario || CampoBinario(db, nombre, QLatin1String(t.binario)))
                continue;
            // Sólo guarda resultados de trabajo, que se vuelven a calcular.
            if (conReintento(QStringLiteral("CrearListados%()"), nombre, [&] { db.deleteTableDef(nombre); }) != -1)
                return false;
        }
        QStringList pasos{QString::fromLatin1(t.crear)};
        if (t.indice)
            pasos << QString::fromLatin1(t.indice);
        // Each statement has its own retry. If the index is blocked, only the index is tried
        // again; repeating the CREATE TABLE with it would fail because the table already exists.
        for (const QString &sql : pasos)
            if (conReintento(QStringLiteral("CrearListados%()"), nombre, [&] { db.execute(sql); }) != -1)
                return false;
        if (t.vacio && conReintento(QStringLiteral("CrearListados%()"), nombre,
                                    [&] { PermitirLongitudCero(db, nombre); }) != -1)
            return false;
    }
    return true;
}

bool FicheroAtachado(const QString &tabla, const QString &fichero, Database &db)
{
    try {
        // A copy of the definition, so t.connect stays valid whatever happens to the table in the
        // database.
        const TableDef t = db.tableDef(tabla);
        // Both sides are put in capitals, so case does not matter: for /datos/kel26.mdb the text
        // searched is ";DATABASE=/DATOS/KEL26.MDB".
        if (t.connect.toUpper().contains(QStringLiteral(";DATABASE=") + fichero.toUpper()))
            return true;
        // A table with a blank connect string is a local one, not a link, and is not deleted.
        if (!t.connect.trimmed().isEmpty())
            db.deleteTableDef(tabla); // vínculo a otra carpeta de datos
        return false;
    } catch (const ErrorVelmora &e) {
        // A missing table is the normal case before the first attach, so it gives false without a
        // message; other errors are shown.
        if (TipoError(e.numero()) != JetError::ItemNotFound)
            TratarError(kModulo, QStringLiteral("FicheroAtachado%()"), e);
        return false;
    }
}

void AtacharFichero(const QString &tabla, const QString &origen, const QString &fichero, Database &db)
{
    try {
        // An empty origen means the table has the same name in both databases, as with the
        // accounting plan linked by AbrirBDTemp.
        db.attachTable(tabla, fichero, origen.isEmpty() ? tabla : origen);
    } catch (const ErrorVelmora &e) {
        // The error is shown and not passed on, so a caller that needs certainty must check with
        // FicheroAtachado afterwards.
        TratarError(kModulo, QStringLiteral("AtacharFichero()"), e);
    }
}

bool ExisteTabla(const Database &db, const QString &nombre)
{
    try {
        // System tables are passed over, so a name that matches only one of them gives false. An
        // error while reading the list also ends as false.
        for (const TableDef &t : db.tableDefs())
            if (!t.isSystem() && t.name.compare(nombre, Qt::CaseInsensitive) == 0)
                return true;
    } catch (const ErrorVelmora &) {
    }
    return false;
}

int PosicionTabla(const Database &db, const QString &nombre)
{
    try {
        // System tables are counted here, unlike in ExisteTabla, so the position matches the list
        // from tableDefs() and stops being valid when tables are added or deleted.
        const QList<TableDef> ts = db.tableDefs();
        for (int i = 0; i < ts.size(); ++i)
            if (ts[i].name.compare(nombre, Qt::CaseInsensitive) == 0)
                return i;
    } catch (const ErrorVelmora &) {
    }
    return -1;
}

int PosicionCampo(const TableDef &tabla, const QString &nombre) { return tabla.fieldIndex(nombre); }
int PosicionIndice(const TableDef &tabla, const QString &nombre) { return tabla.indexIndex(nombre); }
bool ExisteCampo(const TableDef &tabla, const QString &nombre) { return tabla.fieldIndex(nombre) >= 0; }

QString TipoCampoSQL(int tipo, int atributos)
{
    // The attributes are compared as a whole, not bit by bit: a Long with 1 gives LONG and with 17
    // gives COUNTER, while any other combination gives an empty text that callers must handle.
    if (tipo == JetType::Long)
        return atributos == 1 ? QStringLiteral("LONG") : atributos == 17 ? QStringLiteral("COUNTER") : QString();
    if (tipo == JetType::Binary)
        return QString();
    FieldDef f(QString(), tipo);
    return jetSqlTypeName(f);
}

void PermitirLongitudCero(Database &db, const QString &tabla)
{
    // The loop walks over a copy of the definition, so changing the fields of the table does not
    // disturb the iteration.
    const TableDef t = db.tableDef(tabla);
    for (const FieldDef &f : t.fields)
        if (f.type == JetType::Text || f.type == JetType::Memo)
            db.setAllowZeroLength(t.name, f.name, true);
}

// The record must already be in edit or add mode, and saving it is left to the caller. Fields that
// have a value are not touched.
void IniCampos(Recordset &rs)
{
    for (int i = 0; i < rs.fieldCount(); ++i) {
        if (rs.value(i).isValid())
            continue;
        const int t = rs.fieldType(i);
        // Relies on the Jet type numbers: Boolean to Double run from 1 to 7 and cover the numeric
        // types, while Date is 8 and so stays Null.
        if (t >= JetType::Boolean && t <= JetType::Double) {
            // El contador lo pone la base de datos.
            if (!(rs.fieldAttributes(i) & JetAttr::AutoIncrField))
                rs.setValue(i, 0);
        } else if (t == JetType::Text || t == JetType::Memo) {
            // A blank and not an empty text, because Jet rejects zero-length text in fields that
            // do not allow it.
            rs.setValue(i, QStringLiteral(" "));
        }
    }
}

// This moves the shared recordset, so code that was standing on another record loses its place. On
// true the record found is the current one and can be read straight away; on false there is no
// current record to rely on.
bool ExisteCodigo(const QString &codigo)
{
    Recordset &rs = TbContribuyentes();
    // Selected on every call, because the recordset is shared and seek searches the index
    // currently set.
    rs.setIndex(QStringLiteral("Principal"));
    rs.seek(QStringLiteral("="), codigo);
    return !rs.noMatch();
}

bool HayContribuyentes()
{
    // The pointer is restored before the count, so it returns to normal whether or not the notice
    // appears.
    PunteroNormal();
    if (TbContribuyentes().recordCount() > 0)
        return true;
    MsgInformacion(QStringLiteral("No hay ningún registro en la dase de datos. Utilice la opción 'Entrada de Datos' "
                                  "del menú principal para añadir algún Código y poder trabajar."));
    return false;
}
