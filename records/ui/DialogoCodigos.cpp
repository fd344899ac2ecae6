/*
 * Common base of the dialogs that ask for codes. A derived dialog adds its fields with anadirCampo
 * and then calls anadirBotones, which needs the final number of fields. The first showing runs
 * alActivar, and from then on eventFilter turns keys and focus changes of the fields into calls to
 * the derived dialog's virtual methods. Aceptar passes through Validaciones, keeps what responder
 * gives and closes. Work that may touch the database goes through consultar, so a failed step can
 * be repeated.
 */
#include "records/ui/DialogoCodigos.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "core/Dialogos.h"
#include "core/TratarError.h"
#include "records/AccesoContribuyentes.h"
#include "records/ui/Presentacion.h"

namespace
{

const int kIzquierda = Twips(240);
const int kCampoX = Twips(1440);
const int kAnchoCampo = Twips(1500);
const int kAlto = Twips(330);
const int kPasoFila = Twips(480);
const int kArriba = Twips(240);

// Rows count from 0: row 2 starts at kArriba plus two steps, about 240 + 2 * 480 = 1200 twips
// down.
int filaY(int fila)
{
    return kArriba + fila * kPasoFila;
}

} // namespace

DialogoCodigos::DialogoCodigos(const QString &nombre, AccesoContribuyentes &contribuyentes, QWidget *parent)
    : QDialog(parent), m_contribuyentes(contribuyentes), m_nombre(nombre)
{
    setObjectName(nombre);
    setModal(true);
    m_shCmp = new QFrame(this);
    m_shCmp->setObjectName(QStringLiteral("ShCmp"));
    m_shCmp->setFrameShape(QFrame::Box);
    // Keeps the frame from taking clicks meant for the field it surrounds.
    m_shCmp->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shCmp->hide();

    m_imBrw = new QToolButton(this);
    m_imBrw->setObjectName(QStringLiteral("ImBrw"));
    m_imBrw->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_imBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
    // Clicking the button leaves the focus in the field, so alSalirCampo does not run before the
    // search.
    m_imBrw->setFocusPolicy(Qt::NoFocus);
    m_imBrw->setAutoRaise(true);
    m_imBrw->setGeometry(kCampoX + kAnchoCampo + Twips(45), filaY(0) - Twips(15), kAlto, kAlto);
    // m_indiceBrw is read at the moment of the click, so a derived dialog can change the target
    // field at any time.
    connect(m_imBrw, &QToolButton::clicked, this, [this] { buscarEn(m_indiceBrw); });
}

QLineEdit *DialogoCodigos::anadirCampo(int fila, const QString &etiqueta, int longitud)
{
    auto *label = new QLabel(etiqueta, this);
    // The number is taken before appending, so label and field share it: the first pair is Lb0 and
    // Cmp0.
    label->setObjectName(QStringLiteral("Lb%1").arg(m_cmp.size()));
    label->setGeometry(kIzquierda, filaY(fila), kCampoX - kIzquierda, kAlto);
    auto *campo = new QLineEdit(this);
    campo->setObjectName(QStringLiteral("Cmp%1").arg(m_cmp.size()));
    campo->setMaxLength(longitud);
    campo->setGeometry(kCampoX, filaY(fila), kAnchoCampo, kAlto);
    campo->installEventFilter(this);
    m_cmp.append(campo);
    m_etiquetas.append(label);
    return campo;
}

void DialogoCodigos::anadirBotones(const QString &salir, const QString &aceptar)
{
    // Assumes one field per row from row 0. A field added after this call would land under the
    // buttons.
    const int y = filaY(m_cmp.size()) + Twips(120);
    const int ancho = Twips(1200);
    m_salir = new QPushButton(salir, this);
    m_salir->setObjectName(QStringLiteral("CmOp0"));
    m_aceptar = new QPushButton(aceptar, this);
    m_aceptar->setObjectName(QStringLiteral("CmOp1"));
    // Without this, Enter could press one of the buttons on its own, apart from alPulsarEnter.
    for (QPushButton *b : {m_salir, m_aceptar})
        b->setAutoDefault(false);
    m_salir->setGeometry(kIzquierda, y, ancho, Twips(390));
    m_aceptar->setGeometry(kCampoX + kAnchoCampo + kAlto + Twips(90) - ancho, y, ancho, Twips(390));
    connect(m_salir, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_aceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    setFixedSize(kCampoX + kAnchoCampo + kAlto + Twips(330), y + Twips(390) + Twips(240));
    CentrarVentana(*this);
}

void DialogoCodigos::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_activado)
        return;
    // Showing the dialog again after hiding it does not reset the values. The virtual alActivar is
    // called here because in the base constructor the derived part does not exist yet.
    m_activado = true;
    PunteroNormal();
    alActivar();
    if (!m_cmp.isEmpty())
        m_cmp.first()->setFocus();
}

void DialogoCodigos::buscarEn(int indice)
{
    if (indice < 0 || indice >= m_cmp.size())
        return;
    QString codigo;
    // Both questions form one step, so a retry repeats them together. With no contributors, or
    // nothing chosen, `codigo` stays empty and the field keeps its text.
    if (!consultar(QStringLiteral("ImBrw_Click()"), [&] {
            if (m_contribuyentes.HayContribuyentes())
                codigo = m_contribuyentes.BuscarCodigo();
        }))
        return;
    if (!codigo.isEmpty())
        m_cmp.at(indice)->setText(codigo);
}

bool DialogoCodigos::Validaciones()
{
    ComprobacionCodigo c;
    if (!consultar(QStringLiteral("Validaciones()"), [&] { c = comprobar(); }))
        return false;
    if (c.correcta())
        return true;
    MsgInformacion(TextoValidaciones(c.faltas), QStringLiteral("Validaciones"));
    // Periodo is the second field and any other fault goes to the first. The size check covers
    // dialogs with a single field.
    const int indice = c.foco == CampoCodigo::Periodo ? 1 : 0;
    if (c.foco != CampoCodigo::Ninguno && indice < m_cmp.size() && m_cmp.at(indice)->isEnabled())
        m_cmp.at(indice)->setFocus();
    return false;
}

void DialogoCodigos::Aceptar()
{
    if (!Validaciones())
        return;
    // The answer is stored before accept, so it is ready when the dialog closes.
    m_respuesta = responder();
    accept();
}

bool DialogoCodigos::consultar(const QString &rutina, const std::function<void()> &paso)
{
    return static_cast<bool>(ConReintento(m_nombre, rutina, QString(), paso));
}

void DialogoCodigos::moverFoco(bool adelante)
{
    // Follows the tab order, so the buttons can also be reached with the arrows.
    focusNextPrevChild(adelante);
}

bool DialogoCodigos::eventFilter(QObject *objeto, QEvent *evento)
{
    // An object that is not a line edit casts to null, which is not in m_cmp, and goes to the base
    // class.
    const int indice = m_cmp.indexOf(qobject_cast<QLineEdit *>(objeto));
    if (indice < 0)
        return QDialog::eventFilter(objeto, evento);
    QLineEdit *campo = m_cmp.at(indice);
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Enter on the numeric keypad carries KeypadModifier; removing it makes that key count as
        // unmodified.
        const auto modificadores = tecla->modifiers() & ~Qt::KeypadModifier;
        if (tecla->key() == Qt::Key_L && modificadores == Qt::ControlModifier) {
            alPulsarBuscar(indice);
            return true;
        }
        if (modificadores != Qt::NoModifier)
            break;
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            alPulsarEnter(indice);
            return true;
        }
        if (tecla->key() == Qt::Key_Down || tecla->key() == Qt::Key_Up) {
            moverFoco(tecla->key() == Qt::Key_Down);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        m_shCmp->setGeometry(campo->geometry().adjusted(-1, -1, 1, 1));
        m_shCmp->show();
        m_shCmp->lower();
        // Waits until the current event is over, since a click that gives the focus would then
        // place the cursor and undo the selection. With `campo` as context the call is dropped if
        // the field is destroyed.
        QTimer::singleShot(0, campo, [campo] {
            campo->setCursorPosition(0);
            campo->selectAll();
        });
        alEntrarCampo(indice);
        break;
    case QEvent::FocusOut: {
        // Un mensaje o el buscador encima no quitan el foco al campo.
        const auto razon = static_cast<QFocusEvent *>(evento)->reason();
        // The frame stays and alSalirCampo does not run. On return, FocusIn calls alEntrarCampo
        // again, so that method must stand being repeated.
        if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
            break;
        m_shCmp->hide();
        alSalirCampo(indice);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}
