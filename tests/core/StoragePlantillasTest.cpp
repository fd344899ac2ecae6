/*
 * Builds a template database from a schema script and its row data, then reads the result back
 * through Database, TableDef and Recordset to check that structure and values survived. The
 * template is then exported with a password, and opening the copy with and without it tells
 * whether the password took hold. A second test feeds readSchemaScript a bad script and looks at
 * the error text.
 */
#include <gtest/gtest.h>

#include "common/CarpetaTemporal.h"
#include "core/storage/Database.h"
#include "core/storage/SchemaScript.h"
#include "core/storage/StorageError.h"

namespace {

const QString kFijos = QStringLiteral(VELMORA_SOURCE_DIR "/tests/core/");

TEST(StoragePlantillas, GuionYFilasDanLaPlantilla)
{
    CarpetaTemporal dir;
    buildTemplate(kFijos + "esquemas/_PRUEBA.esquema", kFijos + "filas/_PRUEBA", dir.ruta("_PRUEBA.MDB"));
    Database db = Database::open(dir.ruta("_PRUEBA.MDB"), OpenOptions{QString(), true, {}});
    const TableDef t = db.tableDef(QStringLiteral("Plan General Contable"));
    ASSERT_EQ(t.fields.size(), 9);
    EXPECT_EQ(t.fields[2].name, QStringLiteral("Descripcion"));
    EXPECT_TRUE(t.fields[2].allowZeroLength);
    EXPECT_EQ(t.fields[1].size, 12);
    EXPECT_TRUE(t.fields[3].isCounter());
    EXPECT_EQ(t.fields[3].attributes, 17);
    EXPECT_EQ(t.fields[4].type, JetType::Currency);
    EXPECT_TRUE(t.fields[0].required);
    ASSERT_EQ(t.indexes.size(), 2);
    EXPECT_TRUE(t.indexes[0].primary);
    EXPECT_EQ(t.indexes[1].name, QStringLiteral("Por Cuenta"));
    // Fields and directions are parallel lists: Cuenta runs descending and Codigo ascending.
    EXPECT_EQ(t.indexes[1].fields, (QStringList{"Cuenta", "Codigo"}));
    EXPECT_EQ(t.indexes[1].descending, (QList<bool>{true, false}));
    EXPECT_TRUE(t.indexes[1].ignoreNulls);

    Recordset rs = db.openRecordset(QStringLiteral("Plan General Contable"), RecordsetType::Table);
    rs.setIndex(QStringLiteral("Principal"));
    rs.seek(QStringLiteral("="), QVariantList{"a", "100"});
    ASSERT_FALSE(rs.noMatch());
    // Amounts are compared as whole ten-thousandths, so no binary rounding enters: 12345000 stands
    // for 1234.5000.
    EXPECT_EQ(rs.importe(QStringLiteral("Importe")).diezmilesimas(), 12345000);
    EXPECT_EQ(rs.value(QStringLiteral("Activa")).toBool(), true);
    EXPECT_EQ(rs.value(QStringLiteral("Notas")).toString(), QStringLiteral("una\tdos\\"));
    EXPECT_EQ(rs.value(QStringLiteral("Alta")).toDateTime().date(), QDate(2026, 3, 5));
    rs.seek(QStringLiteral("="), QVariantList{"A", "2"});
    EXPECT_FALSE(rs.value(QStringLiteral("Descripcion")).isValid()); // celda vacía: Null
    EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("ValorNume")).toDouble(), 0.0); // el valor por defecto
    EXPECT_EQ(rs.value(QStringLiteral("Contador")).toInt(), 2);
    db.close();

    // Una base hecha de la plantilla lleva la clave; la plantilla no.
    Database::exportCopy(dir.ruta("_PRUEBA.MDB"), QString(), dir.ruta("KEL.MDB"), QStringLiteral("secreta"));
    EXPECT_NO_THROW(Database::open(dir.ruta("KEL.MDB"), OpenOptions{QStringLiteral("secreta")}));
    try {
        // No password is given here, so open must throw; reaching the next line is a failure in
        // itself.
        Database::open(dir.ruta("KEL.MDB"), OpenOptions{});
        ADD_FAILURE();
    } catch (const ErrorVelmora &e) {
        EXPECT_EQ(e.numero(), JetError::WrongPassword);
    }
}

TEST(StoragePlantillas, LineaMalaDiceDonde)
{
    CarpetaTemporal dir;
    dir.escribir("malo.esquema", "TABLA T\nCAMPO A TEXTO 300\nFIN\n");
    try {
        readSchemaScript(dir.ruta("malo.esquema"));
        ADD_FAILURE();
    } catch (const ErrorVelmora &e) {
        EXPECT_TRUE(e.descripcion().contains(QStringLiteral("malo.esquema:2"))) << e.descripcion().toStdString();
    }
}

} // namespace
