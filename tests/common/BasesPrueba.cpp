/*
 * Builds a complete installation in a temporary folder and redirects the global paths and TMPDIR
 * to it. The constructor only prepares files and paths; abrir() opens the databases, which leaves
 * room to edit the templates in between. The destructor undoes it all, so instances must not
 * overlap in any order but nested.
 */
#include "common/BasesPrueba.h"

#include <QDir>

#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "core/RutinasGenerales.h"
#include "core/storage/SchemaScript.h"

BasesPrueba::BasesPrueba()
    : m_pathAplicacion(Estado().PathAplicacion), m_pathDatos(Estado().PathDatos), m_tmpdir(qgetenv("TMPDIR"))
{
    QDir().mkpath(m_carpeta.ruta(QStringLiteral("prog/2026")));
    QDir().mkpath(m_carpeta.ruta(QStringLiteral("tmp")));
    // Set before any temporary database is created, so that the working base falls inside the test
    // folder.
    qputenv("TMPDIR", m_carpeta.ruta(QStringLiteral("tmp")).toUtf8());
    for (const char *n : {"_GEN26", "_KEL26", "_LEGAL26"})
        buildTemplate(QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/esquemas/") + QLatin1String(n) +
                          QStringLiteral(".esquema"),
                      QString(),
                      m_carpeta.ruta(QStringLiteral("prog/2026/")) + QLatin1String(n) + QStringLiteral(".MDB"));
    Estado().PathAplicacion = m_carpeta.ruta(QStringLiteral("prog/"));
    Estado().PathDatos = m_carpeta.ruta(QStringLiteral("datos/"));
    CrearPathDatos(Estado().PathDatos);
}

BasesPrueba::~BasesPrueba()
{
    // The databases are closed before the members are destroyed, because m_carpeta deletes the
    // files.
    CerrarBDs();
    BDTemporal().close();
    Estado().PathAplicacion = m_pathAplicacion;
    Estado().PathDatos = m_pathDatos;
    // A variable that was empty is treated as one that was not set.
    if (m_tmpdir.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_tmpdir);
}

Database BasesPrueba::referencia() const
{
    return Database::open(m_carpeta.ruta(QStringLiteral("prog/2026/_LEGAL26.MDB")));
}

bool BasesPrueba::abrir()
{
    // AbrirBDs reports success with -1, and the working base is not attempted if it fails.
    return AbrirBDs() == -1 && AbrirBDTemp(DirectorioTemporal() + QStringLiteral("ZovTemp4.Mdb"), BDTemporal());
}

void BasesPrueba::fila(Database &db, const QString &tabla, const QList<QPair<QString, QVariant>> &valores)
{
    Recordset rs = db.openRecordset(tabla, RecordsetType::Table);
    rs.addNew();
    for (const auto &[columna, valor] : valores)
        rs.setValue(columna, valor);
    rs.update();
}
