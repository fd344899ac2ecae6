// El arranque completo con las bases de datos reales: plantillas de la carpeta
// del programa montada por la compilación, carpeta de datos nueva.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "common/CarpetaTemporal.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/InformeError.h"
#include "core/Ini.h"
#include "core/OperacionesArranque.h"
#include "core/OperacionesBD.h"
#include "core/ui/Principal.h"
#include "core/ui/RepararBD.h"

namespace {

// Runs the startup on real databases, each test with its own data and temporary folders. The
// state, the operations and TMPDIR belong to the whole process, so SetUp replaces them and
// TearDown puts the last two back.
class ArranqueRealTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Estado() = EstadoAplicacion{};
        m_tmpAnterior = qgetenv("TMPDIR");
        // Qt takes the temporary folder from TMPDIR on Unix, so this must be set before the
        // startup looks for a place for the work database.
        qputenv("TMPDIR", tmp.ruta(QStringLiteral("temporal")).toUtf8());
        QDir().mkpath(tmp.ruta(QStringLiteral("temporal")));
        // Copied before InstalarOperacionesBD changes the installed set; one line later the copy
        // would hold the real operations and TearDown would restore nothing.
        anteriores = Operaciones();
        InstalarOperacionesBD();
        datos = tmp.ruta(QStringLiteral("datos/"));
        QDir().mkpath(datos);
        // The macro brings no final slash, so it is added here. With both paths written the
        // startup asks for no folder, and the data folder is still empty.
        GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathAplicacion"),
                  QStringLiteral(VELMORA_PROGRAM_DIR "/"));
        GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathDatos"), datos);
    }
    void TearDown() override
    {
        // The databases are closed while their files still exist: tmp is destroyed after TearDown.
        CerrarBDs();
        BDTemporal().close();
        instalarOperaciones(anteriores);
        // An unset variable also reads as empty, so in that case TMPDIR is removed instead of
        // being set to an empty text.
        if (m_tmpAnterior.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_tmpAnterior);
    }

    std::unique_ptr<Principal> arrancar()
    {
        auto p = std::make_unique<Principal>(QStringList{}, QDate(2026, 3, 5));
        p->show();
        // The startup advances with the event loop. The limit of 200 rounds turns a window that
        // never activates into a failed check instead of a hang.
        for (int i = 0; i < 200 && !p->activada(); ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(p->activada());
        return p;
    }

    // Declared first, so it is destroyed last, after the members that may still depend on its
    // folder.
    CarpetaTemporal tmp;
    GuionInstalado g;
    OperacionesArranque anteriores;
    QString datos;
    QByteArray m_tmpAnterior;
};

TEST_F(ArranqueRealTest, PrimerArranqueCreaLasBasesYLasAbreSinPreguntar)
{
    auto p = arrancar();
    EXPECT_TRUE(g->mensajes().empty()) << (g->mensajes().empty() ? "" : g->mensajes()[0].texto.toStdString());
    EXPECT_TRUE(QFileInfo::exists(datos + QStringLiteral("GEN26.MDB")));
    EXPECT_TRUE(QFileInfo::exists(datos + QStringLiteral("KEL26.MDB")));
    EXPECT_TRUE(BDGeneral().isOpen());
    EXPECT_TRUE(BDEjercicio().isOpen());
    EXPECT_TRUE(BDLegal().isOpen());
    EXPECT_TRUE(BDTemporal().isOpen());
    EXPECT_TRUE(TbContribuyentes().isOpen());
    EXPECT_EQ(LeerIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathDatos")), datos);

    // La contraseña generada se guarda en un fichero que sólo lee su dueño y
    // nunca sale en un informe de error.
    const QString clave = ContrasenaBasesDatos();
    ASSERT_FALSE(clave.isEmpty());
    const auto permisos = QFile::permissions(RutaIni(QStringLiteral("ZOV.INI")));
    EXPECT_FALSE(permisos & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_FALSE(SinSecretos(QStringLiteral("clave ") + clave).contains(clave));

    // El plan contable de la base de trabajo apunta a la base del ejercicio de esta carpeta.
    EXPECT_TRUE(ReenlazarBDTemp());
    EXPECT_TRUE(FicheroAtachado(QStringLiteral("Plan General Contable"), datos + QStringLiteral("KEL26.MDB"),
                                BDTemporal()));
}

TEST_F(ArranqueRealTest, SegundoArranqueAbreLasMismasBases)
{
    // The window is destroyed at once and the databases are closed by hand, so the second startup
    // has to open them again from their files.
    arrancar().reset();
    CerrarBDs();
    BDTemporal().close();
    // Read between the two startups: the comparison at the end shows that the second one reuses
    // the stored password instead of generating another.
    const QString clave = ContrasenaBasesDatos();
    auto p = arrancar();
    EXPECT_TRUE(g->mensajes().empty());
    EXPECT_TRUE(BDGeneral().isOpen());
    EXPECT_EQ(ContrasenaBasesDatos(), clave);
}

TEST_F(ArranqueRealTest, UnaBaseDelEjercicioDanadaLlevaAReparaYElArranqueSigue)
{
    arrancar().reset();
    CerrarBDs();
    BDTemporal().close();
    {
        // La primera página estropeada: con la clave buena, no es una contraseña errónea.
        QFile f(datos + QStringLiteral("KEL26.MDB"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Overwrites bytes 300 to 331 and leaves the size alone. ReadWrite matters here, because
        // opening with WriteOnly would truncate the file.
        f.seek(300);
        f.write(QByteArray(32, '\x5a'));
    }
    int reparaciones = 0;
    // Replaced after the first startup, which needs no repair. It presses the button of the real
    // repair window without showing it, and the references it captures live until the test ends.
    Operaciones().RepararBD = [&] {
        ++reparaciones;
        RepararBD w;
        EXPECT_EQ(w.campoRuta()->text(), datos + QStringLiteral("KEL26.MDB"));
        w.botonInicio()->click();
    };
    // The answers are used in the order of the questions, so a new question in this path shifts
    // all those behind it.
    g->responder(Respuesta::Aceptar); // el aviso de la base defectuosa
    g->responder(Respuesta::Si);      // reparar
    g->responder(Respuesta::No);      // no recuperar la copia de seguridad
    for (int i = 0; i < 3; ++i)
        g->responder(Respuesta::No); // avisos; y si algo falla, ninguna otra carpeta de datos
    auto p = arrancar();
    EXPECT_EQ(reparaciones, 1);
    QStringList textos;
    for (const auto &m : g->mensajes())
        textos << m.texto;
    // Stops the test here if there are too few messages, since textos[0] is read next.
    ASSERT_GE(textos.size(), 2) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(textos[0].startsWith(datos + QStringLiteral("KEL26.MDB está defectuosa"))) << textos[0].toStdString();
    EXPECT_TRUE(textos.contains(
        QStringLiteral("Se ha detectado que alguna tabla o base de datos está defectuosa, ¿deséa repararla ahora?")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Final del proceso de reparacón.")));
    for (const auto &m : g->registros())
        EXPECT_NE(m.tipo, DialogosGuion::Tipo::Texto) << "no se pide la contraseña de la carpeta";
    EXPECT_TRUE(BDEjercicio().isOpen());
    EXPECT_TRUE(QFileInfo::exists(datos + QStringLiteral("KEL26.MDB.defectuosa")));
    EXPECT_TRUE(p->isVisible());
}

} // namespace
