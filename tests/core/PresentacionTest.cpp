// Colocación y colores de las ventanas, esquemas de color, ayuda y manuales.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/CarpetaTemporal.h"
#include "core/AyudaYManuales.h"
#include "core/DialogosGuion.h"
#include "core/EsquemaColor.h"
#include "core/Escritorio.h"
#include "core/RutinasGenerales.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/PosicionVentana.h"
#include "core/support/EscritorioFalso.h"
#include "core/ui/AcercaDe.h"
#include "core/ui/Colores.h"
#include "core/ui/Figura.h"
#include "core/ui/PresentarFormulario.h"

namespace {

TEST(PosicionFormulario, CasosDeLaPantalla)
{
    // Sizes are in twips, 15 to a pixel. The first two rows give (11520 - 10500) / 4 = 255 and
    // (12000 - 10500) / 4 = 375. The third is centred, 1515 / 2 = 757 with the half dropped, and
    // so is the fourth, 1520 / 2 = 760. Together they place the limits at a screen height of 12000
    // and a window height of 10000.
    const struct {
        int pantallaAlto, ventanaAlto, arriba;
    } casos[] = {
        {11520, 10500, 255},  // 1024 x 768: a un cuarto del espacio libre
        {12000, 10500, 375},  // 800 píxeles de alto: todavía un cuarto
        {12015, 10500, 757},  // 801 píxeles: centrada
        {11520, 10000, 760},  // una ventana de 10.000 twips siempre centrada
    };
    for (const auto &c : casos)
        EXPECT_EQ(PosicionFormulario({15360, c.pantallaAlto}, {6000, c.ventanaAlto}, 0, 0).y(), c.arriba)
            << c.pantallaAlto << " " << c.ventanaAlto;
    // El desplazamiento se suma al centrar, no a un cuarto.
    EXPECT_EQ(PosicionFormulario({15360, 11520}, {6000, 4000}, 100, 30), QPoint(4710, 3860));
    // The offset of 100 is ignored here. In the centred case above it counts: 3760 + 100 = 3860
    // vertically and 4680 + 30 = 4710 horizontally, so the third parameter moves the window down
    // and the fourth moves it right.
    EXPECT_EQ(PosicionFormulario({15360, 11520}, {6000, 10500}, 100, 0).y(), 255);
    // Más ancha que la pantalla: a la izquierda del borde.
    EXPECT_LT(PosicionFormulario({12000, 9000}, {13000, 8000}, 0, 0).x(), 0);
}

class PresentacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state and the colour scheme are shared by the whole process. Resetting both keeps
        // paths and colours set by one test from reaching the next.
        Estado() = EstadoAplicacion{};
        AsignaColorAPL(1);
    }
    // Takes raw text and not a number, so that tests can also save values that are not valid
    // schemes.
    void esquemaGuardado(const QString &v)
    {
        GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("Color2026"), v);
    }
    CarpetaTemporal tmp;
    GuionInstalado g;
    EscritorioInstalado esc;
};

TEST_F(PresentacionTest, EsquemaGuardadoYSusColores)
{
    EXPECT_EQ(RetornaColorAPL(), 1);
    // Valid schemes run from 0 to 3, and spaces around the number are accepted. Letters, 7, -1 and
    // an empty value all fall back to scheme 1.
    const struct {
        const char *valor;
        int esquema;
    } casos[] = {{"0", 0}, {"3", 3}, {" 2 ", 2}, {"abc", 1}, {"7", 1}, {"-1", 1}, {"", 1}};
    for (const auto &c : casos) {
        esquemaGuardado(QString::fromLatin1(c.valor));
        EXPECT_EQ(RetornaColorAPL(), c.esquema) << c.valor;
    }
    // ColoresApl() gives the colours of the scheme assigned last, so each assignment has to come
    // before its checks. Some colours repeat another one, and which ones do depends on the scheme.
    AsignaColorAPL(1);
    EXPECT_EQ(ColoresApl().ColorPrincipal, QColor(71, 172, 40));
    EXPECT_EQ(ColoresApl().ColorResalte, ColoresApl().ColorLetra);
    AsignaColorAPL(2);
    EXPECT_EQ(ColoresApl().ColorPrincipal, QColor(240, 170, 49));
    EXPECT_EQ(ColoresApl().ColorResalte, QColor(255, 132, 0));
    EXPECT_EQ(ColoresApl().ColorBorde, ColoresApl().ColorPrincipal);
    EXPECT_EQ(ColoresApl().ColorFondo4, ColoresApl().ColorFondo);
    AsignaColorAPL(3);
    EXPECT_EQ(ColoresApl().ColorLetra, QColor(117, 11, 97));
}

TEST_F(PresentacionTest, PresentarFormularioColoreaFigurasEtiquetasYBotones)
{
    AsignaColorAPL(0);
    QWidget w;
    w.resize(300, 200);
    auto *l = new QLabel(QStringLiteral("Código"), &w);
    auto *b = new QPushButton(QStringLiteral("&Aceptar"), &w);
    auto *f = new Figura(Figura::Forma::Linea, &w);
    auto *sh = new Figura(Figura::Forma::Linea, &w);
    // The object name sets this figure apart: it is created as a line like the one above, and
    // PresentarFormulario has to turn it into a rectangle.
    sh->setObjectName(QStringLiteral("ShCmp"));
    PresentarFormulario(&w, 0, 0, true, true);
    EXPECT_EQ(l->palette().color(QPalette::WindowText), ColoresApl().ColorLetra);
    EXPECT_EQ(b->palette().color(QPalette::Button), ColoresApl().ColorFondo);
    EXPECT_EQ(b->font().pointSize(), 10);
    EXPECT_EQ(f->colorBorde(), ColoresApl().ColorBorde);
    EXPECT_EQ(sh->forma(), Figura::Forma::Rectangulo);
    const QSize p = TamanoPantallaTwips(&w);
    // The 300 x 200 pixel window measures 4500 x 3000 twips. The centre is worked out in twips and
    // only then converted, so the rounding matches that of the code under test.
    EXPECT_EQ(w.pos(), QPoint(TwipsAPixeles((p.width() - 4500) / 2), TwipsAPixeles((p.height() - 3000) / 2)));

    // Sin las banderas los botones quedan como estaban.
    auto *b2 = new QPushButton(QStringLiteral("Otro"), &w);
    const QColor antes = b2->palette().color(QPalette::Button);
    const QFont fuente = b2->font();
    // b2 was created after the first call, so its colour and font have not been touched yet. The
    // call must leave both alone when the flags are false.
    PresentarFormulario(&w, 0, 0, false, false);
    EXPECT_EQ(b2->palette().color(QPalette::Button), antes);
    EXPECT_EQ(b2->font(), fuente);
}

TEST_F(PresentacionTest, VentanaDeColoresGuardaAlElegirYNadaConEsc)
{
    esquemaGuardado(QStringLiteral("1"));
    {
        Colores d;
        d.cargar();
        EXPECT_EQ(d.marcado(), 1);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Selección de colores - Ejercicio 2026"));
        // mostrarModal() blocks until the window closes, so the key press has to be queued
        // beforehand. The timer fires inside the modal loop, and sendEvent delivers the key
        // without depending on keyboard focus.
        QTimer::singleShot(0, [&] {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&d, &e);
        });
        d.mostrarModal();
    }
    EXPECT_EQ(RetornaColorAPL(), 1);
    EXPECT_EQ(LeerIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("Color2026")),
              QStringLiteral("1"));
    Colores d;
    d.cargar();
    // When the variable holds a path, a picture of the window is saved there. The checks do not
    // depend on it.
    if (!qEnvironmentVariable("VELMORA_CAPTURA_COLORES").isEmpty())
        d.grab().save(qEnvironmentVariable("VELMORA_CAPTURA_COLORES"));
    // Choosing a sample writes the setting and accepts the dialog at once, even though the window
    // was never shown modally.
    d.pulsarMuestra(2);
    EXPECT_EQ(LeerIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("Color2026")),
              QStringLiteral("2"));
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(PresentacionTest, AcercaDeMuestraLosDatosDelEquipoYSeCierraConEsc)
{
    AcercaDe d;
    QTimer::singleShot(0, [&] {
        // Lets pending events run until the window has been activated. The limit of 50 rounds
        // keeps the test from hanging if that never happens.
        for (int i = 0; i < 50 && !d.activada(); ++i)
            QCoreApplication::processEvents();
        if (!qEnvironmentVariable("VELMORA_CAPTURA_ACERCADE").isEmpty())
            d.grab().save(qEnvironmentVariable("VELMORA_CAPTURA_ACERCADE"));
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &e);
    });
    d.mostrarModal();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Acerca de Velmora"));
    EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("Lb0"))->text(), QStringLiteral("Ejercicio 2026, versión 1.03"));
    const QStringList lineas = d.informacion().split(QLatin1Char('\n'));
    // Guards the indexes used below. ASSERT stops the test here, where EXPECT would go on and read
    // past the end of the list.
    ASSERT_GE(lineas.size(), 7);
    EXPECT_EQ(lineas[1], NombreDelEquipo());
    EXPECT_TRUE(lineas[3].startsWith(QStringLiteral("Sistema operativo = ")));
    EXPECT_FALSE(d.informacion().contains(QStringLiteral("IExplorer")));
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(PresentacionTest, AyudaQueFaltaYAyudaQueExiste)
{
    // The path ends in a slash because the year folder is appended to it directly.
    Estado().PathAplicacion = tmp.ruta(QStringLiteral("zov/"));
    EXPECT_EQ(AbrirAyuda(), 0);
    ASSERT_EQ(g->mensajes().size(), 1u);
    EXPECT_EQ(g->mensajes()[0].texto,
              QStringLiteral("No se ha encontrado el fichero de ayudas:\r\r") + Estado().PathAplicacion +
                  QStringLiteral("2026/KEL26.HTM"));
    EXPECT_EQ(g->mensajes()[0].titulo, QStringLiteral("Velmora 2025"));

    tmp.escribir(QStringLiteral("zov/2026/Kel26.htm"), "<html></html>");
    // The file on disk is Kel26.htm while the message above names KEL26.HTM, so the search has to
    // ignore case even where the file system does not. The address opened uses the name as it is
    // on disk. A missing file returns 0 and an opened one 33.
    EXPECT_EQ(AbrirAyuda(), 33);
    ASSERT_EQ(esc->abiertos.size(), 1u);
    EXPECT_EQ(esc->abiertos[0], QUrl::fromLocalFile(Estado().PathAplicacion + QStringLiteral("2026/Kel26.htm")));
}

TEST_F(PresentacionTest, ManualLocalOElDeLaSede)
{
    Estado().PathAplicacion = tmp.ruta(QStringLiteral("zov/"));
    // Sin sede en la configuración, la sede pública: nunca una dirección sin servidor.
    AbrirManual();
    ASSERT_EQ(esc->abiertos.size(), 1u);
    EXPECT_EQ(esc->abiertos[0].toString(),
              QStringLiteral("https://sede.agenciatributaria.gob.es/Sede/Ayuda/25Manual/200.shtml"));
    esc->abiertos.clear();
    // The configured address ends in a slash and the path starts with one, and the result must
    // contain only one of them.
    GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), ClaveSedeAEAT(),
              QStringLiteral("https://sede.example/"));
    AbrirManual();
    ASSERT_EQ(esc->abiertos.size(), 1u);
    EXPECT_EQ(esc->abiertos[0].toString(), QStringLiteral("https://sede.example/Sede/Ayuda/25Manual/200.shtml"));

    // The local manual wins even though a site is still configured. The list is not cleared this
    // time, so it grows from one entry to two.
    tmp.escribir(QStringLiteral("zov/2026/ManualKel.pdf"), "%PDF");
    AbrirManual();
    ASSERT_EQ(esc->abiertos.size(), 2u);
    EXPECT_TRUE(esc->abiertos[1].isLocalFile());
    EXPECT_TRUE(g->mensajes().empty());
}

TEST_F(PresentacionTest, SoloSeAbrenDireccionesPermitidas)
{
    // The last case uses the file scheme but names another computer, and that host is enough for
    // it to be refused.
    const struct {
        const char *texto;
        bool abre;
    } casos[] = {
        {"https://www.zov.example/", true},
        {"http://www.zov.example/", true},
        {"mailto:info@zov.example", true},
        {"javascript:alert(1)", false},
        {"ftp://servidor/fichero", false},
        {"file://otro-equipo/compartida/x.pdf", false},
    };
    for (const auto &c : casos) {
        // Both records are emptied for each case. A refused address must open nothing and must
        // appear in full in the message.
        esc->abiertos.clear();
        g->limpiar();
        EXPECT_EQ(AbrirPagina(QString::fromLatin1(c.texto)), c.abre) << c.texto;
        EXPECT_EQ(esc->abiertos.size(), c.abre ? 1u : 0u) << c.texto;
        if (!c.abre) {
            EXPECT_EQ(g->mensajes().at(0).texto,
                      QStringLiteral("No se ha podido acceder a la página ") + QString::fromLatin1(c.texto));
        }
    }
    // Un documento local que no existe no se intenta abrir.
    EXPECT_FALSE(AbrirPagina(tmp.ruta(QStringLiteral("no-existe.pdf"))));
    // Removes what the previous call may have recorded, so the check below sees only the empty
    // address.
    g->limpiar();
    // An empty address fails silently: the result is false, but the user is not bothered with a
    // message.
    EXPECT_FALSE(AbrirPagina(QString()));
    EXPECT_TRUE(g->registros().empty());
    // Liberar los informes sin motor instalado, dos veces, no hace nada.
    LiberarInformes();
    LiberarInformes();
    int veces = 0;
    instalarLiberarInformes([&] { ++veces; });
    LiberarInformes();
    // The callback holds a reference to the local veces. Removing it before the test ends keeps a
    // later LiberarInformes() from writing to a variable that no longer exists.
    instalarLiberarInformes({});
    EXPECT_EQ(veces, 1);
}

} // namespace
