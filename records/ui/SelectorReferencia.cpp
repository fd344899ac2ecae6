/*
 * Shows a reference list with a search box and turns the chosen line into field values for the
 * caller. ListaReferencia does the loading, searching and conversion; the dialog handles focus,
 * keys and the current row. Callers set the tag before exec() and read camposEscritos()
 * afterwards. The municipality selector differs by clearing the current row whenever a new search
 * begins.
 */
#include "records/ui/SelectorReferencia.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "core/EstadoAplicacion.h"
#include "records/ui/Presentacion.h"

namespace
{

QString titulo(Selector selector)
{
    switch (selector) {
    case Selector::Municipio:
        return QStringLiteral("Seleccione la población");
    case Selector::Pais:
        return QStringLiteral("Seleccione el país");
    case Selector::Administracion:
        return QStringLiteral("Seleccione la Administración");
    case Selector::TipoVia:
        break;
    }
    // Street types leave the switch by break, so this return serves them and also gives the
    // function a value on every path.
    return QStringLiteral("Seleccione Tipo de vía");
}

bool esEnter(QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

} // namespace

SelectorReferencia::SelectorReferencia(Selector selector, QWidget *parent)
    : SelectorReferencia(selector, Estado().carpetaAno(), parent)
{
}

// The list is loaded in the initialiser because montar already needs its selector and lines.
SelectorReferencia::SelectorReferencia(Selector selector, const QString &carpetaAno, QWidget *parent)
    : QDialog(parent), m_lista(ListaReferencia::Cargar(selector, carpetaAno))
{
    montar();
    CentrarVentana(*this, selector == Selector::Administracion ? -300 : 0);
    PunteroNormal();
}

void SelectorReferencia::montar()
{
    setWindowTitle(titulo(m_lista.selector()));
    setModal(true);

    m_cmp = new QLineEdit(this);
    m_cmp->setObjectName(QStringLiteral("Cmp"));
    auto *buscar = new QLabel(QStringLiteral("&Buscar..."), this);
    buscar->setBuddy(m_cmp);

    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setFont(QFont(QStringLiteral("Courier New"), 9));
    m_list1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list1->addItems(m_lista.lineas());

    auto *rejilla = new QGridLayout(this);
    rejilla->addWidget(buscar, 0, 0);
    rejilla->addWidget(m_cmp, 0, 1);
    if (m_lista.selector() == Selector::Municipio) {
        m_siguiente = new QPushButton(QStringLiteral("&Siguiente"), this);
        m_siguiente->setObjectName(QStringLiteral("Siguiente"));
        // Keeps the dialog from treating this as its default button when Enter is pressed.
        m_siguiente->setAutoDefault(false);
        rejilla->addWidget(m_siguiente, 0, 2);
        connect(m_siguiente, &QPushButton::clicked, this, &SelectorReferencia::Buscar);
    }
    // Added last so that columnCount() includes the optional button: the list spans three columns
    // for municipalities and two otherwise.
    rejilla->addWidget(m_list1, 1, 0, 1, rejilla->columnCount());
    resize(Twips(7500), Twips(5400));

    m_cmp->installEventFilter(this);
    m_list1->installEventFilter(this);
    connect(m_list1, &QListWidget::itemDoubleClicked, this, &SelectorReferencia::Elegir);
}

int SelectorReferencia::exec()
{
    // The result is set by hand because QDialog::exec never runs here, so result() agrees with the
    // returned value.
    if (m_lista.vacia()) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void SelectorReferencia::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_activado)
        return;
    // Later show events, such as reopening the same object, keep the row and the search text as
    // they were.
    m_activado = true;
    if (m_list1->count() > 0)
        m_list1->setCurrentRow(0);
    m_cmp->setFocus();
    // For municipalities this undoes the row 0 selection made above, so the first search starts at
    // the top; the other lists keep row 0 ready for Enter.
    empezarBusqueda();
    alActivar();
}

void SelectorReferencia::empezarBusqueda()
{
    if (m_lista.selector() != Selector::Municipio)
        return;
    m_list1->scrollToTop();
    m_list1->setCurrentRow(-1);
    m_list1->clearSelection();
    // Selection waits for the event loop, because a mouse click that gives focus would clear it
    // straight away. The delay also lets it cover text that alActivar puts in the box during first
    // activation.
    QTimer::singleShot(0, m_cmp, &QLineEdit::selectAll);
}

void SelectorReferencia::Buscar()
{
    // The current row tells the search where it stands; -1 means no row.
    const auto r = m_lista.Buscar(m_cmp->text(), m_list1->currentRow());
    if (r.estado == ListaReferencia::Busqueda::SinTexto)
        return;
    if (r.estado == ListaReferencia::Busqueda::Encontrada)
        m_list1->setCurrentRow(r.linea);
    // Focus moves to the list after a match, so the next Enter chooses it. Municipalities move
    // there even without a match, while the other selectors stay in the box for another try.
    if (r.estado == ListaReferencia::Busqueda::Encontrada || m_lista.selector() == Selector::Municipio)
        m_list1->setFocus();
}

void SelectorReferencia::Elegir()
{
    const int linea = m_list1->currentRow();
    if (linea < 0)
        return;
    // The fields are stored before accept() ends exec(), since the caller reads them as soon as it
    // returns.
    m_campos = m_lista.Elegir(linea, m_tag);
    accept();
}

bool SelectorReferencia::eventFilter(QObject *objeto, QEvent *evento)
{
    // Returning true consumes the key, so neither the line edit nor the dialog handles the same
    // Enter again.
    if (objeto == m_cmp && esEnter(evento)) {
        Buscar();
        return true;
    }
    if (objeto == m_list1 && esEnter(evento)) {
        Elegir();
        return true;
    }
    // Volver a esta ventana (tras un mensaje u otra aplicación) no es entrar en la caja.
    if (objeto == m_cmp && evento->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(evento)->reason() != Qt::ActiveWindowFocusReason)
        empezarBusqueda();
    return QDialog::eventFilter(objeto, evento);
}

TipoMUNI::TipoMUNI(QWidget *parent) : TipoMUNI(Estado().carpetaAno(), parent) {}

TipoMUNI::TipoMUNI(const QString &carpetaAno, QWidget *parent)
    : SelectorReferencia(Selector::Municipio, carpetaAno, parent)
{
    // Clearing at construction keeps an answer from an earlier selection from being taken for this
    // one if the user cancels.
    Estado().RetornoTexto.clear();
}

// Runs on first activation only, so setParametros must come before the window is shown. Blank text
// leaves the box as it is.
void TipoMUNI::alActivar()
{
    const QString texto = m_parametros.trimmed();
    if (!texto.isEmpty())
        m_cmp->setText(texto);
}
