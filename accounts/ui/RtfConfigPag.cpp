/*
 * The dialog edits the page orientation and the four margins that the letter editor keeps in
 * shared variables. The constructor shows them in millimetres, and accepting converts them back to
 * twips, refits the page and saves the settings; cancelling touches nothing. The arrays of labels,
 * values and destinations share one order, left, right, top and bottom, and must change together.
 */
#include "accounts/ui/RtfConfigPag.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounts/Cartas.h"
#include "accounts/ui/RtfEdit.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"

RtfConfigPag::RtfConfigPag(RtfEdit *editor, QWidget *padre) : QDialog(padre), m_editor(editor)
{
    setObjectName(QStringLiteral("RtfConfigPag"));
    setWindowTitle(QStringLiteral("Configurar Página"));
    auto *raiz = new QVBoxLayout(this);
    auto *orientacion = new QGroupBox(QStringLiteral(" Orientación "), this);
    auto *lo = new QHBoxLayout(orientacion);
    m_op[0] = new QRadioButton(QStringLiteral("&Vertical"), orientacion);
    m_op[1] = new QRadioButton(QStringLiteral("&Horizontal"), orientacion);
    lo->addWidget(m_op[0]);
    lo->addWidget(m_op[1]);
    raiz->addWidget(orientacion);
    auto *margenes = new QGroupBox(QStringLiteral(" Márgenes (en milímetros) "), this);
    auto *lm = new QFormLayout(margenes);
    const QString etiquetas[4] = {QStringLiteral("&Izquierdo"), QStringLiteral("&Derecho"),
                                  QStringLiteral("&Superior"), QStringLiteral("I&nferior")};
    for (int i = 0; i < 4; ++i) {
        m_cmp[i] = new QLineEdit(margenes);
        m_cmp[i]->setMaxLength(2);
        m_cmp[i]->setValidator(new QIntValidator(0, 99, m_cmp[i]));
        lm->addRow(etiquetas[i], m_cmp[i]);
    }
    raiz->addWidget(margenes);
    auto *botones = new QDialogButtonBox(this);
    QPushButton *aceptar = botones->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    raiz->addWidget(botones);
    connect(botones, &QDialogButtonBox::accepted, this, [this] {
        GrabarMargenes();
        accept();
    });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QRadioButton *o : m_op)
        connect(o, &QRadioButton::clicked, aceptar, [aceptar] { aceptar->setFocus(); });

    // Only 1 means vertical; any other stored value selects horizontal.
    m_op[EditorOrientacion == 1 ? 0 : 1]->setChecked(true);
    const int valores[4] = {EditorMargenIzq, EditorMargenDcho, EditorMargenSup, EditorMargenInf};
    for (int i = 0; i < 4; ++i)
        m_cmp[i]->setText(QString::number(Milimetros(valores[i])));
    PunteroNormal();
}

int RtfConfigPag::Milimetros(int twips)
{
    // 567 twips make 10 mm, and adding 0.5 before the cut rounds to the nearest: 1134 twips give
    // 20 mm.
    return int(twips * 10.0 / 567 + 0.5);
}

int RtfConfigPag::Twips(int milimetros)
{
    // 25 mm give 1417.5, which becomes 1418 twips, and Milimetros turns that back into 25.
    return int(milimetros * 567 / 10.0 + 0.5);
}

void RtfConfigPag::GrabarMargenes()
{
    {
        // The inner block destroys reloj before PunteroNormal runs.
        RelojArena reloj;
        EditorOrientacion = m_op[0]->isChecked() ? 1 : 2;
        qint32 *destinos[4] = {&EditorMargenIzq, &EditorMargenDcho, &EditorMargenSup, &EditorMargenInf};
        // The leading zero makes an empty box read as "0", while "15" becomes "015" and is still
        // 15.
        for (int i = 0; i < 4; ++i)
            *destinos[i] = Twips((QStringLiteral("0") + m_cmp[i]->text()).toInt());
        // The editor reads its page after the shared values have changed, and it may be null.
        if (m_editor)
            m_editor->AjustarPagina();
        GrabarMargenesIni();
    }
    PunteroNormal();
}
