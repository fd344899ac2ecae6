/*
 * Dialog that changes a code or duplicates it under another, leaving the work itself to
 * CambioCodigo. The constructor only builds the controls; the mode comes from tag() on first
 * activation, which also creates m_cambio and opens its tables. Aceptar is reached from the button
 * or the keyboard, and does nothing until m_cambio exists.
 */
#include "accounts/ui/CambiarDuplicarCodigo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "accounts/ui/CamposCodigo.h"
#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/RelojArena.h"
#include "records/ui/BrwMnt.h"

CambiarDuplicarCodigo::CambiarDuplicarCodigo(QWidget *padre, CambioCodigo::Servicios servicios)
    : VentanaBase(padre), m_servicios(std::move(servicios))
{
    setObjectName(QStringLiteral("CambiarDuplicarCodigo"));
    setWindowTitle(QStringLiteral("Cambiar - Duplicar Códigos"));
    const char *etiquetas[] = {"Código Actual", "Código Nuevo"};
    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(QString::fromUtf8(etiquetas[i]), this);
        l->setGeometry(16, 20 + i * 34, 110, 24);
        m_cmp[i] = new QLineEdit(this);
        m_cmp[i]->setObjectName(QStringLiteral("Cmp%1").arg(i));
        m_cmp[i]->setMaxLength(9);
        m_cmp[i]->setGeometry(130, 20 + i * 34, 110, 24);
        // The filter sees keys before the box does, which the shortcuts in eventFilter depend on.
        m_cmp[i]->installEventFilter(this);
    }
    m_imBrw = CrearBuscadorCodigos(this, [this](int i) { buscar(i); });
    m_lbMsg = new QLabel(this);
    m_lbMsg->setObjectName(QStringLiteral("LbMsg"));
    m_lbMsg->setGeometry(16, 90, 280, 22);
    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_aceptar->setObjectName(QStringLiteral("CmOp1"));
    m_salir = new QPushButton(QStringLiteral("&Salir"), this);
    m_salir->setObjectName(QStringLiteral("CmOp0"));
    // In a QDialog push buttons are autoDefault, so Enter in a box would press one of them.
    for (QPushButton *b : {m_aceptar, m_salir})
        b->setAutoDefault(false);
    m_aceptar->setGeometry(16, 122, 100, 28);
    m_salir->setGeometry(196, 122, 100, 28);
    connect(m_aceptar, &QPushButton::clicked, this, &CambiarDuplicarCodigo::Aceptar);
    connect(m_salir, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(312, 166);
    // A caller's own progress function is respected. The default one uses repaint() because the
    // process runs on the interface thread, and a normal update would wait until it had finished.
    if (!m_servicios.progreso)
        m_servicios.progreso = [this](const QString &t) {
            m_lbMsg->setText(t);
            m_lbMsg->repaint();
        };
}

void CambiarDuplicarCodigo::alActivarPrimeraVez()
{
    // Any tag other than "C", even an empty one, means duplicate.
    m_modo = tag() == QLatin1String("C") ? CambioCodigo::Modo::Cambiar : CambioCodigo::Modo::Duplicar;
    setWindowTitle(m_modo == CambioCodigo::Modo::Cambiar ? QStringLiteral("Cambiar de Código")
                                                         : QStringLiteral("Duplicar un Código"));
    m_cambio = std::make_unique<CambioCodigo>(BDGeneral(), BDEjercicio(), m_servicios);
    if (!m_cambio->AbrirTablas()) {
        // Deferred to the event loop so that the dialog closes after this activation has returned,
        // not in the middle of it.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    PunteroNormal();
    m_cmp[0]->setFocus();
}

void CambiarDuplicarCodigo::Aceptar()
{
    if (!m_cambio)
        return;
    QString actual = m_cmp[0]->text(), nuevo = m_cmp[1]->text();
    // Validation may rewrite both codes, so they go back to the boxes even when it fails, and the
    // user sees the values that were judged.
    const bool valido = m_cambio->ValidarCodigos(m_modo, actual, nuevo);
    m_cmp[0]->setText(actual);
    m_cmp[1]->setText(nuevo);
    if (valido && m_cambio->CambiarDuplicar(m_modo, actual, nuevo))
        MsgInformacion(QStringLiteral("El proceso ha finalizado correctamente."));
    m_cmp[0]->setFocus();
}

void CambiarDuplicarCodigo::buscar(int indice)
{
    if (!HayContribuyentes())
        return;
    const QString codigo = BrwLlamada(QStringLiteral("EntradaDatos"), QString());
    // An empty result means nothing was chosen, and the box keeps what it had.
    if (!codigo.isEmpty())
        m_cmp[indice]->setText(codigo);
}

// Serves the keys that arrive when the focus is outside the code boxes, for example on a button.
void CambiarDuplicarCodigo::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_A && (e->modifiers() & Qt::ControlModifier)) {
        Aceptar();
        return;
    }
    VentanaBase::keyPressEvent(e);
}

bool CambiarDuplicarCodigo::eventFilter(QObject *objeto, QEvent *evento)
{
    // The shared handling of code boxes goes first, and a key it consumes goes no further.
    if (EventoCampoCodigo(
            m_cmp, m_imBrw, objeto, evento, [this] { Aceptar(); }, [this](int i) { buscar(i); }))
        return true;
    if ((objeto == m_cmp[0] || objeto == m_cmp[1]) && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // QLineEdit takes Ctrl+A as select all and would consume it, so keyPressEvent would never
        // get it from a box.
        if ((k->modifiers() & Qt::ControlModifier) && k->key() == Qt::Key_A) {
            Aceptar();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return VentanaBase::eventFilter(objeto, evento);
}
