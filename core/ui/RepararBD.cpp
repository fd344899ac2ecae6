/*
 * Lets the user choose a database file and runs the repair routine on it, showing that routine's
 * progress text inside the dialog. The constructor builds the controls, proposes a path and wires
 * the buttons. Typing and the search button both end in the same path field, which OpReparar reads
 * when Inicio is pressed. The dialog stays open after a run, so another path can follow.
 */
#include "core/ui/RepararBD.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/ReparacionBD.h"
#include "core/RutinasGenerales.h"

namespace {
const QString kTitulo = QStringLiteral("Zov Informática - Reparar Bases de Datos");
}

RepararBD::RepararBD(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(kTitulo);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *etiqueta = new QLabel(QStringLiteral("Partición y nombre de la base de datos a restaurar"), this);
    m_ruta = new QLineEdit(this);
    m_ruta->setObjectName(QStringLiteral("Cmp0"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    m_ruta->setFont(f);
    m_ruta->installEventFilter(this);
    m_buscar = new QToolButton(this);
    m_buscar->setObjectName(QStringLiteral("Image1"));
    m_buscar->setText(QStringLiteral("..."));
    m_buscar->setToolTip(QStringLiteral(" Buscar Fichero "));
    m_inicio = new QPushButton(QStringLiteral("Inicio"), this);
    m_salir = new QPushButton(QStringLiteral("&Salir"), this);
    // QDialog makes its push buttons auto-default, so Enter in the path field could press one of
    // them. Both are turned off, leaving Enter to eventFilter.
    m_inicio->setAutoDefault(false);
    m_salir->setAutoDefault(false);
    m_estado = new QLabel(this);
    m_estado->hide();

    auto *fila = new QHBoxLayout;
    fila->addWidget(m_ruta, 1);
    fila->addWidget(m_buscar);
    auto *botones = new QHBoxLayout;
    botones->addWidget(m_estado, 1);
    botones->addWidget(m_inicio);
    botones->addWidget(m_salir);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(etiqueta);
    todo->addLayout(fila);
    todo->addLayout(botones);
    resize(480, minimumSizeHint().height());

    // Se abre sobre el fichero que se encontró dañado o, si no, la base del
    // ejercicio de la carpeta de datos actual.
    QString ruta = FicheroDefectuoso();
    // A plain prefix test. With an empty PathDatos every path passes, so the remembered file is
    // kept.
    if (!ruta.startsWith(Estado().PathDatos))
        ruta.clear(); // de otra carpeta de datos
    // With neither a remembered file nor a data folder, the field starts empty.
    if (ruta.isEmpty() && !Estado().PathDatos.isEmpty())
        ruta = RutaSinMayusculas(Estado().PathDatos, Estado().IdAplicacion + QStringLiteral(".MDB"));
    m_ruta->setText(ruta);

    connect(m_buscar, &QToolButton::clicked, this, [this] { SeleccionarFichero(); });
    connect(m_inicio, &QPushButton::clicked, this, [this] { OpReparar(); });
    connect(m_salir, &QPushButton::clicked, this, &QDialog::reject);
}

bool RepararBD::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == m_ruta) {
        // The selection waits for the event loop because a mouse press is handled after the focus
        // change and would undo it at once.
        if (e->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_ruta, &QLineEdit::selectAll);
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            // Returning true stops the key here, so neither the field nor the dialog acts on it;
            // focus just moves on.
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(obj, e);
}

void RepararBD::SeleccionarFichero()
{
    m_ruta->setFocus();
    const QString carpeta = QFileInfo(m_ruta->text()).absolutePath();
    // El segundo filtro (las bases de datos) es el que se ofrece primero.
    const QString ruta = dialogos().abrirFichero(
        kTitulo, carpeta, QStringLiteral("Archivos MDB (*.Mdb *.MDB *.mdb);;Todos los archivos (*)"));
    if (!ruta.isEmpty())
        m_ruta->setText(ruta);
}

void RepararBD::OpReparar()
{
    m_inicio->setEnabled(false);
    // The leading :: picks the free function, since the plain name would find this method. The
    // call holds the event loop, so the callback uses repaint() to draw each text immediately; an
    // empty text hides the label.
    const bool hecho = ::OpReparar(m_ruta->text().trimmed(), kTitulo, [this](const QString &t) {
        m_estado->setText(t);
        m_estado->setVisible(!t.isEmpty());
        m_estado->repaint();
    });
    m_inicio->setEnabled(true);
    // Getting the focus back also selects the whole path through eventFilter, ready to be typed
    // over.
    m_ruta->setFocus();
    (void)hecho;
}

void RepararBD::closeEvent(QCloseEvent *e)
{
    PunteroNormal();
    QDialog::closeEvent(e);
}
