/*
 * Checks the analysis that compares each data file with its template, adds missing tables, fields
 * and indexes, and reports what it cannot put right. The fixture builds two templates and lets
 * CrearPathDatos create the encrypted data files from them, so they match until a test alters one.
 * OpAnalizar then leaves its lines in resultados() and, if there were anomalies, in a text report
 * in the private temporary folder. The last test covers compaction: password, contents, a
 * concurrent writer and free disk space.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include "common/CarpetaTemporal.h"
#include "core/AnalisisBD.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/RutinasGenerales.h"
#include "core/storage/Maintenance.h"
#include "core/storage/SchemaScript.h"
#include "core/storage/StorageError.h"
#include "core/ui/AnalizarBD.h"

namespace {

const char kPlantillaGeneral[] = R"(TABLA Contribuyentes
CAMPO Codigo TEXTO 9 REQUERIDO
CAMPO Apellido1 TEXTO 70
INDICE Principal PRIMARIO Codigo
FIN
)";

// Telefono is the one field marked VACIO, which becomes allowZeroLength. The test that removes it
// checks that the flag comes back along with the field.
const char kPlantillaEjercicio[] = R"(TABLA "Plan General Contable"
CAMPO Codigo TEXTO 9 REQUERIDO
CAMPO Cuenta TEXTO 12 REQUERIDO
CAMPO Descripcion TEXTO 50
INDICE Principal PRIMARIO Codigo Cuenta
INDICE PorDescripcion Descripcion
FIN
TABLA Representantes
CAMPO Codigo TEXTO 9 REQUERIDO
CAMPO Contador CONTADOR
CAMPO Nombre TEXTO 50
CAMPO Telefono TEXTO 15 VACIO
INDICE Principal PRIMARIO Codigo Contador
FIN
TABLA Deducciones
CAMPO Codigo TEXTO 9 REQUERIDO
CAMPO Importe MONEDA
INDICE Principal PRIMARIO Codigo
FIN
)";

// Carpeta del programa con las dos plantillas y una carpeta de datos con sus
// bases creadas de ellas y cifradas con la contraseña de la instalación.
class AnalisisBDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved so that TearDown can put it back. The report is written under TMPDIR, which here
        // points inside the test folder.
        m_tmpAnterior = qgetenv("TMPDIR");
        QDir().mkpath(m_dir.ruta("tmp"));
        qputenv("TMPDIR", m_dir.ruta("tmp").toUtf8());
        m_dir.escribir("esquemas/_GEN26.esquema", kPlantillaGeneral);
        m_dir.escribir("esquemas/_KEL26.esquema", kPlantillaEjercicio);
        QDir().mkpath(m_dir.ruta("prog/2026"));
        for (const char *n : {"_GEN26", "_KEL26"})
            buildTemplate(m_dir.ruta("esquemas/") + QLatin1String(n) + ".esquema", QString(),
                          m_dir.ruta("prog/2026/") + QLatin1String(n) + ".MDB");
        // CrearPathDatos reads the templates through these paths, so both are set before the call.
        Estado().PathAplicacion = m_dir.ruta("prog/");
        Estado().PathDatos = m_dir.ruta("datos/");
        ASSERT_TRUE(CrearPathDatos(m_dir.ruta("datos/")));
        m_clave = ContrasenaBasesDatos();
    }
    void TearDown() override { qputenv("TMPDIR", m_tmpAnterior); }

    QString kel() const { return m_dir.ruta("datos/KEL26.MDB"); }
    Database abrir(const QString &ruta) const { return Database::open(ruta, OpenOptions{m_clave, false, {}}); }
    // Joins title and text of each message, so that a failed check prints what the user would have
    // seen.
    static QStringList textos(const DialogosGuion &g)
    {
        QStringList t;
        for (const auto &m : g.mensajes())
            t << m.titulo + QStringLiteral(": ") + m.texto;
        return t;
    }

    CarpetaTemporal m_dir;
    QString m_clave;
    QByteArray m_tmpAnterior;
};

TEST_F(AnalisisBDTest, FaltanUnaTablaUnCampoYUnIndiceYSeRestauranLosTres)
{
    {
        Database db = abrir(kel());
        db.deleteTableDef(QStringLiteral("Deducciones"));
        // Representantes sin Telefono y con Nombre de 30.
        TableDef rep = db.tableDef(QStringLiteral("Representantes"));
        // The table is dropped and created again from the edited definition, since the test needs
        // it to look as if it had been built that way.
        db.deleteTableDef(rep.name);
        rep.fields.removeAt(rep.fieldIndex(QStringLiteral("Telefono")));
        // The position is looked up again after the removal, because taking out a field shifts the
        // ones behind it.
        rep.fields[rep.fieldIndex(QStringLiteral("Nombre"))].size = 30;
        db.createTable(rep);
        db.execute(QStringLiteral("INSERT INTO Representantes (Codigo, Nombre) VALUES ('A', 'Ana')"));
        // El plan contable sin su índice por descripción, y con una descripción en Null.
        db.execute(QStringLiteral("DROP INDEX [PorDescripcion] ON [Plan General Contable];"));
        // Descripcion is left out and so becomes Null, a value in the very column of the index
        // that the analysis has to rebuild.
        db.execute(QStringLiteral("INSERT INTO [Plan General Contable] (Codigo, Cuenta) VALUES ('A', '100')"));
    }
    GuionInstalado guion;
    AnalisisBD analisis;
    ASSERT_EQ(analisis.OpAnalizar(), AnalisisBD::Resultado::ConAnomalias) << textos(*guion).join('\n').toStdString();

    const QStringList &r = analisis.resultados();
    // Las rutas salen como son: en Linux una ruta en mayúsculas es otra ruta.
    EXPECT_EQ(r.value(0), QStringLiteral("Base de Datos: ") + m_dir.ruta("datos/GEN26.MDB"));
    EXPECT_EQ(r.value(1), QString());
    EXPECT_EQ(r.value(2), QStringLiteral("- No se ha detectado ninguna anomalía en esta base de datos."));
    EXPECT_EQ(r.value(3), QString());
    EXPECT_EQ(r.value(4), QStringLiteral("Base de Datos: ") + kel());
    for (const QString &linea : r)
        EXPECT_FALSE(linea.contains(m_dir.ruta("").toUpper())) << linea.toStdString();
    for (const char *linea : {"- Se ha añadido la tabla 'Deducciones'.",
                              "- Se ha añadido el campo 'Telefono' en la tabla 'Representantes'.",
                              "- El tamaño del campo 'Nombre' de la tabla 'Representantes' NO es el correcto (tamaño=30).",
                              "- Se han restaurado los índices de la tabla 'Plan General Contable'."})
        EXPECT_TRUE(r.contains(QString::fromUtf8(linea))) << linea << "\n" << r.join('\n').toStdString();
    // GEN26 gives 4 lines: heading, blank, message and blank. KEL26 gives 7: heading, blank, its
    // four anomalies and blank. Together they make 11.
    EXPECT_EQ(r.size(), 11) << r.join('\n').toStdString();
    EXPECT_EQ(r.last(), QString());

    // With anomalies there is a second message, which tells where the report was written. A run
    // that finds nothing shows just the first.
    ASSERT_EQ(guion->mensajes().size(), 2u) << textos(*guion).join('\n').toStdString();
    EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("Final del análisis."));
    EXPECT_EQ(guion->mensajes()[0].titulo, QStringLiteral("Observación"));
    const QString informe = m_dir.ruta("tmp/velmora-") + QString::number(::getuid()) + QStringLiteral("/ANALISIS.TXT");
    EXPECT_TRUE(guion->mensajes()[1].texto.contains(informe));
    const QStringList lineas = LeerFichero(informe).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lineas.value(0), QStringLiteral("Fichero: ") + informe);
    EXPECT_TRUE(lineas.value(1).startsWith(QStringLiteral("Fecha:   ")));
    EXPECT_EQ(lineas.value(4), QStringLiteral("RESULTADO DEL ANALISIS DE LAS BASES DE DATOS"));
    // The underline is as long as the heading above it, 44 characters.
    EXPECT_EQ(lineas.value(5), QString(44, QLatin1Char('-')));
    // The results start at the eighth line of the report, after its heading, and must be the same
    // lines shown on screen, in the same order.
    EXPECT_EQ(lineas.mid(7, r.size()), r);
    // En la carpeta temporal privada: sólo para su dueño.
    EXPECT_EQ(QFile::permissions(informe) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    {
        Database db = abrir(kel());
        const TableDef ded = db.tableDef(QStringLiteral("Deducciones"));
        ASSERT_EQ(ded.indexes.size(), 1);
        EXPECT_TRUE(ded.indexes[0].primary);
        const TableDef rep = db.tableDef(QStringLiteral("Representantes"));
        ASSERT_TRUE(rep.field(QStringLiteral("Telefono")));
        EXPECT_TRUE(rep.field(QStringLiteral("Telefono"))->allowZeroLength);
        // A wrong size is reported but not changed, so the field is still 30 and not the 50 of the
        // template.
        EXPECT_EQ(rep.field(QStringLiteral("Nombre"))->size, 30);
        const TableDef pgc = db.tableDef(QStringLiteral("Plan General Contable"));
        ASSERT_TRUE(pgc.index(QStringLiteral("PorDescripcion")));
        // La clave tiene un Null: el índice se rehízo sin exigirlo.
        EXPECT_FALSE(pgc.index(QStringLiteral("PorDescripcion"))->required);
        EXPECT_TRUE(pgc.index(QStringLiteral("Principal"))->primary);
        // Adding the field to Representantes must keep the row that was already there.
        EXPECT_EQ(db.openRecordset(QStringLiteral("Representantes")).recordCount(), 1);
    }
    EXPECT_TRUE(integrityCheck(kel(), m_clave).isEmpty());

    // Ahora las dos coinciden con sus plantillas: limpio y sin informe.
    QFile::remove(informe);
    guion->limpiar();
    AnalisisBD otra;
    EXPECT_EQ(otra.OpAnalizar(), AnalisisBD::Resultado::ConAnomalias); // el tamaño 30 sigue
    guion->limpiar();
    {
        Database db = abrir(kel());
        TableDef rep = db.tableDef(QStringLiteral("Representantes"));
        db.deleteTableDef(rep.name);
        // The size is corrected by hand, the one difference that the analysis leaves in place.
        // Without this the next run would report it again.
        rep.fields[rep.fieldIndex(QStringLiteral("Nombre"))].size = 50;
        db.createTable(rep);
    }
    QFile::remove(informe);
    AnalisisBD limpia;
    EXPECT_EQ(limpia.OpAnalizar(), AnalisisBD::Resultado::Limpio);
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("Final del análisis."));
    EXPECT_EQ(guion->mensajes()[0].titulo, QStringLiteral("Información"));
    EXPECT_FALSE(QFile::exists(informe));
    // One such line for each of the two databases.
    EXPECT_EQ(limpia.resultados().count(QStringLiteral("- No se ha detectado ninguna anomalía en esta base de datos.")), 2);
}

TEST_F(AnalisisBDTest, UnFalloAlRehacerLosIndicesDejaLosQueHabia)
{
    {
        Database db = abrir(kel());
        TableDef pgc = db.tableDef(QStringLiteral("Plan General Contable"));
        db.deleteTableDef(pgc.name);
        // Principal sin la marca de principal ni de único, y dos filas con la misma clave.
        pgc.indexes[0].primary = pgc.indexes[0].unique = false;
        db.createTable(pgc);
        for (int i = 0; i < 2; ++i)
            db.execute(QStringLiteral("INSERT INTO [Plan General Contable] (Codigo, Cuenta, Descripcion) VALUES ('A', '100', 'x')"));
    }
    GuionInstalado guion;
    AnalisisBD analisis;
    Database plantilla = Database::open(m_dir.ruta("prog/2026/_KEL26.MDB"), OpenOptions{QString(), true, {}});
    Database db = abrir(kel());
    // CompararMDBs is called on connections already open, to look at its effect without the rest
    // of the process. The 1 is the single anomaly, the indexes of this table.
    EXPECT_EQ(analisis.CompararMDBs(plantilla, db), 1);
    EXPECT_TRUE(analisis.resultados().contains(
        QStringLiteral("- NO se han podido restaurar los índices de la tabla 'Plan General Contable'.")));
    ASSERT_EQ(guion->mensajes().size(), 1u); // el error, por TratarError
    EXPECT_TRUE(guion->mensajes()[0].texto.contains(QStringLiteral("AnalizarBD - AñadirIndices%()")));

    const TableDef pgc = db.tableDef(QStringLiteral("Plan General Contable"));
    // Both earlier indexes are still there and Principal is still not primary, so the failed
    // attempt was undone as a whole.
    ASSERT_EQ(pgc.indexes.size(), 2);
    EXPECT_FALSE(pgc.index(QStringLiteral("Principal"))->primary);
    Recordset rs = db.openRecordset(QStringLiteral("Plan General Contable"), RecordsetType::Table);
    rs.setIndex(QStringLiteral("Principal"));
    // The search uses "a" while the rows hold "A", so finding them shows that the index works and
    // that it ignores case.
    rs.seek(QStringLiteral("="), QVariantList{QStringLiteral("a"), QStringLiteral("100")});
    EXPECT_FALSE(rs.noMatch());
    // A transaction left open after the error would keep the file locked and hold back later
    // changes.
    EXPECT_EQ(db.transactionDepth(), 0);
    db.close();
    EXPECT_TRUE(integrityCheck(kel(), m_clave).isEmpty());
}

TEST_F(AnalisisBDTest, LaVentanaAvisaAlAbrirseYSeCierraAlTerminar)
{
    GuionInstalado guion;
    AnalizarBD w;
    w.show();
    // The notice appears once the window is on screen, so pending events are processed before
    // looking for it.
    QCoreApplication::processEvents();
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].icono, Icono::Aviso);
    EXPECT_TRUE(guion->mensajes()[0].texto.startsWith(QStringLiteral("\rIMPORTANTE !!!\r\r1. Para ejecutar sin problemas")));
    EXPECT_TRUE(guion->mensajes()[0].texto.endsWith(QStringLiteral("tablas, campos e índices.\r\r")));
    w.botonInicio()->click();
    ASSERT_EQ(guion->mensajes().size(), 2u);
    EXPECT_EQ(guion->mensajes()[1].texto, QStringLiteral("Final del análisis."));
    EXPECT_EQ(guion->mensajes()[1].titulo, QStringLiteral("Información"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Neither database has anomalies, so there are 4 lines for each, 8 in all.
    EXPECT_EQ(w.resultados()->count(), 8);
    EXPECT_EQ(w.resultados()->currentRow(), 0);
}

TEST_F(AnalisisBDTest, UnFicheroQueNoSeAbreTerminaElAnalisisSinCambiarNada)
{
    // The general template remains and the exercise one is gone, so the failure comes when the
    // second pair is opened.
    QFile::remove(m_dir.ruta("prog/2026/_KEL26.MDB"));
    {
        Database db = abrir(kel());
        // Leaves something to repair, so that an analysis that went on after the failure would
        // change the file and be noticed.
        db.deleteTableDef(QStringLiteral("Deducciones"));
    }
    const QByteArray antes = LeerFichero(kel()).toLatin1();
    GuionInstalado guion;
    AnalisisBD analisis;
    EXPECT_EQ(analisis.OpAnalizar(), AnalisisBD::Resultado::Fallo);
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_TRUE(guion->mensajes()[0].texto.contains(QStringLiteral("AnalizarBD - AbrirBD%()")));
    EXPECT_TRUE(guion->mensajes()[0].texto.contains(m_dir.ruta("prog/2026/_KEL26.MDB")));
    // The list is empty even though the first pair could be opened: no partial result is left for
    // the user to read as complete.
    EXPECT_TRUE(analisis.resultados().isEmpty());
    EXPECT_EQ(LeerFichero(kel()).toLatin1(), antes);
}

TEST_F(AnalisisBDTest, LaCompactacionConservaLaContrasenaYLosDatos)
{
    {
        Database db = abrir(kel());
        db.beginTrans();
        for (int i = 0; i < 600; ++i)
            db.execute(QStringLiteral("INSERT INTO Representantes (Codigo, Nombre) VALUES (?, ?)"),
                       {QString::number(i), QString(40, QLatin1Char('n'))});
        db.commitTrans();
        // The counters run from 1 to 600, so 100 rows remain. The deleted ones leave free pages in
        // the file, and compaction has to give that space back.
        db.execute(QStringLiteral("DELETE * FROM Representantes WHERE Contador > 100"));
    }
    const qint64 antes = QFileInfo(kel()).size();
    compactDatabase(kel(), m_clave);
    EXPECT_LT(QFileInfo(kel()).size(), antes);
    EXPECT_TRUE(integrityCheck(kel(), m_clave).isEmpty());
    EXPECT_EQ(abrir(kel()).openRecordset(QStringLiteral("Representantes")).recordCount(), 100);
    try {
        Database::open(kel());
        // Reached only if the file opens without a password, which would mean that compaction had
        // written it unencrypted.
        ADD_FAILURE() << "la copia compactada se abre sin contraseña";
    } catch (const ErrorVelmora &e) {
        EXPECT_EQ(e.numero(), JetError::WrongPassword);
    }
    // The folder holds exactly the three files it should, with no intermediate copy left behind.
    EXPECT_EQ(QDir(m_dir.ruta("datos")).entryList(QDir::Files), (QStringList{"CLAVE.CHK", "GEN26.MDB", "KEL26.MDB"}));

    // Con otro puesto a mitad de una escritura no se compacta: su trabajo no se pierde.
    {
        Database otro = abrir(kel());
        // The transaction stays open during the attempt, so compactDatabase must give up with an
        // error instead of replacing the file under the other connection.
        otro.beginTrans();
        otro.execute(QStringLiteral("INSERT INTO Representantes (Codigo, Nombre) VALUES ('B', 'Bea')"));
        try {
            compactDatabase(kel(), m_clave);
            ADD_FAILURE() << "se compacta con una escritura a medias";
        } catch (const ErrorVelmora &e) {
            EXPECT_EQ(TipoError(e.numero()), 1) << e.numero();
        }
        otro.commitTrans();
    }
    // The 100 rows from before plus the one the other connection committed after the refusal.
    EXPECT_EQ(abrir(kel()).openRecordset(QStringLiteral("Representantes")).recordCount(), 101);
    EXPECT_FALSE(QFile::exists(kel() + QStringLiteral(".compactando")));

    // Sin espacio: ni se repara ni se compacta (hace falta el doble más 1.000.000).
    EXPECT_FALSE(HayEspacioParaCompactar(300000000, 600000000));
    // For 300,000,000 bytes the limit is 2 x 300,000,000 + 1,000,000 = 601,000,000. Having exactly
    // that is not enough, and one byte more is.
    EXPECT_FALSE(HayEspacioParaCompactar(300000000, 601000000));
    EXPECT_TRUE(HayEspacioParaCompactar(300000000, 601000001));
    // 3 << 32 is 12,884,901,888 bytes, which needs 25,770,803,776, and 7 << 32 is 30,064,771,072.
    // Cut to 32 bits both would be 0 and the answer would be false.
    EXPECT_TRUE(HayEspacioParaCompactar(std::int64_t(3) << 32, std::int64_t(7) << 32)); // más de 4 GB
}

} // namespace
