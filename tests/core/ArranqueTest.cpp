// El arranque de la ventana principal, sus opciones y su cierre, con las
// operaciones de bases de datos falsas y el respondedor con guion.
#include <deque>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QKeyEvent>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/OpcionesPrincipal.h"
#include "core/OperacionesArranque.h"
#include "core/TratarError.h"
#include "core/VentanasRegistradas.h"
#include "core/support/EscritorioFalso.h"
#include "core/EsquemaColor.h"
#include "core/ui/CambiarDir.h"
#include "core/ui/Colores.h"
#include "core/ui/Figura.h"
#include "core/ui/Principal.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>


namespace {

// The tests compare these texts whole, so a changed space or accent in the window's messages
// breaks them.
const QString kPreguntaSalir = QStringLiteral("¿ Desea salir de la aplicación ?");
const QString kPreguntaReparar = QStringLiteral(
    "Se ha detectado que alguna tabla o base de datos está defectuosa, ¿deséa repararla ahora?");
const QString kPreguntaNuevoDir =
    QStringLiteral("¿Desea seleccionar un nuevo directorio de datos para poder trabajar?");

// sendEvent delivers the key directly to the widget and returns when it has been handled, so the
// window needs no keyboard focus and the effects can be checked on the next line.
void pulsar(QWidget *w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, tecla, mod);
    QApplication::sendEvent(w, &e);
}

// Lo que hicieron las operaciones falsas.
struct Llamadas {
    QStringList crearPathDatos;
    QStringList abrirBDTemp;
    int abrirBDs = 0, cerrarBDs = 0, cerrarBDTemp = 0, reparar = 0, reenlazar = 0, copia = 0, analizar = 0;
    // Each opening takes one result from the front. With two Defectuosa queued, the first and
    // second openings fail and the third finds the queue empty and succeeds.
    std::deque<int> respuestasAbrir; // vacía: -1
    bool hayContribuyentes = true;
};

// Runs the main window over fake operations that only note their calls in ll. They capture this,
// so TearDown must uninstall them before the fixture is destroyed.
class ArranqueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Estado() = EstadoAplicacion{};
        // The window registry outlives each test. It is emptied here and in TearDown because a
        // leftover window would enable options that other tests expect disabled.
        quitarVentanasRegistradas();
        carpetaExe = tmp.ruta(QStringLiteral("bin"));
        QDir().mkpath(carpetaExe);
        OperacionesArranque o;
        // Saves the path in ZOV.INI but does not create the folder, so a later startup with that
        // path still finds it missing.
        o.CrearPathDatos = [this](const QString &c) {
            ll.crearPathDatos << c;
            GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathDatos"), c);
            return true;
        };
        o.AbrirBDTemp = [this](const QString &r) {
            ll.abrirBDTemp << r;
            return true;
        };
        o.ReenlazarBDTemp = [this] {
            ++ll.reenlazar;
            return true;
        };
        o.CerrarBDTemp = [this] { ++ll.cerrarBDTemp; };
        o.CopiaSeguridadBD = [this] { ++ll.copia; };
        // The call is counted first, whatever the result. After that abrir decides if it is set,
        // then the queue, and with neither the opening succeeds.
        o.AbrirBDs = [this] {
            ++ll.abrirBDs;
            if (abrir)
                return abrir();
            if (ll.respuestasAbrir.empty())
                return kAbrirBDsCorrecto;
            const int r = ll.respuestasAbrir.front();
            ll.respuestasAbrir.pop_front();
            return r;
        };
        o.CerrarBDs = [this] { ++ll.cerrarBDs; };
        o.RepararBD = [this] { ++ll.reparar; };
        o.HayContribuyentes = [this] { return ll.hayContribuyentes; };
        o.CarpetaEjecutable = [this] { return carpetaExe; };
        // Returns the set that was installed until now, which TearDown needs to put back.
        anteriores = instalarOperaciones(o);
    }
    void TearDown() override
    {
        instalarOperaciones(anteriores);
        quitarVentanasRegistradas();
    }

    // La carpeta del programa con la del año dentro.
    QString crearPrograma(const QString &carpeta)
    {
        QDir().mkpath(carpeta + QStringLiteral("/2026"));
        return carpeta;
    }
    // Una instalación ya configurada: carpeta de programa y de datos.
    void configurar()
    {
        programa = crearPrograma(tmp.ruta(QStringLiteral("zov"))) + QLatin1Char('/');
        datos = tmp.ruta(QStringLiteral("datos/"));
        QDir().mkpath(datos);
        GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathAplicacion"), programa);
        GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathDatos"), datos);
    }

    // Crea la ventana principal, la muestra y espera a su primera activación.
    std::unique_ptr<Principal> arrancar(const QStringList &argumentos = {}, QDate hoy = QDate(2026, 3, 5))
    {
        auto p = std::make_unique<Principal>(argumentos, hoy);
        p->show();
        for (int i = 0; i < 50 && !p->activada(); ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(p->activada());
        return p;
    }

    // Gathers the message texts in order of appearance, so a whole conversation can be compared
    // with one list. Folder requests are checked through registros() instead.
    QStringList textos()
    {
        QStringList t;
        for (const auto &m : g->mensajes())
            t << m.texto;
        return t;
    }

    CarpetaTemporal tmp;
    GuionInstalado g;
    EscritorioInstalado esc;
    OperacionesArranque anteriores;
    Llamadas ll;
    // Empty unless a test sets it; it then replaces the queue of results, which lets a test run
    // its own code inside the opening.
    std::function<int()> abrir;
    QString carpetaExe, programa, datos;
};

TEST_F(ArranqueTest, PrimerArranqueSinCarpetaDelProgramaPreguntaYCancelarNoEscribeNada)
{
    auto p = arrancar();
    // No answer was queued, so the folder question counts as cancelled. The size is asserted first
    // because the next lines read element 0.
    ASSERT_EQ(g->registros().size(), 1u);
    EXPECT_EQ(g->registros()[0].tipo, DialogosGuion::Tipo::Carpeta);
    EXPECT_EQ(g->registros()[0].titulo, QStringLiteral("Seleccionar la Partición del Programa: Kel2026.Exe"));
    // Terminated but not unloaded: the startup stopped before any database was opened, so there is
    // nothing to close and cerrarBDs stays at 0.
    EXPECT_TRUE(p->terminado());
    EXPECT_FALSE(p->descargada());
    EXPECT_FALSE(QFile::exists(RutaIni(QStringLiteral("ZOV.INI"))));
    EXPECT_TRUE(ll.crearPathDatos.isEmpty());
    EXPECT_EQ(ll.abrirBDs, 0);
    EXPECT_EQ(ll.cerrarBDs, 0);
}

TEST_F(ArranqueTest, CarpetaElegidaSinBarraSeGuardaConBarraYSigue)
{
    const QString elegida = crearPrograma(tmp.ruta(QStringLiteral("zov")));
    g->responderRuta(elegida);
    auto p = arrancar();
    EXPECT_EQ(LeerIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathAplicacion")),
              elegida + QLatin1Char('/'));
    // There was no PathDatos in the INI, so the user's shared data folder is the one prepared, and
    // only once.
    EXPECT_EQ(ll.crearPathDatos, QStringList{tmp.ruta(QStringLiteral("compartido/velmora/Datos/"))});
    EXPECT_FALSE(p->terminado());
    EXPECT_TRUE(p->isVisible());
}

TEST_F(ArranqueTest, CarpetaElegidaSinLaDelAnoNoSeGuarda)
{
    // This folder exists, since SetUp creates it, but it has no 2026 inside. The rejection is
    // therefore due to the year folder and not to a wrong path.
    g->responderRuta(tmp.ruta(QStringLiteral("bin")));
    auto p = arrancar();
    EXPECT_TRUE(LeerIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathAplicacion")).isEmpty());
}

TEST_F(ArranqueTest, ConLaCarpetaJuntoAlEjecutableLlegaSinPreguntar)
{
    // The program subfolder beside the executable is enough to fill in PathAplicacion; nothing is
    // queued here, so any question would show in registros().
    crearPrograma(carpetaExe + QStringLiteral("/program"));
    auto p = arrancar();
    EXPECT_TRUE(g->registros().empty()) << textos().join(QLatin1Char('|')).toStdString();
    const QString pa = carpetaExe + QStringLiteral("/program/");
    EXPECT_EQ(LeerIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathAplicacion")), pa);
    EXPECT_EQ(Estado().PathAplicacion, pa);
    // La carpeta de datos es la del usuario, nunca dentro de la del programa.
    EXPECT_EQ(Estado().PathDatos, tmp.ruta(QStringLiteral("compartido/velmora/Datos/")));
    // The work database opens once; the check on the count also protects the reading of element 0.
    ASSERT_EQ(ll.abrirBDTemp.size(), 1);
    EXPECT_TRUE(ll.abrirBDTemp[0].endsWith(QStringLiteral("/ZovTemp4.Mdb")));
    EXPECT_EQ(ll.copia, 1);
    EXPECT_EQ(ll.abrirBDs, 1);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->cierreInterno());
}

TEST_F(ArranqueTest, ConLaConfiguracionMuestraLaVentanaConSusTextos)
{
    configurar();
    registrarVentana(Ventana::TraspasoEjer, [](const LlamadaVentana &) {});
    // PathAplicacion sin barra final: se usa con ella y el fichero no cambia.
    GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathAplicacion"), programa.chopped(1));
    // This window is built but never shown, so it is not activated. Option 111 is still disabled
    // in it, and the same option must be enabled after a full startup.
    Principal antes({}, QDate(2026, 3, 5));
    EXPECT_FALSE(antes.etiquetaOpcion(111)->isEnabled());

    auto p = arrancar();
    EXPECT_TRUE(g->registros().empty());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Velmora 2025"));
    // The year shown is the one before the date: on 5 March 2026 the window says 2025, while the
    // file names such as KEL26 and GEN26 carry 26.
    EXPECT_EQ(p->findChild<QLabel *>(QStringLiteral("LbEjercicio"))->text(), QStringLiteral("2025"));
    EXPECT_EQ(p->findChild<QLabel *>(QStringLiteral("LbVer"))->text(), QStringLiteral("Versión 1.03"));
    EXPECT_EQ(p->findChild<QLabel *>(QStringLiteral("LbFecha"))->text(), QStringLiteral("jueves, 5 de marzo de 2026"));
    EXPECT_EQ(p->etiquetaPathDatos()->text(), QStringLiteral("Directorio de Datos en  ") + datos);
    EXPECT_EQ(Estado().PathAplicacion, programa);
    EXPECT_EQ(LeerIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathAplicacion")),
              programa.chopped(1));
    EXPECT_EQ(Estado().IdAplicacion, QStringLiteral("KEL26"));
    EXPECT_EQ(Estado().NombreBDGeneral, QStringLiteral("GEN26.MDB"));
    EXPECT_TRUE(p->etiquetaOpcion(111)->isEnabled());
    for (int i : {0, 1, 7, 10, 18, 19, 100, 102, 110, 112})
        EXPECT_TRUE(p->etiquetaOpcion(i)->isVisible()) << i;
    for (int i : {101, 103})
        EXPECT_FALSE(p->etiquetaOpcion(i)->isVisible()) << i;
    EXPECT_EQ(p->etiquetaOpcion(100)->toolTip(), QStringLiteral("Zov Wim 2026"));
}

TEST_F(ArranqueTest, CarpetaDeDatosQueNoExisteDaLaDeDatosDelUsuario)
{
    configurar();
    // Replaces the data path that configurar() has just written with a folder that is not on disk.
    GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathDatos"),
              tmp.ruta(QStringLiteral("no-existe")));
    auto p = arrancar();
    const QString delUsuario = tmp.ruta(QStringLiteral("compartido/velmora/Datos/"));
    EXPECT_EQ(ll.crearPathDatos, QStringList{delUsuario});
    EXPECT_EQ(LeerIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathDatos")), delUsuario);
}

TEST_F(ArranqueTest, SinXdgDataHomeLaCarpetaDeDatosVaALaDelUsuario)
{
    configurar();
    GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathDatos"), QString());
    const QByteArray home = qgetenv("HOME");
    // HOME is moved into the test's folder because the fallback path is built from it. The old
    // value was read before and is restored at the end.
    qputenv("HOME", tmp.ruta(QStringLiteral("casa")).toUtf8());
    // An empty value and a relative path both count as unset, as the XDG rules say, so both must
    // end in .local/share under HOME.
    for (const char *xdg : {"", "relativa/no/vale"}) {
        qputenv("XDG_DATA_HOME", xdg);
        // Emptied in each round so the list holds just one path. The first round leaves that path
        // in the INI, but the folder is not created, so the second round falls back again.
        ll.crearPathDatos.clear();
        arrancar();
        EXPECT_EQ(ll.crearPathDatos, QStringList{tmp.ruta(QStringLiteral("casa/.local/share/velmora/Datos/"))}) << xdg;
    }
    qputenv("HOME", home);
}

TEST_F(ArranqueTest, LaAyudaDelAnoAnteriorSeCopiaUnaVez)
{
    configurar();
    // From 2025/KEL25.INI the startup must produce 2026/KEL26.INI. The line ends are written as
    // CRLF and compared byte by byte, so a copy that converted the text would fail.
    tmp.escribir(QStringLiteral("zov/2025/KEL25.INI"), "[EntradaDatos]\r\n1=Ayuda\r\n");
    arrancar();
    EXPECT_EQ(Estado().FicheroIniAyudas, programa + QStringLiteral("2026/KEL26.INI"));
    QFile f(programa + QStringLiteral("2026/KEL26.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[EntradaDatos]\r\n1=Ayuda\r\n"));
}

TEST_F(ArranqueTest, FalloDeLaCarpetaDeDatosODeLaBaseDeTrabajoTerminaSinDescargar)
{
    configurar();
    // Changes the installed set, not the local copy made in SetUp. The data folder is already
    // configured and exists, and this operation still has to succeed for the startup to go on.
    Operaciones().CrearPathDatos = [](const QString &) { return false; };
    auto p = arrancar();
    EXPECT_TRUE(p->terminado());
    // The work database comes after the data folder, so the first failure keeps it from being
    // tried at all.
    EXPECT_EQ(ll.abrirBDTemp.size(), 0);

    Operaciones().CrearPathDatos = [](const QString &) { return true; };
    Operaciones().AbrirBDTemp = [](const QString &) { return false; };
    auto q = arrancar();
    EXPECT_TRUE(q->terminado());
    // The second failure comes one step later: the data folder is ready, the work database is not,
    // and the main databases are neither opened nor closed.
    EXPECT_EQ(ll.abrirBDs, 0);
    EXPECT_EQ(ll.cerrarBDs, 0);
}

TEST_F(ArranqueTest, LineaDeOrdenesED)
{
    configurar();
    std::vector<std::optional<int>> abiertas;
    registrarVentana(Ventana::EntradaDatos, [&](const LlamadaVentana &l) { abiertas.push_back(l.subventana); });
    // The number may be joined to ED or come as the next argument. A missing number, letters, a
    // decimal or a lower-case prefix leave nothing pending, and the startup goes on without
    // opening a window.
    const struct {
        QStringList argumentos;
        std::optional<int> pendiente;
    } casos[] = {
        {{QStringLiteral("ED100")}, 100},
        {{QStringLiteral("ED"), QStringLiteral("7")}, 7},
        {{QStringLiteral("ED")}, std::nullopt},
        {{QStringLiteral("EDx")}, std::nullopt},
        {{QStringLiteral("ed100")}, std::nullopt},
        {{QStringLiteral("ED1.5")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &c : casos) {
        // Shared by all the cases through the registered handler, so it must be emptied before
        // each startup.
        abiertas.clear();
        auto p = arrancar(c.argumentos);
        EXPECT_EQ(p->subventanaPendiente(), c.pendiente) << c.argumentos.join(' ').toStdString();
        if (c.pendiente) {
            // The window opens exactly once, and the pending number can still be read after it has
            // been used.
            ASSERT_EQ(abiertas.size(), 1u);
            EXPECT_EQ(abiertas[0], c.pendiente);
        } else {
            EXPECT_TRUE(abiertas.empty());
        }
    }
}

TEST_F(ArranqueTest, EscPreguntaSiSalirYNoLoMantieneTodoAbierto)
{
    configurar();
    auto p = arrancar();
    // Drops what the startup recorded, so the list compared below holds only the exit question.
    g->limpiar();
    g->responder(Respuesta::No);
    pulsar(p.get(), Qt::Key_Escape);
    ASSERT_EQ(textos(), QStringList{kPreguntaSalir});
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(ll.cerrarBDs, 0);
    EXPECT_EQ(ll.cerrarBDTemp, 0);
    EXPECT_EQ(Estado().RetornoTexto, QStringLiteral("No"));

    // Written after the refused exit, so its disappearance can only come from the second one,
    // which does unload the window.
    GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("Actualizaciones"), QStringLiteral("EjecutarEXE"),
              QStringLiteral("algo"));
    g->responder(Respuesta::Si);
    pulsar(p.get(), Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(p->descargada());
    EXPECT_EQ(ll.cerrarBDs, 1);
    EXPECT_EQ(ll.cerrarBDTemp, 1);
    EXPECT_TRUE(LeerIni(QStringLiteral("ZOV.INI"), QStringLiteral("Actualizaciones"), QStringLiteral("EjecutarEXE"))
                    .isEmpty());
}

TEST_F(ArranqueTest, BloqueoPreguntaReintentarYCancelarLlevaAlNuevoDirectorio)
{
    configurar();
    // The action throws on every attempt, so ConReintento repeats it for as long as the answer is
    // to retry. It all happens inside one AbrirBDs call, and the final answer is what the startup
    // receives.
    abrir = [this] {
        const QString fichero = datos + QStringLiteral("GEN26.MDB");
        return ConReintento(QStringLiteral("Rutinas Generales"), QStringLiteral("AbrirBDs%()"), fichero, [] {
                   throw ErrorVelmora(NumError::BaseBloqueada, QStringLiteral("bloqueada"));
               }).respuesta;
    };
    // First failure, retry; second failure, cancel; then no to another data folder. That gives the
    // same lock message twice and one question about the folder.
    g->responder(Respuesta::Reintentar);
    g->responder(Respuesta::Cancelar);
    g->responder(Respuesta::No);
    auto p = arrancar();
    const QString bloqueo = datos + QStringLiteral("GEN26.MDB bloqueado(a) en estos momentos.");
    EXPECT_EQ(textos(), (QStringList{bloqueo, bloqueo, kPreguntaNuevoDir}));
    EXPECT_EQ(g->mensajes()[0].botones, Botones::ReintentarCancelar);
    // Se cierra sin la pregunta de salida y con la descarga.
    EXPECT_TRUE(p->cierreInterno());
    EXPECT_TRUE(p->descargada());
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(ll.cerrarBDs, 1);
}

TEST_F(ArranqueTest, BaseDefectuosaPreguntaRepararYVuelveAAbrir)
{
    configurar();
    // Each damaged result leads to a question, a repair, a close and a new opening. Two of them
    // give 2 repairs, 2 closes and 3 openings, the last with the queue empty and so correct.
    ll.respuestasAbrir = {RespuestaError::Defectuosa, RespuestaError::Defectuosa};
    g->responder(Respuesta::Si);
    g->responder(Respuesta::Si);
    auto p = arrancar();
    EXPECT_EQ(textos(), (QStringList{kPreguntaReparar, kPreguntaReparar}));
    EXPECT_EQ(ll.reparar, 2);
    EXPECT_EQ(ll.cerrarBDs, 2);
    EXPECT_EQ(ll.abrirBDs, 3);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->etiquetaPathDatos()->text().isEmpty());
}

TEST_F(ArranqueTest, NoARepararPreguntaPorOtroDirectorio)
{
    configurar();
    ll.respuestasAbrir = {RespuestaError::Defectuosa};
    // The first No refuses the repair and the second refuses another data folder, after which the
    // window unloads.
    g->responder(Respuesta::No);
    g->responder(Respuesta::No);
    auto p = arrancar();
    EXPECT_EQ(textos(), (QStringList{kPreguntaReparar, kPreguntaNuevoDir}));
    EXPECT_EQ(ll.reparar, 0);
    EXPECT_TRUE(p->descargada());
}

TEST_F(ArranqueTest, OpcionesSinVentanaQuedanDeshabilitadasConAviso)
{
    configurar();
    auto p = arrancar();
    // No window is registered in this test, so these options have nothing to open and must explain
    // it in their tooltip.
    for (int i : {0, 1, 2, 7, 10, 11, 16, 18, 19, 113}) {
        EXPECT_FALSE(p->etiquetaOpcion(i)->isEnabled()) << i;
        EXPECT_EQ(p->etiquetaOpcion(i)->toolTip(), AvisoNoDisponible()) << i;
    }
    // Las deshabilitadas por diseño no llevan el aviso.
    for (int i : {8, 9, 17, 28}) {
        EXPECT_FALSE(p->etiquetaOpcion(i)->isEnabled()) << i;
        EXPECT_NE(p->etiquetaOpcion(i)->toolTip(), AvisoNoDisponible()) << i;
    }
    EXPECT_FALSE(p->accionMenu(QStringLiteral("MnUti"), 2)->isEnabled());
    EXPECT_FALSE(p->accionMenu(QStringLiteral("MnBD"), 10)->isEnabled());
    // These entries do not depend on the registry; number 5, for example, opens the dialog for
    // changing the data folder.
    EXPECT_TRUE(p->accionMenu(QStringLiteral("MnUti"), 5)->isEnabled());
    EXPECT_TRUE(p->accionMenu(QStringLiteral("MnUti"), 60)->isEnabled());
}

TEST_F(ArranqueTest, RepartoDeOpcionesRegistradas)
{
    configurar();
    QStringList abiertas;
    // Registered before the startup, which is when the options find out what they can open. The
    // name is captured by value because v changes in each turn.
    for (const QString &v : {Ventana::ImpresosPan, Ventana::AbrirFichasSociedad, Ventana::LimitesSituaExplota,
                             Ventana::TraspasarCodigos, Ventana::TraspasoEjer})
        registrarVentana(v, [&abiertas, v](const LlamadaVentana &l) {
            // Each opening is noted as name|tag|parameters, so 18 gives ImpresosPan|A200|18, and
            // order and arguments are checked in a single comparison.
            abiertas << v + QLatin1Char('|') + l.tag + QLatin1Char('|') + l.parametros;
        });
    auto p = arrancar();
    p->opcion(18);
    p->opcion(8); // deshabilitada por diseño
    p->opcion(15);
    p->entradaMenu(QStringLiteral("MnCod"), 15);
    // From here on the program believes there are no taxpayers. AbrirFichasSociedad is registered,
    // so its absence from the list comes from this check and not from a missing window.
    ll.hayContribuyentes = false;
    p->opcion(10); // sin contribuyentes no abre la ficha
    p->entradaMenu(QStringLiteral("MnCod"), 10); // importar no comprueba códigos
    // The same key with and without Shift must be told apart: the two presses add just one entry,
    // TraspasoEjer.
    pulsar(p.get(), Qt::Key_F2, Qt::ShiftModifier);
    pulsar(p.get(), Qt::Key_F2);
    EXPECT_EQ(abiertas, (QStringList{QStringLiteral("ImpresosPan|A200|18"), QStringLiteral("LimitesSituaExplota|E|"),
                                     QStringLiteral("TraspasarCodigos|T|E"), QStringLiteral("TraspasarCodigos|T|I"),
                                     QStringLiteral("TraspasoEjer||")}));
    EXPECT_EQ(CaptionOpcion(18), QStringLiteral("Modelo 200"));
}

TEST_F(ArranqueTest, ProgramaCompanero)
{
    configurar();
    auto p = arrancar();
    g->limpiar();
    // WIM2026.EXE does not exist yet in the program folder, so the option only shows a notice and
    // the window stays open.
    p->opcion(100);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("El aplicativo no se encuentra disponible hasta la publicación de "
                                                   "los modelos oficiales.")});
    EXPECT_EQ(g->mensajes()[0].titulo, QString());
    EXPECT_TRUE(p->isVisible());

    // The file only has to exist: the fake desktop notes what would be started and runs nothing.
    tmp.escribir(QStringLiteral("zov/WIM2026.EXE"), "#!/bin/sh\n");
    g->limpiar();
    p->opcion(100);
    EXPECT_TRUE(g->registros().empty()); // sin pregunta de salida
    EXPECT_TRUE(p->descargada());
    ASSERT_EQ(esc->iniciados.size(), 1u);
    EXPECT_EQ(esc->iniciados[0].programa, programa + QStringLiteral("WIM2026.EXE"));
    EXPECT_TRUE(esc->iniciados[0].argumentos.isEmpty());
}

TEST_F(ArranqueTest, EdicionDeCartasConYSinPrograma)
{
    configurar();
    auto p = arrancar();
    g->limpiar();
    p->entradaMenu(QStringLiteral("MnUti"), 25);
    // The message uses a bare carriage return as its line break, so the comparison includes it.
    EXPECT_EQ(textos(), QStringList{QStringLiteral("No se encuentra el fichero: ") + programa +
                                    QStringLiteral("ZovEdit.exe\rReinstale la aplicación, y si el problema aún "
                                                   "persiste póngase en contacto con Zov.")});
    tmp.escribir(QStringLiteral("zov/ZovEdit.exe"), "x");
    p->entradaMenu(QStringLiteral("MnUti"), 25);
    ASSERT_EQ(esc->iniciados.size(), 1u);
    // The 4, the comma and the database path travel as a single argument, not as two.
    EXPECT_EQ(esc->iniciados[0].argumentos, QStringList{QStringLiteral("4,") + datos + QStringLiteral("GEN26.MDB")});
}

TEST_F(ArranqueTest, EjerciciosAnteriores)
{
    configurar();
    auto p = arrancar({}, QDate(2026, 6, 1));
    g->limpiar();
    p->opcion(112);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("No existen programas de ejercicios anteriores.")});

    // Each program is listed under the year before the one in its name: KEL2025.Exe appears as
    // Velmora 2024. There is no file for 2024, so Velmora 2023 is missing, and the files for 2019
    // and 2018 are not offered.
    for (int ano : {2025, 2023, 2022, 2021, 2020, 2019, 2018})
        tmp.escribir(QStringLiteral("zov/KEL%1.Exe").arg(ano), "x");
    p->opcion(112);
    QStringList vistas;
    // The menu also keeps hidden actions, so only the visible ones count as offered.
    for (QAction *a : p->menuExes()->actions())
        if (a->isVisible())
            vistas << a->text();
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("Velmora 2024"), QStringLiteral("Velmora 2022"),
                                   QStringLiteral("Velmora 2021"), QStringLiteral("Velmora 2020"),
                                   QStringLiteral("Velmora 2019")}));
    p->menuExes()->hide();
    // The first action is the most recent year, whose label says 2024 but which must start
    // KEL2025.Exe.
    p->menuExes()->actions()[0]->trigger();
    ASSERT_EQ(esc->iniciados.size(), 1u);
    EXPECT_EQ(esc->iniciados[0].programa, programa + QStringLiteral("KEL2025.Exe"));
}

TEST_F(ArranqueTest, AnalizarSinPoderReabrirCierraSinPreguntar)
{
    configurar();
    // SetUp installs no AnalizarBD, so the test adds one that counts its calls and then has the
    // window work out again what is available.
    Operaciones().AnalizarBD = [this] { ++ll.analizar; };
    auto p = arrancar();
    p->actualizarDisponibles();
    // Queued after the startup, so the initial opening succeeds and the one that follows the
    // analysis fails. Mostrado means no further message is expected.
    ll.respuestasAbrir = {RespuestaError::Mostrado};
    g->limpiar();
    p->entradaMenu(QStringLiteral("MnBD"), 10);
    EXPECT_EQ(ll.analizar, 1);
    EXPECT_TRUE(g->registros().empty());
    EXPECT_TRUE(p->descargada());
    EXPECT_EQ(ll.cerrarBDs, 2); // antes del análisis y en la descarga
}

// Acepta la ventana de cambio de directorio que se abra con esa carpeta de datos
// (o la cierra con "&Salir" si la carpeta está vacía).
void alAbrirCambiarDir(const QString &datos)
{
    QTimer::singleShot(0, [datos] {
        auto *d = qobject_cast<CambiarDir *>(QApplication::activeModalWidget());
        // Leaves only this function, not the test that queued it.
        ASSERT_NE(d, nullptr);
        // Writing the path before the first activation would be useless, since the dialog would
        // then fill the fields over it.
        for (int i = 0; i < 50 && !d->activada(); ++i)
            QCoreApplication::processEvents(); // primera activación: llena los campos
        if (datos.isEmpty()) {
            d->findChild<QPushButton *>(QStringLiteral("CmOp0"))->click();
            return;
        }
        d->campoDatos()->setText(datos);
        d->findChild<QPushButton *>(QStringLiteral("CmOp1"))->click();
    });
}

TEST_F(ArranqueTest, AceptarCambiarDirCompruebaAntesDeGuardar)
{
    configurar();
    // This test opens the dialog without a startup, so the paths it shows have to be placed in the
    // state by hand.
    Estado().PathAplicacion = programa;
    Estado().PathDatos = datos;
    const QString ini = RutaIni(QStringLiteral("ZOV.INI"));
    // configurar() has just written this file. Once removed, its mere existence later tells
    // whether the dialog has saved something.
    QFile::remove(ini);
    CambiarDir d;
    d.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.campoProgramas()->text(), programa);
    EXPECT_EQ(d.campoDatos()->text(), datos);
    // The picture is saved only when the variable holds a file name; a normal run writes none.
    if (!qEnvironmentVariable("VELMORA_CAPTURA_CAMBIARDIR").isEmpty())
        d.grab().save(qEnvironmentVariable("VELMORA_CAPTURA_CAMBIARDIR"));

    // A field with only spaces counts as empty. OpAceptar() is called directly, so its result can
    // be checked without closing the dialog.
    d.campoProgramas()->setText(QStringLiteral("   "));
    EXPECT_FALSE(d.OpAceptar());
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Se ha de informar un directorio de programas.")});
    d.campoProgramas()->setText(programa);
    d.campoDatos()->setText(QString());
    EXPECT_FALSE(d.OpAceptar());
    EXPECT_EQ(textos().last(), QStringLiteral("Se ha de informar el directorio de datos."));
    d.campoProgramas()->setText(tmp.ruta(QStringLiteral("bin")));
    d.campoDatos()->setText(datos);
    EXPECT_FALSE(d.OpAceptar()); // sin la carpeta del año
    // Carpeta de datos nueva y No a crearla: nada se ha guardado.
    g->limpiar();
    g->responder(Respuesta::No);
    d.campoProgramas()->setText(programa);
    const QString nueva = tmp.ruta(QStringLiteral("nuevos"));
    d.campoDatos()->setText(nueva);
    EXPECT_FALSE(d.OpAceptar());
    EXPECT_EQ(textos(), QStringList{QStringLiteral("El directorio de datos no existe. ¿Desea crearlo ahora?")});
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_TRUE(ll.crearPathDatos.isEmpty());
    EXPECT_EQ(ll.cerrarBDs, 0);

    // Sí: se prepara con la barra añadida, se guarda y se cierran las bases.
    Operaciones().CrearPathDatos = [this](const QString &c) {
        ll.crearPathDatos << c;
        return QDir().mkpath(c);
    };
    g->responder(Respuesta::Si);
    EXPECT_TRUE(d.OpAceptar());
    // The path was typed without a final slash; it must reach the operation, the state and the
    // returned value with one.
    EXPECT_EQ(ll.crearPathDatos, QStringList{nueva + QLatin1Char('/')});
    EXPECT_EQ(Estado().RetornoDialogo, nueva + QLatin1Char('/'));
    EXPECT_EQ(Estado().PathDatos, nueva + QLatin1Char('/'));
    EXPECT_EQ(LeerIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathAplicacion")), programa);
    EXPECT_EQ(ll.cerrarBDs, 1);
    EXPECT_TRUE(QFileInfo(nueva + QStringLiteral("/Imagenes")).isDir());
}

TEST_F(ArranqueTest, CambiarDirectorioDeDatosReabreYReenlaza)
{
    configurar();
    auto p = arrancar();
    const QString nueva = tmp.ruta(QStringLiteral("otros/"));
    QDir().mkpath(nueva);

    alAbrirCambiarDir(QString()); // "&Salir": las bases siguen abiertas
    // F3 and entry 5 of MnUti lead to the same dialog. Leaving it without accepting must not touch
    // the open databases.
    pulsar(p.get(), Qt::Key_F3);
    EXPECT_EQ(ll.cerrarBDs, 0);
    EXPECT_EQ(ll.abrirBDs, 1);

    alAbrirCambiarDir(nueva);
    p->entradaMenu(QStringLiteral("MnUti"), 5);
    EXPECT_TRUE(g->mensajes().empty()) << textos().join('|').toStdString();
    // One close and one more opening than at the startup. The relink happens only with the change
    // of folder, so its count is 1.
    EXPECT_EQ(ll.cerrarBDs, 1);
    EXPECT_EQ(ll.abrirBDs, 2);
    EXPECT_EQ(ll.reenlazar, 1);
    EXPECT_EQ(p->etiquetaPathDatos()->text(), QStringLiteral("Directorio de Datos en  ") + nueva);
    // The dialog leaves the accepted folder here, and the window must clear it after use so that
    // it is not taken for a new choice later.
    EXPECT_TRUE(Estado().RetornoDialogo.isEmpty());
    EXPECT_TRUE(p->isVisible());

    // Si las bases de la carpeta nueva no se abren, la ventana se cierra sin preguntar.
    ll.respuestasAbrir = {RespuestaError::Mostrado};
    g->limpiar();
    // The dialog itself is accepted, so the failure comes from the opening afterwards, which takes
    // the queued result.
    alAbrirCambiarDir(nueva);
    p->CambiarDirectorioDatos();
    EXPECT_TRUE(g->mensajes().empty());
    EXPECT_TRUE(p->descargada());
}

TEST_F(ArranqueTest, NuevoDirectorioDeDatosEnElArranque)
{
    configurar();
    const QString nueva = tmp.ruta(QStringLiteral("otros/"));
    QDir().mkpath(nueva);
    // Abandonar goes directly to the question about another folder, without offering a repair.
    ll.respuestasAbrir = {RespuestaError::Abandonar};
    g->responder(Respuesta::Si);
    // The timer is queued when the question appears, not before the startup. Queued earlier, it
    // would fire while arrancar() processes events, with no dialog open yet.
    g->alMostrar = [&](const DialogosGuion::Registro &r) {
        if (r.texto == kPreguntaNuevoDir)
            alAbrirCambiarDir(nueva);
    };
    auto p = arrancar();
    EXPECT_EQ(textos(), QStringList{kPreguntaNuevoDir});
    // The first opening is the abandoned one; the second uses the new folder and finds the queue
    // empty.
    EXPECT_EQ(ll.abrirBDs, 2);
    EXPECT_EQ(ll.reenlazar, 1);
    EXPECT_EQ(Estado().PathDatos, nueva);
    EXPECT_TRUE(p->isVisible());
}

// Ninguna etiqueta cortada, fuera de la ventana ni encima de otra, tampoco la
// que se pone en negrita al pasar el ratón. Con VELMORA_CAPTURA=<fichero.png>
// guarda además la imagen de la ventana.
TEST_F(ArranqueTest, LasEtiquetasSeLeenEnteras)
{
    configurar();
    // Both addresses are configured so that the window is measured with these entries filled in.
    GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("WebZov"),
              QStringLiteral("https://www.zov.example"));
    GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("EmailZov"),
              QStringLiteral("info@zov.example"));
    // A December day gives a longer date text than the March one, and the 21st also falls within
    // the holiday season, so the window is checked with its seasonal look.
    auto p = arrancar({}, QDate(2026, 12, 21));
    const auto comprobar = [&](const char *cuando) {
        std::vector<QLabel *> vistas;
        // Empty labels take up no readable space, so only those with text or an image are
        // measured.
        for (QLabel *l : p->findChildren<QLabel *>())
            if (l->isVisible() && (!l->text().isEmpty() || !l->pixmap().isNull()))
                vistas.push_back(l);
        for (QLabel *l : vistas) {
            const std::string n = (l->objectName() + QLatin1Char(' ') + l->text()).toStdString() + " " + cuando;
            // geometry() is relative to the parent widget, so this comparison, and the one for
            // overlaps, needs the labels to hang directly from the window.
            EXPECT_TRUE(p->rect().contains(l->geometry())) << n;
            EXPECT_GE(l->width(), l->sizeHint().width()) << n;
            EXPECT_GE(l->height(), l->sizeHint().height()) << n;
        }
        for (size_t i = 0; i < vistas.size(); ++i)
            for (size_t j = i + 1; j < vistas.size(); ++j) {
                // LbEjercicio may overlap other labels, so pairs that include it are skipped.
                // Starting j at i + 1 checks each pair once and never a label against itself.
                const bool banda = vistas[i]->objectName() == QLatin1String("LbEjercicio") ||
                                   vistas[j]->objectName() == QLatin1String("LbEjercicio");
                if (!banda) {
                    EXPECT_FALSE(vistas[i]->geometry().intersects(vistas[j]->geometry()))
                        << vistas[i]->objectName().toStdString() << " / " << vistas[j]->objectName().toStdString()
                        << " " << cuando;
                }
            }
    };
    comprobar("normal");
    if (!qEnvironmentVariable("VELMORA_CAPTURA").isEmpty())
        p->grab().save(qEnvironmentVariable("VELMORA_CAPTURA"));
    for (int i : {15, 28, 113, 121}) {
        // The event is sent by hand, so the real mouse does not matter. Bold text is wider, and
        // for that reason the whole window is measured again after each change.
        QEvent entrar(QEvent::Enter);
        QApplication::sendEvent(p->etiquetaOpcion(i), &entrar);
        EXPECT_TRUE(p->etiquetaOpcion(i)->font().bold());
        comprobar("en negrita");
    }
}

TEST_F(ArranqueTest, DireccionesDeZovYAyuda)
{
    configurar();
    GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("WebZov"),
              QStringLiteral("https://www.zov.example"));
    GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("EmailZov"),
              QStringLiteral("info@zov.example"));
    auto p = arrancar();
    p->opcion(120);
    p->opcion(121);
    // Both options hand their address to the fake desktop, which keeps the order of the calls: the
    // web page first, then the mail.
    ASSERT_EQ(esc->abiertos.size(), 2u);
    EXPECT_EQ(esc->abiertos[0], QUrl(QStringLiteral("https://www.zov.example")));
    EXPECT_EQ(esc->abiertos[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(esc->abiertos[1].path(), QStringLiteral("info@zov.example"));
    g->limpiar();
    // The test creates no help file, so F1 has to explain it with a message.
    pulsar(p.get(), Qt::Key_F1);
    ASSERT_EQ(g->mensajes().size(), 1u);
    EXPECT_TRUE(g->mensajes()[0].texto.startsWith(QStringLiteral("No se ha encontrado el fichero de ayudas:")));
}

TEST_F(ArranqueTest, CambiarDeColorRepintaLaVentanaPrincipal)
{
    configurar();
    auto p = arrancar();
    auto *linea = p->findChild<Figura *>(QStringLiteral("LineaSup4"));
    // The middle byte, 0x80, is the green channel, so the line starts at green 128 before the
    // change.
    EXPECT_EQ(linea->colorBorde(), ColorVB(0x00008000)); // verde: ColorResalte = ColorLetra
    // Queued before the menu entry because the colour dialog blocks the call; the timer picks
    // colour 2 from inside it.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<Colores *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->pulsarMuestra(2);
    });
    p->entradaMenu(QStringLiteral("MnUti"), 51);
    EXPECT_EQ(ColoresApl().ColorApl, 2);
    // The same line object is read again, so the window must have been repainted in place and not
    // built anew.
    EXPECT_EQ(linea->colorBorde(), QColor(255, 132, 0));
    EXPECT_EQ(p->findChild<QLabel *>(QStringLiteral("LbTit1"))->palette().color(QPalette::WindowText),
              QColor(240, 170, 49));
}

TEST(TemporadaFiestas, DelDiecisieteDeDiciembreAlCincoDeEnero)
{
    // Both ends belong to the season: 17 December and 5 January are in, the days just outside are
    // not. The range crosses the new year, so it cannot be one interval within a single year.
    EXPECT_FALSE(EsTemporadaFiestas(QDate(2026, 12, 16)));
    EXPECT_TRUE(EsTemporadaFiestas(QDate(2026, 12, 17)));
    EXPECT_TRUE(EsTemporadaFiestas(QDate(2027, 1, 5)));
    EXPECT_FALSE(EsTemporadaFiestas(QDate(2027, 1, 6)));
}

} // namespace
