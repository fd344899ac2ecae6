/*
 * Checks the repair of an encrypted database: a sound file is left byte for byte as it was, and a
 * damaged one is rebuilt from its template, or from its own definitions if there is none, with the
 * rows that can still be read. The fixture creates the template and fills the data file, and
 * estropear() overwrites part of it. Tests call RepararFichero directly, or OpReparar and the
 * window to follow the messages too. The damaged original is kept beside the repaired file, and a
 * backup may be offered when rows were lost.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QLineEdit>

#include "common/CarpetaTemporal.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/ReparacionBD.h"
#include "core/storage/Maintenance.h"
#include "core/storage/SchemaScript.h"
#include "core/storage/StorageError.h"
#include "core/ui/RepararBD.h"

namespace {

const char kPlantilla[] = R"(TABLA Representantes
CAMPO Codigo TEXTO 9 REQUERIDO
CAMPO Contador CONTADOR
CAMPO Nombre TEXTO 50
INDICE Principal PRIMARIO Codigo Contador
FIN
TABLA Notas
CAMPO Codigo TEXTO 9
CAMPO Texto MEMO
FIN
)";

// Enough rows of 150 characters for Notas to fill the middle of the file, which is where the
// damage is written.
constexpr int kNotas = 3000;

QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// La base del ejercicio de una carpeta de datos, cifrada, con dos
// representantes y muchas notas (sin índices: casi todas sus páginas son filas).
class ReparacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.escribir("esquemas/_KEL26.esquema", kPlantilla);
        QDir().mkpath(m_dir.ruta("prog/2026"));
        QDir().mkpath(m_dir.ruta("datos/Seguridad"));
        buildTemplate(m_dir.ruta("esquemas/_KEL26.esquema"), QString(), m_dir.ruta("prog/2026/_KEL26.MDB"));
        // The template and the password are located through these global paths, so they are set
        // before ContrasenaBasesDatos is called.
        Estado().PathAplicacion = m_dir.ruta("prog/");
        Estado().PathDatos = m_dir.ruta("datos/");
        m_clave = ContrasenaBasesDatos(true);
        // The template has no password. The copy into the data folder is where the encryption is
        // applied.
        Database::exportCopy(m_dir.ruta("prog/2026/_KEL26.MDB"), QString(), kel(), m_clave);
        Database db = abrir();
        // A single transaction for more than 3000 inserts, which would otherwise be committed one
        // by one and make every test slow.
        db.beginTrans();
        for (const char *n : {"Ana", "Luis"})
            db.execute(QStringLiteral("INSERT INTO Representantes (Codigo, Nombre) VALUES ('A', ?)"), {QLatin1String(n)});
        for (int i = 0; i < kNotas; ++i)
            db.execute(QStringLiteral("INSERT INTO Notas (Codigo, Texto) VALUES (?, ?)"),
                       {QString::number(i), QString(150, QLatin1Char('a' + i % 26))});
        db.commitTrans();
    }
    QString kel() const { return m_dir.ruta("datos/KEL26.MDB"); }
    Database abrir() const { return Database::open(kel(), OpenOptions{m_clave, false, {}}); }
    // Opens its own connection for each count, so the figure comes from the file as it is now, and
    // the connection closes when the expression ends.
    int filas(const QString &tabla) const { return abrir().openRecordset(tabla).recordCount(); }
    // Estropea unas páginas de la mitad del fichero.
    void estropear() const
    {
        QFile f(kel());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Half the size, rounded down to a multiple of 1024 by the integer division. With 7168
        // bytes, half is 3584, 3584 / 1024 gives 3, and the offset is 3072.
        const qint64 mitad = f.size() / 2 / 1024 * 1024;
        f.seek(mitad);
        // The data is encrypted, so these 4096 bytes turn whole pages unreadable. The start of the
        // file, with the schema, is left alone.
        f.write(QByteArray(4 * 1024, '\x5a'));
    }

    CarpetaTemporal m_dir;
    QString m_clave;
};

TEST_F(ReparacionTest, UnFicheroSanoNoSeToca)
{
    const QByteArray antes = leer(kel());
    const ResultadoReparacion r = RepararFichero(kel(), m_clave, PlantillaDeFichero(kel()));
    EXPECT_FALSE(r.estabaDanada);
    EXPECT_EQ(leer(kel()), antes);
    EXPECT_EQ(PlantillaDeFichero(kel()), m_dir.ruta("prog/2026/_KEL26.MDB"));
    EXPECT_EQ(ClaveDeFichero(kel()), m_clave);
}

TEST_F(ReparacionTest, UnFicheroDanadoSeRehaceDeLaPlantillaConSusFilasLegibles)
{
    estropear();
    // Taken before any attempt, as the reference both for the failed compaction and for the copy
    // that the repair sets aside.
    const QByteArray danado = leer(kel());
    ASSERT_FALSE(integrityCheck(kel(), m_clave).isEmpty());
    // Compactar un fichero dañado falla y lo deja como estaba.
    EXPECT_THROW(CompactarFichero(kel(), m_clave), ErrorVelmora);
    EXPECT_EQ(leer(kel()), danado);

    const ResultadoReparacion r = RepararFichero(kel(), m_clave, PlantillaDeFichero(kel()));
    EXPECT_TRUE(r.estabaDanada);
    EXPECT_TRUE(r.faltanDatos);
    EXPECT_EQ(r.ficheroDefectuoso, kel() + QStringLiteral(".defectuosa"));
    EXPECT_EQ(leer(r.ficheroDefectuoso), danado);
    // The Seguridad folder is empty in this test, so there is no backup to offer even though rows
    // were lost.
    EXPECT_TRUE(r.copiaSeguridad.isEmpty());

    EXPECT_TRUE(integrityCheck(kel(), m_clave).isEmpty());
    EXPECT_EQ(filas(QStringLiteral("Representantes")), 2);
    const int notas = filas(QStringLiteral("Notas"));
    // The exact number depends on how the rows fall into pages, so it is bounded: over half are
    // rescued, but not all 3000.
    EXPECT_GT(notas, kNotas / 2);
    EXPECT_LT(notas, kNotas);
    // The total covers both tables: the notes that survived plus the 2 representatives.
    EXPECT_EQ(r.filasRecuperadas, notas + 2);
    // Las filas que siguen al daño también se rescatan.
    EXPECT_EQ(abrir().openRecordset(QStringLiteral("SELECT * FROM Notas WHERE Codigo = '2999'")).recordCount(), 1);
    // Los índices y el contador vienen de la plantilla.
    Database db = abrir();
    EXPECT_TRUE(db.tableDef(QStringLiteral("Representantes")).index(QStringLiteral("Principal"))->primary);
    db.execute(QStringLiteral("INSERT INTO Representantes (Codigo, Nombre) VALUES ('A', 'Eva')"));
    // The two rescued rows hold counters 1 and 2, so the next one must be 3. A counter restarted
    // at 1 would collide with the primary key.
    EXPECT_EQ(db.lastInsertId(), 3);

    GuionInstalado guion;
    InformarReparacion(kel(), m_clave, r, QStringLiteral("Información"));
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto,
              QStringLiteral("La base de datos KEL26.MDB estaba dañada. Se han recuperado ") + QString::number(notas + 2) +
                  QStringLiteral(" registros, pero algunos datos no se han podido leer.\rEl fichero dañado se ha "
                                 "guardado como ") + r.ficheroDefectuoso + QStringLiteral("."));
}

TEST_F(ReparacionTest, UnIndiceDanadoSeRehaceSinPerderNada)
{
    {
        // El índice queda declarado sobre otra columna que la que guarda.
        Database db = abrir();
        // Lets the stored text of the index be edited directly. Its entries still hold Contador
        // while the definition now says Nombre, so the integrity check fails although no row has
        // been touched.
        db.execute(QStringLiteral("PRAGMA writable_schema=ON"));
        db.execute(QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, '\"Contador\"', '\"Nombre\"') "
                                  "WHERE type = 'index' AND tbl_name = 'Representantes'"));
    }
    // The block above has closed its connection, so this check opens the file again and reads the
    // altered definition.
    ASSERT_FALSE(integrityCheck(kel(), m_clave).isEmpty());
    const ResultadoReparacion r = RepararFichero(kel(), m_clave, PlantillaDeFichero(kel()));
    EXPECT_TRUE(r.estabaDanada);
    // The table itself is intact and the index can be built again from it, so the file counts as
    // damaged but with no data missing.
    EXPECT_FALSE(r.faltanDatos);
    EXPECT_TRUE(QFile::exists(r.ficheroDefectuoso));
    EXPECT_TRUE(integrityCheck(kel(), m_clave).isEmpty());
    EXPECT_EQ(filas(QStringLiteral("Notas")), kNotas);
    EXPECT_EQ(filas(QStringLiteral("Representantes")), 2);
}

TEST_F(ReparacionTest, SinPlantillaLasTablasSeRehacenConLaDefinicionQueTraian)
{
    estropear();
    // An empty template path forces the repair to use the definitions read from the damaged file.
    const ResultadoReparacion r = RepararFichero(kel(), m_clave, QString());
    ASSERT_TRUE(r.estabaDanada);
    EXPECT_TRUE(integrityCheck(kel(), m_clave).isEmpty());
    Database db = abrir();
    const TableDef rep = db.tableDef(QStringLiteral("Representantes"));
    EXPECT_EQ(rep.fields.size(), 3);
    EXPECT_TRUE(rep.fields[1].isCounter());
    ASSERT_TRUE(rep.index(QStringLiteral("Principal")));
    EXPECT_TRUE(rep.index(QStringLiteral("Principal"))->primary);
    EXPECT_EQ(filas(QStringLiteral("Representantes")), 2);
    EXPECT_GT(filas(QStringLiteral("Notas")), kNotas / 2);
}

TEST_F(ReparacionTest, SiSePerdieronFilasSeOfreceLaUltimaCopiaDeSeguridad)
{
    // The backup is made before Luis is deleted, so the two versions can be told apart later: 2
    // representatives in the backup and 1 in the current file.
    Database::copyFileConsistent(kel(), m_dir.ruta("datos/Seguridad/Kel26.Mdb.Zov"));
    abrir().execute(QStringLiteral("DELETE * FROM Representantes WHERE Nombre = 'Luis'"));
    estropear();
    GuionInstalado guion;
    guion->responder(Respuesta::Si);
    // The second argument comes back as the title of the closing message. The callback receives
    // progress texts, which this test ignores.
    ASSERT_TRUE(OpReparar(kel(), QStringLiteral("Zov"), [](const QString &) {}));
    const auto m = guion->mensajes();
    // Three messages in order: the question about the backup, the confirmation that it was
    // restored, and the end of the process.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].botones, Botones::SiNo);
    EXPECT_TRUE(m[0].texto.endsWith(QStringLiteral("\r\r¿Desea recuperar la última copia de seguridad, del ") +
                                    QFileInfo(m_dir.ruta("datos/Seguridad/Kel26.Mdb.Zov")).lastModified().toString(QStringLiteral("dd-MM-yyyy")) +
                                    QStringLiteral("?")));
    EXPECT_TRUE(m[1].texto.startsWith(QStringLiteral("Se ha recuperado la copia de seguridad del ")));
    EXPECT_EQ(m[2].texto, QStringLiteral("Final del proceso de reparacón."));
    EXPECT_EQ(m[2].titulo, QStringLiteral("Zov"));
    // La copia tenía las filas de antes; lo rescatado y lo dañado quedan al lado.
    EXPECT_EQ(filas(QStringLiteral("Notas")), kNotas);
    // Finding 2 rows and not 1 shows that the backup took the place of the rescued file.
    EXPECT_EQ(filas(QStringLiteral("Representantes")), 2);
    EXPECT_TRUE(QFile::exists(kel() + QStringLiteral(".defectuosa")));
    EXPECT_TRUE(QFile::exists(kel() + QStringLiteral(".rescatada")));
    EXPECT_TRUE(integrityCheck(kel(), m_clave).isEmpty());
}

TEST_F(ReparacionTest, LaVentanaReparaLaRutaDadaOAvisaDeQueNoExiste)
{
    GuionInstalado guion;
    RepararBD w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zov Informática - Reparar Bases de Datos"));
    // A path that does not exist gives the notice and stops there, with no closing message. That
    // is why two clicks leave two messages in total.
    w.campoRuta()->setText(m_dir.ruta("datos/NOEXISTE.MDB"));
    w.botonInicio()->click();
    w.campoRuta()->setText(kel());
    w.botonInicio()->click();
    const auto m = guion->mensajes();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].texto, QStringLiteral("No existe la base de datos en la partición informada."));
    EXPECT_EQ(m[1].texto, QStringLiteral("Final del proceso de reparacón."));
    EXPECT_EQ(m[1].titulo, w.windowTitle());
    // The button has to be usable again after the run, so that another database can be repaired
    // from the same window.
    EXPECT_TRUE(w.botonInicio()->isEnabled());
    EXPECT_EQ(filas(QStringLiteral("Notas")), kNotas);
}

} // namespace
