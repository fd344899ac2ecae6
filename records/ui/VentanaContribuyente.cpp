/*
 * Common behaviour of the taxpayer maintenance windows, which derived windows complete through
 * calls such as montar, modoPantalla and abrirFicherosPropios. alCargar builds the controls and
 * opens a clone of the shared recordset; alActivarPrimeraVez then places it on a record or starts
 * a new code. Clicks arrive at LbOp_Click and LbMov_Click, and keys and focus at eventFilter.
 * Moving, jumping to a code or starting a new one goes through RegGrabar first, where -1 means go
 * ahead. marcaCambios records unsaved edits, and m_cerrando and m_cargaFallida keep closeEvent
 * from asking when it should not.
 */
#include "records/ui/VentanaContribuyente.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "core/BasesDatos.h"
#include "core/ControlCampos.h"
#include "core/OpcionesPrincipal.h"
#include "core/Dialogos.h"
#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/ui/FiltrosCampo.h"
#include "core/ui/MenuConIconos.h"
#include "core/ui/Notas.h"
#include "records/DefinicionCampo.h"
#include "records/OperacionesContribuyente.h"
#include "records/OperacionesRegistro.h"
#include "records/ui/CamposMnt.h"
#include "records/ui/ContribuyentesPrograma.h"
#include "records/ui/EventosCampo.h"
#include "records/ui/OperacionesMnt.h"
#include "records/ui/SelecUnCodigo.h"
#include "records/ui/SubventanasContribuyente.h"
#include "records/ui/VentanaComun.h"

namespace {

constexpr int kAltoCaja = 21;

// Works on a copy of the widget's palette, so its other roles keep their colours. A background set
// this way also needs setAutoFillBackground to be painted.
void Colorear(QWidget *w, QPalette::ColorRole rol, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(rol, c);
    w->setPalette(p);
}

bool EsIntro(int tecla) { return tecla == Qt::Key_Return || tecla == Qt::Key_Enter; }

// Looks at Shift, Ctrl and Alt alone, so a key from the numeric keypad, which carries a modifier
// of its own, still counts as unmodified.
bool SinModificadores(const QKeyEvent *k)
{
    return (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

} // namespace

VentanaContribuyente::VentanaContribuyente(const QString &nombre, const QString &titulo, QWidget *padre)
    : VentanaMnt(nombre, padre)
{
    setWindowTitle(titulo);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The measures are in twips: 13995 / 15 gives 933 pixels of width and 8445 / 15 gives 563 of
    // height. The size is fixed because the controls are placed by coordinates.
    setFixedSize(TwipsAPixeles(13995), TwipsAPixeles(8445));
}

VentanaContribuyente::~VentanaContribuyente() = default;

// With a width of zero or less the label is measured from its text plus 6 pixels. The window is
// its parent and deletes it.
QLabel *VentanaContribuyente::etiqueta(const QString &texto, int x, int y, int ancho)
{
    auto *l = new QLabel(texto, this);
    Colorear(l, QPalette::WindowText, Colores().ColorLetra);
    const int w = ancho > 0 ? ancho : l->fontMetrics().horizontalAdvance(texto) + 6;
    l->setGeometry(x, y, w, kAltoCaja);
    return l;
}

void VentanaContribuyente::situar(int indice, int x, int y, int ancho)
{
    // A number without a box is skipped, so a caller can place fields that its window does not
    // define.
    if (QLineEdit *c = Cmp(indice))
        c->setGeometry(x, y, ancho, kAltoCaja);
}

void VentanaContribuyente::crearCasillas(int x, int y)
{
    etiqueta(QStringLiteral("Interviene en ..."), x, y);
    static const char *nombres[] = {"TOR", "WIM", "BEX", "KEL"};
    crearChInterviene();
    int izquierda = x + 90;
    // Goes up to 5 although there are four names: the fifth box is hidden and skipped before
    // nombres is indexed. With x at 16 the visible ones start at 106, 164, 222 and 280.
    for (int i = 1; i <= 5; ++i) {
        QCheckBox *ch = ChInterviene(i);
        if (i == 5) {
            ch->hide(); // la quinta aplicación no tiene casilla en estas ventanas
            continue;
        }
        ch->setText(QLatin1String(nombres[i - 1]));
        Colorear(ch, QPalette::WindowText, Colores().ColorLetra);
        ch->setGeometry(izquierda, y, 55, kAltoCaja);
        izquierda += 58;
        InstalarTeclasNavegacion(ch);
        // The filter lets eventFilter hide the list and the reference button when a check box
        // takes the focus. The connection below uses clicked, which setChecked does not emit, so
        // showing a record does not mark it as changed.
        ch->installEventFilter(this);
        // Cambiar una casilla es un cambio del registro: la pregunta de salida lo tiene en cuenta.
        connect(ch, &QCheckBox::clicked, this, [this] { marcaCambios = QStringLiteral("*"); });
    }
}

void VentanaContribuyente::colocarOpciones(int y)
{
    struct Sitio {
        EtiquetaMnt *l;
        const char *texto;
        const char *ayuda;
    };
    const Sitio sitios[] = {
        {LbOp(0), "SALIR", ""},           {LbOp(1), "Eliminar", " Ctrl+E  Eliminar "},
        {LbOp(2), "Grabar", " Ctrl+G  Grabar "}, {LbOp(3), "Nuevo", " Ctrl+N  Nuevo "},
        {LbOp(4), "Listar", " Ctrl+F  Listar "}, {LbOp(5), "Anotar", " Ctrl+A  Anotar "},
        {LbOp(7), "Exportar", ""},        {LbMov(0), "Primero", " F5  Primero "},
        {LbMov(1), "Anterior", " F6  Anterior "}, {LbMov(2), "Buscar", " Ctrl+B  Buscar "},
        {LbMov(3), "Siguiente", " F7  Siguiente "}, {LbMov(4), "Último", " F8  Último "},
    };
    const int paso = 75;
    int x = 10;
    // Options that do not exist take up no room. With the seven options present they start at 10,
    // 85 and so on up to 460, and the movements begin at 547: 535 plus the gap of 12. The gap
    // depends on LbOp(7), so without that option it disappears.
    for (const Sitio &s : sitios) {
        if (!s.l)
            continue;
        s.l->setText(QString::fromUtf8(s.texto));
        s.l->setToolTip(QString::fromUtf8(s.ayuda));
        PresentarComoBoton(s.l);
        s.l->move(x, y);
        x += paso;
        if (s.l == LbOp(7))
            x += 12; // las opciones y los movimientos, separados
    }
}

// The order matters here: the fields are defined before their boxes are touched, montar() places
// them, and the tables are opened last. A failure to open does not close the window at this point;
// it is noted in m_cargaFallida for alActivarPrimeraVez.
void VentanaContribuyente::alCargar()
{
    const ColoresMnt &c = Colores();
    m_subventanaPendiente = -1;
    setAutoFillBackground(true);
    Colorear(this, QPalette::Window, c.ColorFondo2);

    crearOpciones({0, 1, 2, 3, 4, 5, 7}, true, 3);
    for (int i = 0; i < 3; ++i) {
        LbMnt(i)->setGeometry(8 + i * 128, 4, 124, 22);
        LbMnt(i)->setAlignment(Qt::AlignCenter);
        LbMnt(i)->setAutoFillBackground(true);
        Colorear(LbMnt(i), QPalette::Window, c.ColorBorde);
        LbMnt(i)->alPulsar = [this, i] { pestana(i); };
    }
    LbTitulo()->setGeometry(0, 30, width(), 26);
    LbTitulo()->setText(QStringLiteral("  ") + (nombre() == QLatin1String("EntradaDatos")
                                                    ? QStringLiteral("Sociedad")
                                                    : QStringLiteral("Contribuyente NR")));
    LbTitulo()->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    LbTitulo()->setAutoFillBackground(true);
    Colorear(LbTitulo(), QPalette::Window, c.ColorResalte);
    Colorear(LbTitulo(), QPalette::WindowText, c.ColorLetra3);
    m_lbCmp0 = etiqueta(QStringLiteral("Código"), 16, 64, 60);
    m_lbCmp0->setObjectName(QStringLiteral("LbCmp0"));
    m_lbCmp0->setAutoFillBackground(true);
    Colorear(m_lbCmp0, QPalette::Window, c.ColorResalte);
    Colorear(m_lbCmp0, QPalette::WindowText, c.ColorLetra3);
    m_lbCmp0->setAlignment(Qt::AlignCenter);
    crearLbCodigo()->setGeometry(80, 64, 90, kAltoCaja);
    LbCodigo()->setIndent(4);

    const int esquema = ColoresApl().ColorApl;
    m_im0 = new EtiquetaMnt(this);
    m_im0->setObjectName(QStringLiteral("Im0"));
    m_im0->setPixmap(MenuConIconos::instancia().ImBuscar2(esquema));
    m_im0->setToolTip(QStringLiteral(" Ctrl+U  Un código "));
    m_im0->setGeometry(176, 64, 24, kAltoCaja);
    m_im0->setScaledContents(false);
    m_im0->alPulsar = [this] { saltarACodigo(); };
    m_imBrw = new EtiquetaMnt(this);
    m_imBrw->setObjectName(QStringLiteral("ImBrw"));
    m_imBrw->setPixmap(MenuConIconos::instancia().ImBuscar(esquema));
    m_imBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Ayuda "));
    m_imBrw->resize(22, kAltoCaja);
    m_imBrw->hide();
    // The button serves whichever reference field had the focus last; alTomarFoco leaves its
    // number in the Tag property. Until that has happened the conversion fails and the click does
    // nothing.
    m_imBrw->alPulsar = [this] {
        bool ok = false;
        const int i = m_imBrw->property("Tag").toInt(&ok);
        if (ok)
            buscarReferencia(i);
    };
    m_shOp = new QFrame(this);
    m_shOp->setObjectName(QStringLiteral("ShOp"));
    m_shOp->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The frame is raised over the option it surrounds, so without this it would take the mouse
    // clicks meant for that option.
    m_shOp->setAttribute(Qt::WA_TransparentForMouseEvents);
    Colorear(m_shOp, QPalette::WindowText, c.ColorBorde);
    m_shOp->hide();
    m_pcExportar = new QLabel(QStringLiteral("Exportando ..."), this);
    m_pcExportar->setObjectName(QStringLiteral("PcExportar"));
    m_pcExportar->setAlignment(Qt::AlignCenter);
    m_pcExportar->setFrameStyle(QFrame::Box);
    m_pcExportar->setAutoFillBackground(true);
    Colorear(m_pcExportar, QPalette::Window, c.ColorFondo3);
    m_pcExportar->setGeometry(width() / 2 - 100, height() / 2 - 25, 200, 50);
    m_pcExportar->hide();

    PresentarPantallaMnt(this, modoPantalla());
    // Las pestañas y opciones deshabilitadas se ven en gris.
    for (int i = 0; i < 9; ++i)
        for (QLabel *l : {static_cast<QLabel *>(LbOp(i)), static_cast<QLabel *>(LbMov(i)), static_cast<QLabel *>(LbMnt(i))})
            if (l) {
                QPalette p = l->palette();
                p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
                l->setPalette(p);
            }
    DefinirCampos(this);
    // Starts at 1 because in the code box Enter and Escape have a meaning of their own, given by
    // teclaCodigo.
    for (int i = 1; i <= kUltimoCampo; ++i)
        if (QLineEdit *caja = Cmp(i))
            InstalarTeclasNavegacion(caja);
    // Hidden is the normal state of the code box: LbCodigo shows the code instead, and
    // tecleandoCodigo takes the box being unhidden as the sign that a new code is being typed.
    if (QLineEdit *codigo = Cmp(0))
        codigo->hide();
    montar();
    // Done after montar() so that the box lands exactly over LbCodigo, wherever that ended up. The
    // two take turns in the same place.
    situar(0, LbCodigo()->x(), LbCodigo()->y(), LbCodigo()->width());
    LbAyuda()->setWordWrap(true);
    if (ImInfo()) {
        ImInfo()->setPixmap(MenuConIconos::instancia().ImInfo(esquema));
        ImInfo()->adjustSize();
        ImInfo()->move(LbAyuda()->x() + LbAyuda()->width() - ImInfo()->width() - 4, LbAyuda()->y() + 2);
    }
    LbCod()->hide(); // la línea del dueño es de las ventanas relacionadas
    // Needed for the mouse Enter events with which eventFilter moves the highlight frame; entering
    // LbAyuda hides it again.
    for (int i = 0; i < 9; ++i)
        for (QWidget *l : {static_cast<QWidget *>(LbOp(i)), static_cast<QWidget *>(LbMov(i))})
            if (l)
                l->installEventFilter(this);
    LbAyuda()->installEventFilter(this);
    // Siblings stack in the order they are raised, so the LsCmp list, raised last, drops over the
    // others.
    LbZov()->raise();
    m_im0->raise();
    m_pcExportar->raise();
    LsCmp()->raise();

    // AbrirFicheros: la copia del recordset compartido, por su índice y sin bloquear al editar.
    for (;;) {
        // Repeats while the user chooses to retry. Any other answer leaves the loop with
        // m_cargaFallida set, as does a false from abrirFicherosPropios, which is not retried.
        try {
            db = BDGeneral();
            // A clone has its own position and index, so moving here does not move the shared
            // recordset.
            rs = TbContribuyentes().clone();
            rs.setIndex(QStringLiteral("Principal"));
            if (!abrirFicherosPropios())
                m_cargaFallida = true;
            break;
        } catch (const ErrorVelmora &e) {
            if (TratarError(nombre(), QStringLiteral("AbrirFicheros%()"), e, QStringLiteral("Contribuyentes")) !=
                RespuestaError::Reintentar) {
                m_cargaFallida = true;
                break;
            }
        }
    }
}

void VentanaContribuyente::alActivarPrimeraVez()
{
    // The close is queued with a zero timer so that it happens after the activation in progress
    // has finished, not in the middle of it.
    if (m_cargaFallida || !empezarEnRegistro()) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // La de sociedades abre la que pide la línea de órdenes ("ED" y el número,
    // por su número); la de no residentes, como sus pestañas (100 + número).
    if (rs.recordCount() > 0 && m_subventanaPendiente >= 0) {
        if (modoPantalla() == QLatin1String("R"))
            abrirSubventanasPendientes(100, QString(), true);
        else
            abrirSubventanasPendientes(0, QStringLiteral("ED"), false);
    }
    alTerminarActivacion();
}

// Returns false when the window has nothing to show and should close: the user declined to create
// the first record, or reading failed. Accepting goes straight into typing a new code.
bool VentanaContribuyente::empezarEnRegistro()
{
    try {
        if (rs.recordCount() == 0) {
            if (!PreguntarCrearRegistro())
                return false;
            nuevoCodigo();
            return true;
        }
        // This is the code done() stored on closing. If it is empty or no longer exists, the
        // window starts at the first record.
        const QString ultimo = LeerIni(Estado().FicheroIni, QStringLiteral("General"), kUltimoCodigoKel).trimmed();
        bool encontrado = false;
        if (!ultimo.isEmpty()) {
            rs.seek(QStringLiteral("="), ultimo);
            encontrado = !rs.noMatch();
        }
        if (!encontrado)
            rs.moveFirst();
        presentarRegistro();
    } catch (const ErrorVelmora &e) {
        TratarError(nombre(), QStringLiteral("Form_Activate"), e, QStringLiteral("Contribuyentes"));
        return false;
    }
    return true;
}

// Also the way out of new-code mode: it enables the fields and options again, hides the code box
// and brings LbCodigo back. The change mark is cleared last, so that filling in the boxes does not
// count as an edit.
void VentanaContribuyente::presentarRegistro()
{
    RegPresentar(this, rs);
    HabilitarCampos(this, true);
    habilitarOpciones(true);
    if (QLineEdit *c0 = Cmp(0)) {
        LbCodigo()->setText(c0->text());
        c0->hide();
    }
    LbCodigo()->show();
    marcaCambios.clear();
}

void VentanaContribuyente::habilitarOpciones(bool habilitado)
{
    HabilitarOpciones(this, habilitado);
    // Comes after the general enabling, which knows nothing of whether an export function is set
    // and could switch the option back on.
    aplicarDisponibles();
}

void VentanaContribuyente::aplicarDisponibles()
{
    if (LbOp(7) && !ExportarCodigoKel())
        PonerDisponible(LbOp(7), false, AvisoNoDisponible());
}

bool VentanaContribuyente::tecleandoCodigo() const
{
    // Asks isHidden, which depends on the box itself and not on whether the window is on screen.
    return Cmp(0) && !Cmp(0)->isHidden();
}

void VentanaContribuyente::volverAlCampo()
{
    // With no field visited yet it falls back to field 1. A disabled or missing box is left
    // without focus.
    if (ultimoCampo.isEmpty())
        ultimoCampo = QStringLiteral("1");
    if (QLineEdit *c = Cmp(ultimoCampo.toInt()); c && c->isEnabled())
        c->setFocus();
}

// The result says whether the option exists, not whether it did anything: a disabled option also
// returns true, so its key counts as handled.
bool VentanaContribuyente::LbOp_Click(int opcion)
{
    EtiquetaMnt *l = LbOp(opcion);
    if (!l)
        return false;
    if (!l->isEnabled())
        return true;
    switch (opcion) {
    case 0:
        if (RegSalir(this) == 0) {
            // Set before reject() so that closeEvent, should it run, does not ask about the
            // changes a second time. When the user stays, the focus returns to the code box or to
            // field 1.
            m_cerrando = true;
            reject();
        } else if (tecleandoCodigo()) {
            Cmp(0)->setFocus();
        } else if (Cmp(1) && Cmp(1)->isEnabled()) {
            Cmp(1)->setFocus();
        }
        break;
    case 1:
        // A 0 closes the window. RegEliminarM gives it when no records are left and when the
        // deletion raises an error; declining the question gives -1.
        if (RegEliminarM() == 0) {
            m_cerrando = true;
            reject();
        }
        break;
    case 2:
        if (RegGrabar(this) == -1)
            MostrarActualizando(this);
        break;
    case 3: nuevoCodigo(); break;
    case 4:
        if (RegGrabar(this) != 0)
            RegListar(this, Cmp(0)->text(), tituloFicha());
        break;
    case 5:
        if (!Cmp(0)->text().trimmed().isEmpty()) {
            if (QLineEdit *notas = Cmp(campoNotas())) {
                Notas n(modoNotas(), this);
                n.ponerNota(Cmp(0)->text().trimmed(), notas->text());
                // The note goes back into its box and marks the record as changed; it reaches the
                // table with the next save. Closing the dialog without altering the text leaves no
                // mark.
                if (n.exec() == QDialog::Accepted && n.nota() != notas->text()) {
                    notas->setText(n.nota());
                    marcaCambios = QStringLiteral("*");
                }
            }
            volverAlCampo();
        }
        break;
    case 7:
        // Saving comes first so that the export works on the stored record. The second test
        // protects the call, since no export function may be set.
        if (RegGrabar(this) == -1 && ExportarCodigoKel())
            ExportarCodigoKel()(*this);
        break;
    default: break;
    }
    return true;
}

bool VentanaContribuyente::LbMov_Click(int movimiento)
{
    EtiquetaMnt *l = LbMov(movimiento);
    if (!l)
        return false;
    // As in LbOp_Click, a disabled movement does nothing but still returns true.
    if (l->isEnabled())
        RegSituarM(movimiento);
    return true;
}

void VentanaContribuyente::RegSituarM(int como)
{
    RelojArena reloj;
    // Without a successful save the recordset does not move, so the unsaved edits stay on view.
    if (RegGrabar(this) != -1)
        return;
    try {
        // The numbers follow the LbMov labels: 2 is the search, with the kind the window chooses,
        // and the rest are handed to SituarContribuyente.
        if (como == 2)
            RegBuscar(rs, tipoBuscar());
        else
            SituarContribuyente(como, rs);
    } catch (const ErrorVelmora &e) {
        TratarError(nombre(), QStringLiteral("RegSituarM()"), e);
    }
    // Runs after an error too, so the boxes match whatever record the recordset is on.
    RegPresentar(this, rs);
    marcaCambios.clear();
    volverAlCampo();
}

void VentanaContribuyente::saltarACodigo()
{
    // Ctrl+U and the Im0 button follow the state of the Buscar label: when that is disabled,
    // neither does anything.
    if (!LbMov(2) || !LbMov(2)->isEnabled())
        return;
    if (RegGrabar(this) != -1) {
        volverAlCampo();
        return;
    }
    im0Tag.clear();
    {
        // The inner block destroys the dialog before the search begins. Cancelling leaves im0Tag
        // empty and the current record stays.
        SelecUnCodigo dialogo(ContribuyentesPrograma(), this);
        dialogo.setTag(tagSelecUnCodigo());
        if (dialogo.exec() == QDialog::Accepted)
            im0Tag = dialogo.respuesta();
    }
    const QString codigo = im0Tag.trimmed();
    if (!codigo.isEmpty()) {
        try {
            // A failed seek loses the current record, so the position is kept beforehand and
            // restored if the code is not found.
            const QByteArray marca = rs.bookmark();
            rs.seek(QStringLiteral("="), codigo);
            if (rs.noMatch())
                rs.setBookmark(marca);
        } catch (const ErrorVelmora &e) {
            TratarError(nombre(), QStringLiteral("Im_Click"), e, QStringLiteral("Contribuyentes"));
        }
        RegPresentar(this, rs);
        marcaCambios.clear();
    }
    volverAlCampo();
}

// Puts the window into new-code mode without touching the table yet; the row is added in RegNuevo
// once the code is confirmed. The current record is saved first, a step skipped when the table is
// empty because there is nothing to save.
void VentanaContribuyente::nuevoCodigo()
{
    if (rs.recordCount() > 0 && RegGrabar(this) != -1)
        return;
    LimpiarCampos(this);
    HabilitarCampos(this, false);
    habilitarOpciones(false);
    PonerDisponible(LbOp(3), false);
    // Mientras se escribe el código nuevo, las opciones dicen qué falta.
    const QString motivo = QStringLiteral(" Escriba el código del nuevo contribuyente y pulse Intro. ");
    // Comes after the disabling, so the reason replaces whatever help the disabled options had.
    // habilitarOpciones(true) undoes it when a record is shown again.
    for (int i = 0; i < 9; ++i)
        if (LbOp(i) && !LbOp(i)->isEnabled())
            PonerDisponible(LbOp(i), false, motivo);
    for (int i = 0; i < 5; ++i)
        if (LbMov(i) && !LbMov(i)->isEnabled())
            PonerDisponible(LbMov(i), false, motivo);
    marcaCambios.clear();
    LbCodigo()->hide();
    QLineEdit *c0 = Cmp(0);
    c0->clear();
    c0->show();
    // HabilitarCampos has just disabled the fields, and a disabled box cannot take the focus, so
    // it is enabled before setFocus().
    c0->setEnabled(true);
    c0->raise();
    c0->setFocus();
}

// An empty or repeated code leaves the user in the code box to correct it. An error while checking
// can be retried; giving up adds nothing.
void VentanaContribuyente::confirmarNuevoCodigo()
{
    const QString codigo = Cmp(0)->text().trimmed();
    if (codigo.isEmpty()) {
        Pitido();
        return;
    }
    bool existe = false;
    for (;;) {
        try {
            existe = ExisteCodigo(codigo);
            break;
        } catch (const ErrorVelmora &e) {
            if (TratarError(nombre(), QStringLiteral("Cmp_KeyPress"), e, QStringLiteral("Contribuyentes")) !=
                RespuestaError::Reintentar)
                return;
        }
    }
    if (existe) {
        MsgInformacion(QStringLiteral("El código ya existe."));
        return;
    }
    if (RegNuevo(codigo) == -1)
        alConfirmarNuevo();
}

// Starts again as on opening, at the stored last code or else the first record. If the table is
// empty the user is asked again, and declining closes the window.
void VentanaContribuyente::dejarNuevoCodigo()
{
    if (!empezarEnRegistro())
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Adds the row, looks it up by its code and shows it. Returns -1 when the new record is on view
// and 0 when it could not be added or found.
int VentanaContribuyente::RegNuevo(const QString &codigo)
{
    RelojArena reloj;
    const QString c = codigo.trimmed();
    for (;;) {
        try {
            rs.addNew();
            try {
                rs.setValue(QStringLiteral("Codigo"), c);
                IniCampos(rs);
                // These values go after the general ones from IniCampos, so they win where both
                // set the same field.
                PonerValores(rs, ValoresNuevoContribuyente());
                rs.update();
            } catch (...) {
                // Drops the half-made row before passing the error on. Otherwise a retry would
                // call addNew() with the earlier edit still open. The check avoids cancelling when
                // no edit is pending.
                if (rs.editMode() != EditMode::None)
                    rs.cancelUpdate();
                throw;
            }
            rs.seek(QStringLiteral("="), c);
            if (rs.noMatch()) {
                PunteroNormal();
                return 0;
            }
            presentarRegistro();
            PunteroNormal();
            return -1;
        } catch (const ErrorVelmora &e) {
            if (TratarError(nombre(), QStringLiteral("RegNuevo%()"), e, QStringLiteral("Contribuyentes")) !=
                RespuestaError::Reintentar)
                return 0;
        }
    }
}

// Returns -1 when the window should stay open, including when the user declines, and 0 when
// LbOp_Click should close it.
int VentanaContribuyente::RegEliminarM()
{
    PunteroNormal();
    QString texto;
    try {
        // The lambda reads the marks of the current record by field name, and the warning is put
        // before the question if another application uses the code.
        if (UsadoEnOtraAplicacion([this](const QString &c) { return rs.value(c); }, kAplicacionKel))
            texto = QStringLiteral("Este código se utiliza en otras aplicaciones de Zov.\r"
                                   "Si se elimina el resto de aplicaciones ya no podrá utilizarlo.\r\r");
    } catch (const ErrorVelmora &) {
        // Sin registro actual no hay marcas que mirar.
    }
    if (!Preguntar(texto + QStringLiteral("¿Eliminar el registro?"), QStringLiteral("Eliminar"))) {
        volverAlCampo();
        return -1;
    }
    RelojArena reloj;
    try {
        // The code is copied before deleting, because afterwards the record can no longer be read.
        const QString codigo = rs.value(QStringLiteral("Codigo")).toString();
        BorrarContribuyente(db, BDEjercicio(), rs, codigo);
        if (rs.recordCount() == 0) {
            LimpiarCampos(this);
            PunteroNormal();
            MsgInformacion(QStringLiteral("Se han eliminado todos los registros."));
            return 0;
        }
        // After the deletion the recordset needs a valid position; 3 is the Siguiente movement.
        SituarContribuyente(3, rs);
        RegPresentar(this, rs);
        marcaCambios.clear();
        return -1;
    } catch (const ErrorVelmora &e) {
        TratarError(nombre(), QStringLiteral("RegEliminarM%()"), e);
        return 0;
    }
}

void VentanaContribuyente::abrirSubventanasPendientes(int sumar, const QString &desde, bool avisar)
{
    // A subwindow can ask for another through pedirSubventana, which sets the number again, so the
    // loop runs until one closes without asking. The number is reset before the call so that such
    // a request is not overwritten. With n at 2 and sumar at 100, form 102 is opened with "2" as
    // its parameter.
    while (m_subventanaPendiente >= 0) {
        const int n = m_subventanaPendiente;
        m_subventanaPendiente = -1;
        const AbridorSubventana abrir = FormularioPorCodigo(n + sumar);
        if (!abrir) {
            if (avisar)
                OpcionNoDisponible();
            return;
        }
        abrir(llamadaSubventana(Tag, QString::number(n), desde));
    }
}

LlamadaSubventana VentanaContribuyente::llamadaSubventana(const QString &tag, const QString &parametros,
                                                          const QString &desde)
{
    LlamadaSubventana l;
    l.dueno = this;
    l.codigo = Cmp(0)->text().trimmed();
    l.lineaDueno = tituloFicha();
    l.tag = tag;
    l.parametros = parametros;
    l.desde = desde;
    // Emptying Tag stops the next subwindow from starting on the row meant for the previous one.
    // The function captures this window, so it must not be kept beyond the window's life.
    l.pedirSubventana = [this](int numero) {
        Tag.clear();
        m_subventanaPendiente = numero;
    };
    return l;
}

void VentanaContribuyente::alTomarFoco(int indice)
{
    // The focus can arrive before alCargar has created the button.
    if (!m_imBrw)
        return;
    if (!esCampoReferencia(indice)) {
        m_imBrw->hide();
        return;
    }
    const QRect r = Cmp(indice)->geometry();
    // QRect::right() is the last pixel inside the box, hence the extra 1. For a box at x 100 and
    // 50 wide it is 149, and with a separation of 30 twips, 2 pixels, the button goes to 152.
    m_imBrw->move(r.right() + 1 + TwipsAPixeles(separacionImBrw()), r.top() - 1);
    m_imBrw->setProperty("Tag", indice);
    m_imBrw->show();
    m_imBrw->raise();
}

// Returning true swallows the key and false lets the box handle it. Enter confirms the code,
// Escape abandons it, and printable characters that a code does not admit are swallowed.
bool VentanaContribuyente::teclaCodigo(QKeyEvent *k)
{
    if (EsIntro(k->key())) {
        confirmarNuevoCodigo();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        dejarNuevoCodigo();
        return true;
    }
    if (k->key() == Qt::Key_Backspace)
        return false;
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString t = k->text();
    if (t.size() != 1 || !t.at(0).isPrint())
        return false; // flechas, Tab, Supr: no escriben
    return !CaracterCodigoValido(t.at(0));
}

bool VentanaContribuyente::teclaComun(int indice, QKeyEvent *k)
{
    const bool ctrl = (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
                      Qt::ControlModifier;
    // The shortcuts are tested before the code box gets its turn, because teclaCodigo lets Ctrl
    // combinations through.
    if (ctrl && k->key() == Qt::Key_U) {
        saltarACodigo();
        return true;
    }
    if (ctrl && k->key() == Qt::Key_L && esCampoReferencia(indice)) {
        buscarReferencia(indice);
        return true;
    }
    QLineEdit *caja = Cmp(indice);
    // In fields whose format letter is L, Delete is swallowed so that it cannot remove part of the
    // text.
    if (k->key() == Qt::Key_Delete && LetraFormato(caja->property(kPropiedadTag).toString()) == QLatin1Char('L'))
        return true;
    if (k->key() == Qt::Key_Down && LsCmp()->isVisible()) {
        LsCmp()->setFocus();
        return true;
    }
    if (indice == 0)
        return teclaCodigo(k);
    // The derived window sees the key before Escape is dealt with, so it can give Escape another
    // use in a field.
    if (teclaCampo(indice, k))
        return true;
    if (k->key() == Qt::Key_Escape && SinModificadores(k)) {
        if (RegSalir(this) == 0) {
            m_cerrando = true;
            reject();
        }
        return true;
    }
    return false;
}

// Draws the frame one pixel outside the control. Geometry is relative to the parent, so the
// control must be a direct child of this window, as the frame is.
void VentanaContribuyente::SiruarShOp(QWidget *control)
{
    m_shOp->setGeometry(control->geometry().adjusted(-1, -1, 1, 1));
    m_shOp->show();
    m_shOp->raise();
}

bool VentanaContribuyente::eventFilter(QObject *objeto, QEvent *e)
{
    if (e->type() == QEvent::Enter) {
        if (objeto == LbAyuda())
            m_shOp->hide();
        for (int i = 0; i < 9; ++i)
            if (objeto == LbOp(i) || objeto == LbMov(i))
                SiruarShOp(static_cast<QWidget *>(objeto));
    }
    if (e->type() == QEvent::FocusIn) {
        for (int i = 1; i <= 5; ++i)
            if (ChInterviene(i) && objeto == ChInterviene(i)) {
                LsCmp()->hide();
                if (m_imBrw)
                    m_imBrw->hide();
            }
    }
    int indice = -1;
    // Finds which field sent the event. Anything else, check boxes and options included, goes to
    // the base class after the handling above.
    for (int i = 0; i <= kUltimoCampo && indice < 0; ++i)
        if (Cmp(i) && Cmp(i) == objeto)
            indice = i;
    if (indice < 0)
        return VentanaMnt::eventFilter(objeto, e);
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The general maintenance keys come first, then those of this window. Key presses in the
        // boxes do not reach the filter of the base class.
        if (TeclasMnt(this, k->key(), k->modifiers()))
            return true;
        return teclaComun(indice, k);
    }
    // For focus events the base goes first, and this window reacts afterwards; the result of the
    // base is the one returned.
    const bool r = VentanaMnt::eventFilter(objeto, e);
    if (e->type() == QEvent::FocusIn)
        alTomarFoco(indice);
    else if (e->type() == QEvent::FocusOut)
        alSalirCampo(indice);
    return r;
}

void VentanaContribuyente::closeEvent(QCloseEvent *e)
{
    // Asks about unsaved changes unless the close was already agreed or the load failed, when
    // there is no record to save. A result other than 0 cancels the close.
    if (!m_cerrando && !m_cargaFallida && RegSalir(this) != 0) {
        e->ignore();
        return;
    }
    m_cerrando = true;
    VentanaMnt::closeEvent(e);
}

// Both accept() and reject() end here, so the clone is closed and the last code stored whichever
// way the window ends.
void VentanaContribuyente::done(int r)
{
    if (rs.isOpen())
        rs.close();
    // After a failed load the box holds no real code, and storing it would erase the one
    // remembered from before.
    if (QLineEdit *c0 = Cmp(0); c0 && !m_cargaFallida)
        GrabarIni(Estado().FicheroIni, QStringLiteral("General"), kUltimoCodigoKel, c0->text().trimmed());
    VentanaMnt::done(r);
}
