/*
 * Runs the named queries behind the reports on the three databases that the program itself has
 * open, and keeps each result until it is reopened or closed. A command asks its connection for
 * the database, and the connection hands it over only if the open file is the one it was pointed
 * at. Pointing reads folders and names from the application state, so ApuntarConexiones has to run
 * again when those change. The free functions at the end share one instance, created on demand.
 */
#include "core/informes/EntornoDatos.h"

#include <QFileInfo>

#include "core/BasesDatos.h"
#include "core/ErrorVelmora.h"
#include "core/EstadoAplicacion.h"
#include "core/RutinasGenerales.h"
#include "core/informes/NivelesPlanContable.h"
#include "core/informes/OrigenConsulta.h"
#include "core/storage/StorageError.h"

namespace
{

bool mismoFichero(const QString &a, const QString &b)
{
    // canonicalFilePath resolves links and relative parts, and gives an empty string for a file
    // that does not exist, so two missing files do not count as the same one.
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

QString ficheroEjercicio()
{
    return RutaSinMayusculas(Estado().PathDatos, Estado().IdAplicacion + QStringLiteral(".MDB"));
}
QString ficheroGeneral()
{
    return RutaSinMayusculas(Estado().PathDatos, Estado().NombreBDGeneral);
}
QString ficheroTrabajo()
{
    return RutaSinMayusculas(DirectorioTemporal(), QStringLiteral("ZovTemp4.Mdb"));
}

// Un texto de comando que es el nombre de una tabla (sin SELECT ni parameters).
bool esTabla(const QString &texto)
{
    const QString t = texto.trimmed();
    return !t.startsWith(QLatin1String("select"), Qt::CaseInsensitive) &&
           !t.startsWith(QLatin1String("parameters"), Qt::CaseInsensitive);
}

std::unique_ptr<EntornoDatos> &instancia()
{
    static std::unique_ptr<EntornoDatos> e;
    return e;
}

} // namespace

// --- ConexionDatos ---

ConexionDatos::ConexionDatos(QString nombre, std::function<Database &()> asa, std::function<QString()> fichero)
    : m_nombre(std::move(nombre)), m_asa(std::move(asa)), m_fichero(std::move(fichero))
{
}

void ConexionDatos::apuntar()
{
    const QString nuevo = m_fichero();
    // Closing only drops the connection's open mark; the program's database stays open.
    if (nuevo != m_origen)
        cerrar();
    m_origen = nuevo;
}

Database &ConexionDatos::base()
{
    Database &asa = m_asa();
    // The name is read only from an open database. If the program has moved to another folder
    // since the last apuntar, the names differ and the call throws here instead of returning rows
    // from the wrong file.
    if (m_origen.isEmpty() || !asa.isOpen() || !mismoFichero(asa.name(), m_origen)) {
        m_abierta = false;
        throw ErrorVelmora(JetError::NoSuchFile, QStringLiteral("La conexión ") + m_nombre +
                                                     QStringLiteral(" no encuentra abierta la base de datos ") +
                                                     (m_origen.isEmpty() ? QStringLiteral("(sin fichero)") : m_origen) +
                                                     QLatin1Char('.'));
    }
    m_abierta = true;
    return asa;
}

// --- ComandoDatos ---

ComandoDatos::ComandoDatos(QString nombre, ConexionDatos &conexion, QString texto)
    : m_nombre(std::move(nombre)), m_conexion(conexion), m_texto(std::move(texto))
{
}

ComandoDatos::ComandoDatos(QString nombre, ConexionDatos &conexion, Ejecutor ejecutor)
    : m_nombre(std::move(nombre)), m_conexion(conexion), m_ejecutor(std::move(ejecutor))
{
}

const OrigenDatos &ComandoDatos::abrir(const QVariantList &parametros)
{
    if (!m_ejecutor)
        return abrirConTexto(m_texto, parametros);
    // Dropped before running, so an exception from base() or from the executor leaves the command
    // closed rather than showing the previous rows.
    m_rs.reset();
    m_rs = m_ejecutor(m_conexion.base(), parametros);
    return *m_rs;
}

const OrigenDatos &ComandoDatos::abrirConTexto(const QString &jetSql, const QVariantList &parametros)
{
    // Checked before the reset below, so a rejected text leaves the current recordset of a grouped
    // command open.
    if (m_ejecutor)
        throw ErrorVelmora(JetError::Generic,
                           QStringLiteral("El comando ") + m_nombre + QStringLiteral(" no admite otro texto."));
    m_rs.reset();
    Database &db = m_conexion.base();
    // A bare table name such as Listados is opened without parameters, whatever the caller passed;
    // a text starting with select or parameters gets the values.
    Recordset rs = esTabla(jetSql) ? db.openRecordset(jetSql.trimmed(), RecordsetType::Snapshot, {}, true)
                                   : db.openRecordset(jetSql, RecordsetType::Snapshot, parametros, true);
    m_rs = OrigenDeConsulta(rs);
    return *m_rs;
}

// --- EntornoDatos ---

EntornoDatos::EntornoDatos()
    : m_conKel(QStringLiteral("ConKel"), BDEjercicio, ficheroEjercicio),
      m_conGen(QStringLiteral("ConGen"), BDGeneral, ficheroGeneral),
      m_conTmp(QStringLiteral("ConTmp"), BDTemporal, ficheroTrabajo)
{
    // Commands hold a reference to their connection. The connections are declared before
    // m_comandos, so they are built earlier and destroyed later; keep that order.
    const auto sql = [this](const char *nombre, ConexionDatos &c, const QString &texto) {
        m_comandos.push_back(std::make_unique<ComandoDatos>(QString::fromLatin1(nombre), c, texto));
    };
    sql("Contribuyentes", m_conGen,
        QStringLiteral("parameters pCod text; SELECT *, IIf([IvaTrimestre4]='C','A Compensar','Devolución') AS vIvaT4"
                       "\r\nFROM [Contribuyentes] where Codigo = pCod"));
    sql("ActivoPasivo", m_conKel,
        QStringLiteral("parameters pCod text; select * from [ActivoPasivo] where Codigo = pCod"));
    sql("PGContable", m_conKel,
        QStringLiteral("parameters pCod text; select * from [Plan General Contable] where Codigo = pCod"));
    sql("Listados", m_conTmp, QStringLiteral("Listados"));
    sql("PGCGrupos", m_conTmp, QStringLiteral("PGCGrupos"));
    m_comandos.push_back(std::make_unique<ComandoDatos>(
        QStringLiteral("PC1"), m_conKel, [](Database &db, const QVariantList &p) -> std::unique_ptr<OrigenDatos> {
            // value(i) returns an invalid QVariant past the end of the list, so with a single
            // parameter the second and third arguments arrive as empty strings.
            return NivelesPlanContable(db, p.value(0).toString(), p.value(1).toString(), p.value(2).toString());
        }));
    sql("Representantes", m_conKel,
        QStringLiteral(
            "select *,(Apellido1 + ' ' + Apellido2 + ', '+Nombre) as vNom from [Representantes] order by Nif"));
    sql("TipoRenta210", m_conKel,
        QStringLiteral("parameters pCod text; select * from [TipoRenta] where Codigo = pCod"));
    sql("IngresoDev", m_conKel,
        QStringLiteral("parameters pCod text; select * from [IngresoDevolucion] where Codigo = pCod"));
    ApuntarConexiones();
}

ComandoDatos &EntornoDatos::comando(const QString &nombre)
{
    for (auto &c : m_comandos)
        if (c->nombre().compare(nombre, Qt::CaseInsensitive) == 0)
            return *c;
    throw ErrorVelmora(JetError::ItemNotFound, QStringLiteral("Elemento no encontrado en esta colección: ") + nombre);
}

const OrigenDatos *EntornoDatos::recordset(const QString &nombre) const
{
    for (const auto &c : m_comandos)
        if (c->nombreRecordset().compare(nombre, Qt::CaseInsensitive) == 0)
            return c->recordset();
    return nullptr;
}

void EntornoDatos::ApuntarConexiones()
{
    for (ConexionDatos *c : {&m_conKel, &m_conGen, &m_conTmp}) {
        // This must be a copy: origen() returns a reference to the member that apuntar overwrites,
        // and the comparison below would then find no change. If only the file of ConGen moves,
        // Contribuyentes is closed while the commands of ConKel and ConTmp stay open.
        const QString antes = c->origen();
        c->apuntar();
        if (c->origen() != antes) // lo leído de otra carpeta ya no vale
            for (auto &k : m_comandos)
                if (&k->conexion() == c)
                    k->cerrar();
    }
}

void EntornoDatos::cerrar()
{
    for (auto &c : m_comandos)
        c->cerrar();
    // The origins are kept, so a command can be opened again without pointing the connections
    // anew, provided the program still has that file open.
    for (ConexionDatos *c : {&m_conKel, &m_conGen, &m_conTmp})
        c->cerrar();
}

EntornoDatos &deKel()
{
    if (!instancia())
        instancia() = std::make_unique<EntornoDatos>();
    // Later calls return the same object without pointing its connections again. The reference
    // dies with LiberarEntornoDatos, so it must not be kept across that call.
    return *instancia();
}

bool HayEntornoDatos()
{
    return instancia() != nullptr;
}

void LiberarEntornoDatos()
{
    if (instancia())
        instancia()->cerrar();
    instancia().reset();
}

void CerrarRecordsetsFicha()
{
    if (!instancia())
        return;
    // These names must match commands registered in the constructor, because comando throws on an
    // unknown one.
    for (const char *n : {"Contribuyentes", "Representantes", "IngresoDev", "TipoRenta210"})
        instancia()->comando(QString::fromLatin1(n)).cerrar();
}
