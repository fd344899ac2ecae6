/*
 * Runs the window in which one official form is filled in, sheet by sheet, over a picture of the
 * page. The first show starts PrimeraActivacion, which asks for a code, loads the form with
 * CargarFormulario and shows sheet 1 with PresentarHoja; changing the code goes through the same
 * pair again. Values live in m_impreso, are drawn into the image of m_pcFondo and are saved by
 * OpAceptar. m_cambiado links editing, saving and closing: 0 is nothing pending, -1 unsaved
 * changes, 99 close without asking. m_tag and m_tituloBase must be set before the window is shown.
 */
#include "officialforms/ui/ImpresosPan.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "core/BasesDatos.h"
#include "core/ControlCampos.h"
#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/ui/FiltrosCampo.h"
#include "officialforms/AyudaImpreso.h"
#include "officialforms/BorradorImpreso.h"
#include "officialforms/EdicionCampo.h"
#include "officialforms/ImportarDatos.h"
#include "officialforms/Impreso.h"
#include "officialforms/LiquidacionesImpreso.h"
#include "officialforms/PintarHoja.h"
#include "officialforms/PresentacionImpreso.h"
#include "officialforms/ui/HojaPantalla.h"
#include "officialforms/ui/RuedaRaton.h"
#include "records/ui/BrwMnt.h"
#include "records/ui/SelecCodigo.h"

namespace
{

constexpr int kTwips = 15; // twips por píxel

// Integer division drops the remainder: 500 twips are 33 pixels.
int Px(int twips)
{
    return twips / kTwips;
}

const QString kNombre = QStringLiteral("ImpresosPan");

// Lo que hace un error atrapado en una rutina que sólo presenta: se informa y se sigue.
void Informar(const QString &rutina, const ErrorVelmora &e)
{
    TratarError(kNombre, rutina, e);
}

// La base del ejercicio anterior en la carpeta de datos (KEL25.MDB).
QString RutaEjercicioAnterior()
{
    return RutaSinMayusculas(Estado().PathDatos,
                             QStringLiteral("KEL") + EstadoAplicacion::kAnoAnterior2 + QStringLiteral(".MDB"));
}

QString DosCifras(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

} // namespace

// The returned function holds a reference to `contribuyentes` and the bare pointer `padre`, so
// both must outlive it. It gives back whatever the dialog answers; ImpresosPan takes an empty text
// as cancelled.
std::function<QString(const QString &, const QString &)> PedirCodigoConSelecCodigo(AccesoContribuyentes &contribuyentes,
                                                                                   QWidget *padre)
{
    return [&contribuyentes, padre](const QString &tag, const QString &modelo) {
        SelecCodigo dialogo(contribuyentes, padre);
        dialogo.setTag(tag);
        dialogo.setParametros(modelo);
        dialogo.exec();
        return dialogo.respuesta();
    };
}

ImpresosPan::ImpresosPan(FuenteImpreso &fuente, Database bdEjercicio, ServiciosImpresosPan servicios, QWidget *parent)
    : QDialog(parent), m_fuente(fuente), m_bd(std::move(bdEjercicio)), m_servicios(std::move(servicios)),
      m_impreso(std::make_unique<Impreso>(fuente))
{
    setObjectName(kNombre);
    crearControles();
    crearMenus();
    // Carga: la activación pendiente, el aviso de imagen sin dar, la hoja oculta.
    m_lbCod->clear();
    m_pcWin->hide();
    m_vs->hide();
    SituarEnPantalla(1280);
    // A closed database does not stop construction; the flag makes PrimeraActivacion close the
    // window once it is on screen.
    m_tablasFallidas = !m_bd.isOpen();
    if (!m_tablasFallidas) {
        QPalette pal = m_pcMsg->palette();
        pal.setColor(QPalette::Window, m_colores.ColorBorde);
        pal.setColor(QPalette::WindowText, m_colores.ColorLetra3);
        m_pcMsg->setPalette(pal);
        m_pcMsg->setAutoFillBackground(true);
        for (QLabel *l : {m_lbCod, m_lbPag}) {
            QPalette lp = l->palette();
            lp.setColor(QPalette::WindowText, m_colores.ColorLetra3);
            l->setPalette(lp);
        }
    }
}

ImpresosPan::~ImpresosPan() = default;

// The order of construction counts: the sheet exists before the editors, which are its children
// and so scroll with it, and the bar before RuedaRaton, which receives it. The help panel comes
// last as a child of the window, which stacks it above the other controls.
void ImpresosPan::crearControles()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    m_menu = new QMenuBar(this);
    raiz->setMenuBar(m_menu);

    auto *centro = new QHBoxLayout;
    centro->setSpacing(0);
    m_pcWin = new QWidget(this);
    m_pcWin->setObjectName(QStringLiteral("PcWin"));
    m_pcWin->setAutoFillBackground(true);
    QPalette blanco = m_pcWin->palette();
    blanco.setColor(QPalette::Window, Qt::white);
    m_pcWin->setPalette(blanco);
    m_pcFondo = new HojaPantalla(m_pcWin);
    // The position is relative to the sheet, not to the visible frame, so the scroll offset is
    // already in it.
    m_pcFondo->alSoltar = [this](QMouseEvent *e) { ICmpRaton(e->button(), e->modifiers(), e->pos()); };
    m_vs = new QScrollBar(Qt::Vertical, this);
    m_vs->setObjectName(QStringLiteral("Vs"));
    m_vs->installEventFilter(this);
    // The bar works in twips and the sheet moves in pixels: value 1500 puts its top at -100. The
    // help panel is not a child of the sheet and would stay behind, so it is hidden.
    connect(m_vs, &QScrollBar::valueChanged, this, [this](int v) {
        m_pcFondo->move(m_pcFondo->x(), -Px(v));
        ocultarAyuda();
    });
    centro->addWidget(m_pcWin, 1);
    centro->addWidget(m_vs);
    raiz->addLayout(centro, 1);

    m_pcMsg = new QFrame(this);
    m_pcMsg->setObjectName(QStringLiteral("PcMsg"));
    m_pcMsg->setFixedHeight(22);
    auto *barra = new QHBoxLayout(m_pcMsg);
    barra->setContentsMargins(4, 0, 4, 0);
    m_lbIcono = new QLabel(m_pcMsg);
    m_lbIcono->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    m_lbPag = new QLabel(m_pcMsg);
    m_lbPag->setObjectName(QStringLiteral("LbPag"));
    m_lbPag->hide();
    m_lbCod = new QLabel(m_pcMsg);
    m_lbCod->setObjectName(QStringLiteral("LbCod"));
    barra->addWidget(m_lbIcono);
    barra->addWidget(m_lbPag, 1);
    barra->addStretch();
    barra->addWidget(m_lbCod);
    raiz->addWidget(m_pcMsg);

    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    for (int i = 0; i < 2; ++i) {
        auto *c = new QLineEdit(m_pcFondo);
        c->setObjectName(QStringLiteral("Cmp%1").arg(i));
        c->setFrame(false);
        c->setTextMargins(0, 0, 0, 0);
        c->setStyleSheet(QStringLiteral("QLineEdit{border:0px;padding:0px;margin:0px;"
                                        "background:#BFD1E8;color:#011C4B;}"));
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(9.75);
        c->setFont(f);
        c->setAlignment(i == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        c->hide();
        c->installEventFilter(this);
        // textChanged also fires when the program sets the text, not just on typing, so
        // textoCambiado hears of both.
        connect(c, &QLineEdit::textChanged, this, [this, c] { textoCambiado(c); });
        m_cmp[i] = c;
    }
    m_rueda = new RuedaRaton(m_vs, this);

    // Panel de la ayuda del campo.
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    m_pcAyuda = new QFrame(this);
    m_pcAyuda->setObjectName(QStringLiteral("pcAyuda"));
    // QLabel derives from QFrame, so the selector names pcAyuda to keep the border off the labels
    // inside.
    m_pcAyuda->setStyleSheet(QStringLiteral("QFrame#pcAyuda{background:#FCEED5;border:1px solid #597DB7;}"));
    m_lbInfo = new QLabel(m_pcAyuda);
    m_lbInfo->setObjectName(QStringLiteral("lbInfo"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9);
    m_lbInfo->setFont(courier);
    m_lbInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbInfo->setStyleSheet(QStringLiteral("QLabel{background:#DCE3E5;color:#404040;}"));
    m_lbSalirAyuda = new QLabel(QStringLiteral(" X"), m_pcAyuda);
    m_lbSalirAyuda->setObjectName(QStringLiteral("lbSalirAyuda"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    m_lbSalirAyuda->setFont(arial);
    m_lbSalirAyuda->setStyleSheet(QStringLiteral("QLabel{background:#597DB7;color:white;}"));
    m_lbSalirAyuda->setToolTip(QStringLiteral(" Ocultar la ayuda "));
    m_lbSalirAyuda->installEventFilter(this);
    m_pcAyuda->hide();
}

// Entries are created here once and later shown, hidden or relabelled: CargarMenu does it for
// sheets and CargarMenuAyudas for help. Menus hide the help panel as they open; entries placed
// directly on the bar open no menu and hide it themselves.
void ImpresosPan::crearMenus()
{
    auto ocultar = [this] { ocultarAyuda(); };
    QMenu *impreso = m_menu->addMenu(QStringLiteral("&Impreso"));
    connect(impreso, &QMenu::aboutToShow, this, ocultar);
    // Index and sheet number are the same, 1 to 32; position 0 of m_mImpreso is not filled in
    // here.
    for (int i = 1; i <= 32; ++i) {
        m_mImpreso[i] = impreso->addAction(QString());
        m_mImpreso[i]->setVisible(false);
        connect(m_mImpreso[i], &QAction::triggered, this, [this, i] {
            if (i == m_hoja)
                Pitido();
            else
                PresentarHoja(i);
        });
    }
    m_sepImpreso = impreso->addSeparator();
    m_cambioCodigo = impreso->addAction(QStringLiteral("&Cambio de Código "), this, &ImpresosPan::OpCambioCodigo);

    QMenu *hoja = m_menu->addMenu(QStringLiteral("&Hoja"));
    connect(hoja, &QMenu::aboutToShow, this, ocultar);
    const struct {
        const char *texto;
        int tecla;
    } kHojas[] = {
        {"&Primera", Qt::Key_F5}, {"&Anterior", Qt::Key_F6}, {"&Siguiente", Qt::Key_F7}, {"Ú&ltima", Qt::Key_F8}};
    for (int i = 0; i < 4; ++i) {
        const int tecla = kHojas[i].tecla;
        m_mHoja[i] =
            hoja->addAction(QString::fromUtf8(kHojas[i].texto), this, [this, tecla] { GestionDeHojas(tecla); });
        m_mHoja[i]->setShortcut(QKeySequence(tecla));
    }
    m_sepHoja = hoja->addSeparator();
    m_iniCampos = hoja->addAction(QStringLiteral("Inicializar &Campos"), this, &ImpresosPan::OpIniCampos);

    QAction *grabar = m_menu->addAction(QStringLiteral("&Grabar"));
    connect(grabar, &QAction::triggered, this, [this] {
        ocultarAyuda();
        OpAceptar();
    });

    QMenu *imprimir = m_menu->addMenu(QStringLiteral("I&mprimir"));
    imprimir->setToolTipsVisible(true);
    connect(imprimir, &QMenu::aboutToShow, this, ocultar);
    m_borrador = imprimir->addAction(QStringLiteral("Borrador"), this, &ImpresosPan::OpBorrador);
    m_salida = imprimir->addAction(QStringLiteral("Impresión, PDF y presentación..."), this, &ImpresosPan::OpImprimir);
    if (!m_servicios.abrirImprimir) {
        m_salida->setEnabled(false);
        m_salida->setToolTip(
            QStringLiteral("El diálogo de impresión y presentación no está disponible en esta versión."));
    }

    QAction *eliminar = m_menu->addAction(QStringLiteral("&Eliminar"));
    connect(eliminar, &QAction::triggered, this, [this] {
        ocultarAyuda();
        OpEliminar();
    });

    // Two entries bear this name, a plain one and the submenu created below; PrimeraActivacion
    // swaps them for model 200, the one that can also import from the previous year.
    m_importar = m_menu->addAction(QStringLiteral("Imp&ortar"));
    connect(m_importar, &QAction::triggered, this, [this] {
        ocultarAyuda();
        OpImportar();
    });
    QMenu *importar200 = new QMenu(QStringLiteral("Imp&ortar"), m_menu);
    importar200->setToolTipsVisible(true);
    connect(importar200, &QMenu::aboutToShow, this, ocultar);
    importar200->addAction(QStringLiteral("Importar datos"), this, &ImpresosPan::OpImportar);
    importar200->addAction(QStringLiteral("Importar del ejercicio anterior"), this, &ImpresosPan::OpImportarEjerAnt);
    m_menuImportar200 = m_menu->addMenu(importar200);
    m_menuImportar200->setVisible(false);

    m_menuAyuda = m_menu->addMenu(QStringLiteral("&Ayuda"));
    connect(m_menuAyuda, &QMenu::aboutToShow, this, ocultar);
    for (int i = 0; i < 7; ++i) {
        m_mnAyuda[i] = m_menuAyuda->addAction(QString());
        m_mnAyuda[i]->setVisible(false);
        // The path is read when the entry is chosen, since CargarMenuAyudas sets it afresh on each
        // load.
        connect(m_mnAyuda[i], &QAction::triggered, this, [this, i] { AbrirPagina(m_mnAyuda[i]->data().toString()); });
    }
    m_menuAyuda->menuAction()->setVisible(false);

    QAction *salir = m_menu->addAction(QStringLiteral("&SALIR"));
    connect(salir, &QAction::triggered, this, [this] {
        ocultarAyuda();
        close();
    });
}

// Centres the window at the top of the primary screen if that screen is wider than the width asked
// for, else fills its width. On 1920 x 1080 with 1280 asked: x = 320, width 1280, height 1080 - 33
// = 1047.
void ImpresosPan::SituarEnPantalla(int anchoPixeles)
{
    QScreen *pantalla = QGuiApplication::primaryScreen();
    const QRect r = pantalla ? pantalla->geometry() : QRect(0, 0, 1280, 1024);
    const int alto = r.height() - Px(500);
    if (r.width() > anchoPixeles)
        setGeometry(r.x() + (r.width() - anchoPixeles) / 2, r.y(), anchoPixeles, alto);
    else
        setGeometry(r.x(), r.y(), r.width(), alto);
}

// Replaces the 9.75 points given to the editors in crearControles.
void ImpresosPan::TamanoFuente()
{
    for (QLineEdit *c : m_cmp) {
        QFont f = c->font();
        f.setPointSizeF(8);
        c->setFont(f);
    }
}

void ImpresosPan::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The flag limits this to the first show. The zero timer lets the show event finish first,
    // because PrimeraActivacion may open a modal dialog or close the window.
    if (m_primeraActivacion) {
        m_primeraActivacion = false;
        QTimer::singleShot(0, this, &ImpresosPan::PrimeraActivacion);
    }
}

void ImpresosPan::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    ocultarAyuda();
}

// Any way out of here without a loaded form ends in cerrarPorSistema: failed tables, a cancelled
// or unreadable answer, a load that fails.
void ImpresosPan::PrimeraActivacion()
{
    if (m_tablasFallidas) {
        cerrarPorSistema();
        return;
    }
    m_modelo = m_tag.mid(1);
    setWindowTitle(m_tituloBase);
    TamanoFuente();
    m_varianteInicial = esAnual() ? QStringLiteral("A") : QStringLiteral("1");
    if (m_modelo == QLatin1String("200")) {
        m_importar->setVisible(false);
        m_menuImportar200->setVisible(true);
    }
    m_cambiado = 0;
    m_x = m_y = 0;
    m_pcWin->show();
    m_vs->show();
    // Sheet 1 serves as background while the code is asked for. Model 202 with variant 1 gives
    // 202E101.JPG.
    const QString primera = RutaSinMayusculas(Estado().carpetaAno(), m_modelo + QLatin1Char('E') + m_varianteInicial +
                                                                         QStringLiteral("01.JPG"));
    if (ExisteFichero(primera))
        PresentarJPG(primera);
    repaint();

    Parametros.clear();
    const QString respuesta = m_servicios.pedirCodigo
                                  ? m_servicios.pedirCodigo(esAnual() ? QStringLiteral("A") : QString(), m_modelo)
                                  : QString();
    Parametros = respuesta;
    if (!respuesta.isEmpty() && leerRespuesta(respuesta)) {
        RelojArena reloj;
        if (CargarFormulario()) {
            PresentarHoja(1);
            return;
        }
    }
    cerrarPorSistema();
}

// An answer that cannot be split returns false and leaves the current code as it was, so the
// caller decides whether to close.
bool ImpresosPan::leerRespuesta(const QString &respuesta)
{
    const auto r = LeerRespuestaCodigo(respuesta);
    if (!r)
        return false;
    m_prefijo = r->prefijo;
    m_tipo = r->tipo;
    m_codigo = r->codigo;
    m_lbCod->setText(QStringLiteral("Código  ") + m_codigo);
    m_lbCod->setProperty(kPropiedadTag, m_tipo);
    m_pcMsg->setProperty(kPropiedadTag, m_prefijo);
    return true;
}

void ImpresosPan::cerrarPorSistema()
{
    m_cambiado = 99;
    close();
}

// Order matters: the contributor must be found before the form is loaded, and CargarMenu needs the
// loaded form for its sheet count. No sheet is shown here; callers follow with PresentarHoja(1),
// which relies on the count left in m_numHojas.
bool ImpresosPan::CargarFormulario()
{
    try {
        if (!m_fuente.situarContribuyente(m_codigo))
            return false;
    } catch (const ErrorVelmora &e) {
        Informar(QStringLiteral("ExisteCodigo()"), e);
        return false;
    }
    if (!m_impreso->CargarImpreso(m_modelo, m_tipo, m_codigo, m_prefijo))
        return false;
    CargarMenu();
    // In model 123 with a two-character type, field 12 of sheet 1 starts empty whatever was
    // loaded. m_cambiado is set to 0 afterwards, so this blanking does not count as an edit.
    if (m_modelo == QLatin1String("123") && m_tipo.size() == 2)
        if (CampoImpreso *c = m_impreso->campo(1, 12)) {
            c->ValorAlfa.clear();
            if (!c->esTexto())
                c->ValorNume = 0.0;
        }
    m_cambiado = 0;
    m_hoja = 1;
    return true;
}

// A form of 3 sheets shows entries 1 to 3 and hides 4 to 32, which matters when the previous form
// had more. With a single sheet the navigation entries and their separator go too.
void ImpresosPan::CargarMenu()
{
    m_numHojas = m_impreso->numHojas();
    const bool una = m_numHojas <= 1;
    for (QAction *a : m_mHoja)
        a->setVisible(!una);
    m_sepHoja->setVisible(!una);
    for (int i = 1; i <= 32; ++i) {
        const bool hay = i <= m_numHojas;
        m_mImpreso[i]->setVisible(hay);
        if (hay)
            m_mImpreso[i]->setText(m_modelo == QLatin1String("200") ? TituloHoja200(i)
                                                                    : QStringLiteral("Hoja ") + QString::number(i));
    }
    CargarMenuAyudas();
}

// Starts from everything hidden because an earlier load may have left entries; the menu itself
// appears only if at least one document is found. `numero` must lie between 1 and 7, as it is used
// less one as index.
void ImpresosPan::CargarMenuAyudas()
{
    for (QAction *a : m_mnAyuda)
        a->setVisible(false);
    m_menuAyuda->menuAction()->setVisible(false);
    for (const DocumentoAyuda &d : DocumentosAyuda(Estado().carpetaAno(), m_modelo)) {
        QAction *a = m_mnAyuda[d.numero - 1];
        a->setText(d.titulo);
        a->setData(d.ruta);
        a->setVisible(true);
        m_menuAyuda->menuAction()->setVisible(true);
    }
}

// Replaces the picture, sizes the sheet to it and sets the scroll range in twips. A sheet of 1700
// pixels in a frame of 900 gives dif = 25500 - 13500 = 12000, a page of 2400 and a step of 601; at
// the maximum the sheet's top is at -800 and its foot meets the frame's.
void ImpresosPan::PresentarJPG(const QString &fichero)
{
    QImage img(fichero);
    // Values are painted into this image, so it is brought to a 32-bit colour format whatever the
    // file holds. An unreadable file gives a null image, which pintarHoja tests for.
    m_pcFondo->imagen = img.convertToFormat(QImage::Format_RGB32);
    m_dibujo.olvidar();
    m_pcFondo->resize(m_pcFondo->imagen.size());
    const int altoHoja = m_pcFondo->height() * kTwips, altoMarco = m_pcWin->height() * kTwips;
    if (altoHoja > altoMarco) {
        const int dif = altoHoja - altoMarco;
        m_vs->setMaximum(dif);
        m_vs->setPageStep(std::max(1, dif / 5));
        m_vs->setSingleStep(std::max(1, (dif + 30) / 20));
    } else {
        m_vs->setMaximum(0);
    }
    int izquierda = 0;
    QScreen *pantalla = QGuiApplication::primaryScreen();
    // Centred only on screens over 533 pixels high; max keeps the left edge at 0 when the sheet is
    // wider than the frame.
    if (pantalla && pantalla->geometry().height() * kTwips > 8000)
        izquierda = std::max(0, (m_pcWin->width() - m_pcFondo->width()) / 2);
    // setValue emits nothing if the bar is already at 0, so the sheet has to be moved to the top
    // here explicitly.
    m_pcFondo->move(izquierda, 0);
    m_vs->setValue(0);
    m_vs->setEnabled(true);
    m_vs->show();
    m_pcFondo->show();
    m_pcWin->show();
}

// The old image is dropped and the sheet hidden before the new path is known, so a sheet without a
// picture does not go on showing the previous one. A null image is also the sign by which
// pintarHoja, OpIniCampos and OpImportar skip drawing.
void ImpresosPan::PresentarHoja(int hoja)
{
    if (hoja < 1 || hoja > m_numHojas)
        return;
    RelojArena reloj;
    m_hoja = hoja;
    m_pcFondo->imagen = QImage();
    m_dibujo.olvidar();
    m_pcFondo->hide();
    ocultarAyuda();
    const QString variante = VarianteImagen(m_modelo, m_tipo);
    setWindowTitle(TituloVentanaImpreso(m_tituloBase, variante, m_tipo, hoja));
    if (m_modelo == QLatin1String("200") && TextoCasilla31Hoja14(*m_impreso)) {
        // El tipo de gravamen ha cambiado: la cuota que se calcula con él no
        // puede quedarse con el tipo anterior hasta la próxima tecla.
        bool dibujar = false;
        m_impreso->IRecalcularModelo(1, 0, dibujar);
    }
    const QString ruta = RutaImagenHoja(Estado().carpetaAno(), m_modelo, variante, hoja);
    if (!ruta.isEmpty()) {
        PresentarJPG(ruta);
        pintarHoja();
        presentarPrimero();
        return;
    }
    ocultarEditores();
    // The flag goes down before the message, so the next missing sheet is not announced while it
    // stays down.
    if (m_avisoImagen) {
        m_avisoImagen = false;
        PunteroNormal();
        MsgInformacion(QStringLiteral("No se ha encontrado la hoja ") + DosCifras(hoja) +
                       QStringLiteral(" del modelo ") + m_modelo + QLatin1Char('E') + variante + QLatin1Char('.'));
    }
}

void ImpresosPan::pintarHoja()
{
    if (m_pcFondo->imagen.isNull() || !hojaEnCurso())
        return;
    dibujarEnHoja([&](DibujoHoja &d) { IPintarHoja(d, m_impreso->hojas()[m_hoja]); });
    m_pcFondo->update();
}

// Draws into the image, not on the widget, so what is drawn survives repaints and scrolling. The
// painter lives only during the call: `dibujar` must not keep `d.pintor`, which is set back to
// null. The image must not be null.
void ImpresosPan::dibujarEnHoja(const std::function<void(DibujoHoja &)> &dibujar)
{
    // If the origin has moved, what m_dibujo remembers no longer fits the image and is forgotten.
    if (m_dibujo.x != m_x || m_dibujo.y != m_y) {
        m_dibujo.olvidar();
        m_dibujo.x = m_x;
        m_dibujo.y = m_y;
    }
    QPainter p(&m_pcFondo->imagen);
    p.setFont(FuenteHoja());
    m_dibujo.pintor = &p;
    dibujar(m_dibujo);
    m_dibujo.pintor = nullptr;
    p.end();
    // Cada rectángulo por separado: la hoja no repinta el que los abarca a todos.
    for (const QRect &r : std::as_const(m_dibujo.sucios))
        m_pcFondo->update(r);
    m_dibujo.sucios.clear();
}

void ImpresosPan::ocultarEditores()
{
    m_cmp[0]->hide();
    m_cmp[1]->hide();
}

void ImpresosPan::presentarPrimero()
{
    m_cmp[0]->show();
    m_cmp[1]->show();
    ICmpSiguiente(0);
}

// At the ends F6 and F7 beep and leave `destino` equal to the current sheet, so nothing is
// reloaded; F5 on the first sheet and F8 on the last do nothing either, without the beep.
void ImpresosPan::GestionDeHojas(int tecla)
{
    if (m_numHojas <= 1 || !m_impreso->cargado())
        return;
    int destino = m_hoja;
    switch (tecla) {
    case Qt::Key_F5:
        destino = 1;
        break;
    case Qt::Key_F6:
        if (m_hoja == 1)
            Pitido();
        else
            destino = m_hoja - 1;
        break;
    case Qt::Key_F7:
        if (m_hoja == m_numHojas)
            Pitido();
        else
            destino = m_hoja + 1;
        break;
    case Qt::Key_F8:
        destino = m_numHojas;
        break;
    default:
        return;
    }
    if (destino != m_hoja)
        PresentarHoja(destino);
}

void ImpresosPan::OpCambioCodigo()
{
    // Declining to save goes on and gives up the changes; agreeing and failing to save stays with
    // the current code.
    if (m_cambiado == -1 &&
        Preguntar(QStringLiteral("¿Grabar los cambios realizados?"), QStringLiteral("Cambio de Código")) &&
        OpAceptar() == QLatin1String("N"))
        return;
    Parametros.clear();
    const QString respuesta =
        m_servicios.pedirCodigo
            ? m_servicios.pedirCodigo(esAnual() ? QStringLiteral("A") : QStringLiteral("1"), m_modelo)
            : QString();
    // Cancelling leaves the open form as it is. Past this point a failure closes the window,
    // because code and type may already have been replaced.
    if (respuesta.isEmpty())
        return;
    Parametros = respuesta;
    if (leerRespuesta(respuesta)) {
        RelojArena reloj;
        if (CargarFormulario()) {
            PresentarHoja(1);
            return;
        }
    }
    cerrarPorSistema();
}

// Decides whether the window may go. With pending changes, refusing to save still closes, while
// accepting and failing to save keeps it open; with nothing pending it asks for plain
// confirmation.
bool ImpresosPan::aceptaCerrar()
{
    if (m_cambiado == 99)
        return true;
    if (m_cambiado == -1) {
        if (Preguntar(QStringLiteral("¿Grabar los cambios realizados?"), QStringLiteral("Salir")))
            return OpAceptar() != QLatin1String("N");
        return true;
    }
    return Preguntar(QStringLiteral("¿Salir del modelo ") + m_modelo + QLatin1Char('?') + QString(14, QLatin1Char(' ')),
                     QStringLiteral("Salir"), Respuesta::No);
}

void ImpresosPan::closeEvent(QCloseEvent *e)
{
    if (!aceptaCerrar()) {
        e->ignore();
        return;
    }
    // QDialog::closeEvent calls reject() on a visible dialog, and that is overridden below; 99
    // keeps it from asking a second time. Vaciar can therefore run twice in one closing.
    m_cambiado = 99;
    m_impreso->Vaciar();
    QDialog::closeEvent(e);
}

void ImpresosPan::reject()
{
    if (m_cambiado == 99 || aceptaCerrar()) {
        m_cambiado = 99;
        m_impreso->Vaciar();
        QDialog::reject();
    }
}

void ImpresosPan::keyPressEvent(QKeyEvent *e)
{
    // Esc no cierra el impreso: se sale por "&SALIR" o el botón de cerrar.
    if (e->key() == Qt::Key_Escape) {
        // QDialog::keyPressEvent would turn Esc into reject().
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// --- Grabar, eliminar, inicializar, traer del ejercicio anterior ---

QString ImpresosPan::OpAceptar()
{
    // Answers S if the form was written and N if not: nothing loaded, model 202 without its tipo
    // de gravamen, or a failed write. On N after a failed write m_cambiado keeps its value, so the
    // changes stay pending.
    if (!m_impreso->cargado())
        return QStringLiteral("N");
    if (m_modelo == QLatin1String("202") && !TipoGravamen202Informado(*m_impreso)) {
        MsgInformacion(QStringLiteral("El tipo de gravamen del Impuesto sobre Sociedades debe estar informado."));
        return QStringLiteral("N");
    }
    RelojArena reloj;
    // Gathered once outside the lambda, so a retry writes the same rows.
    const auto filas = m_impreso->FilasLiquidacion();
    const ResultadoPaso r = ConReintento(kNombre, QStringLiteral("OpAceptar()"), QStringLiteral("Liquidaciones"), [&] {
        GrabarLiquidaciones(m_bd, m_prefijo + m_codigo, m_impreso->modeloConMoneda(), m_tipo, filas);
    });
    if (!r)
        return QStringLiteral("N");
    m_cambiado = 0;
    return QStringLiteral("S");
}

void ImpresosPan::OpEliminar()
{
    if (!m_impreso->cargado())
        return;
    const QString pregunta =
        QStringLiteral("¿Eliminar los datos de este") +
        (m_tipo == QLatin1String("A") ? QStringLiteral(" modelo?") : QStringLiteral(" trimestre?"));
    if (!Preguntar(pregunta, QStringLiteral("Eliminar"), Respuesta::No))
        return;
    const ResultadoPaso r = ConReintento(kNombre, QStringLiteral("OpEliminar()"), QStringLiteral("Liquidaciones"), [&] {
        EliminarLiquidaciones(m_bd, m_prefijo + m_codigo, m_impreso->modeloConMoneda(), m_tipo);
    });
    if (!r)
        return; // el impreso sigue abierto con sus valores
    // Closing through 99 matters here: a normal close with pending changes would offer to save,
    // which would write the deleted data back.
    cerrarPorSistema();
}

void ImpresosPan::OpIniCampos()
{
    ocultarAyuda();
    if (!m_impreso->cargado())
        return;
    if (!Preguntar(QStringLiteral("¿Inicializar los campos de esta hoja?"), QStringLiteral("Inicializar"),
                   Respuesta::No))
        return;
    // Marked before the attempt, so a partial initialisation also counts as an unsaved change.
    m_cambiado = -1;
    try {
        InicializarHoja(*m_impreso, m_hoja);
    } catch (const ErrorVelmora &e) {
        Informar(QStringLiteral("OpIniCampos()"), e);
    }
    if (m_pcFondo->imagen.isNull())
        return;
    pintarHoja();
    presentarPrimero();
    ICmpSituacion();
}

void ImpresosPan::OpImportar()
{
    if (!m_impreso->cargado())
        return;
    if (!ModeloConImportacion(m_modelo)) {
        MsgInformacion(QStringLiteral("No existen datos para realizar la importación"), QStringLiteral("Importación"));
        return;
    }
    if (!Preguntar(QStringLiteral("Con la importación se inicializarán todos los campos.\r\r¿Desea continuar?"),
                   QStringLiteral("Importar Datos")))
        return;
    RelojArena reloj;
    // Order: empty all values, load the imported ones, recalculate, then draw, so the totals drawn
    // come from the new data. This method does not call OpAceptar; m_cambiado = -1 leaves the
    // saving pending.
    m_impreso->VaciarValores();
    OrigenImportacion origen{m_bd, &m_fuente, RutaEjercicioAnterior(), ContrasenaBasesDatos(),
                             [](const QString &codigo) { return BrwLlamada(QStringLiteral("TipoRenta210"), codigo); }};
    ICargarValImportar(*m_impreso, m_codigo, m_tipo, m_modelo, m_prefijo, origen);
    bool dibujar = false;
    m_impreso->IRecalcularModelo(1, 0, dibujar);
    m_cambiado = -1;
    PunteroNormal();
    if (m_pcFondo->imagen.isNull())
        return;
    pintarHoja();
    presentarPrimero();
    ICmpSituacion();
}

// Unlike OpImportar, which fills the form in memory, this passes the previous year's rows and the
// current database to TraerEjercicioAnterior and then loads the form again with CargarFormulario.
void ImpresosPan::OpImportarEjerAnt()
{
    const QString titulo = QStringLiteral("Importar datos del Ejercicio anterior");
    const QString sinDatos = QStringLiteral("No exiten datos para realizar la importación.");
    const QString ruta = RutaEjercicioAnterior();
    if (!m_impreso->cargado())
        return;
    if (!QFileInfo::exists(ruta)) {
        MsgInformacion(sinDatos, titulo);
        return;
    }
    std::vector<FilaLiquidacion> filas;
    {
        // The block limits the previous year's database to this reading: it is closed whether or
        // not the step succeeded, before the question and before the rows are passed on. A retry
        // opens it again and assigns `filas` whole, so rows are not doubled.
        Database anterior;
        const ResultadoPaso r = ConReintento(kNombre, QStringLiteral("OpImportarEjerAnt()"), ruta, [&] {
            anterior = Database::open(ruta, OpenOptions(ContrasenaBasesDatos(), true));
            filas = LiquidacionesEjercicioAnterior(anterior, m_codigo);
        });
        anterior.close();
        if (!r)
            return;
    }
    if (filas.empty()) {
        MsgInformacion(sinDatos, titulo);
        return;
    }
    if (!Preguntar(QStringLiteral("Con la importación se inicializarán todos los campos.\r\r¿Desea continuar?"),
                   titulo))
        return;
    {
        RelojArena reloj;
        const ResultadoPaso r =
            ConReintento(kNombre, QStringLiteral("OpImportarEjerAnt()"), QStringLiteral("Liquidaciones"),
                         [&] { TraerEjercicioAnterior(m_bd, m_codigo, filas); });
        if (!r)
            return;
    }
    PunteroNormal();
    MsgInformacion(QStringLiteral("Fin del proceso de importación."), titulo);
    if (CargarFormulario())
        PresentarHoja(1);
    else
        cerrarPorSistema();
}

// --- Borrador y salida ---

void ImpresosPan::OpBorrador()
{
    if (!m_impreso->cargado())
        return;
    // The service, if given, supplies the device, which need not be a QPrinter; otherwise the
    // print dialog does. A null device means cancelled and ends quietly.
    std::unique_ptr<QPagedPaintDevice> dispositivo;
    if (m_servicios.elegirImpresora) {
        dispositivo = m_servicios.elegirImpresora();
    } else {
        auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialogo(impresora.get(), this);
        if (dialogo.exec() == QDialog::Accepted)
            dispositivo = std::move(impresora);
    }
    if (!dispositivo)
        return;
    RelojArena reloj;
    m_lbPag->clear();
    m_lbPag->show();
    bool bien = false;
    try {
        ImprimirBorrador(*m_impreso, *dispositivo, Estado().carpetaAno(), [this](const QString &t) {
            m_lbPag->setText(t);
            // repaint and not update: printing holds up the event loop, and the page text would
            // not appear until the end.
            m_lbPag->repaint();
        });
        bien = true;
    } catch (const ErrorVelmora &e) {
        if (auto *impresora = dynamic_cast<QPrinter *>(dispositivo.get()))
            impresora->abort();
        PunteroNormal();
        Informar(QStringLiteral("OpBorrador()"), e);
    }
    // Destroyed before the closing message, so the device is already released when the user reads
    // it.
    dispositivo.reset();
    m_lbPag->clear();
    m_lbPag->hide();
    PunteroNormal();
    if (bien)
        MsgInformacion(QStringLiteral("Final de la impresión del modelo ") + m_modelo + QStringLiteral(" (") +
                       m_borrador->text().remove(QLatin1Char('&')) + QStringLiteral(")."));
}

void ImpresosPan::OpImprimir()
{
    PunteroNormal();
    if (!m_impreso->cargado() || !m_servicios.abrirImprimir)
        return;
    // Model 051 is saved first if it has pending changes. Model 202 is saved each time, which also
    // runs the tipo de gravamen check in OpAceptar, and a refusal cancels the output.
    if (m_modelo == QLatin1String("051") && m_cambiado == -1)
        OpAceptar();
    if (m_modelo == QLatin1String("202") && OpAceptar() == QLatin1String("N"))
        return;
    if (m_modelo == QLatin1String("200")) {
        // A field that does not exist counts as blank. Output stops only if fields 1 and 81 of
        // sheet 31 are both blank; either one filled is enough.
        auto blanco = [this](int i) {
            CampoImpreso *c = m_impreso->campo(31, i);
            return !c || IFormatoValor(*c).trimmed().isEmpty();
        };
        if (blanco(1) && blanco(81)) {
            Mensaje m;
            m.texto = QStringLiteral("Debe rellenar los datos de los representantes antes de presentar la declaracion");
            m.titulo.clear();
            m.icono = Icono::Ninguno;
            dialogos().mensaje(m);
            return;
        }
    }
    RelojArena reloj;
    // The second text is type, model, E and sheet: type A, model 200 on sheet 3 gives A,200,E,3.
    m_servicios.abrirImprimir(m_prefijo + m_codigo,
                              m_tipo + QLatin1Char(',') + m_modelo + QStringLiteral(",E,") + QString::number(m_hoja));
}
