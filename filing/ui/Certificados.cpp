/*
 * Lets the user pick one installed certificate and leaves its text in Estado().RetornoDialogo. The
 * list is filled on first activation, and the window closes itself if nothing is left to choose.
 * The buttons, a double click and Enter in the list meet in CmOp_Click, which writes the answer
 * and accepts. Esc takes another road and leaves RetornoDialogo as it was, so a caller that must
 * notice the lack of an answer has to clear it before opening.
 */
#include "filing/ui/Certificados.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/Dialogos.h"
#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/plataforma/Certificados.h"
#include "core/ui/PresentarFormulario.h"
#include "filing/PresentacionDirecta.h"

Certificados::Certificados(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("Certificados"));
    setWindowTitle(QStringLiteral("Selecione un Certificado"));
    setTamanoTwips(7800, 4800);
    setFixedSize(size());

    auto *etiqueta = new QLabel(QStringLiteral("Lista de certificados electrónicos instalados"), this);
    etiqueta->setObjectName(QStringLiteral("Label1"));
    situarTwips(etiqueta, 240, 180, 7300, 300);

    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("List1"));
    m_lista->setSortingEnabled(true);
    QFont letra(QStringLiteral("Courier New"));
    letra.setPointSizeF(11.25);
    m_lista->setFont(letra);
    situarTwips(m_lista, 240, 540, 7300, 3300);
    m_lista->installEventFilter(this);
    connect(m_lista, &QListWidget::itemDoubleClicked, this, [this] { CmOp_Click(1); });

    const char *const botones[2] = {"&Cancelar", "&Aceptar"};
    for (int i = 0; i < 2; ++i) {
        m_cmOp[i] = new QPushButton(QString::fromUtf8(botones[i]), this);
        m_cmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        // Keeps Enter from pressing a button by itself, which a QDialog would do with auto-default
        // buttons; in the list that key is handled by eventFilter.
        m_cmOp[i]->setAutoDefault(false);
        situarTwips(m_cmOp[i], i == 1 ? 4400 : 6000, 4020, 1500, 420);
        connect(m_cmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
}

void Certificados::alCargar()
{
    PresentarFormulario(this, 0, 0, true, true);
    const EsquemaColor &c = ColoresApl();
    PonerColor(m_lista, c.ColorLetra2, QPalette::Text);
    PonerColor(m_lista, c.ColorFondo3, QPalette::Base);
    PunteroNormal();
}

void Certificados::alActivarPrimeraVez()
{
    m_lista->clear();
    const QString nombres = ListaCertificados();
    if (nombres.isEmpty()) {
        PunteroNormal();
        MsgInformacion(AvisoSinCertificados());
    }
    // An empty result splits into one empty piece, which the trim test drops. After the notice
    // above, the list is therefore still empty and the window closes just below.
    for (const QString &n : nombres.split(QStringLiteral("\r\n")))
        if (!n.trimmed().isEmpty())
            m_lista->addItem(n);
    if (m_lista->count() == 0) {
        QDialog::reject();
        return;
    }
    // With sorting on, row 0 is the first name in order. Selecting it gives CmOp_Click a current
    // item even if the user touches nothing.
    m_lista->setCurrentRow(0);
    m_lista->setFocus();
}

void Certificados::CmOp_Click(int)
{
    // Cancelar también toma el resaltado; sólo Esc y el cierre no responden.
    if (QListWidgetItem *i = m_lista->currentItem())
        Estado().RetornoDialogo = i->text();
    accept();
}

bool Certificados::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_lista && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            CmOp_Click(1);
            // Returning true ends the key press here, so it does not travel on after the window
            // has been accepted.
            return true;
        }
    }
    return VentanaBase::eventFilter(o, e);
}
