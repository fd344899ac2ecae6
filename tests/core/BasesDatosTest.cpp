/*
 * Checks how the encrypted bases of a data folder are created, opened, brought over from last year
 * and linked to the work base. Each fixture test gets a temporary program folder whose templates
 * are built from schema files; most then run CrearPathDatos, which fills the data folder, before
 * opening anything. The tests share the application state, the password kept in the ini and the
 * global connections, so TearDown closes those. GuionInstalado stands in for the user: it supplies
 * the replies and records the dialogs that the assertions look at.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>

#include "common/CarpetaTemporal.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/OperacionesBD.h"
#include "core/storage/SchemaScript.h"
#include "core/storage/StorageError.h"

namespace {

// VELMORA_SOURCE_DIR has to be a string literal, since the compiler joins it to the path; the
// final slash lets names be appended directly.
const QString kFijos = QStringLiteral(VELMORA_SOURCE_DIR "/tests/core/esquemas/");

// Carpeta del programa con sus plantillas y una carpeta de datos vacía.
class BasesDatosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(m_dir.ruta("prog/2026"));
        for (const char *n : {"_GEN26", "_KEL26", "_LEGAL26"})
            buildTemplate(kFijos + QLatin1String(n) + ".esquema", QString(),
                          m_dir.ruta("prog/2026/") + QLatin1String(n) + ".MDB");
        Estado().PathAplicacion = m_dir.ruta("prog/");
        Estado().PathDatos = m_dir.ruta("datos/");
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the files are closed by the
        // time m_dir's destructor runs.
        CerrarBDs();
        BDTemporal().close();
    }
    QString leer(const char *clave) { return LeerIni(Estado().FicheroIni, QStringLiteral("General"), QLatin1String(clave)); }

    CarpetaTemporal m_dir;
};

TEST_F(BasesDatosTest, CarpetaVaciaRecibeLasDosBasesConContrasena)
{
    GuionInstalado guion;
    ASSERT_TRUE(CrearPathDatos(m_dir.ruta("datos")));
    EXPECT_TRUE(QFile::exists(m_dir.ruta("datos/GEN26.MDB")));
    EXPECT_TRUE(QFile::exists(m_dir.ruta("datos/KEL26.MDB")));
    EXPECT_EQ(leer("PathDatos"), m_dir.ruta("datos/"));
    const QString clave = leer(kClaveContrasena);
    EXPECT_EQ(clave.size(), 32);
    // Neither the group nor other users may read the ini, because it holds the password of the
    // bases.
    EXPECT_EQ(QFile::permissions(RutaIni(Estado().FicheroIni)) & (QFile::ReadOther | QFile::ReadGroup), 0);
    try {
        Database::open(m_dir.ruta("datos/GEN26.MDB"));
        ADD_FAILURE() << "la base se abre sin contraseña";
    } catch (const ErrorVelmora &e) {
        EXPECT_EQ(e.numero(), JetError::WrongPassword);
    }

    ASSERT_EQ(AbrirBDs(), -1);
    EXPECT_TRUE(BDLegal().isReadOnly());
    EXPECT_FALSE(HayContribuyentes());
    // Just one message may have appeared so far, the warning about the missing records, so
    // creating and opening the bases has to be silent.
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_TRUE(guion->mensajes()[0].texto.startsWith(QStringLiteral("No hay ningún registro en la dase de datos.")));
    BDGeneral().execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo, Apl4) VALUES ('peña', 1)"));
    // Found despite the different case, including the ñ, which plain ASCII folding would miss.
    EXPECT_TRUE(ExisteCodigo(QStringLiteral("PEÑA")));
    EXPECT_FALSE(ExisteCodigo(QStringLiteral("OTRO")));
    EXPECT_TRUE(HayContribuyentes());

    // Una segunda vez no se copia nada y se reescribe la carpeta.
    CerrarBDs();
    // A false value is planted so that the check below shows the path is written again even when
    // nothing is copied.
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QStringLiteral("PathDatos"), QStringLiteral("x"));
    ASSERT_TRUE(CrearPathDatos(m_dir.ruta("datos/")));
    EXPECT_EQ(leer("PathDatos"), m_dir.ruta("datos/"));
    ASSERT_EQ(AbrirBDs(), -1);
    // The row inserted earlier is still there, so the existing base was not replaced by the
    // template.
    EXPECT_TRUE(ExisteCodigo(QStringLiteral("peña")));
}

TEST_F(BasesDatosTest, SinPoderGuardarLaContrasenaNoSeCreaNada)
{
    const QString ini = RutaIni(Estado().FicheroIni);
    struct Caso {
        const char *nombre;
        std::function<void()> preparar;
    };
    const Caso casos[] = {
        {"fichero con bytes nulos",
         [&] {
             QFile f(ini);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The length is explicit because the text contains zero bytes: 9 + 2 + 2 = 13, while
             // a plain C string would end after 11.
             f.write(QByteArray("[General]\r\n\0\0", 13));
         }},
        {"una carpeta en su lugar", [&] { ASSERT_TRUE(QDir().mkpath(ini)); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The previous case may have left a file or a folder under this name, so both forms of
        // removal run before the parent folder is recreated.
        QFile::remove(ini);
        QDir(ini).removeRecursively();
        QDir(m_dir.ruta("datos")).removeRecursively();
        QDir().mkpath(QFileInfo(ini).absolutePath());
        c.preparar();
        EXPECT_THROW(ContrasenaBasesDatos(true), ErrorVelmora);
        GuionInstalado guion;
        // The same failure that throws above must become a false result and one message naming the
        // ini. A base encrypted with a password that was not saved could not be opened later, so
        // neither file may appear.
        EXPECT_FALSE(CrearPathDatos(m_dir.ruta("datos/")));
        EXPECT_FALSE(QFile::exists(m_dir.ruta("datos/GEN26.MDB")));
        EXPECT_FALSE(QFile::exists(m_dir.ruta("datos/KEL26.MDB")));
        ASSERT_EQ(guion->mensajes().size(), 1u);
        EXPECT_TRUE(guion->mensajes()[0].texto.contains(ini)) << guion->mensajes()[0].texto.toStdString();
    }
}

TEST_F(BasesDatosTest, BaseDelAnoPasadoEnUsoSeAvisaYNoSeCopia)
{
    // Last year's base gets the installation's own password, so the journal is the one obstacle
    // left.
    const QString clave = ContrasenaBasesDatos(true);
    QDir().mkpath(m_dir.ruta("datos"));
    Database::exportCopy(m_dir.ruta("prog/2026/_GEN26.MDB"), QString(), m_dir.ruta("datos/GEN25.MDB"), clave);
    // Otra aplicación la dejó a medio escribir: no se copia hasta que se cierre.
    QFile diario(m_dir.ruta("datos/GEN25.MDB-journal"));
    ASSERT_TRUE(diario.open(QIODevice::WriteOnly));
    // SQLite keeps its rollback journal beside the base, under the same name plus -journal; one
    // with content suggests a write that did not finish.
    diario.write(QByteArray(512, '\1'));
    diario.close();
    GuionInstalado guion;
    EXPECT_FALSE(CrearPathDatos(m_dir.ruta("datos/")));
    EXPECT_FALSE(QFile::exists(m_dir.ruta("datos/GEN26.MDB")));
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("Se está ejecutando alguna aplicación de Zov de ejercicios "
                                                         "anteriores.\r\nCierre todos los aplicativos y repita la esta "
                                                         "operación.\r\n\r\nGEN26.MDB"));
    EXPECT_EQ(guion->mensajes()[0].icono, Icono::Aviso);
}

TEST_F(BasesDatosTest, SeTraeLaBaseGeneralDelAnoPasado)
{
    const QString clave = ContrasenaBasesDatos(true);
    QDir().mkpath(m_dir.ruta("datos"));
    // The name is written as Gen25.mdb to check that the search does not depend on case, even
    // where the file system does.
    Database::exportCopy(m_dir.ruta("prog/2026/_GEN26.MDB"), QString(), m_dir.ruta("datos/Gen25.mdb"), clave);
    Database::open(m_dir.ruta("datos/Gen25.mdb"), OpenOptions{clave})
        .execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo) VALUES ('VIEJO')"));
    ASSERT_TRUE(CrearPathDatos(m_dir.ruta("datos/")));
    ASSERT_EQ(AbrirBDs(), -1);
    // VIEJO was inserted just into last year's file, so finding it shows that GEN26 comes from
    // there and not from the template.
    EXPECT_TRUE(ExisteCodigo(QStringLiteral("viejo")));
}

TEST_F(BasesDatosTest, LaBaseGeneralDelAnoPasadoConOtraContrasenaLaPideAunqueHayaComprobante)
{
    // El comprobante de la carpeta sólo se escribe cuando sus dos bases llevan
    // la contraseña de la instalación: aquí la general viene con otra.
    QDir().mkpath(m_dir.ruta("datos"));
    Database::exportCopy(m_dir.ruta("prog/2026/_GEN26.MDB"), QString(), m_dir.ruta("datos/GEN25.MDB"),
                         QStringLiteral("la del año pasado"));
    m_dir.escribir("datos/CLAVE.CHK", "velmora-clave-1 viejo");
    ASSERT_TRUE(CrearPathDatos(m_dir.ruta("datos/")));
    // Installed after the folder is created, so the first record is the first dialog of AbrirBDs.
    GuionInstalado guion;
    guion->responderTexto(QStringLiteral("la del año pasado"));
    AbrirBDs();
    ASSERT_GE(guion->registros().size(), 1u);
    EXPECT_EQ(guion->registros()[0].tipo, DialogosGuion::Tipo::Texto); // la contraseña, no "defectuosa"
    EXPECT_TRUE(BDGeneral().isOpen());
}

TEST_F(BasesDatosTest, OtraContrasenaDeLaCarpetaSePideYSeGuarda)
{
    QDir().mkpath(m_dir.ruta("datos"));
    for (const char *n : {"GEN26", "KEL26"})
        Database::exportCopy(m_dir.ruta("prog/2026/_") + QLatin1String(n) + ".MDB", QString(),
                             m_dir.ruta("datos/") + QLatin1String(n) + ".MDB", QStringLiteral("la de otro puesto"));
    // Stores a password of the installation that does not open these bases, which forces the
    // prompt.
    ContrasenaBasesDatos(true);
    GuionInstalado guion;
    // The first reply fails and the second works, so the prompt must repeat; once accepted, the
    // folder's password replaces the stored one.
    guion->responderTexto(QStringLiteral("mala"));
    guion->responderTexto(QStringLiteral("la de otro puesto"));
    ASSERT_EQ(AbrirBDs(), -1);
    ASSERT_GE(guion->registros().size(), 2u);
    EXPECT_TRUE(guion->registros()[0].oculto);
    EXPECT_EQ(leer(kClaveContrasena), QStringLiteral("la de otro puesto"));
}

TEST_F(BasesDatosTest, BaseDeTrabajoSeRehaceYSuVinculoSigueALaCarpeta)
{
    ASSERT_TRUE(CrearPathDatos(m_dir.ruta("datos/")));
    {
        Database kel = Database::open(m_dir.ruta("datos/KEL26.MDB"), OpenOptions{ContrasenaBasesDatos()});
        kel.execute(QStringLiteral("INSERT INTO [Plan General Contable] (Codigo, Cuenta) VALUES ('A', '1')"));
    }
    const QString ruta = m_dir.ruta("tmp/ZovTemp4.Mdb");
    QDir().mkpath(m_dir.ruta("tmp"));
    ASSERT_TRUE(AbrirBDTemp(ruta, BDTemporal()));
    BDTemporal().close();
    QFile::remove(ruta);
    ASSERT_TRUE(AbrirBDTemp(ruta, BDTemporal()));
    for (const char *t : {"Listados", "Resultados", "PGCGrupos", "Plan General Contable"})
        EXPECT_TRUE(ExisteTabla(BDTemporal(), QLatin1String(t))) << t;
    EXPECT_TRUE(BDTemporal().tableDef(QStringLiteral("Listados")).fields[1].allowZeroLength);
    // The row lives in KEL26.MDB, so it is seen through the link even though the work file is new.
    EXPECT_EQ(BDTemporal().openRecordset(QStringLiteral("SELECT * FROM [Plan General Contable]")).recordCount(), 1);

    // Otra carpeta de datos: el vínculo se rehace hacia ella.
    BDTemporal().close();
    ASSERT_TRUE(CrearPathDatos(m_dir.ruta("otros/")));
    // AbrirBDTemp has to notice that the link still points to datos/ and redirect it; the new
    // folder's table is empty, hence 0 rows instead of 1.
    Estado().PathDatos = m_dir.ruta("otros/");
    ASSERT_TRUE(AbrirBDTemp(ruta, BDTemporal()));
    EXPECT_EQ(BDTemporal().tableDef(QStringLiteral("Plan General Contable")).connect,
              QStringLiteral(";DATABASE=") + m_dir.ruta("otros/KEL26.MDB"));
    EXPECT_EQ(BDTemporal().openRecordset(QStringLiteral("SELECT * FROM [Plan General Contable]")).recordCount(), 0);

    // Un fichero de trabajo que no es una base de datos se rehace.
    BDTemporal().close();
    m_dir.escribir("tmp/ZovTemp4.Mdb", QByteArray(5000, '#'));
    ASSERT_TRUE(AbrirBDTemp(ruta, BDTemporal()));
    EXPECT_TRUE(ExisteTabla(BDTemporal(), QStringLiteral("Listados")));
}

TEST_F(BasesDatosTest, LaBaseDeTrabajoVaCifradaYSoloParaSuDueno)
{
    ASSERT_TRUE(CrearPathDatos(m_dir.ruta("datos/")));
    const QString ruta = m_dir.ruta("tmp/ZovTemp4.Mdb");
    QDir().mkpath(m_dir.ruta("tmp"));
    const auto deOtros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                         QFileDevice::WriteOther;
    // La de una versión anterior, sin cifrar y legible por otros, se rehace;
    // una nueva nace así.
    for (bool anterior : {true, false}) {
        QFile::remove(ruta);
        if (anterior) {
            Database::create(ruta).close();
            QFile::setPermissions(ruta, QFile::permissions(ruta) | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        ASSERT_TRUE(AbrirBDTemp(ruta, BDTemporal()));
        BDTemporal().execute(
            QStringLiteral("INSERT INTO Listados (Codigo, Nif, RazonSocial) VALUES ('A', 'B12345678', 'ACME')"));
        // Closing first makes sure the row has reached the file before its raw bytes are searched.
        BDTemporal().close();
        EXPECT_EQ(QFile::permissions(ruta) & deOtros, QFileDevice::Permissions()) << anterior;
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("B12345678")) << anterior;
        try {
            Database::open(ruta);
            ADD_FAILURE() << "la base de trabajo se abre sin contraseña";
        } catch (const ErrorVelmora &e) {
            EXPECT_EQ(e.numero(), JetError::WrongPassword);
        }
        // Shows that the row was really saved, so its absence from the raw bytes is due to
        // encryption and not to a lost insert.
        EXPECT_EQ(Database::open(ruta, OpenOptions{ContrasenaBasesDatos()}).openRecordset(QStringLiteral("Listados")).recordCount(), 1);
    }
}

TEST_F(BasesDatosTest, ReenlazarLeeElFicheroNuevoDelEjercicio)
{
    ASSERT_TRUE(CrearPathDatos(m_dir.ruta("datos/")));
    const QString ruta = m_dir.ruta("tmp/ZovTemp4.Mdb");
    QDir().mkpath(m_dir.ruta("tmp"));
    ASSERT_TRUE(AbrirBDTemp(ruta, BDTemporal()));
    const QString pgc = QStringLiteral("SELECT Codigo FROM [Plan General Contable]");
    // This first read also makes the work base use the old file through the link before it is
    // replaced.
    ASSERT_EQ(BDTemporal().openRecordset(pgc).recordCount(), 0);

    // Como tras una reparación: otro fichero se renombra sobre el del ejercicio.
    const QString kel = m_dir.ruta("datos/KEL26.MDB");
    const QString nuevo = m_dir.ruta("datos/nuevo.mdb");
    Database::exportCopy(kel, ContrasenaBasesDatos(), nuevo, ContrasenaBasesDatos());
    Database::open(nuevo, OpenOptions{ContrasenaBasesDatos()})
        .execute(QStringLiteral("INSERT INTO [Plan General Contable] (Codigo, Cuenta) VALUES ('N', '1')"));
    // On POSIX, rename replaces the target in one step, whereas QFile::rename would refuse; a
    // connection already open would go on reading the old file, so the link has to be renewed.
    ASSERT_EQ(::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(kel).constData()), 0);

    ASSERT_TRUE(ReenlazarBDTemp());
    Recordset rs = BDTemporal().openRecordset(pgc);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("N"));
}

TEST(BasesDatos, BusquedasYRellenoDeNulos)
{
    EXPECT_EQ(TipoCampoSQL(4, 0), QString());
    EXPECT_EQ(TipoCampoSQL(4, 17), QStringLiteral("COUNTER"));
    EXPECT_EQ(TipoCampoSQL(10, 2), QStringLiteral("TEXT"));
    CarpetaTemporal dir;
    Database db = Database::create(dir.ruta("a.mdb"));
    db.execute(QStringLiteral("CREATE TABLE T (Codigo TEXT(9), Importe CURRENCY, Alta DATETIME, Nota MEMO)"));
    EXPECT_TRUE(ExisteTabla(db, QStringLiteral("t")));
    // ExisteTabla hides the internal table that PosicionTabla does find, so the two are not
    // interchangeable.
    EXPECT_FALSE(ExisteTabla(db, QStringLiteral("MSysVelmoraCampos")));
    EXPECT_GE(PosicionTabla(db, QStringLiteral("MSysVelmoraCampos")), 0);
    EXPECT_EQ(PosicionCampo(db.tableDef(QStringLiteral("T")), QStringLiteral("alta")), 2);
    Recordset rs = db.openRecordset(QStringLiteral("T"), RecordsetType::Table);
    rs.addNew();
    // IniCampos runs between addNew and update, so the defaults are stored with the row: a space
    // for text and memo, 0 for currency, while the date stays null.
    IniCampos(rs);
    rs.update();
    rs.moveFirst();
    EXPECT_EQ(rs.value(QStringLiteral("Codigo")).toString(), QStringLiteral(" "));
    EXPECT_EQ(rs.value(QStringLiteral("Importe")).toDouble(), 0.0);
    EXPECT_FALSE(rs.value(QStringLiteral("Alta")).isValid());
    EXPECT_EQ(rs.value(QStringLiteral("Nota")).toString(), QStringLiteral(" "));
}

} // namespace
