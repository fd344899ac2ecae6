/*
 * Prints a company's listing as a series of separate reports on one printer. The caller sets the
 * tag (the code) and NombreFicha before showing the window, since the label, the cover and the
 * sections read them. OpImprimir checks the selection, lets the user choose the printer and then
 * sends the cover and the ticked sections in order, stopping at the first that fails. The same
 * m_impresora is passed to the print dialog, the page setup dialog and the reports, so what is
 * chosen in one place holds for the next ones.
 */
#include "accounts/ui/Ficha.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/AyudaYManuales.h"
#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/Escritorio.h"
#include "core/EstadoAplicacion.h"
#include "core/OpcionesPrincipal.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/VentanasRegistradas.h"
#include "core/informes/DisenoInforme.h"
#include "core/informes/OrigenDatos.h"
#include "core/ui/PresentarFormulario.h"
#include "records/FicheroInforme.h"
#include "records/ui/ListarSubFicha.h"
#include "records/ui/PresentarInforme.h"
#include "records/ui/VentanaComun.h"

namespace
{

const QString kVentana = QStringLiteral("Ficha");
// The port is the one where CUPS serves its web interface; the address also appears in the message
// of ConfigurarImpresoras.
const QString kCupsWeb = QStringLiteral("http://localhost:631");

QString NombreImpresora(const QPrinter &p)
{
    // A printer without a name of its own shows the system default; if there is no default either,
    // the fixed text tells the user so.
    const QString n = p.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : p.printerName();
    return n.isEmpty() ? QStringLiteral("(ninguna impresora)") : n;
}

void PonerColor(ControlInforme *c, const QColor &texto, std::optional<QColor> fondo = std::nullopt)
{
    // A control the design doesn't have is skipped, so a changed FPortada can still be printed.
    if (!c)
        return;
    c->colorTexto = texto;
    // Without `fondo` the control keeps the background and opacity given by the design.
    if (fondo) {
        c->colorFondo = *fondo;
        c->opaco = true;
    }
}

} // namespace

Ficha::Ficha(QWidget *padre) : VentanaBase(padre), m_impresora(QPrinter::HighResolution)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Listado de la Ficha"));
    auto *raiz = new QVBoxLayout(this);
    m_lbCod = new QLabel(this);
    m_lbCod->setObjectName(QStringLiteral("LbCod"));
    m_lbCod->setAutoFillBackground(true);
    raiz->addWidget(m_lbCod);

    auto *fila = new QHBoxLayout;
    m_imPrn = new QToolButton(this);
    m_imPrn->setObjectName(QStringLiteral("ImPrn"));
    m_imPrn->setIcon(QIcon::fromTheme(QStringLiteral("printer")));
    m_imPrn->setText(QStringLiteral("Impresora"));
    // Sin el icono del tema, el texto.
    m_imPrn->setToolButtonStyle(m_imPrn->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    m_imPrn->setToolTip(QStringLiteral("Opciones de la impresora ..."));
    m_imPrn->setAutoRaise(true);
    m_lbPrn = new QLabel(this);
    m_lbPrn->setObjectName(QStringLiteral("LbPrn"));
    m_lbPrn->setToolTip(m_imPrn->toolTip());
    // A QLabel has no clicked signal, so eventFilter turns the mouse release on it into the
    // printer menu.
    m_lbPrn->installEventFilter(this);
    fila->addWidget(m_imPrn);
    fila->addWidget(m_lbPrn, 1);
    raiz->addLayout(fila);

    m_lbSel = new QLabel(QStringLiteral("Selección de apartados :"), this);
    raiz->addWidget(m_lbSel);
    m_apartado[0] = new QCheckBox(QStringLiteral("Contribuyentes"), this);
    m_apartado[1] = new QCheckBox(QStringLiteral("Representantes"), this);
    m_portada = new QCheckBox(QStringLiteral("Portada de presentación"), this);
    for (QCheckBox *c : {m_apartado[0], m_apartado[1], m_portada}) {
        // The filter sees these boxes take the focus and uses that moment to refresh the printer
        // name.
        c->installEventFilter(this);
        raiz->addWidget(c);
    }
    m_apartado[0]->setChecked(true);
    m_apartado[1]->setChecked(true);

    auto *botones = new QHBoxLayout;
    m_imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    m_salir = new QPushButton(QStringLiteral("&Salir"), this);
    // In a QDialog, Enter presses an autoDefault button; with this off, Enter on a check box
    // doesn't start printing.
    m_imprimir->setAutoDefault(false);
    m_salir->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(m_imprimir);
    botones->addWidget(m_salir);
    raiz->addLayout(botones);

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("Ver las propiedades de esta impresora"), this, [this] { VerPropiedades(); });
    m_menu->addAction(QStringLiteral("Ver la lista de documentos en cola"), this, [this] { VerColaImpresion(); });
    m_menu->addAction(QStringLiteral("Seleccionar otra impresora"), this, [this] { ConfigurarImpresoras(); });

    connect(m_imPrn, &QToolButton::clicked, this, [this] { abrirMenu(); });
    connect(m_imprimir, &QPushButton::clicked, this, [this] { OpImprimir(); });
    connect(m_salir, &QPushButton::clicked, this, [this] { reject(); });

    // Being a public std::function, it can be replaced by the caller. The default dialog works on
    // the printer it receives by reference, so an accepted choice stays in m_impresora for the
    // reports that follow.
    elegirImpresora = [](QPrinter &impresora, QWidget *padre) {
        QPrintDialog dialogo(&impresora, padre);
        return dialogo.exec() == QDialog::Accepted;
    };
}

Ficha::~Ficha() = default;

void Ficha::alCargar()
{
    PresentarFormulario(this, 0, 0, true, true);
    const ColoresMnt &c = Colores();
    m_lbCod->setFont(QFont(QStringLiteral("Arial"), 11));
    // A palette can't be edited in place: it is copied, changed and set again. The Window colour
    // shows because the constructor turned on autoFillBackground for this label.
    QPalette p = m_lbCod->palette();
    p.setColor(QPalette::WindowText, c.ColorLetra3);
    p.setColor(QPalette::Window, c.ColorBorde);
    m_lbCod->setPalette(p);
    p = m_lbPrn->palette();
    p.setColor(QPalette::WindowText, c.ColorLetra2);
    m_lbPrn->setPalette(p);
    for (QCheckBox *b : {m_apartado[0], m_apartado[1], m_portada}) {
        QPalette pb = b->palette();
        pb.setColor(QPalette::WindowText, c.ColorLetra);
        b->setPalette(pb);
    }
    m_lbPrn->setText(NombreImpresora(m_impresora));
}

void Ficha::alActivarPrimeraVez()
{
    // The tag is read on first activation and not in the constructor, because the caller sets it
    // once the window exists.
    m_lbCod->setText(QStringLiteral(" Código ") + tag());
    m_imprimir->setFocus();
}

bool Ficha::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_lbPrn && evento->type() == QEvent::MouseButtonRelease) {
        abrirMenu();
        return true;
    }
    // The focus event is only observed: it goes on to the base class, while the mouse release
    // above is consumed.
    if (evento->type() == QEvent::FocusIn &&
        (objeto == m_apartado[0] || objeto == m_apartado[1] || objeto == m_portada))
        ActualizarImpresora();
    return VentanaBase::eventFilter(objeto, evento);
}

void Ficha::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_F1) {
        AbrirAyuda();
        return;
    }
    VentanaBase::keyPressEvent(evento); // Esc cierra
}

void Ficha::closeEvent(QCloseEvent *evento)
{
    // QDialog's own close handling calls reject() and so done(), which means closing by the title
    // bar can release the sub-forms twice.
    LiberarSubFichas();
    VentanaBase::closeEvent(evento);
}

void Ficha::done(int r)
{
    // Salir calls reject(), which reaches done() without a close event, so the release is needed
    // here as well as in closeEvent.
    LiberarSubFichas();
    VentanaBase::done(r);
}

void Ficha::ActualizarImpresora()
{
    const QString n = NombreImpresora(m_impresora);
    if (m_lbPrn->text() != n)
        m_lbPrn->setText(n);
}

void Ficha::abrirMenu()
{
    ActualizarImpresora();
    // 300 / 15 gives 20, so the menu opens 20 pixels below the top left corner of the button, also
    // when the click was on the label.
    m_menu->popup(m_imPrn->mapToGlobal(QPoint(0, 300 / 15)));
}

void Ficha::VerPropiedades()
{
    RelojArena reloj;
    // The dialog edits m_impresora itself, so the paper and margins accepted here are used by the
    // next listing. The pointer goes back to normal before exec(), because `reloj` lives until the
    // end of the method.
    QPageSetupDialog dialogo(&m_impresora, this);
    PunteroNormal();
    dialogo.exec();
    ActualizarImpresora();
}

void Ficha::VerColaImpresion()
{
    {
        RelojArena reloj;
        // The queue window is opened by its registered name, so this class doesn't depend on its
        // type. A false result ends in the notice.
        if (!abrirVentanaRegistrada(kVentanaColaImpresion, LlamadaVentana{})) {
            PunteroNormal();
            MsgInformacion(AvisoNoDisponible().trimmed());
        }
    }
    ActualizarImpresora();
}

void Ficha::ConfigurarImpresoras()
{
    RelojArena reloj;
    // La configuración de impresoras del escritorio; si no la hay, la página
    // del servicio de impresión CUPS de esta máquina.
    const QString configuracion = QStandardPaths::findExecutable(QStringLiteral("system-config-printer"));
    // A tool that is found but doesn't start falls through to the CUPS page rather than ending
    // here.
    if (!configuracion.isEmpty() && escritorio().iniciar(configuracion, {}))
        return;
    // The first search follows the PATH; the second looks in /usr/sbin, where cupsd usually lives
    // and which an ordinary user's PATH may leave out.
    const bool hayCups =
        !QStandardPaths::findExecutable(QStringLiteral("cupsd")).isEmpty() ||
        !QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")}).isEmpty();
    if (hayCups && escritorio().abrir(QUrl(kCupsWeb)))
        return;
    PunteroNormal();
    MsgInformacion(QStringLiteral("No se puede abrir la configuración de impresoras del sistema: no está instalado "
                                  "system-config-printer ni se encuentra el servicio de impresión CUPS (") +
                   kCupsWeb + QStringLiteral(")."));
}

bool Ficha::imprimirPortada()
{
    // The design, the query and the report are all created inside `paso`, so if ConReintento runs
    // it again it starts from scratch and not from a half-filled report.
    const auto paso = [&] {
        const DisenoInforme diseno = DisenoInforme::cargar(FicheroInforme(QStringLiteral("FPortada")));
        // rsContribuyentes: el código de la sociedad, ligado como parámetro.
        Recordset rs = BDGeneral().openRecordset(QStringLiteral("Select codigo from [Contribuyentes] where Codigo = ?"),
                                                 RecordsetType::Snapshot, {tag()}, true);
        OrigenMemoria datos({QStringLiteral("codigo")});
        // At most one row is added. If the code has no record the origin stays empty, and the
        // cover still goes on to be printed with the texts set below.
        if (!rs.eof())
            datos.anadirFila({rs.value(0)});
        rs.close();
        Informe informe(diseno);
        informe.ponerOrigen(&datos);
        const ColoresMnt &c = Colores();
        const QString cab = QStringLiteral("Informe");
        // The lookup can give null, so the shapes and labels are tested before use, as PonerColor
        // does.
        if (ControlInforme *f = informe.control(cab, QStringLiteral("Forma2")))
            f->colorFondo = c.ColorBorde;
        if (ControlInforme *f = informe.control(cab, QStringLiteral("Forma1")))
            f->colorFondo = c.ColorFondo3;
        // El título en blanco sobre el color del marco: sobre el fondo claro no se leería.
        PonerColor(informe.control(cab, QStringLiteral("Etiqueta5")), c.ColorLetra3, c.ColorBorde);
        for (const char *n : {"LbApli", "LbNombre", "LbCodigo"})
            PonerColor(informe.control(cab, QString::fromLatin1(n)), c.ColorResalte);
        PonerColor(informe.control(cab, QStringLiteral("LbEmpresa")), c.ColorLetra3, c.ColorResalte);
        if (ControlInforme *l = informe.control(cab, QStringLiteral("LbApli")))
            l->texto = TituloPrincipal(); // el título de la ventana principal
        if (ControlInforme *l = informe.control(cab, QStringLiteral("LbEmpresa")))
            l->texto = Estado().NombreEmpresaUsuaria;
        if (ControlInforme *l = informe.control(cab, QStringLiteral("LbCodigo")))
            l->texto = QStringLiteral("Código  ") + tag();
        if (ControlInforme *l = informe.control(cab, QStringLiteral("LbNombre")))
            l->texto = NombreFicha;
        informe.ponerTitulo(QStringLiteral("Ficha - Portada"));
        // ImprimirListado reports failure by returning false; throwing turns it into an error that
        // ConReintento can handle like one from the database or the design.
        if (!ImprimirListado(informe, false, &m_impresora, this))
            throw ErrorVelmora(75, QStringLiteral("No se ha podido imprimir la portada de la ficha."));
    };
    return bool(ConReintento(kVentana, QStringLiteral("OpImprimir()"), QStringLiteral("FPortada"), paso));
}

bool Ficha::OpImprimir()
{
    // The cover doesn't count as a section: with only m_portada ticked, the method stops here and
    // prints nothing.
    if (!m_apartado[0]->isChecked() && !m_apartado[1]->isChecked()) {
        MsgInformacion(QStringLiteral("No hay seleccionado ningún apartado."));
        return false;
    }
    // Cancelling ends without a message. An empty elegirImpresora counts as a cancel, since
    // calling an empty std::function would throw.
    if (!elegirImpresora || !elegirImpresora(m_impresora, this))
        return false;
    ActualizarImpresora();
    bool todo = true;
    {
        RelojArena reloj;
        // Paints at once, because the printing below keeps the event loop from getting to a
        // pending update.
        repaint();
        const QString texto = tag() + QStringLiteral(" - ") + NombreFicha;
        // Un informe que no sale se avisa (lo hace quien lo imprime) y los
        // siguientes ya no se mandan.
        if (m_portada->isChecked()) {
            todo = imprimirPortada();
            if (todo)
                Esperar(pausa);
        }
        const int tipos[] = {0, 10};
        for (int i = 0; i < 2 && todo; ++i) {
            if (!m_apartado[i]->isChecked())
                continue;
            todo = ListarSubFicha(tipos[i], tag(), texto, false, false, &m_impresora, this);
            // The pause follows each report that went out, the last one included, so the final
            // notice appears after it.
            if (todo)
                Esperar(pausa);
        }
    }
    PunteroNormal();
    if (todo)
        MsgInformacion(
            QStringLiteral("Listado de la Ficha Contribuyentes enviado a la impresora.\rProceso finalizado."));
    return todo;
}
