/*
 * Lays out and drives a column of limit fields for a report, leaving the checks and the listing to
 * the derived class. Its constructor calls anadirCampo for the fields, then anadirBotones, which
 * needs the final row count. One event filter on the fields handles keys, the focus frame and the
 * lookup button. Aceptar runs Validaciones and, if it passes, Listar. Field 0 must exist and hold
 * the code, since it is the one searched, loaded from the ini file and saved to it.
 */
#include "accounts/ui/LimitesContables.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/TratarError.h"
#include "core/ui/PresentarFormulario.h"
#include "records/AccesoContribuyentes.h"
#include "records/ValidacionPantalla.h"

namespace
{

const int kIzquierda = 16, kCampoX = 150, kAlto = 22, kPaso = 32, kArriba = 16;
const QString kUltimoCodigo = QStringLiteral("UltimoCodigoKEL");

} // namespace

// The taxpayer access is kept by reference, so it must outlive the window.
LimitesContables::LimitesContables(const QString &nombre, AccesoContribuyentes &contribuyentes, QWidget *padre)
    : VentanaBase(padre), m_contribuyentes(contribuyentes)
{
    setObjectName(nombre);
    m_marco = new QFrame(this);
    m_marco->setObjectName(QStringLiteral("ShCmp"));
    m_marco->setFrameShape(QFrame::Box);
    // The frame is only decoration; mouse clicks pass through it.
    m_marco->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_marco->hide();
    m_imBrw = new QToolButton(this);
    m_imBrw->setObjectName(QStringLiteral("ImBrw"));
    m_imBrw->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_imBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
    // Clicking the button leaves the focus in the code field. If it took the focus, FocusOut would
    // hide the button in the middle of the click.
    m_imBrw->setFocusPolicy(Qt::NoFocus);
    m_imBrw->setAutoRaise(true);
    m_imBrw->hide();
    connect(m_imBrw, &QToolButton::clicked, this, [this] { buscar(); });
}

QLineEdit *LimitesContables::anadirCampo(const QString &etiqueta, int longitud, const QString &nota)
{
    // The row counter advances after use: the third field has m_fila = 2 and lands at 16 + 2 * 32
    // = 80.
    const int y = kArriba + m_fila++ * kPaso;
    auto *label = new QLabel(etiqueta, this);
    label->setGeometry(kIzquierda, y, kCampoX - kIzquierda, kAlto);
    auto *campo = new QLineEdit(this);
    // The size is read before the append, so the first field is Cmp0 and the name matches its
    // index in m_cmp.
    campo->setObjectName(QStringLiteral("Cmp%1").arg(m_cmp.size()));
    campo->setMaxLength(longitud);
    campo->setGeometry(kCampoX, y, 100, kAlto);
    campo->installEventFilter(this);
    if (!nota.isEmpty())
        (new QLabel(nota, this))->setGeometry(kCampoX + 140, y, 200, kAlto);
    m_cmp.append(campo);
    return campo;
}

void LimitesContables::anadirBotones()
{
    // With six fields the counter label falls at 16 + 6 * 32 = 208, the buttons at 240, and the
    // fixed height is 240 + 28 + 16 = 284.
    int y = kArriba + m_fila * kPaso;
    m_lbCont = new QLabel(this);
    m_lbCont->setObjectName(QStringLiteral("LbCont"));
    m_lbCont->setGeometry(kIzquierda, y, 300, kAlto);
    y += kPaso;
    m_salir = new QPushButton(QStringLiteral("&Salir"), this);
    m_salir->setObjectName(QStringLiteral("CmOp0"));
    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_aceptar->setObjectName(QStringLiteral("CmOp1"));
    // Enter belongs to the event filter, so neither button may act as the dialog's default.
    for (QPushButton *b : {m_salir, m_aceptar})
        b->setAutoDefault(false);
    m_aceptar->setGeometry(kIzquierda, y, 100, 28);
    m_salir->setGeometry(kCampoX + 250 - 100, y, 100, 28);
    connect(m_salir, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_aceptar, &QPushButton::clicked, this, &LimitesContables::Aceptar);
    setFixedSize(kCampoX + 270, y + 28 + kArriba);
}

void LimitesContables::alActivarPrimeraVez()
{
    PresentarFormulario(this, 0, 0, true, true);
    m_cmp[0]->setText(LeerIni(Estado().FicheroIni, QStringLiteral("General"), kUltimoCodigo));
    m_cmp[0]->setFocus();
}

void LimitesContables::done(int r)
{
    // The code is saved however the dialog ends, by Salir too, and without having been validated.
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), kUltimoCodigo, m_cmp[0]->text().trimmed());
    VentanaBase::done(r);
}

void LimitesContables::Aceptar()
{
    bool valido = false;
    // Two results are told apart: ConReintento gives false if the check could not be completed,
    // and `valido` stays false if the data was rejected.
    if (!ConReintento(objectName(), QStringLiteral("Validaciones()"), QString(), [&] { valido = Validaciones(); }) ||
        !valido)
        return;
    // A field that still has the focus loses it here and runs alSalirCampo, so a date just typed
    // is formatted before Listar reads it.
    m_cmp[0]->setFocus();
    Listar();
}

void LimitesContables::mostrarFaltas(const QStringList &faltas, int primero)
{
    MsgInformacion(TextoValidaciones(faltas), QStringLiteral("Validaciones"));
    // A `primero` of -1 leaves the focus where it was.
    if (primero >= 0 && primero < m_cmp.size() && m_cmp[primero]->isEnabled())
        m_cmp[primero]->setFocus();
}

QString LimitesContables::datoContribuyente(const QString &columna)
{
    // No search is made here: the record must already be the right one. With the table closed or
    // at its end the result is an empty string.
    Recordset &tb = TbContribuyentes();
    if (!tb.isOpen() || tb.eof())
        return {};
    return tb.value(columna).toString().trimmed();
}

void LimitesContables::buscar()
{
    if (!m_contribuyentes.HayContribuyentes())
        return;
    const QString codigo = m_contribuyentes.BuscarCodigo();
    // An empty result keeps the code already typed.
    if (!codigo.isEmpty())
        m_cmp[0]->setText(codigo);
}

bool LimitesContables::eventFilter(QObject *objeto, QEvent *evento)
{
    // The cast gives null for other objects, and as m_cmp holds no nulls, indexOf returns -1 for
    // them.
    const int i = m_cmp.indexOf(qobject_cast<QLineEdit *>(objeto));
    if (i < 0)
        return VentanaBase::eventFilter(objeto, evento);
    QLineEdit *campo = m_cmp[i];
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Enter on the numeric keypad carries KeypadModifier; removing it lets that key pass as a
        // plain Enter.
        const auto modificadores = tecla->modifiers() & ~Qt::KeypadModifier;
        if (tecla->key() == Qt::Key_L && modificadores == Qt::ControlModifier) {
            if (i == 0)
                buscar();
            // Ctrl+L is consumed in the other fields too, though only field 0 searches.
            return true;
        }
        if (modificadores != Qt::NoModifier)
            break;
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            if (i == m_cmp.size() - 1)
                Aceptar();
            else
                focusNextPrevChild(true);
            return true;
        }
        if (tecla->key() == Qt::Key_Down || tecla->key() == Qt::Key_Up) {
            focusNextPrevChild(tecla->key() == Qt::Key_Down);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        m_marco->setGeometry(campo->geometry().adjusted(-2, -2, 2, 2));
        m_marco->show();
        m_marco->lower();
        // Delayed until the pending events are done: on a mouse click the press arrives after
        // FocusIn and would clear the selection. With `campo` as context, the call is dropped if
        // the field is destroyed.
        QTimer::singleShot(0, campo, [campo] { campo->selectAll(); });
        m_imBrw->setVisible(i == 0);
        if (i == 0)
            m_imBrw->setGeometry(campo->geometry().right() + 4, campo->y(), kAlto, kAlto);
        break;
    case QEvent::FocusOut: {
        const auto razon = static_cast<QFocusEvent *>(evento)->reason();
        // Changing window or opening a context menu doesn't count as leaving the field: the frame
        // stays and alSalirCampo doesn't run.
        if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
            break;
        m_marco->hide();
        if (i == 0)
            m_imBrw->hide();
        alSalirCampo(i);
        break;
    }
    default:
        break;
    }
    return VentanaBase::eventFilter(objeto, evento);
}
