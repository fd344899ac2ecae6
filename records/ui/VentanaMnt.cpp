/*
 * Builds the common part of the data entry windows and routes their input. The constructor makes
 * the fixed widgets; boxes, checkboxes and option labels are made on request and stay null until
 * then. Loading runs once, from mostrarModal or from the first show, which then sets the tab order
 * and queues alActivarPrimeraVez. Keys reach the shared routines through the event filter on the
 * boxes and the list, or through keyPressEvent, while clicks on options and movements come back to
 * the virtual LbOp_Click and LbMov_Click.
 */
#include "records/ui/VentanaMnt.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

#include "core/ui/FiltrosCampo.h"
#include "records/ui/EventosCampo.h"
#include "records/ui/OperacionesMnt.h"
#include "records/ui/VentanaComun.h"

void EtiquetaMnt::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // A press only counts if the left button is released inside the label, so dragging the pointer
    // out cancels it. Labels with no alPulsar ignore it.
    if (e->button() == Qt::LeftButton && isEnabled() && rect().contains(e->position().toPoint()) && alPulsar)
        alPulsar();
}

void PresentarComoBoton(EtiquetaMnt *l)
{
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Raised);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Colores().ColorFondo3);
    l->setPalette(p);
    l->setFixedSize(70, 30);
}

void PonerDisponible(QWidget *w, bool disponible, const QString &motivo)
{
    if (!w)
        return;
    static const char *kPropia = "velmoraAyudaPropia";
    // The widget's own help is saved only on the first call, since later the tooltip may already
    // hold a reason. With own help "A", disabling with "B", then with "C", and enabling again
    // brings back "A". A tooltip set by hand after the first call is lost at the next one.
    if (!w->property(kPropia).isValid())
        w->setProperty(kPropia, w->toolTip());
    w->setEnabled(disponible);
    w->setToolTip(disponible || motivo.isEmpty() ? w->property(kPropia).toString() : motivo);
}

QString MotivoSinRegistro()
{
    return QStringLiteral(" No hay ningún registro en pantalla: cree uno con Nuevo. ");
}

VentanaMnt::VentanaMnt(const QString &nombre, QWidget *padre) : QDialog(padre), m_nombre(nombre)
{
    setObjectName(nombre);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_lsCmp = new QListWidget(this);
    m_lsCmp->setObjectName(QStringLiteral("LsCmp"));
    m_lsCmp->hide();
    m_lsCmp->installEventFilter(this);
    connect(m_lsCmp, &QListWidget::itemDoubleClicked, this, [this] { AceptarLista(this); });
    m_shCmp = new QFrame(this);
    m_shCmp->setObjectName(QStringLiteral("ShCmp"));
    static_cast<QFrame *>(m_shCmp)->setFrameShape(QFrame::Box);
    // The frame is drawn around a box, so it must let clicks through to what lies under it.
    m_shCmp->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shCmp->hide();
    m_lbAyuda = new QLabel(this);
    m_lbAyuda->setObjectName(QStringLiteral("LbAyuda"));
    m_imInfo = new QLabel(this);
    m_imInfo->setObjectName(QStringLiteral("ImInfo"));
    m_lbZov = new EtiquetaMnt(this);
    m_lbZov->setObjectName(QStringLiteral("LbZov"));
    static_cast<EtiquetaMnt *>(m_lbZov)->alPulsar = [] { MostrarCalculadora(); };
    m_lbCod = new QLabel(this);
    m_lbCod->setObjectName(QStringLiteral("LbCod"));
    m_lbTitulo = new QLabel(this);
    m_lbTitulo->setObjectName(QStringLiteral("LbTitulo0"));
}

VentanaMnt::~VentanaMnt() = default;

void VentanaMnt::cargar()
{
    if (m_cargada)
        return;
    // Set before alCargar, so that a call to cargar from inside the load does not start it again.
    // The load cannot go in the constructor, where the virtual call would not reach the derived
    // window.
    m_cargada = true;
    alCargar();
}

void VentanaMnt::OrdenarTabulacion()
{
    struct Pieza {
        QWidget *w;
        QRect r;
    };
    QList<Pieza> piezas;
    // mapTo gives positions relative to the window, which keeps boxes comparable when they sit in
    // different containers.
    for (QLineEdit *caja : m_cmp)
        if (caja)
            piezas.append({caja, QRect(caja->mapTo(this, QPoint(0, 0)), caja->size())});
    for (QCheckBox *ch : m_chInterviene)
        if (ch)
            piezas.append({ch, QRect(ch->mapTo(this, QPoint(0, 0)), ch->size())});
    // The sort is stable: with equal tops, boxes stay ahead of checkboxes and each group keeps its
    // index order.
    std::stable_sort(piezas.begin(), piezas.end(),
                     [](const Pieza &a, const Pieza &b) { return a.r.top() < b.r.top(); });
    // Una fila: las piezas cuyo centro cae a la altura de la primera de la fila.
    QList<Pieza> orden;
    for (qsizetype i = 0; i < piezas.size();) {
        const QRect primera = piezas[i].r;
        qsizetype fin = i + 1;
        // The comparison is with the first piece of the row, not the previous one, so a staircase
        // of boxes does not chain into one row. If the first has top 100 and height 24, its bottom
        // is 123: a box of the same height at top 112 has its centre at 123 and joins, one at 113
        // has it at 124 and starts the next row.
        while (fin < piezas.size() && piezas[fin].r.center().y() <= primera.bottom())
            ++fin;
        QList<Pieza> fila = piezas.mid(i, fin - i);
        std::stable_sort(fila.begin(), fila.end(),
                         [](const Pieza &a, const Pieza &b) { return a.r.left() < b.r.left(); });
        orden += fila;
        i = fin;
    }
    // Each call places the second widget right after the first, so the pairs must be linked from
    // start to end.
    for (qsizetype i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden[i - 1].w, orden[i].w);
}

int VentanaMnt::mostrarModal()
{
    cargar();
    return exec();
}

void VentanaMnt::showEvent(QShowEvent *e)
{
    cargar();
    QDialog::showEvent(e);
    if (!m_activada) {
        m_activada = true;
        // Ya mostrada, sus disposiciones han puesto cada caja en su sitio.
        OrdenarTabulacion();
        // Como la activación de la ventana: ya mostrada, desde el bucle de eventos.
        QTimer::singleShot(0, this, [this] { alActivarPrimeraVez(); });
    }
}

QLineEdit *VentanaMnt::Cmp(int indice) const
{
    return indice >= 0 && indice < static_cast<int>(m_cmp.size()) ? m_cmp[indice] : nullptr;
}

QLineEdit *VentanaMnt::crearCmp(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(m_cmp.size()))
        return nullptr;
    if (!m_cmp[indice]) {
        auto *caja = new QLineEdit(this);
        caja->setObjectName(QStringLiteral("Cmp%1").arg(indice));
        // Qt runs the last installed filter first. The window's own filter goes on at the end, so
        // its shortcuts come before any filter added by these two calls.
        InstalarControlTecla(caja);
        if (esRelacionada())
            InstalarTeclasNavegacion(caja);
        caja->installEventFilter(this);
        m_cmp[indice] = caja;
    }
    return m_cmp[indice];
}

void VentanaMnt::crearChInterviene()
{
    static const char *aplicaciones[] = {"Tor", "Wim", "Bex", "Kel", ""};
    for (int i = 0; i < 5; ++i)
        if (!m_chInterviene[i]) {
            m_chInterviene[i] = new QCheckBox(QString::fromLatin1(aplicaciones[i]), this);
            // Names run from 1 to 5, like the argument of ChInterviene(i), while the array runs
            // from 0 to 4.
            m_chInterviene[i]->setObjectName(QStringLiteral("ChInterviene%1").arg(i + 1));
        }
}

QLabel *VentanaMnt::crearLbCodigo()
{
    if (!m_lbCodigo) {
        m_lbCodigo = new QLabel(this);
        m_lbCodigo->setObjectName(QStringLiteral("LbCodigo"));
    }
    return m_lbCodigo;
}

void VentanaMnt::crearOpciones(const QList<int> &opciones, bool movimientos, int pestanas)
{
    // The position of each text is the option number that LbOp_Click receives, so the order cannot
    // change on its own.
    static const char *textosOp[] = {"Salir", "Eliminar",        "Grabar",   "Nuevo", "Listar",
                                     "Nota",  "Grabar y volver", "Exportar", ""};
    static const char *textosMov[] = {"Primero", "Anterior", "Buscar", "Siguiente", "Último"};
    for (int i : opciones) {
        // Numbers out of range and labels already made are skipped, so a window can call this
        // again to add more.
        if (i < 0 || i >= 9 || m_lbOp[i])
            continue;
        m_lbOp[i] = new EtiquetaMnt(QString::fromUtf8(textosOp[i]), this);
        m_lbOp[i]->setObjectName(QStringLiteral("LbOp%1").arg(i));
        m_lbOp[i]->alPulsar = [this, i] { LbOp_Click(i); };
    }
    for (int i = 0; movimientos && i < 5; ++i) {
        if (m_lbMov[i])
            continue;
        m_lbMov[i] = new EtiquetaMnt(QString::fromUtf8(textosMov[i]), this);
        m_lbMov[i]->setObjectName(QStringLiteral("LbMov%1").arg(i));
        m_lbMov[i]->alPulsar = [this, i] { LbMov_Click(i); };
    }
    for (int i = 0; i < pestanas && i < 3; ++i) {
        if (m_lbMnt[i])
            continue;
        m_lbMnt[i] = new EtiquetaMnt(this);
        m_lbMnt[i]->setObjectName(QStringLiteral("LbMnt%1").arg(i));
    }
}

bool VentanaMnt::LbOp_Click(int opcion)
{
    Q_UNUSED(opcion);
    return false;
}

bool VentanaMnt::LbMov_Click(int movimiento)
{
    Q_UNUSED(movimiento);
    return false;
}

int VentanaMnt::indiceDe(QObject *objeto) const
{
    for (int i = 0; i < static_cast<int>(m_cmp.size()); ++i)
        if (m_cmp[i] == objeto)
            return i;
    return -1;
}

bool VentanaMnt::eventFilter(QObject *objeto, QEvent *e)
{
    if (objeto == m_lsCmp) {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            // The result decides whether the list still handles the key: true consumes it.
            return TeclaLista(this, k->key(), k->modifiers());
        }
        return QDialog::eventFilter(objeto, e);
    }
    const int i = indiceDe(objeto);
    if (i < 0)
        return QDialog::eventFilter(objeto, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        CampoGotFocus(this, i);
        break;
    case QEvent::FocusOut:
        CampoLostFocus(this, i);
        break;
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        // Como la vista previa de teclas de la ventana: los atajos antes que la caja.
        if (TeclasMnt(this, k->key(), k->modifiers()))
            return true;
        if (esRelacionada() && CampoKeyDown(this, i, k->key(), k->modifiers()))
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, e);
}

void VentanaMnt::keyPressEvent(QKeyEvent *e)
{
    // A key that the focused box ignores climbs up to here, so TeclasMnt can be asked about the
    // same key twice.
    if (TeclasMnt(this, e->key(), e->modifiers()))
        return;
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Esc takes the same path as a click on option 0, so the window can do its own exit work.
        // It closes directly only when LbOp_Click answers that it lacks the option.
        if (!LbOp_Click(0))
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
