#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/RutinasGenerales.h"
#include "core/support/EscritorioFalso.h"
#include "filing/ModuloImpresionAEAT.h"
#include "filing/SalidaImpreso.h"
#include "filing/ui/AsistenteDI.h"
#include "filing/ui/PDF32Trim.h"
#include "filing/ui/PresentaInf.h"

namespace
{

TEST(ModuloImpresionAEAT, ArgumentosListadoYVersion)
{
    EXPECT_EQ(ArgumentosModuloAEAT(QStringLiteral("/tmp/v/"), QStringLiteral("123"), QStringLiteral("A"), 5),
              (QStringList{QStringLiteral("-jar"), QStringLiteral("MIPF14PDF.jar"), QStringLiteral("/E:/tmp/v/123.LAS"),
                           QStringLiteral("/R:123.ERR"), QStringLiteral("/C:S"), QStringLiteral("/V:S")}));
    // With a blank and a 0 as the last two values, two arguments fewer are passed: 4 instead of 6.
    EXPECT_EQ(ArgumentosModuloAEAT(QStringLiteral("/t/"), QStringLiteral("202"), QStringLiteral(" "), 0).size(), 4);
    // Commas and line ends both separate errors. The blanks around each one are dropped and three
    // are put in front.
    EXPECT_EQ(ListadoIncidenciasAEAT(QStringLiteral("123"), QStringLiteral(" E1 , E2\r\nE3\n")),
              QStringLiteral("\nLOS ERRORES GENERADOS AL LISTAR EL MODELO 123 SON LOS SIGUIENTES :\n\n   E1\n   E2\n"
                             "   E3\n"));
    EXPECT_FALSE(VersionJavaValida(QStringLiteral("1.5.0_22")));
    // Refused although 1.6.0_45 is accepted, so the form of the version string matters as well as
    // its number.
    EXPECT_FALSE(VersionJavaValida(QStringLiteral("1.8")));
    EXPECT_TRUE(VersionJavaValida(QStringLiteral("1.6.0_45")));
    EXPECT_TRUE(VersionJavaValida(QStringLiteral("17.0.2")));
}

class Modulo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The TRIM folder is created empty, which is the starting point for the test without the
        // module. A test that needs the jar adds it.
        Estado().PathAplicacion = t.ruta(QStringLiteral("prog/"));
        QDir().mkpath(Estado().carpetaAno() + QStringLiteral("TRIM"));
    }
    void listar(const QString &tag)
    {
        // The tag must be set before the window is shown, and mostrarModal does not return until
        // it closes.
        PDF32Trim v(s);
        v.setTag(tag);
        v.mostrarModal();
    }
    CarpetaTemporal t;
    GuionInstalado guion;
    EscritorioInstalado escritorio;
    SalidaImpreso s;
};

TEST_F(Modulo, SinModuloUnMensajeClaro)
{
    listar(QStringLiteral("123,A,3"));
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_TRUE(guion->mensajes()[0].texto.contains(QStringLiteral("MIPF14PDF.jar")));
    EXPECT_TRUE(escritorio->ejecutados.empty());
}

TEST_F(Modulo, EjecutaJavaEnSuCarpetaYAbreElPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("java")).isEmpty())
        GTEST_SKIP() << "Sin máquina Java en esta máquina";
    // The year is written out here while SetUp asks carpetaAno(), so both must give the same
    // folder. The content is not a real jar; its presence is what counts.
    t.escribir(QStringLiteral("prog/2026/TRIM/MIPF14PDF.jar"), "jar");
    const QString tmp = QDir(DirectorioTemporal()).absolutePath() + QLatin1Char('/');
    // This PDF goes to the common temporary folder, not to the one of the fixture, so the test
    // removes it by hand further down.
    QFile pdf(tmp + QStringLiteral("123.LAS.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    s.verPorPantalla = true;
    listar(QStringLiteral("123, ,3"));
    ASSERT_EQ(escritorio->ejecutados.size(), 1u);
    EXPECT_EQ(escritorio->ejecutados[0].argumentos.value(2), QStringLiteral("/E:") + tmp + QStringLiteral("123.LAS"));
    ASSERT_EQ(escritorio->abiertos.size(), 1u);
    EXPECT_EQ(escritorio->abiertos[0].toLocalFile(), pdf.fileName());
    QFile::remove(pdf.fileName());

    // Con errores del módulo: el listado de incidencias.
    t.escribir(QStringLiteral("prog/2026/TRIM/123.ERR"), "Falta el NIF,Importe mal\n");
    // El visor de incidencias se cierra en cuanto aparece.
    QString mostrado;
    // mostrarModal blocks, so the viewer has to be closed from inside its event loop. The timer
    // looks every 20 ms for a visible PresentaInf, copies its title and text, and only then
    // rejects it.
    QTimer cerrar;
    QObject::connect(&cerrar, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<PresentaInf *>(w); v && v->isVisible()) {
                mostrado = v->windowTitle() + QLatin1Char('|') + v->texto();
                v->reject();
            }
    });
    cerrar.start(20);
    listar(QStringLiteral("123, ,3"));
    QFile incid(tmp + QStringLiteral("INCID.TXT"));
    ASSERT_TRUE(incid.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(incid.readAll()).contains(QStringLiteral("   Importe mal\n")));
    EXPECT_TRUE(mostrado.startsWith(QStringLiteral("INCIDENCIAS MODULO DE IMPRESION DEL MODELO : 123|"))) << mostrado.toStdString();
    // Eight blanks: the three of the listing, as in INCID.TXT, plus the five the viewer puts
    // before each line.
    EXPECT_TRUE(mostrado.contains(QStringLiteral("        Falta el NIF\n"))) << mostrado.toStdString();
    // The error file must be gone after it has been shown, or the next listing would find the old
    // errors again.
    EXPECT_FALSE(QFile::exists(t.ruta(QStringLiteral("prog/2026/TRIM/123.ERR"))));
}

TEST(AsistenteDI, SoloImprimirDaLaConformidad)
{
    GuionInstalado guion;
    AsistenteDI a;
    // The missing file gives one message and no acceptance; closing with reject leaves it at
    // false.
    a.setTag(QStringLiteral("/no/existe/mod225.pdf"));
    a.cargar();
    a.generarEnBlanco();
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("No existe el fichero: \r\r/no/existe/mod225.pdf"));
    a.reject();
    EXPECT_FALSE(a.conformidad());
    AsistenteDI b;
    b.cargar();
    // The button is looked up by its object name. If it is renamed in the window, findChild
    // returns null.
    b.findChild<QPushButton *>(QStringLiteral("CmOp"))->click();
    EXPECT_TRUE(b.conformidad());
}

} // namespace
