/*
 * Compares the general and yearly databases with their templates, adds the missing tables, fields
 * and indexes, then repairs and compacts both files. OpAnalizar drives it: it opens the four
 * databases, runs CompararMDBs on each pair, closes them and works on the files by path. Findings
 * go through anotar into m_resultados, which OpGuardarAnalisis turns into the text report when
 * there was an anomaly. A wrong field type or size is reported but not changed. Each mended
 * difference still counts as an anomaly.
 */
#include "core/AnalisisBD.h"

#include <QDate>
#include <QFileInfo>

#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/ReparacionBD.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/storage/StorageError.h"

namespace {

const QString kModulo = QStringLiteral("AnalizarBD");

// Un nombre de la base de datos entre corchetes en el SQL de Jet. Un nombre
// con "]" no se puede escribir así y no se pega nunca tal cual.
QString corchetes(const QString &nombre)
{
    if (nombre.contains(QLatin1Char(']')))
        throwJetError(JetError::Syntax, nombre);
    return QLatin1Char('[') + nombre + QLatin1Char(']');
}

// Turns the key into a text that can be compared in one go, such as "+Codigo;-Fecha", so field
// order and direction both count. A field with no entry in descending is taken as ascending.
QString camposDe(const IndexDef &ix)
{
    QStringList c;
    for (int i = 0; i < ix.fields.size(); ++i)
        c << (ix.descending.value(i) ? QStringLiteral("-") : QStringLiteral("+")) + ix.fields[i];
    return c.join(QLatin1Char(';'));
}

bool indicesDistintos(const TableDef &ref, const TableDef &usr, const std::function<void(const QString &)> &progreso)
{
    // With equal counts, finding every template index by name also rules out extra ones in the
    // user's table. The order in which the indexes are listed does not matter.
    if (ref.indexes.size() != usr.indexes.size())
        return true;
    for (const IndexDef &ix : ref.indexes) {
        progreso(ref.name + QStringLiteral(" - ") + ix.name);
        const int p = PosicionIndice(usr, ix.name);
        if (p < 0)
            return true;
        const IndexDef &u = usr.indexes[p];
        // The required flag is left out of the comparison. AñadirIndices may have to create an
        // index without it when the data holds Nulls, and comparing it would report that table
        // again on every run.
        if (camposDe(ix).compare(camposDe(u), Qt::CaseInsensitive) != 0 || ix.primary != u.primary ||
            ix.unique != u.unique)
            return true;
    }
    return false;
}

// Cierto si alguna fila tiene Null en algún campo del índice.
bool claveConNulos(Database &db, const QString &tabla, const IndexDef &ix)
{
    // The conditions are joined with OR, so one Null in any field of the key is enough. The index
    // must have at least one field, or the WHERE would be empty; AñadirIndices skips those without
    // fields.
    QStringList cond;
    for (const QString &f : ix.fields)
        cond << corchetes(f) + QStringLiteral(" Is Null");
    Recordset rs = db.openRecordset(QStringLiteral("SELECT Count(*) FROM ") + corchetes(tabla) +
                                        QStringLiteral(" WHERE ") + cond.join(QStringLiteral(" OR ")),
                                    RecordsetType::Snapshot);
    return rs.value(0).toLongLong() > 0;
}

} // namespace

bool HayEspacioParaCompactar(std::int64_t tamano, std::int64_t libre)
{
    // Strict comparison: a file of 10,000,000 bytes needs more than 21,000,000 free, and exactly
    // that amount is not enough.
    return tamano * 2 + 1000000 < libre;
}

void AnalisisBD::Aviso()
{
    PunteroNormal();
    const QString cr = QStringLiteral("\r");
    Mensaje m{cr + QStringLiteral("IMPORTANTE !!!") + cr + cr +
                  QStringLiteral("1. Para ejecutar sin problemas esta opción de menú se aconseja que nadie esté "
                                 "utilizando las bases de datos de la aplicación. De esta forma se evitarán posibles "
                                 "bloqueos y errores en la compartición de datos.") +
                  cr + cr +
                  QStringLiteral("2. Este proceso analizará las bases de datos de la aplicación y revisará todos sus "
                                 "componentes: tablas, campos e índices.") +
                  cr + cr,
              QStringLiteral("Información"), Icono::Aviso, Botones::Aceptar, {}};
    dialogos().mensaje(m);
}

QString AnalisisBD::rutaInforme() { return DirectorioTemporalOError() + QStringLiteral("ANALISIS.TXT"); }

void AnalisisBD::anotar(const QString &linea)
{
    // The line is stored even when nobody is listening, so the report is complete with or without
    // a callback.
    m_resultados << linea;
    if (alAnotar)
        alAnotar(linea);
}

void AnalisisBD::progresar(const QString &texto)
{
    if (alProgresar)
        alProgresar(texto);
}

// Opens all four or none: the first failure closes those already open and returns false.
bool AnalisisBD::AbrirBD()
{
    const EstadoAplicacion &e = Estado();
    const QString clave = ContrasenaBasesDatos();
    const QString ejercicio = e.IdAplicacion + QStringLiteral(".MDB");
    struct Fichero {
        // A reference to the member, so the assignment in the loop below opens the object's own
        // database and not a copy.
        Database &db;
        QString ruta;
        bool plantilla;
    };
    const Fichero ficheros[] = {
        {m_general, RutaSinMayusculas(e.PathDatos, e.NombreBDGeneral), false},
        {m_plantillaGeneral, RutaSinMayusculas(e.carpetaAno(), QStringLiteral("_") + e.NombreBDGeneral), true},
        {m_ejercicio, RutaSinMayusculas(e.PathDatos, ejercicio), false},
        {m_plantillaEjercicio, RutaSinMayusculas(e.carpetaAno(), QStringLiteral("_") + ejercicio), true},
    };
    for (const Fichero &f : ficheros) {
        // Las plantillas se abren sólo para leer: el análisis nunca las cambia.
        const OpenOptions o = f.plantilla ? OpenOptions{QString(), true, {}} : OpenOptions{clave, false, {}};
        if (!ConReintento(kModulo, QStringLiteral("AbrirBD%()"), f.ruta, [&] { f.db = Database::open(f.ruta, o); })) {
            CerrarBD();
            return false;
        }
    }
    return true;
}

// Also called when AbrirBD stopped halfway, or from the error path after a normal close, so
// close() has to accept a database that is not open.
void AnalisisBD::CerrarBD()
{
    for (Database *d : {&m_general, &m_plantillaGeneral, &m_ejercicio, &m_plantillaEjercicio})
        d->close();
}

AnalisisBD::Resultado AnalisisBD::OpAnalizar()
{
    RelojArena reloj;
    if (!AbrirBD())
        return Resultado::Fallo;
    progresar(QString());
    // Lines from an earlier analysis with the same object would otherwise end up in the new
    // report.
    m_resultados.clear();
    // The names are taken while the databases are open, because after CerrarBD they serve as the
    // file paths to repair.
    const QString general = m_general.name(), ejercicio = m_ejercicio.name();
    const QString plantillaGeneral = m_plantillaGeneral.name(), plantillaEjercicio = m_plantillaEjercicio.name();
    try {
        const int anomaliasGeneral = CompararMDBs(m_plantillaGeneral, m_general);
        // Both comparisons run before the results are combined, so anomalies in the first database
        // do not stop the second from being analysed.
        const int anomaliasEjercicio = CompararMDBs(m_plantillaEjercicio, m_ejercicio);
        const bool limpio = anomaliasGeneral == 0 && anomaliasEjercicio == 0;
        // Repair and compaction take the file by its path, so our own connections are closed
        // first.
        CerrarBD();
        const QString clave = ContrasenaBasesDatos();
        RepararCompactarBD(general, clave, plantillaGeneral);
        RepararCompactarBD(ejercicio, clave, plantillaEjercicio);
        progresar(QString());
        PunteroNormal();
        // A clean result ends here without writing a report.
        if (limpio) {
            MsgInformacion(QStringLiteral("Final del análisis."));
            return Resultado::Limpio;
        }
        MsgInformacion(QStringLiteral("Final del análisis."), QStringLiteral("Observación"));
        const QString informe = OpGuardarAnalisis();
        MsgInformacion(QStringLiteral("El resultado del análisis se ha guardado en el fichero ") + informe +
                       QStringLiteral("."));
        return Resultado::ConAnomalias;
    } catch (const ErrorVelmora &e) {
        TratarError(kModulo, QStringLiteral("OpAnalizar()"), e);
        CerrarBD();
        return Resultado::Fallo;
    }
}

// Returns the number of differences found, mended or not; only 0 means that the database matched
// its template. Tables and fields that exist only in the user's database are not looked at.
int AnalisisBD::CompararMDBs(Database &referencia, Database &usuario)
{
    anotar(QStringLiteral("Base de Datos: ") + usuario.name());
    anotar(QString());
    int anomalias = 0;
    const QList<TableDef> tablas = referencia.tableDefs();
    for (const TableDef &ref : tablas) {
        // Only ordinary local tables of the template are compared; system, linked and specially
        // marked ones are passed over.
        if (ref.attributes != 0 || ref.isSystem() || ref.isLinked())
            continue;
        const ResultadoPaso ok = ConReintento(kModulo, QStringLiteral("CompararMDBs%()"), ref.name, [&] {
            const int pos = PosicionTabla(usuario, ref.name);
            if (pos < 0) {
                if (AñadirFichero(usuario, ref))
                    anotar(QStringLiteral("- Se ha añadido la tabla '") + ref.name + QStringLiteral("'."));
                else
                    anotar(QStringLiteral("- No existe la tabla '") + ref.name + QStringLiteral("' y NO se ha podido añadir."));
                ++anomalias;
                // Leaves only the lambda, so the loop goes on with the next table. A table just
                // created already has its fields and indexes, and there is nothing more to
                // compare.
                return;
            }
            TableDef usr = usuario.tableDef(ref.name);
            for (const FieldDef &f : ref.fields) {
                progresar(ref.name + QStringLiteral(" - ") + f.name);
                // Each field counts at most once: missing, else wrong type, else wrong size. The
                // size of a field with the wrong type is therefore not mentioned.
                const int p = PosicionCampo(usr, f.name);
                if (p < 0) {
                    if (AñadirCampo(usuario, ref, f.name))
                        anotar(QStringLiteral("- Se ha añadido el campo '") + f.name + QStringLiteral("' en la tabla '") +
                               ref.name + QStringLiteral("'."));
                    else
                        anotar(QStringLiteral("- No existe el campo '") + f.name + QStringLiteral("' en la tabla '") +
                               ref.name + QStringLiteral("' y NO se ha podido añadir."));
                    ++anomalias;
                } else if (usr.fields[p].type != f.type) {
                    anotar(QStringLiteral("- El tipo del campo '") + f.name + QStringLiteral("' de la tabla '") + ref.name +
                           QStringLiteral("' NO es el correcto (tipo=") + QString::number(usr.fields[p].type) +
                           QStringLiteral(")."));
                    ++anomalias;
                } else if (usr.fields[p].size != f.size) {
                    anotar(QStringLiteral("- El tamaño del campo '") + f.name + QStringLiteral("' de la tabla '") +
                           ref.name + QStringLiteral("' NO es el correcto (tamaño=") +
                           QString::number(usr.fields[p].size) + QStringLiteral(")."));
                    ++anomalias;
                }
            }
            // Read again because fields may have been added since the first reading, and the
            // indexes are compared against the table as it stands now.
            usr = usuario.tableDef(ref.name);
            if (indicesDistintos(ref, usr, [&](const QString &t) { progresar(t); })) {
                if (AñadirIndices(usuario, ref))
                    anotar(QStringLiteral("- Se han restaurado los índices de la tabla '") + ref.name + QStringLiteral("'."));
                else
                    anotar(QStringLiteral("- NO se han podido restaurar los índices de la tabla '") + ref.name +
                           QStringLiteral("'."));
                // One anomaly per table, however many of its indexes differ, since they are all
                // rebuilt together.
                ++anomalias;
            }
        });
        // An error ends the comparison of this database, leaving later tables unchecked. The extra
        // 1 keeps the result from being 0, so OpAnalizar cannot report it as clean.
        if (!ok)
            return anomalias + 1;
    }
    if (anomalias == 0)
        anotar(QStringLiteral("- No se ha detectado ninguna anomalía en esta base de datos."));
    anotar(QString());
    return anomalias;
}

bool AnalisisBD::AñadirFichero(Database &usuario, const TableDef &referencia)
{
    // La tabla nace con sus campos e índices de una vez: nunca queda a medias.
    TableDef t = referencia;
    // Clearing the attributes and link data makes the copy an ordinary local table, whatever the
    // definition passed in.
    t.attributes = 0;
    t.connect.clear();
    t.sourceTable.clear();
    return ConReintento(kModulo, QStringLiteral("AñadirFichero%()"), referencia.name,
                        [&] { usuario.createTable(t); })
        .ok;
}

bool AnalisisBD::AñadirCampo(Database &usuario, const TableDef &referencia, const QString &campo)
{
    const FieldDef *ref = referencia.field(campo);
    if (!ref)
        return false;
    // Como lo añadiría ALTER TABLE … ADD COLUMN: sin requerido (las filas que
    // ya hay lo tendrían en Null) y sin valor por defecto.
    FieldDef f(ref->name, ref->type, ref->size);
    f.attributes = ref->attributes;
    return ConReintento(kModulo, QStringLiteral("AñadirCampo%()"), referencia.name, [&] {
               // Uses the name as the user's database spells it, which may differ in case from the
               // template's.
               const QString tabla = usuario.tableDef(referencia.name).name;
               usuario.appendField(tabla, f);
               // Done after the field exists, so that new text and memo columns accept empty
               // strings.
               if (f.type == JetType::Text || f.type == JetType::Memo)
                   usuario.setAllowZeroLength(tabla, f.name, true);
           })
        .ok;
}

bool AnalisisBD::AñadirIndices(Database &usuario, const TableDef &referencia)
{
    return ConReintento(kModulo, QStringLiteral("AñadirIndices%()"), referencia.name, [&] {
               // Dropping and rebuilding form one transaction: if any index fails, the rollback
               // brings back the old ones and the table is not left without indexes.
               usuario.beginTrans();
               try {
                   const TableDef usr = usuario.tableDef(referencia.name);
                   // Drops every index, including those the template lacks, because the new ones
                   // may reuse the same names. The loop goes over a definition read beforehand, so
                   // the drops do not disturb it.
                   for (const IndexDef &ix : usr.indexes)
                       usuario.execute(QStringLiteral("DROP INDEX ") + corchetes(ix.name) + QStringLiteral(" ON ") +
                                       corchetes(usr.name) + QStringLiteral(";"));
                   for (const IndexDef &ref : referencia.indexes) {
                       if (ref.fields.isEmpty())
                           continue;
                       IndexDef ix = ref;
                       ix.sqlName.clear();
                       // DISALLOW NULL, salvo que la clave ya tenga Nulls; una
                       // clave principal con Nulls no se puede crear.
                       ix.required = true;
                       if (claveConNulos(usuario, usr.name, ix)) {
                           // The exception undoes the whole rebuild and makes the function return
                           // false, so the report says the indexes could not be restored. A
                           // secondary index is instead created with Nulls allowed.
                           if (ix.primary)
                               throwJetError(JetError::IndexNull, usr.name + QStringLiteral(".") + ix.name);
                           ix.required = false;
                       }
                       usuario.appendIndex(usr.name, ix);
                   }
                   usuario.commitTrans();
               } catch (...) {
                   usuario.rollback();
                   // Thrown again after the rollback so that ConReintento learns of the failure.
                   throw;
               }
           })
        .ok;
}

void AnalisisBD::RepararCompactarBD(const QString &fichero, const QString &clave, const QString &plantilla)
{
    const std::int64_t libre = EspacioLibreEnDisco(fichero);
    if (libre < 0)
        return; // ya se ha informado
    // Too little room skips both repair and compaction for this file only; the caller still goes
    // on to the next one.
    if (!HayEspacioParaCompactar(QFileInfo(fichero).size(), libre)) {
        progresar(QString());
        PunteroNormal();
        MsgInformacion(QStringLiteral("En la unidad '") + QFileInfo(fichero).absolutePath() +
                       QStringLiteral("' no hay espacio suficiente para realizar los procesos de reparación y "
                                      "compactación de las bases de datos. Estos dos procesos no se realizarán."));
        return;
    }
    progresar(QStringLiteral("Reparando ... ") + fichero);
    // Repair comes first so that compaction works on the repaired file, and its outcome is
    // reported before compaction starts.
    const ResultadoReparacion r = RepararFichero(fichero, clave, plantilla);
    InformarReparacion(fichero, clave, r, QStringLiteral("Información"));
    progresar(QStringLiteral("Compactando ... ") + fichero);
    CompactarFichero(fichero, clave);
}

QString AnalisisBD::OpGuardarAnalisis() const
{
    const QString ruta = rutaInforme();
    QStringList lineas{QStringLiteral("Fichero: ") + ruta,
                       QStringLiteral("Fecha:   ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")),
                       QStringLiteral(" "),
                       QStringLiteral(" "),
                       QStringLiteral("RESULTADO DEL ANALISIS DE LAS BASES DE DATOS"),
                       QString(44, QLatin1Char('-')),
                       QStringLiteral(" ")};
    // The findings follow the heading in the order they were noted, the general database first and
    // then the yearly one.
    lineas << m_resultados;
    // Lines are joined with CR LF, and the last one gets its own ending too.
    GrabarFichero(ruta, lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Runs after the write, since the file must exist before its permissions can be changed.
    FicheroSoloDelDueno(ruta);
    return ruta;
}
