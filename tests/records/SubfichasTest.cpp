/*
 * Checks how the windows that hang from a taxpayer are opened. LineaDueno composes the heading
 * from the boxes of the owner window, and RegistrarSubfichas fills a registry from which
 * FormularioPorCodigo returns the function that opens each one. That function blocks while the
 * window is open and may ask, through pedirSubventana, for another to follow. The registry and
 * BDEjercicio() are global, so the test that uses them cleans them up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "common/CarpetaTemporal.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "records/support/PlantillaEjercicio.h"
#include "records/ui/IngresoDev.h"
#include "records/ui/Subfichas.h"
#include "records/ui/SubventanasContribuyente.h"
#include "records/ui/TipoRenta210.h"

namespace {

// Una ventana de contribuyente con sólo las cajas que leen las subventanas.
VentanaMnt *Dueno(const QString &nombre, std::initializer_list<std::pair<int, const char *>> cajas)
{
    // The caller owns the window; the tests put it in a unique_ptr at once.
    auto *v = new VentanaMnt(nombre);
    for (const auto &[i, texto] : cajas)
        v->crearCmp(i)->setText(QString::fromUtf8(texto));
    return v;
}

TEST(SubfichasTest, LineaDelDuenoDeSociedadYDeNoResidente)
{
    std::unique_ptr<VentanaMnt> sociedad(Dueno(QStringLiteral("EntradaDatos"), {{0, "EMP1 "}, {1, "OBRAS SL"}}));
    EXPECT_EQ(LineaDueno(*sociedad), QStringLiteral("  EMP1 - OBRAS SL"));
    std::unique_ptr<VentanaMnt> nr(
        Dueno(QStringLiteral("EntradaDatosNR"), {{0, "NR1"}, {3, "JOHN"}, {4, "SMITH"}, {5, "JONES"}}));
    // Boxes 4 and 5 go before the comma and box 3 after it; with all three empty, the hyphen
    // disappears too.
    EXPECT_EQ(LineaDueno(*nr), QStringLiteral("  NR1 - SMITH JONES, JOHN"));
    std::unique_ptr<VentanaMnt> sinNombre(Dueno(QStringLiteral("EntradaDatosNR"), {{0, "NR2"}, {3, ""}, {4, ""}, {5, ""}}));
    EXPECT_EQ(LineaDueno(*sinNombre), QStringLiteral("  NR2"));
}

TEST(SubfichasTest, LasSubventanasRegistradasAbrenLasDelCodigoYPidenLaSiguiente)
{
    CarpetaTemporal dir;
    GuionInstalado guion;
    Estado().FicheroIniAyudas = dir.ruta("KEL26.INI");
    BDEjercicio() = AbrirCopiaPlantillaEjercicio(dir);
    // Empties the registry first, so that what is found later was registered by
    // RegistrarSubfichas.
    QuitarSubventanas();
    RegistrarSubfichas();
    std::unique_ptr<VentanaMnt> nr(
        Dueno(QStringLiteral("EntradaDatosNR"), {{0, "NR1"}, {3, "JOHN"}, {4, "SMITH"}, {5, "JONES"}}));

    // Las rentas, desde la pestaña 2: se crea la primera y su pestaña 1 pide el ingreso.
    guion->responder(Respuesta::Si);
    QString lineaVista, parametros;
    int pedida = -1;
    // Scheduled before opening because rentas(l) does not return until the window closes; the
    // timer fires inside its modal loop and presses the tab.
    QTimer::singleShot(50, [&] {
        auto *v = dynamic_cast<TipoRenta210 *>(QApplication::activeModalWidget());
        ASSERT_NE(v, nullptr);
        lineaVista = v->LbCod()->text();
        parametros = v->Parametros;
        v->LbMnt(1)->alPulsar();
    });
    LlamadaSubventana l;
    l.dueno = nr.get();
    l.parametros = QStringLiteral("2");
    l.pedirSubventana = [&](int n) { pedida = n; };
    const AbridorSubventana rentas = FormularioPorCodigo(kSubTipoRenta210);
    ASSERT_TRUE(rentas);
    rentas(l);
    EXPECT_EQ(lineaVista, QStringLiteral("  NR1 - SMITH JONES, JOHN"));
    EXPECT_EQ(parametros, QStringLiteral("2"));
    EXPECT_EQ(pedida, 1);
    Recordset rs = BDEjercicio().openRecordset(QStringLiteral("SELECT * FROM TipoRenta WHERE Codigo = 'NR1'"),
                                               RecordsetType::Snapshot);
    EXPECT_EQ(rs.recordCount(), 1);

    // El ingreso, sin fila y sin crearla, se cierra sin pedir nada.
    guion->responder(Respuesta::No);
    pedida = -1;
    l.parametros = QStringLiteral("1");
    // No timer is needed: refusing to create the row makes the call return by itself.
    FormularioPorCodigo(kSubIngresoDev)(l);
    EXPECT_EQ(pedida, -1);
    EXPECT_TRUE(FormularioPorCodigo(100));
    QuitarSubventanas();
    // The global database outlives this test while its file sits in the temporary folder, so it is
    // closed before the folder goes.
    BDEjercicio().close();
}

} // namespace
