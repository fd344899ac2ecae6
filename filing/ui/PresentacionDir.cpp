/*
 * Asks the user to confirm the data of a filing before it is sent and, when told to, collects the
 * NRC. The tag fills the six boxes on first activation, and its sixth piece decides whether the
 * NRC box is shown. From then on CmOp_Click reads that visibility to know whether a code is
 * required. The buttons, Escape and reject() leave the answer in Estado().RetornoDialogo, so the
 * result reaches the caller through shared state and not through a getter.
 */
#include "filing/ui/PresentacionDir.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "core/Dialogos.h"
#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/ui/Figura.h"
#include "core/ui/FiltrosCampo.h"
#include "core/ui/PresentarFormulario.h"

namespace
{

const QString kCancelar = QStringLiteral("Cancel");

// Los seis campos: etiqueta, columna y formato; sólo el NRC se teclea.
const struct {
    const char *etiqueta, *columna, *formato;
} kCampos[6] = {{"Ejercicio", "Ejercicio", "A04  "}, {"Modelo", "Modelo", "A03  "},   {"Periodo", "Periodo", "A02  "},
                {"Importe", "Importe", "D1102"},     {"Forma pago", "Pago", "A50  "}, {"NRC", "NCR", "A50  "}};
// Position of the NRC in kCampos, m_cmp, m_lbCmp and the pieces of the tag; the four must keep the
// same order.
constexpr int kNrc = 5;

} // namespace

PresentacionDir::PresentacionDir(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("PresentacionDir"));
    setWindowTitle(QStringLiteral("Presentacion Directa"));
    setTamanoTwips(7200, 4500);
    setFixedSize(size());

    auto *titulo =
        new QLabel(QStringLiteral("Se va a proceder al envio de la declaración con los siguientes datos"), this);
    titulo->setObjectName(QStringLiteral("LbTitulo"));
    titulo->setWordWrap(true);
    situarTwips(titulo, 240, 180, 6700, 480);

    for (int i = 0; i < 6; ++i) {
        // Rows are 420 twips apart: the first box is at 780 and the sixth at 780 + 5 × 420 = 2880,
        // above the buttons at 3420.
        const int arriba = 780 + i * 420;
        m_lbCmp[i] = new QLabel(QString::fromUtf8(kCampos[i].etiqueta), this);
        m_lbCmp[i]->setObjectName(QStringLiteral("LbCmp%1").arg(i));
        situarTwips(m_lbCmp[i], 240, arriba + 30, 1500, 300);
        m_cmp[i] = new QLineEdit(this);
        m_cmp[i]->setObjectName(QStringLiteral("Cmp%1").arg(i));
        m_cmp[i]->setProperty("DataField", QLatin1String(kCampos[i].columna));
        m_cmp[i]->setProperty(kPropiedadTag, QLatin1String(kCampos[i].formato));
        m_cmp[i]->setProperty("HelpContextID", i);
        situarTwips(m_cmp[i], 1800, arriba, i >= 4 ? 5100 : 1800, 315);
        if (i != kNrc) {
            m_cmp[i]->setReadOnly(true);
            m_cmp[i]->setFocusPolicy(Qt::NoFocus);
        }
    }
    m_cmp[3]->setAlignment(Qt::AlignRight); // el importe
    m_cmp[kNrc]->setMaxLength(50);
    InstalarControlTecla(m_cmp[kNrc]);
    InstalarTeclasNavegacion(m_cmp[kNrc]);
    // Instalado el último, este filtro ve las teclas antes que los otros.
    m_cmp[kNrc]->installEventFilter(this);

    const char *const botones[2] = {"&Cancelar", "&Presentar ..."};
    for (int i = 0; i < 2; ++i) {
        m_cmOp[i] = new QPushButton(QString::fromUtf8(botones[i]), this);
        m_cmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        // Without this, Enter in the NRC box could press a button of the dialog.
        m_cmOp[i]->setAutoDefault(false);
        situarTwips(m_cmOp[i], i == 1 ? 3600 : 5400, 3420, 1600, 420);
        connect(m_cmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }

    // La lista de valores y el marco del campo con el foco de las ventanas de
    // entrada (ningún campo de ésta tiene lista).
    m_lsCmp = new QListWidget(this);
    m_lsCmp->setObjectName(QStringLiteral("LsCmp"));
    m_lsCmp->hide();
    m_shCmp = new Figura(Figura::Forma::Rectangulo, this);
    m_shCmp->setObjectName(QStringLiteral("ShCmp"));
    // The frame is raised over the NRC box while it has the focus, so mouse clicks have to pass
    // through it.
    m_shCmp->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shCmp->hide();
}

void PresentacionDir::alCargar()
{
    PresentarFormulario(this, 0, 0, true, true);
    const EsquemaColor &c = ColoresApl();
    for (QLineEdit *cmp : m_cmp) {
        PonerColor(cmp, c.ColorLetra2, QPalette::Text);
        PonerColor(cmp, c.ColorFondo3, QPalette::Base);
    }
}

void PresentacionDir::alActivarPrimeraVez()
{
    const QStringList datos = tag().split(QStringLiteral("\r\n"));
    // value(i) gives an empty text for a missing piece, so a short tag leaves boxes blank instead
    // of failing.
    for (int i = 0; i < 6; ++i)
        m_cmp[i]->setText(datos.value(i));
    const bool pideNrc = datos.value(kNrc) == QLatin1String("?");
    m_lbCmp[kNrc]->setVisible(pideNrc);
    m_cmp[kNrc]->setVisible(pideNrc);
    if (pideNrc) {
        // The loop above has put the "?" mark in the box; it must not be taken for a typed code.
        m_cmp[kNrc]->clear();
        m_cmp[kNrc]->setFocus();
    } else {
        m_cmOp[1]->setFocus();
    }
    PunteroNormal();
}

void PresentacionDir::CmOp_Click(int boton)
{
    QLineEdit *nrc = m_cmp[kNrc];
    // isVisibleTo(this) tells whether the box itself was hidden, even while the window is not on
    // screen; isVisible() would say no in that case.
    const bool pideNrc = nrc->isVisibleTo(this);
    if (boton == 0) {
        Estado().RetornoDialogo = kCancelar;
        done(QDialog::Rejected);
        return;
    }
    // A blank code can't be let through, because an empty answer means that no NRC was required.
    if (pideNrc && nrc->text().trimmed().isEmpty()) {
        MsgInformacion(QStringLiteral("Se ha de informar el valor del NCR."));
        nrc->setFocus();
        return;
    }
    Estado().RetornoDialogo = pideNrc ? nrc->text().trimmed() : QString();
    done(QDialog::Accepted);
}

bool PresentacionDir::eventFilter(QObject *o, QEvent *e)
{
    QLineEdit *nrc = m_cmp[kNrc];
    if (o == nrc) {
        if (e->type() == QEvent::FocusIn) {
            // The filter runs before the box handles the focus event, so the selection waits for
            // the next turn of the event loop, when that handling is done.
            QTimer::singleShot(0, nrc, [nrc] { SeleccionarTexto(nrc); });
            // El marco, 15 twips (un píxel) por fuera de la caja.
            m_shCmp->setGeometry(nrc->geometry().adjusted(-1, -1, 1, 1));
            m_shCmp->show();
            m_shCmp->raise();
        } else if (e->type() == QEvent::FocusOut) {
            m_shCmp->hide();
        } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->text() == QLatin1String("-")) {
            // The hyphen is dropped as it is typed: 12-34 leaves 1234 in the box.
            return true;
        }
    }
    return VentanaBase::eventFilter(o, e);
}

void PresentacionDir::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        CmOp_Click(0);
        return;
    }
    VentanaBase::keyPressEvent(e);
}

void PresentacionDir::reject()
{
    // El cierre de la ventana contesta lo mismo que Cancelar.
    Estado().RetornoDialogo = kCancelar;
    VentanaBase::reject();
}
