#include "core/ui/AnalizarBD.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/RelojArena.h"

AnalizarBD::AnalizarBD(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Analizar"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_mensaje = new QLabel(QStringLiteral("Pulse INICIO para analizar las bases de datos"), this);
    m_mensaje->setObjectName(QStringLiteral("LbMsg"));
    auto *titulo = new QLabel(QStringLiteral("Resultados del Análisis"), this);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("LsRes"));
    auto *marco = new QFrame(this);
    marco->setFrameShape(QFrame::Box);
    m_inicio = new QPushButton(QStringLiteral("&Inicio"), this);
    m_salir = new QPushButton(QStringLiteral("&Salir"), this);
    m_guardar = new QPushButton(QStringLiteral("&Guardar ..."), this);
    m_guardar->hide();
    m_guardar->setEnabled(false);
    for (QPushButton *b : {m_inicio, m_salir, m_guardar})
        b->setAutoDefault(false);

    auto *dentro = new QVBoxLayout(marco);
    dentro->addWidget(m_mensaje);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(m_guardar);
    botones->addWidget(m_inicio);
    botones->addWidget(m_salir);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(marco);
    todo->addWidget(titulo);
    todo->addWidget(m_lista, 1);
    todo->addLayout(botones);
    resize(560, 380);

    m_analisis.alProgresar = [this](const QString &t) {
        m_mensaje->setText(t);
        m_mensaje->repaint();
    };
    m_analisis.alAnotar = [this](const QString &linea) {
        m_lista->addItem(linea);
        m_lista->setCurrentRow(m_lista->count() - 1);
        m_lista->repaint();
    };
    connect(m_inicio, &QPushButton::clicked, this, [this] { OpAnalizar(); });
    connect(m_salir, &QPushButton::clicked, this, &QDialog::reject);
}

void AnalizarBD::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_activada)
        return;
    m_activada = true;
    QTimer::singleShot(0, this, [] { AnalisisBD::Aviso(); });
}

void AnalizarBD::OpAnalizar()
{
    m_inicio->setEnabled(false);
    m_lista->clear();
    m_guardar->hide();
    const AnalisisBD::Resultado r = m_analisis.OpAnalizar();
    m_inicio->setEnabled(true);
    if (m_lista->count() > 0)
        m_lista->setCurrentRow(0);
    if (r != AnalisisBD::Resultado::Fallo)
        accept();
}

void AnalizarBD::closeEvent(QCloseEvent *e)
{
    m_analisis.CerrarBD();
    PunteroNormal();
    QDialog::closeEvent(e);
}
