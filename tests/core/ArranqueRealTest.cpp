// El arranque completo con las bases de datos reales: plantillas de la carpeta
// del programa montada por la compilación, carpeta de datos nueva.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/CarpetaTemporal.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/InformeError.h"
#include "core/Ini.h"
#include "core/OperacionesArranque.h"
#include "core/OperacionesBD.h"
#include "core/ui/Principal.h"

namespace {

class ArranqueRealTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Estado() = EstadoAplicacion{};
        m_tmpAnterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.ruta(QStringLiteral("temporal")).toUtf8());
        QDir().mkpath(tmp.ruta(QStringLiteral("temporal")));
        anteriores = Operaciones();
        InstalarOperacionesBD();
        datos = tmp.ruta(QStringLiteral("datos/"));
        QDir().mkpath(datos);
        GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathAplicacion"),
                  QStringLiteral(VELMORA_PROGRAM_DIR "/"));
        GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathDatos"), datos);
    }
    void TearDown() override
    {
        CerrarBDs();
        BDTemporal().close();
        instalarOperaciones(anteriores);
        if (m_tmpAnterior.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_tmpAnterior);
    }

    std::unique_ptr<Principal> arrancar()
    {
        auto p = std::make_unique<Principal>(QStringList{}, QDate(2026, 3, 5));
        p->show();
        for (int i = 0; i < 200 && !p->activada(); ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(p->activada());
        return p;
    }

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
    arrancar().reset();
    CerrarBDs();
    BDTemporal().close();
    const QString clave = ContrasenaBasesDatos();
    auto p = arrancar();
    EXPECT_TRUE(g->mensajes().empty());
    EXPECT_TRUE(BDGeneral().isOpen());
    EXPECT_EQ(ContrasenaBasesDatos(), clave);
}

} // namespace
