/*
 * Prepares the three global databases for the report tests and fills them with rows. The
 * constructor creates each file in a temporary folder, puts it in its global handle and points the
 * application state at the built program folder; the destructor closes the handles and undoes the
 * state. The filling methods write through those same handles, so an object must stay alive while
 * its data is in use, and two should not overlap.
 */
#include "records/support/BasesListados.h"

#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "core/storage/SchemaScript.h"
#include "records/support/BasePrueba.h"

namespace
{

Database Crear(const QString &ruta, const char *esquema)
{
    Database db = Database::create(ruta);
    for (const TableDef &t :
         readSchemaScript(QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/esquemas/") + QLatin1String(esquema)))
        db.createTable(t);
    return db;
}

} // namespace

BasesListados::BasesListados()
{
    BDGeneral() = Crear(m_carpeta.ruta(QStringLiteral("GEN26.MDB")), "_GEN26.esquema");
    BDEjercicio() = Crear(m_carpeta.ruta(QStringLiteral("KEL26.MDB")), "_KEL26.esquema");
    BDTemporal() = Crear(m_carpeta.ruta(QStringLiteral("ZovTemp4.Mdb")), "_TEMP.esquema");
    // Kept before it is overwritten, so the destructor can put it back.
    m_pathAnterior = Estado().PathAplicacion;
    Estado().PathAplicacion = QStringLiteral(VELMORA_PROGRAM_DIR "/");
    Estado().NombreEmpresaUsuaria = QStringLiteral("Asesoría Velmora");
}

BasesListados::~BasesListados()
{
    // The global handles outlive this object, so they are closed here, before the member folder
    // that holds their files is destroyed.
    BDGeneral().close();
    BDEjercicio().close();
    BDTemporal().close();
    Estado().PathAplicacion = m_pathAnterior;
    Estado().NombreEmpresaUsuaria.clear();
}

void BasesListados::contribuyente(const QString &codigo, const QString &nombre, int apl4,
                                  const QList<QPair<QString, QVariant>> &mas)
{
    QList<QPair<QString, QVariant>> v = {{QStringLiteral("Codigo"), codigo},
                                         {QStringLiteral("Nif"), QStringLiteral("B%1").arg(codigo.left(8))},
                                         {QStringLiteral("Apellido1"), nombre},
                                         {QStringLiteral("Apl4"), apl4}};
    // The extra columns go last, so one that repeats a base column is set after it.
    AnadirFila(BDGeneral(), QStringLiteral("Contribuyentes"), v + mas);
}

void BasesListados::valor200(const QString &codigo, int hoja, int campo, double valor)
{
    AnadirFila(BDEjercicio(), QStringLiteral("Liquidaciones"),
               {{QStringLiteral("Codigo"), QStringLiteral("E") + codigo},
                {QStringLiteral("Modelo"), QStringLiteral("200E")},
                {QStringLiteral("Tipo"), QStringLiteral("A")},
                {QStringLiteral("Hoja"), hoja},
                {QStringLiteral("IndexCampo"), campo},
                {QStringLiteral("TipoCampo"), QStringLiteral("N")},
                {QStringLiteral("ValorNume"), valor}});
}

void BasesListados::filaEjercicio(const QString &tabla, const QList<QPair<QString, QVariant>> &valores)
{
    AnadirFila(BDEjercicio(), tabla, valores);
}
