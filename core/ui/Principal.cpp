/*
 * Runs the main window: it lays out the options from tables, opens the databases, launches what
 * the user picks and shuts everything down. The constructor builds and loads the window; the first
 * activation runs arrancar(), which finds the folders and opens the databases or ends the program.
 * From then on clicks go to opcion() and menu choices to entradaMenu(), which dispatch by the
 * action in the table. m_cierreInterno decides whether closeEvent() asks first, and descargar()
 * closes the databases and announces the end.
 */
#include "core/ui/Principal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include "core/AyudaYManuales.h"
#include "core/Dialogos.h"
#include "core/EsquemaColor.h"
#include "core/Escritorio.h"
#include "core/plataforma/Actualizacion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/OpcionesPrincipal.h"
#include "core/OperacionesArranque.h"
#include "core/PosicionVentana.h"
#include "core/RutinasGenerales.h"
#include "core/Selectores.h"
#include "core/TratarError.h"
#include "core/VentanasRegistradas.h"
#include "core/base/FormatoEs.h"
#include "core/ui/AcercaDe.h"
#include "core/ui/CambiarDir.h"
#include "core/ui/Colores.h"
#include "core/ui/Figura.h"
#include "core/ui/MenuConIconos.h"
#include "core/ui/PresentarFormulario.h"
#include "core/RelojArena.h"

namespace {

// Set by the constructor and cleared by the destructor if it still points to that same object, so
// actual() gives null when there is no main window.
Principal *g_principal = nullptr;

const QString kGeneral = QStringLiteral("General");
const QString kAno = QString::number(EstadoAplicacion::kAnoPrograma);
const QString kAnoAnterior = QString::number(EstadoAplicacion::kAnoPrograma - 1);

// Claves de la configuración con las direcciones de Zov de la ventana principal.
const QString kClaveWeb = QStringLiteral("WebZov");
const QString kClaveCorreo = QStringLiteral("EmailZov");
const QString kClaveEmpresa = QStringLiteral("NombreEmpresaUsuaria");

// Sitio de cada grupo en la ventana (píxeles): columna y fila de su título.
struct SitioGrupo {
    int grupo;
    int x;
    int y;
};
// The y values are set by hand and must leave room for the options, which start 28 pixels below
// the title and go down 24 at a time. Entrada de Datos, at 108, has its two at 136 and 160; a
// fourth would fall at 208, on top of the No Residentes title at 206.
constexpr SitioGrupo kSitios[] = {
    {Grupo::EntradaDatos, 34, 108}, {Grupo::NoResidentes, 34, 206}, {Grupo::AccederA, 34, 330},
    {Grupo::Liquidaciones, 250, 108}, {Grupo::Cuentas, 466, 108}, {Grupo::Memorias, 466, 232},
    {Grupo::Listados, 660, 108},
};
constexpr int kPasoFila = 24;

QString tituloGrupo(int g)
{
    switch (g) {
    case Grupo::EntradaDatos: return QStringLiteral("Entrada de Datos");
    case Grupo::Liquidaciones: return QStringLiteral("Liquidaciones");
    case Grupo::NoResidentes: return QStringLiteral("No Residentes");
    case Grupo::AccederA: return QStringLiteral("Acceder a ...");
    case Grupo::Cuentas: return QStringLiteral("Cuentas Vuvidud");
    case Grupo::Listados: return QStringLiteral("Listados");
    case Grupo::Memorias: return QStringLiteral("Memorias");
    case Grupo::Otras: return QStringLiteral("Otras opciones");
    }
    return {};
}

// Orden de las opciones dentro de cada grupo.
const std::vector<int> &ordenGrupo(int g)
{
    // The numbers are option indices for BuscarOpcion(), and their order here is the order on
    // screen: Liquidaciones shows 18, 19, 16, 17 and 28. A group with no entry, such as Otras,
    // gets the empty vector, which is static so that the returned reference stays valid.
    static const std::map<int, std::vector<int>> orden{
        {Grupo::EntradaDatos, {0, 1}},
        {Grupo::NoResidentes, {7, 8, 9}},
        {Grupo::AccederA, {100, 101, 102, 103}},
        {Grupo::Liquidaciones, {18, 19, 16, 17, 28}},
        {Grupo::Cuentas, {4, 5, 6}},
        {Grupo::Memorias, {2, 3}},
        {Grupo::Listados, {10, 11, 12, 13, 14, 15}},
    };
    static const std::vector<int> nada;
    const auto it = orden.find(g);
    return it == orden.end() ? nada : it->second;
}

} // namespace

// Compares yyyyMMdd texts, which sort like the dates, with both limits left out: the season runs
// from 17 December of the program year to 5 January of the next. If that year were 2020, 20201217
// and 20210105 would pass, and 20201216 and 20210106 would not.
bool EsTemporadaFiestas(const QDate &hoy)
{
    const QString t = hoy.toString(QStringLiteral("yyyyMMdd"));
    return t > kAno + QStringLiteral("1216") && t < QString::number(EstadoAplicacion::kAnoPrograma + 1) +
                                                        QStringLiteral("0106");
}

Principal::Principal(const QStringList &argumentos, const QDate &hoy, QWidget *padre)
    : VentanaBase(padre), m_argumentos(argumentos), m_hoy(hoy.isValid() ? hoy : QDate::currentDate())
{
    g_principal = this;
    setObjectName(QStringLiteral("Principal"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Moves with no button pressed arrive only with tracking on, and mouseMoveEvent() needs them
    // to take the bold off an option once the pointer is over the window itself.
    setMouseTracking(true);
    // Has to come before loading, which fills and colours the controls created here.
    construir();
    cargar(); // la primera etapa del arranque: al crearse la ventana
}

Principal::~Principal()
{
    if (g_principal == this)
        g_principal = nullptr;
}

Principal *Principal::actual()
{
    return g_principal;
}

// Gives null for an index without a label, unlike m_lbOp[indice], which would add an empty entry
// to the map.
QLabel *Principal::etiquetaOpcion(int indice) const
{
    const auto it = m_lbOp.find(indice);
    return it == m_lbOp.end() ? nullptr : it->second;
}

// The key is the menu name together with the index, so two menus can use the same index.
QAction *Principal::accionMenu(const QString &menu, int indice) const
{
    const auto it = m_acciones.find({menu, indice});
    return it == m_acciones.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// El diseño de la ventana

QLabel *Principal::nuevaEtiqueta(const QString &texto, int x, int y, const QString &nombre)
{
    // The window owns the label. It is sized here for its present text and font, so code that
    // changes either later has to call adjustSize() again.
    auto *l = new QLabel(texto, this);
    l->setObjectName(nombre);
    l->move(x, y);
    l->setMouseTracking(true);
    l->adjustSize();
    return l;
}

void Principal::construir()
{
    setFondo(Qt::white);

    const QFont fOpcion(QStringLiteral("Arial"), 10);
    QFont fTitulo(QStringLiteral("Arial"), 11);
    fTitulo.setBold(true);

    m_imApli = nuevaEtiqueta({}, 18, 10, QStringLiteral("ImApli"));
    m_image1 = nuevaEtiqueta({}, 96, 14, QStringLiteral("Image1"));
    m_bandaEjercicio = new Figura(Figura::Forma::Rectangulo, this);
    m_bandaEjercicio->setObjectName(QStringLiteral("BandaEjercicio"));
    // The band and the year label take the same rectangle; the label is created afterwards and so
    // is drawn over the band.
    m_bandaEjercicio->setGeometry(726, 12, 120, 40);
    m_lbEjercicio = nuevaEtiqueta({}, 726, 12, QStringLiteral("LbEjercicio"));
    QFont fEjer(QStringLiteral("Arial"), 20);
    fEjer.setBold(true);
    m_lbEjercicio->setFont(fEjer);
    m_lbEjercicio->setAlignment(Qt::AlignCenter);
    m_lbEjercicio->setGeometry(726, 12, 120, 40);
    m_lbVer = nuevaEtiqueta({}, 726, 56, QStringLiteral("LbVer"));
    m_lbVer->setFont(QFont(QStringLiteral("Arial"), 8));
    m_lbFecha = nuevaEtiqueta({}, 520, 56, QStringLiteral("LbFecha"));
    m_lbFecha->setFont(QFont(QStringLiteral("Arial"), 8));

    for (int i = 0; i < 5; ++i) {
        auto *l = new Figura(Figura::Forma::Linea, this);
        l->setObjectName(QStringLiteral("LineaSup%1").arg(i));
        // The lines start at 78, 81, 84, 87 and 90 and are 3 pixels high, so they touch and form
        // one striped band.
        l->setGeometry(0, 78 + i * 3, 866, 3);
        m_lineaSup.push_back(l);
    }

    // Títulos y etiquetas de opción por grupos.
    for (const SitioGrupo &s : kSitios) {
        QLabel *t = nuevaEtiqueta(tituloGrupo(s.grupo), s.x, s.y, QStringLiteral("LbTit%1").arg(s.grupo));
        t->setFont(fTitulo);
        t->adjustSize();
        m_lbTit[s.grupo] = t;
        int fila = 0;
        for (int i : ordenGrupo(s.grupo)) {
            const OpcionPrincipal *o = BuscarOpcion(i);
            if (!o)
                continue;
            const int y = s.y + 28 + fila * kPasoFila;
            QLabel *punto = nuevaEtiqueta(QStringLiteral("■"), s.x + 4, y + 3, QStringLiteral("LbPunto%1").arg(i));
            punto->setFont(QFont(QStringLiteral("Arial"), 6));
            punto->adjustSize();
            QLabel *l = nuevaEtiqueta(o->caption, s.x + 18, y, QStringLiteral("LbOp%1").arg(i));
            l->setFont(fOpcion);
            l->adjustSize();
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
            m_lbOp[i] = l;
            // A hidden option still gets a label, so etiquetaOpcion() finds it, but the row
            // counter does not advance and the next option takes its place without a gap.
            if (o->estado == EstadoOpcion::Oculta) {
                l->hide();
                punto->hide();
            } else {
                m_lbPunto.push_back(punto);
                ++fila;
            }
        }
    }

    // La línea de abajo con las utilidades.
    m_lineaInferior = new Figura(Figura::Forma::Linea, this);
    m_lineaInferior->setObjectName(QStringLiteral("LineaInferior"));
    m_lineaInferior->setGeometry(20, 488, 826, 1);
    m_lbOtras = nuevaEtiqueta(QStringLiteral("Otras opciones:"), 34, 500, QStringLiteral("LbOtras"));
    m_lbOtras->setFont(fTitulo);
    m_lbOtras->adjustSize();
    int x = m_lbOtras->x() + m_lbOtras->width() + 22;
    // Laid out from left to right, with 30 pixels after the end of the previous one, so the label
    // must have its final font and size before x advances. These four indices have to be in the
    // option table, since the result is used directly.
    for (int i : {110, 111, 112, 113}) {
        const OpcionPrincipal *o = BuscarOpcion(i);
        QLabel *l = nuevaEtiqueta(o->caption, x, 501, QStringLiteral("LbOp%1").arg(i));
        l->setFont(fOpcion);
        l->adjustSize();
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        m_lbOp[i] = l;
        x += l->width() + 30;
    }
    // The web and mail labels start empty; alCargar() fills them from the configuration or hides
    // them.
    for (int i : {120, 121}) {
        QLabel *l = nuevaEtiqueta({}, i == 120 ? 34 : 300, 556, QStringLiteral("LbOp%1").arg(i));
        l->setFont(QFont(QStringLiteral("Arial"), 8));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        m_lbOp[i] = l;
    }

    m_lbPathDatos = nuevaEtiqueta({}, 34, 532, QStringLiteral("LbPathDatos"));
    m_lbPathDatos->setFont(QFont(QStringLiteral("Arial"), 8));
    m_lbPathDatos->setToolTip(QStringLiteral(" Cambiar directorio de datos "));
    m_lbPathDatos->setCursor(Qt::PointingHandCursor);
    m_lbPathDatos->installEventFilter(this);

    m_lbSalir = nuevaEtiqueta(QStringLiteral("<u>S</u>alir"), 790, 540, QStringLiteral("lbSalir"));
    QFont fSalir(QStringLiteral("Arial"), 11);
    fSalir.setBold(true);
    m_lbSalir->setFont(fSalir);
    m_lbSalir->adjustSize();
    m_lbSalir->setToolTip(QStringLiteral(" Esc - S a l i r  "));
    m_lbSalir->setCursor(Qt::PointingHandCursor);
    m_lbSalir->installEventFilter(this);

    m_imAyuda = nuevaEtiqueta({}, 746, 536, QStringLiteral("ImAyuda"));
    m_imAyuda->setCursor(Qt::PointingHandCursor);
    m_imAyuda->installEventFilter(this);
    m_imNav = nuevaEtiqueta({}, 700, 534, QStringLiteral("ImNav"));
    m_imNav->hide();

    construirMenus();
}

void Principal::construirMenus()
{
    m_mnUti = new QMenu(QStringLiteral("Utilidades"), this);
    m_mnCod = new QMenu(QStringLiteral("Gestión de Códigos"), this);
    m_mnBD = new QMenu(QStringLiteral("Utilidades para Base de Datos"), this);
    m_mnExes = new QMenu(QStringLiteral("Exes anteriores"), this);
    for (QMenu *m : {m_mnUti, m_mnCod, m_mnBD})
        m->setToolTipsVisible(true);
    // The menus in this map must exist before the loop, because a submenu entry names in e.ventana
    // the menu it opens. A name that is not here makes at() throw std::out_of_range.
    const std::map<QString, QMenu *> menus{{QStringLiteral("MnUti"), m_mnUti},
                                           {QStringLiteral("MnCod"), m_mnCod},
                                           {QStringLiteral("MnBD"), m_mnBD}};
    for (const EntradaMenu &e : EntradasMenu()) {
        QMenu *m = menus.at(e.menu);
        QAction *a;
        if (e.accion == AccionMenu::Submenu) {
            QMenu *sub = menus.at(e.ventana);
            sub->setTitle(e.caption);
            a = m->addMenu(sub);
        } else {
            a = m->addAction(e.caption);
            // The connection outlives the loop, so it captures copies of the menu name and index;
            // entradaMenu() uses them to find the entry again.
            const QString menu = e.menu;
            const int indice = e.indice;
            connect(a, &QAction::triggered, this, [this, menu, indice] { entradaMenu(menu, indice); });
        }
        a->setVisible(e.estado != EstadoOpcion::Oculta);
        // Disabled as well as hidden, because entradaMenu() refuses an entry by looking at whether
        // its action is enabled.
        if (e.estado == EstadoOpcion::Oculta)
            a->setEnabled(false);
        m_acciones[{e.menu, e.indice}] = a;
    }
    // These actions are made once and reused: BuscarExesAnteriores() rewrites them from the first,
    // replacing the notice that nothing exists. The connection reads text and path when clicked,
    // so new contents need no new connection.
    for (int i = 0; i < 6; ++i) {
        QAction *a = m_mnExes->addAction(i == 0 ? QStringLiteral("(No existe ninguna versión anterior)") : QString());
        a->setVisible(i == 0);
        connect(a, &QAction::triggered, this, [this, a] { EjecutarExe(a->text(), a->data().toString(), {}); });
        m_accionesExes.push_back(a);
    }
}

// The actions listed open a window of their own and depend on its being registered. The others
// count as available here; a missing program of another application, for instance, is found out
// when it is launched.
bool Principal::disponible(const OpcionPrincipal &o) const
{
    switch (o.accion) {
    case AccionOpcion::Entrada:
    case AccionOpcion::Impreso:
    case AccionOpcion::Ventana:
    case AccionOpcion::Certificado:
    case AccionOpcion::TraspasoDatos:
    case AccionOpcion::Actualizar: return ventanaRegistrada(o.ventana);
    default: return true;
    }
}

bool Principal::disponible(const EntradaMenu &m) const
{
    switch (m.accion) {
    case AccionMenu::Ventana: return ventanaRegistrada(m.ventana);
    case AccionMenu::AnalizarBD: return OpArranque::HayAnalizarBD();
    default: return true;
    }
}

// Puts labels and menu entries in step with the registered windows and with m_bdsAbiertas. It runs
// on loading, with the databases closed, and again once the start has opened them. Hidden options
// are not touched.
void Principal::actualizarDisponibles()
{
    for (const OpcionPrincipal &o : OpcionesPrincipal()) {
        QLabel *l = etiquetaOpcion(o.indice);
        if (!l || o.estado == EstadoOpcion::Oculta)
            continue;
        const bool hay = disponible(o);
        // "Traspaso de datos" está deshabilitada hasta que se abren las bases.
        const bool porDiseno = o.indice == 111 ? m_bdsAbiertas : o.estado == EstadoOpcion::Normal;
        // Both conditions are needed: an option disabled in the table stays so even if its window
        // is registered.
        l->setEnabled(porDiseno && hay);
        // The notice goes on options that would work if their window were registered; one disabled
        // in the table keeps its own tooltip. The last branch removes a notice that no longer
        // applies.
        if (!hay && (o.estado == EstadoOpcion::Normal || o.indice == 111))
            l->setToolTip(AvisoNoDisponible());
        else if (!o.tooltip.isEmpty())
            l->setToolTip(o.tooltip);
        else if (l->toolTip() == AvisoNoDisponible())
            l->setToolTip({});
    }
    for (const EntradaMenu &e : EntradasMenu()) {
        QAction *a = accionMenu(e.menu, e.indice);
        if (!a || e.estado == EstadoOpcion::Oculta || e.accion == AccionMenu::Submenu)
            continue;
        const bool hay = disponible(e);
        a->setEnabled(hay);
        a->setToolTip(hay ? e.caption : AvisoNoDisponible());
    }
}

// ---------------------------------------------------------------------------
// Primera etapa: al crearse la ventana

void Principal::alCargar()
{
    // True until the first activation. alActivarPrimeraVez() takes it as the sign that the start
    // is still to be done, and a close before then does not ask.
    m_cierreInterno = true;
    m_indiceOtraAplicacion = -1;
    // Set first, because the configuration readings below take this file name.
    Estado().FicheroIni = QStringLiteral("ZOV.INI");
    // The scheme has to be in force before the calls that paint the window, which read it through
    // ColoresApl().
    AsignaColorAPL(RetornaColorAPL());

    // The size comes before PresentarFormulario(), which works out the position from it. At 15
    // twips per pixel it is about 866 x 590.
    setFixedSize(TwipsAPixeles(13000), TwipsAPixeles(8850));
    // PresentarFormulario() copies the application icon to the window, so the icon is set before
    // that call.
    QApplication::setWindowIcon(MenuConIconos::instancia().IconoAplicacion());
    PresentarFormulario(this, 0, 0, true, true);

    setWindowTitle(TituloPrincipal());
    m_lbEjercicio->setText(QString::number(EstadoAplicacion::kEjercicio));
    AsignarRestoColores();

    m_lbVer->setText(QStringLiteral("Versión ") + EstadoAplicacion::kVersion);
    m_lbVer->adjustSize();
    // Aligned to the right at 846, the right edge of the year band (726 + 120). The date is then
    // placed 16 pixels to the left of the version, so the version must be placed first.
    m_lbVer->move(846 - m_lbVer->width(), 56);
    m_lbPathDatos->clear();
    m_lbFecha->setText(FechaLargaEs(m_hoy));
    m_lbFecha->adjustSize();
    m_lbFecha->move(m_lbVer->x() - m_lbFecha->width() - 16, 56);

    const QString web = LeerIni(Estado().FicheroIni, kGeneral, kClaveWeb);
    const QString correo = LeerIni(Estado().FicheroIni, kGeneral, kClaveCorreo);
    m_lbOp[120]->setText(web);
    m_lbOp[120]->setVisible(!web.isEmpty());
    m_lbOp[120]->adjustSize();
    m_lbOp[121]->setText(correo);
    m_lbOp[121]->setVisible(!correo.isEmpty());
    m_lbOp[121]->adjustSize();
    // The mail label follows the web address after 30 pixels; with no web address it stays at its
    // initial x of 300.
    if (!web.isEmpty())
        m_lbOp[121]->move(m_lbOp[120]->x() + m_lbOp[120]->width() + 30, m_lbOp[121]->y());

    m_imNav->setCursor(Qt::WhatsThisCursor);
    if (EsTemporadaFiestas(m_hoy)) {
        m_imNav->setPixmap(MenuConIconos::instancia().ImNavidad());
        m_imNav->adjustSize();
        m_imNav->setToolTip(QStringLiteral(" Zov les desea Felices Fiestas y un próspero Año Nuevo "));
        m_imNav->show();
    }

    // The databases are still closed, so option 111 starts disabled.
    m_bdsAbiertas = false;
    actualizarDisponibles();

    // At 15 twips per pixel, a screen 480 pixels high has 7200 twips and brings up the notice; one
    // of 600 has 9000 and does not.
    if (TamanoPantallaTwips(this).height() < 8000)
        MsgInformacion(QStringLiteral("Para trabajar con este programa la resolución ") +
                       QStringLiteral("de la pantalla de su monitor ha de ser de 800x600 píxeles. ") +
                       QStringLiteral("Modifique la resolución a través de:") + QStringLiteral("\r") +
                       QStringLiteral("MiPC - Panel de Control - Pantalla - Configuración."));
    MenuConIconos::instancia();
}

// Sets the images and the colours that depart from the common ones. It must run after
// PresentarFormulario(), which gives all labels ColorLetra and would wipe out the colours of
// titles, bullets and year. Both are called together on loading and when the scheme changes.
void Principal::AsignarRestoColores()
{
    const EsquemaColor &c = ColoresApl();
    const MenuConIconos &im = MenuConIconos::instancia();
    m_imApli->setPixmap(im.ImApli(c.ColorApl));
    m_imApli->adjustSize();
    m_image1->setPixmap(im.ImNom(c.ColorApl));
    m_image1->adjustSize();
    m_imAyuda->setPixmap(im.ImPregunta(c.ColorApl));
    m_imAyuda->adjustSize();
    for (auto &[i, t] : m_lbTit)
        PonerColor(t, c.ColorBorde);
    PonerColor(m_lbOtras, c.ColorBorde);
    PonerColor(m_lbEjercicio, c.ColorLetra3);
    m_bandaEjercicio->setColorBorde(c.ColorPrincipal);
    m_bandaEjercicio->setRelleno(c.ColorPrincipal);
    const QColor lineas[5] = {c.ColorFondo3, c.ColorFondo2, c.ColorFondo, c.ColorBorde, c.ColorResalte};
    for (int i = 0; i < 5; ++i)
        m_lineaSup[i]->setColorBorde(lineas[i]);
    m_lineaInferior->setColorBorde(c.ColorLetra);
    for (QLabel *p : m_lbPunto)
        PonerColor(p, c.ColorBorde);
    PonerColor(m_lbSalir, c.ColorPrincipal);
}

// ---------------------------------------------------------------------------
// Segunda etapa: la primera activación

void Principal::alActivarPrimeraVez()
{
    // The start runs once: it needs the flag left by alCargar(), and a window that has already
    // ended or been unloaded does not start.
    if (!m_cierreInterno || m_terminado || m_descargada)
        return;
    // From here on a close by the user goes through the exit question.
    m_cierreInterno = false;
    try {
        arrancar();
    } catch (const ErrorVelmora &e) {
        TratarError(windowTitle(), QStringLiteral("Form_Activate()"), e);
        // Set again so that the close after a failed start does not ask.
        m_cierreInterno = true;
        close();
    }
}

// Ends the program during the start without going through descargar(). With m_terminado set,
// closeEvent() accepts any later close straight away, with no question.
void Principal::terminarAhora()
{
    m_terminado = true;
    hide();
    emit programaTerminado();
}

// Un paso del arranque que puede dar "permiso denegado" (70): se sigue con el siguiente.
template <typename F>
static void ignorandoPermisoDenegado(F &&paso)
{
    try {
        paso();
    } catch (const ErrorVelmora &e) {
        // Any other error goes on up to alActivarPrimeraVez(), which reports it and closes the
        // window.
        if (e.numero() != NumError::FicheroEnUso)
            throw;
    }
}

// The order counts: the program folder is needed to find the folder of the year, the data folder
// comes before the databases, and the backup copy is made before they are opened. Without a
// program folder, a data folder or the temporary database, the program ends here. The command line
// comes last because it may open a window that works with the databases.
void Principal::arrancar()
{
    if (TituloPrincipal() != windowTitle())
        MsgInformacion(QStringLiteral("No coincide el Título de la aplicación con el Principal.Caption"),
                       QStringLiteral("Información Interna"));

    Estado().IdAplicacion = QStringLiteral("KEL") + EstadoAplicacion::kAno2;
    Estado().NombreBDGeneral = QStringLiteral("GEN") + EstadoAplicacion::kAno2 + QStringLiteral(".MDB");
    Estado().NombreEmpresaUsuaria = LeerIni(Estado().FicheroIni, kGeneral, kClaveEmpresa);

    if (!leerPathAplicacion()) {
        terminarAhora();
        return;
    }
    ignorandoPermisoDenegado([this] { copiarAyudasAnteriores(); });

    Estado().PathDatos = carpetaDatosInicial();
    if (!OpArranque::CrearPathDatos(Estado().PathDatos)) {
        terminarAhora();
        return;
    }
    if (!HayDirectorioTemporal() || !OpArranque::AbrirBDTemp(DirectorioTemporal() + QStringLiteral("ZovTemp4.Mdb"))) {
        terminarAhora();
        return;
    }
    ignorandoPermisoDenegado([] { OpArranque::CopiaSeguridadBD(); });

    // On failure the loop has already closed the window, so it is enough to return.
    if (!bucleAperturaBDs())
        return;
    ProcesarLineaComandos();
}

// Takes the program folder from the configuration, from program/ beside the executable if it
// contains the folder of the year, or from the user's choice, in that order. It returns false when
// the user cancels. A folder found beside the executable or chosen by the user is saved, so the
// next start finds it in the configuration.
bool Principal::leerPathAplicacion()
{
    QString pa = LeerIni(Estado().FicheroIni, kGeneral, QStringLiteral("PathAplicacion"));
    if (pa.isEmpty()) {
        // Instalado: la carpeta del programa está junto al ejecutable.
        const QString junto = ConBarra(OpArranque::CarpetaEjecutable()) + QStringLiteral("program/");
        if (QFileInfo(junto + kAno).isDir()) {
            pa = junto;
        } else {
            {
                RelojArena reloj;
                SelecDir(QStringLiteral("Seleccionar la Partición del Programa: Kel") + kAno + QStringLiteral(".Exe"),
                         OpArranque::CarpetaEjecutable(), QStringLiteral("*.EXE"));
            }
            if (Estado().RetornoDialogo.isEmpty())
                return false;
            pa = ConBarra(Estado().RetornoDialogo);
            // The answer travels in shared state, so it is emptied once copied; otherwise the next
            // reader could take it for its own.
            Estado().RetornoDialogo.clear();
            // Una carpeta sin la del año no se guarda: el próximo arranque vuelve a preguntar.
            if (!QFileInfo(pa + kAno).isDir()) {
                Estado().PathAplicacion = pa;
                return true;
            }
        }
        GrabarIni(Estado().FicheroIni, kGeneral, QStringLiteral("PathAplicacion"), pa);
    }
    Estado().PathAplicacion = ConBarra(pa);
    return true;
}

// If the INI of this year does not exist yet, starts it as a copy of the previous year's, when
// there is one. An existing file is left as it is.
void Principal::copiarAyudasAnteriores()
{
    const QString nombre = QStringLiteral("KEL") + EstadoAplicacion::kAno2 + QStringLiteral(".INI");
    const QString actual = RutaSinMayusculas(Estado().carpetaAno(), nombre);
    // Stored before any return, so the path is set even when nothing is copied.
    Estado().FicheroIniAyudas = actual;
    if (QFileInfo::exists(actual))
        return;
    const QString anterior = RutaSinMayusculas(Estado().PathAplicacion + kAnoAnterior + QLatin1Char('/'),
                                               QStringLiteral("KEL") + EstadoAplicacion::kAnoAnterior2 +
                                                   QStringLiteral(".INI"));
    // A failed copy is thrown with the number that ignorandoPermisoDenegado() lets pass, so the
    // start goes on without it.
    if (QFileInfo::exists(anterior) && !QFile::copy(anterior, actual))
        throw ErrorVelmora(NumError::FicheroEnUso, QStringLiteral("Permiso denegado"));
}

// Prefers the folder saved in the configuration, provided that it still exists, and otherwise
// gives the default one. With XDG_DATA_HOME unset and /home/u as home, that is
// /home/u/.local/share/velmora/Datos/. The folder is not created here: arrancar() passes it to
// CrearPathDatos().
QString Principal::carpetaDatosInicial() const
{
    // Nunca dentro de la carpeta del programa o de la compilación, que una
    // reinstalación o una compilación limpia borran: la de datos del usuario.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, as the XDG specification asks.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString pordefecto = ConBarra(base) + QStringLiteral("velmora/Datos/");
    QString pd = LeerIni(Estado().FicheroIni, kGeneral, QStringLiteral("PathDatos"));
    if (pd.isEmpty())
        return pordefecto;
    pd = ConBarra(pd);
    return QFileInfo(pd).isDir() ? pd : pordefecto;
}

// Repeats the opening until it succeeds or the user gives up. Defective databases bring an offer
// to repair them; if that is refused, or the failure is of another kind, a different data folder
// is offered. Accepting a repair or choosing a folder leads to a new attempt, and refusing both
// closes the window without the exit question.
bool Principal::bucleAperturaBDs()
{
    bool carpetaCambiada = false;
    for (;;) {
        const int r = OpArranque::AbrirBDs();
        if (r == kAbrirBDsCorrecto) {
            m_bdsAbiertas = true;
            mostrarPathDatos();
            // Done after the databases are open, and only if the folder changed during the loop;
            // CambiarDirectorioDatos() keeps the same order.
            if (carpetaCambiada)
                OpArranque::ReenlazarBDTemp();
            actualizarDisponibles();
            return true;
        }
        if (r == RespuestaError::Defectuosa &&
            Preguntar(QStringLiteral("Se ha detectado que alguna tabla o base de datos está defectuosa, ¿deséa "
                                     "repararla ahora?"))) {
            OpArranque::CerrarBDs();
            OpArranque::RepararBD();
            continue;
        }
        if (PedirNuevoDirectorioDatos()) {
            carpetaCambiada = true;
            continue;
        }
        m_cierreInterno = true;
        close();
        return false;
    }
}

// Returns true when the user has chosen a folder and the opening can be tried again. The databases
// are closed before the dialog, since a failed attempt brought us here.
bool Principal::PedirNuevoDirectorioDatos()
{
    if (!Preguntar(QStringLiteral("¿Desea seleccionar un nuevo directorio de datos para poder trabajar?")))
        return false;
    OpArranque::CerrarBDs();
    CambiarDir d(this);
    d.mostrarModal();
    // Only whether the answer is empty counts here: empty means cancelled. The text itself is not
    // copied to PathDatos.
    if (Estado().RetornoDialogo.isEmpty())
        return false;
    Estado().RetornoDialogo.clear();
    return true;
}

void Principal::mostrarPathDatos()
{
    m_lbPathDatos->setText(QStringLiteral("Directorio de Datos en  ") + Estado().PathDatos);
    m_lbPathDatos->adjustSize();
}

// The arguments are joined with spaces, so ED5 and ED 5 both open subwindow 5. If what follows ED
// is not a single whole number, as in EDX or ED 5 7, nothing is opened. The prefix must be in
// capitals.
void Principal::ProcesarLineaComandos()
{
    const QString linea = m_argumentos.join(QLatin1Char(' '));
    if (!linea.startsWith(QLatin1String("ED")))
        return;
    bool ok = false;
    const int n = linea.mid(2).trimmed().toInt(&ok);
    if (ok)
        LlamarOpcion(QStringLiteral("E"), n);
}

// ---------------------------------------------------------------------------
// Las opciones

void Principal::opcion(int indice)
{
    // The event filter passes clicks on without looking at the state of the label, so disabled and
    // hidden options are stopped here.
    const OpcionPrincipal *o = BuscarOpcion(indice);
    QLabel *l = etiquetaOpcion(indice);
    if (!o || !l || !l->isEnabled() || o->estado == EstadoOpcion::Oculta)
        return;
    RelojArena reloj;
    switch (o->accion) {
    case AccionOpcion::Entrada: LlamarOpcion(o->tag); break;
    case AccionOpcion::Impreso: AbrirImpreso(indice); break;
    case AccionOpcion::Ventana:
        if (o->compruebaCodigos && !OpArranque::HayContribuyentes())
            return;
        abrirVentanaRegistrada(o->ventana, {o->tag, {}, {}});
        break;
    case AccionOpcion::Certificado:
        if (!OpArranque::HayContribuyentes())
            return;
        AbrirImpreso(indice);
        break;
    case AccionOpcion::OtraAplicacion: LanzarOtraAplicacion(indice); break;
    case AccionOpcion::Utilidades:
        // popup() returns without waiting for a choice, which arrives later through entradaMenu();
        // the normal pointer is restored so that the menu can be used.
        PunteroNormal();
        m_mnUti->popup(QCursor::pos());
        break;
    case AccionOpcion::TraspasoDatos: TraspasoDatos(); break;
    case AccionOpcion::ExesAnteriores: BuscarExesAnteriores(); break;
    case AccionOpcion::Actualizar: abrirVentanaRegistrada(o->ventana, {}); break;
    // The address is the text of the label itself, which alCargar() read from the configuration.
    case AccionOpcion::Web: AbrirPagina(l->text()); break;
    case AccionOpcion::Correo: AbrirCorreo(l->text()); break;
    }
}

// E opens data entry and R the entry for non-residents; any other type does nothing. The subwindow
// number comes from the command line, and a click on an option leaves it unset. For E it is also
// kept in m_subventanaPendiente.
void Principal::LlamarOpcion(const QString &tipo, std::optional<int> subventana)
{
    QString ventana;
    if (tipo == QLatin1String("E"))
        ventana = Ventana::EntradaDatos;
    else if (tipo == QLatin1String("R"))
        ventana = Ventana::EntradaDatosNR;
    else
        return;
    if (subventana && tipo == QLatin1String("E"))
        m_subventanaPendiente = subventana;
    abrirVentanaRegistrada(ventana, {{}, {}, subventana});
}

// Serves both Impreso and Certificado options; an index of another kind gets a message instead of
// a window. The window receives the option's tag and its index as text.
void Principal::AbrirImpreso(int indice)
{
    const OpcionPrincipal *o = BuscarOpcion(indice);
    if (!o || (o->accion != AccionOpcion::Impreso && o->accion != AccionOpcion::Certificado)) {
        PunteroNormal();
        MsgInformacion(QStringLiteral("La opción no está disponible en esta versión."));
        return;
    }
    abrirVentanaRegistrada(Ventana::ImpresosPan, {o->tag, QString::number(indice), {}});
}

// Does not start the other program here: it notes the index and closes this window without asking,
// and descargar() starts it once the databases are closed. If the file, made of the tag, the year
// and .EXE, is not in the program folder, a message is shown and this window stays open.
void Principal::LanzarOtraAplicacion(int indice)
{
    QLabel *l = etiquetaOpcion(indice);
    const OpcionPrincipal *o = BuscarOpcion(indice);
    if (!l || !o)
        return;
    const QString programa = RutaSinMayusculas(Estado().PathAplicacion, o->tag + kAno + QStringLiteral(".EXE"));
    if (QFileInfo(programa).isFile()) {
        m_indiceOtraAplicacion = indice;
        cerrarInternamente();
        return;
    }
    MsgInformacion(QStringLiteral("El aplicativo no se encuentra disponible hasta la publicación de los modelos "
                                  "oficiales."),
                   QString());
}

// F2 comes here without passing through opcion(), so the label is tested again; otherwise the key
// would get round a disabled option.
void Principal::TraspasoDatos()
{
    QLabel *l = etiquetaOpcion(111);
    if (!l || !l->isEnabled())
        return;
    RelojArena reloj;
    abrirVentanaRegistrada(Ventana::TraspasoEjer, {});
}

// Looks for programs of earlier years, going back from the year before today's to 2001 and
// stopping at five. With today in 2020 it tries KEL2019.Exe, KEL2018.Exe and so on. The menu
// therefore runs from the newest to the oldest.
void Principal::BuscarExesAnteriores()
{
    PunteroNormal();
    QString carpeta = LeerIni(Estado().FicheroIni, kGeneral, QStringLiteral("PathAplicacion"));
    if (carpeta.isEmpty())
        return;
    carpeta = ConBarra(carpeta);
    int ano = m_hoy.year() - 1;
    int hallados = 0;
    while (ano > 2000 && hallados < 5) {
        const QString candidato = RutaSinMayusculas(carpeta, QStringLiteral("KEL") + QString::number(ano) +
                                                                 QStringLiteral(".Exe"));
        --ano;
        if (QFileInfo(candidato).isFile()) {
            // Overwrites the next reusable action; the first one found replaces the notice in
            // position 0.
            QAction *a = m_accionesExes[hallados];
            a->setText(QStringLiteral("Velmora ") + QString::number(ano));
            a->setData(candidato);
            a->setVisible(true);
            ++hallados;
        }
    }
    if (hallados == 0)
        MsgInformacion(QStringLiteral("No existen programas de ejercicios anteriores."));
    else
        m_mnExes->popup(QCursor::pos());
}

void Principal::EjecutarExe(const QString &titulo, const QString &programa, const QString &argumentos)
{
    Q_UNUSED(titulo); // en este escritorio no se puede traer al frente la ventana de otro programa
    const QFileInfo fi(programa);
    // The name is looked up without regard to case, because the one asked for may be written
    // differently from the file on disk. The message below shows the path that was asked for.
    const QString real = RutaSinMayusculas(fi.path(), fi.fileName());
    if (QFileInfo(real).isFile()) {
        // The arguments travel as one single argument, spaces and commas included, and an empty
        // text passes none.
        escritorio().iniciar(real, argumentos.isEmpty() ? QStringList() : QStringList{argumentos});
        return;
    }
    PunteroNormal();
    MsgInformacion(QStringLiteral("No se encuentra el fichero: ") + programa + QStringLiteral("\r") +
                   QStringLiteral("Reinstale la aplicación, y si el problema aún persiste póngase en contacto con "
                                  "Zov."));
}

// Finds the table entry from the name and index kept by the menu action. The hourglass covers the
// whole run of the entry.
void Principal::entradaMenu(const QString &menu, int indice)
{
    for (const EntradaMenu &e : EntradasMenu()) {
        if (e.menu != menu || e.indice != indice)
            continue;
        QAction *a = accionMenu(menu, indice);
        if (!a || !a->isEnabled())
            return;
        RelojArena reloj;
        accionEntrada(e);
        return;
    }
}

// Carries out a menu entry that entradaMenu() has already found enabled. Entries marked
// compruebaCodigos stop first if HayContribuyentes() says no.
void Principal::accionEntrada(const EntradaMenu &e)
{
    if (e.compruebaCodigos && !OpArranque::HayContribuyentes())
        return;
    switch (e.accion) {
    case AccionMenu::Ventana: abrirVentanaRegistrada(e.ventana, {e.tag, e.parametros, {}}); break;
    case AccionMenu::CambiarDirectorio: CambiarDirectorioDatos(); break;
    case AccionMenu::EjecutarExe:
        // For this action e.parametros is the path of the program inside the program folder, not
        // its arguments; the argument is built here from the path of the general database.
        EjecutarExe(e.tag, Estado().PathAplicacion + e.parametros,
                    QStringLiteral("4,") + OpArranque::FicheroBDGeneral());
        break;
    case AccionMenu::CambiarColor: CambiarColorApli(); break;
    case AccionMenu::AbrirManual: AbrirManual(); break;
    case AccionMenu::AbrirAyuda: AbrirAyuda(); break;
    case AccionMenu::AcercaDe: VerAcercaDe(); break;
    case AccionMenu::AnalizarBD:
        // The analysis runs with the databases closed and they are opened again afterwards. If
        // that fails the program closes without asking, as its options would have no data to work
        // on.
        OpArranque::CerrarBDs();
        m_bdsAbiertas = false;
        OpArranque::AnalizarBD();
        if (OpArranque::AbrirBDs() != kAbrirBDsCorrecto) {
            cerrarInternamente();
            return;
        }
        m_bdsAbiertas = true;
        mostrarPathDatos();
        break;
    case AccionMenu::Submenu:
    case AccionMenu::Nada: break;
    }
}

void Principal::CambiarDirectorioDatos()
{
    {
        // The inner block destroys the dialog and the hourglass before the answer is read and the
        // databases are opened.
        RelojArena reloj;
        CambiarDir d(this);
        d.mostrarModal();
    }
    if (Estado().RetornoDialogo.isEmpty())
        return; // cancelado: las bases siguen abiertas
    Estado().RetornoDialogo.clear();
    // Goes back to true only when the opening succeeds. A failure here closes the program, whereas
    // bucleAperturaBDs() offers the user another try at the start.
    m_bdsAbiertas = false;
    if (OpArranque::AbrirBDs() != kAbrirBDsCorrecto) {
        cerrarInternamente();
        return;
    }
    m_bdsAbiertas = true;
    mostrarPathDatos();
    OpArranque::ReenlazarBDTemp();
}

void Principal::CambiarColorApli()
{
    {
        Colores d(this);
        d.mostrarModal();
    }
    // The dialog's own result is not used: the scheme is asked for again and compared with the one
    // in use, and nothing is repainted if they match.
    const int esquema = RetornaColorAPL();
    if (esquema == ColoresApl().ColorApl)
        return;
    AsignaColorAPL(esquema);
    // The same order as on loading: scheme, common colours and then the particular ones, which the
    // common ones would overwrite.
    PresentarFormulario(this, 0, 0, true, true);
    AsignarRestoColores();
}

void Principal::VerAcercaDe()
{
    RelojArena reloj;
    AcercaDe d(this);
    d.mostrarModal();
}

// ---------------------------------------------------------------------------
// Teclas, ratón y cierre

void Principal::keyPressEvent(QKeyEvent *e)
{
    // Only Shift, Ctrl and Alt count. With one of them F2 and F3 do nothing, but the key is still
    // consumed and does not reach the base class.
    const bool sinModificadores = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    switch (e->key()) {
    case Qt::Key_F1: AbrirAyuda(); return;
    case Qt::Key_F2:
        if (sinModificadores)
            TraspasoDatos();
        return;
    case Qt::Key_F3:
        if (sinModificadores)
            CambiarDirectorioDatos();
        return;
    case Qt::Key_Escape: close(); return;
    case Qt::Key_S:
        if (e->modifiers() & Qt::AltModifier) {
            close();
            return;
        }
        break;
    default: break;
    }
    VentanaBase::keyPressEvent(e);
}

// QDialog::reject() would hide the window without a closeEvent(), skipping the exit question and
// the closing of the databases.
void Principal::reject()
{
    close();
}

// Used when the program itself decides to close: the flag makes closeEvent() go straight to
// descargar() without asking.
void Principal::cerrarInternamente()
{
    m_cierreInterno = true;
    close();
}

// Only takes note of the program; descargar() deals with it when the window closes and the
// databases have been closed.
void Principal::prepararActualizacion(const QString &programa)
{
    m_actualizacionPendiente = true;
    m_exeActualizacion = programa;
}

void Principal::closeEvent(QCloseEvent *e)
{
    // A window that has ended or been unloaded is let go at once, so descargar() does not run
    // twice or announce the end again.
    if (m_terminado || m_descargada) {
        e->accept();
        return;
    }
    if (!m_cierreInterno) {
        // ZovSalir() leaves its answer in this shared text and No keeps the window open. It is
        // emptied first so that an old No cannot block the exit.
        Estado().RetornoTexto.clear();
        ZovSalir();
        if (Estado().RetornoTexto == QLatin1String("No")) {
            e->ignore();
            return;
        }
    }
    descargar();
    e->accept();
}

void Principal::descargar()
{
    // Set before any step, so a close that arrives in the middle of the unloading is accepted
    // without starting it again.
    m_descargada = true;
    // Swallows whatever a step throws, so that a failure in one does not prevent the following
    // ones or the final signal.
    const auto sinErrores = [](auto &&paso) {
        try {
            paso();
        } catch (...) {
        }
    };
    sinErrores([] { OpArranque::CerrarBDs(); });
    m_bdsAbiertas = false;
    sinErrores([] { OpArranque::CerrarBDTemp(); });
    // A negative index means that no other application was asked for. It is started now, after the
    // databases have been closed.
    if (m_indiceOtraAplicacion >= 0) {
        sinErrores([this] {
            const OpcionPrincipal *o = BuscarOpcion(m_indiceOtraAplicacion);
            RelojArena reloj;
            EjecutarExe(o->tooltip, Estado().PathAplicacion + o->tag + kAno + QStringLiteral(".EXE"), {});
        });
    }
    sinErrores([this] {
        if (m_actualizacionPendiente) {
            // El programa de actualización sólo arranca si su firma se comprueba de nuevo.
            EstadoActualizacion e;
            e.ActualizacionPendiente = true;
            e.ExeActualizacion = m_exeActualizacion;
            IniciarActualizacionPendiente(e);
        } else {
            // With no update pending the key is emptied, so that a value written earlier does not
            // remain in the configuration.
            GrabarIni(Estado().FicheroIni, QStringLiteral("Actualizaciones"), QStringLiteral("EjecutarEXE"), {});
        }
    });
    emit programaTerminado();
}

// Puts the given option in bold and the rest in normal type; -1 matches no option and clears them
// all, which is how ColorNormal() uses it. Font and size are changed only when they differ, since
// this runs with every mouse move over the window.
void Principal::Seleccionar(int indice)
{
    for (auto &[i, l] : m_lbOp) {
        QFont f = l->font();
        f.setBold(i == indice);
        if (f != l->font()) {
            l->setFont(f);
            l->adjustSize();
        }
    }
}

void Principal::ColorNormal()
{
    Seleccionar(-1);
}

void Principal::mouseMoveEvent(QMouseEvent *e)
{
    ColorNormal();
    VentanaBase::mouseMoveEvent(e);
}

bool Principal::eventFilter(QObject *o, QEvent *e)
{
    auto *l = qobject_cast<QLabel *>(o);
    if (!l)
        return VentanaBase::eventFilter(o, e);
    // Stays at -1 for labels that are not options, such as the data path, exit and help; those are
    // told apart by their pointer when clicked.
    int indice = -1;
    for (auto &[i, et] : m_lbOp)
        if (et == l)
            indice = i;
    if (e->type() == QEvent::Enter && indice >= 0) {
        Seleccionar(indice);
    } else if (e->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        if (indice >= 0)
            opcion(indice);
        else if (l == m_lbPathDatos)
            CambiarDirectorioDatos();
        else if (l == m_lbSalir)
            close();
        else if (l == m_imAyuda)
            AbrirAyuda();
        return true;
    }
    return VentanaBase::eventFilter(o, e);
}
