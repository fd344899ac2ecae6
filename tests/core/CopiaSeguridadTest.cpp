/*
 * Tests the weekly backup against real database files in a temporary folder. CopiaSeguridadBD
 * receives the day as an argument, so no test depends on the clock, and compares it with the
 * modification date of a marker file kept beside the copies. With no marker it copies on whatever
 * day it is; with one, it waits for a Monday later than the marker. The failure tests check that a
 * copy that goes wrong is reported, that the marker disappears and that no half-made file is left.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "common/CarpetaTemporal.h"
#include "core/BasesDatos.h"
#include "core/CopiaSeguridad.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/storage/Database.h"

namespace {

// 2 March 2026 is a Monday, the day on which a copy falls due; on the Wednesday just a missing
// marker brings one about.
const QDate kLunes(2026, 3, 2);
const QDate kMiercoles(2026, 3, 4);

class CopiaSeguridadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path must end in a slash, because file names are appended to it directly.
        Estado().PathDatos = m_dir.ruta("datos/");
        QDir().mkpath(Estado().PathDatos);
        for (const char *n : {"GEN26.MDB", "KEL26.MDB"}) {
            Database db = Database::create(m_dir.ruta("datos/") + QLatin1String(n), QStringLiteral("k"));
            db.execute(QStringLiteral("CREATE TABLE T (A TEXT(20))"));
            // Each database stores its own file name, so the content of a copy tells which source
            // it came from.
            db.execute(QStringLiteral("INSERT INTO T (A) VALUES (?)"), {QLatin1String(n)});
        }
    }
    QString seg(const QString &n = QString()) const { return m_dir.ruta("datos/Seguridad/") + n; }
    void fecharMarca(const QDate &d)
    {
        // Opening for reading and writing creates the marker if it is missing, and the time can be
        // set only on an open file. A failed ASSERT here leaves this helper, not the test that
        // called it.
        QFile f(seg("Seguridad.Zov"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime(d, QTime(9, 0)), QFileDevice::FileModificationTime);
    }
    QString contenido(const QString &copia)
    {
        // Opening the copy with the password and reading its row shows that it is a usable
        // database and not just a file with the right name.
        Database db = Database::open(copia, OpenOptions{QStringLiteral("k"), true, {}});
        return db.openRecordset(QStringLiteral("SELECT A FROM T")).value(0).toString();
    }

    static QByteArray leerBytes(const QString &ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    CarpetaTemporal m_dir;
    GuionInstalado m_guion;
};

TEST_F(CopiaSeguridadTest, PrimerArranqueCopiaLoQueHayYDejaLaMarca)
{
    CopiaSeguridadBD(kMiercoles);
    EXPECT_TRUE(QFile::exists(seg("Seguridad.Zov")));
    EXPECT_EQ(contenido(seg("GEN26.MDB.Zov")), QStringLiteral("GEN26.MDB"));
    EXPECT_EQ(contenido(seg("Kel26.Mdb.Zov")), QStringLiteral("KEL26.MDB")); // encontrada sin mirar mayúsculas
    // A database that does not exist in the data folder is passed over without a copy and without
    // a message.
    EXPECT_FALSE(QFile::exists(seg("Wim26.Mdb.Zov")));
    EXPECT_TRUE(m_guion->mensajes().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CopiaSeguridadTest, CuandoTocaSegunLaMarca)
{
    // This first run creates the folder, the copies and the marker that the cases below alter.
    CopiaSeguridadBD(kMiercoles);
    struct Caso {
        QDate marca, hoy;
        bool copia;
    };
    const Caso casos[] = {
        {kLunes, kLunes, false},                  // segundo arranque del mismo lunes
        {kLunes.addDays(-7), kLunes, true},        // la del lunes pasado
        {kLunes.addDays(7), kLunes, false},        // marca en el futuro
        {kLunes.addDays(-7), kMiercoles, false},   // no es lunes
    };
    for (const Caso &c : casos) {
        // Removing the earlier copy makes its presence afterwards mean that this very call made
        // it. The marker is dated again in each case because a run that copies renews it.
        QFile::remove(seg("GEN26.MDB.Zov"));
        fecharMarca(c.marca);
        CopiaSeguridadBD(c.hoy);
        EXPECT_EQ(QFile::exists(seg("GEN26.MDB.Zov")), c.copia) << c.marca.toString().toStdString();
    }
}

TEST_F(CopiaSeguridadTest, DesactivadaNoCreaLaCarpeta)
{
    // There is no marker yet, so without this setting the call below would make the first copy.
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QStringLiteral("CopiaSeguridadBD"), QStringLiteral("n"));
    CopiaSeguridadBD(kMiercoles);
    EXPECT_FALSE(QFileInfo::exists(seg()));
}

TEST_F(CopiaSeguridadTest, CopiaFallidaSeDiceYNoDejaMarca)
{
    CopiaSeguridadBD(kMiercoles);
    // La copia de la general no se puede poner en su sitio; la del ejercicio sí.
    QFile::remove(seg("GEN26.MDB.Zov"));
    // A folder that is not empty now occupies the name of the copy, so no file can be moved onto
    // it.
    QDir().mkpath(seg("GEN26.MDB.Zov/ocupado"));
    // The source is changed after the first backup, so reading "nuevo" from the copy later proves
    // that it was replaced despite the failure of the other one.
    Database::open(m_dir.ruta("datos/KEL26.MDB"), OpenOptions{QStringLiteral("k")})
        .execute(QStringLiteral("UPDATE T SET A = 'nuevo'"));
    fecharMarca(kLunes.addDays(-7));
    CopiaSeguridadBD(kLunes);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_TRUE(m_guion->mensajes()[0].texto.startsWith(QStringLiteral("No se ha podido hacer la copia de seguridad de:\r\rGEN26.MDB")));
    // Without the marker the next start tries again whatever the day, instead of waiting a week.
    EXPECT_FALSE(QFile::exists(seg("Seguridad.Zov")));
    EXPECT_EQ(contenido(seg("Kel26.Mdb.Zov")), QStringLiteral("nuevo"));
    EXPECT_TRUE(QDir(seg()).entryList({QStringLiteral("*.tmp*")}, QDir::Files).isEmpty());
}

TEST_F(CopiaSeguridadTest, CopiaDeUnaBaseDanadaNoSustituyeALaAnterior)
{
    // The same password with which SetUp created the databases.
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QLatin1String(kClaveContrasena), QStringLiteral("k"));
    CopiaSeguridadBD(kMiercoles);
    ASSERT_TRUE(m_guion->mensajes().empty());
    const QByteArray buena = leerBytes(seg("GEN26.MDB.Zov"));
    {
        // Una página de datos de la general deja de leerse.
        QFile f(m_dir.ruta("datos/GEN26.MDB"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The write covers offsets 4196 to 4259; this size check guarantees that it overwrites
        // existing content and does not merely lengthen the file. The enclosing block closes the
        // file, and so flushes it, before the backup reads it.
        ASSERT_GT(f.size(), 4096 + 200);
        f.seek(4096 + 100);
        f.write(QByteArray(64, '\x5a'));
    }
    fecharMarca(kLunes.addDays(-7));
    CopiaSeguridadBD(kLunes);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_TRUE(m_guion->mensajes()[0].texto.startsWith(QStringLiteral("No se ha podido hacer la copia de seguridad de:\r\rGEN26.MDB")))
        << m_guion->mensajes()[0].texto.toStdString();
    // Compared byte by byte: the good copy must not be touched when the new one proves unreadable.
    EXPECT_EQ(leerBytes(seg("GEN26.MDB.Zov")), buena);
    EXPECT_EQ(contenido(seg("GEN26.MDB.Zov")), QStringLiteral("GEN26.MDB"));
    EXPECT_FALSE(QFile::exists(seg("Seguridad.Zov")));
    EXPECT_TRUE(QDir(seg()).entryList({QStringLiteral("*.tmp*")}, QDir::Files).isEmpty());
}

} // namespace
