/*
 * Builds a small database file from a schema script in the source tree and adds single rows to it
 * for the tests.
 */
#include "records/support/BasePrueba.h"

#include "core/storage/SchemaScript.h"

Database CrearBasePrueba(const QString &ruta)
{
    Database db = Database::create(ruta);
    for (const TableDef &t :
         readSchemaScript(QStringLiteral(VELMORA_SOURCE_DIR "/tests/records/esquemas/Fijos.esquema")))
        db.createTable(t);
    return db;
}

void AnadirFila(Database &db, const QString &tabla, const QList<QPair<QString, QVariant>> &valores)
{
    Recordset rs = db.openRecordset(tabla, RecordsetType::Table);
    rs.addNew();
    for (const auto &[columna, valor] : valores)
        rs.setValue(columna, valor);
    // Completes the row begun by addNew; columns that were not given are never set.
    rs.update();
}
