/*
 * A modal picker over the rows of one list type, with sorting by column, search as the user types
 * and export. LlamarBrw drives it: it finds the definition, loads the rows with abrir, places the
 * starting row, runs the dialog and collects the answer. The chosen key travels through the shared
 * Estado().RetornoDialogo, cleared when the dialog is first shown and again once read, so a blank
 * there means cancelled. The model holds only part of the rows and reads more at either end, which
 * is why moving up has to allow for row numbers that shift.
 */
#include "records/ui/BrwMnt.h"

#include <algorithm>

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/ui/PlataformaGridToExcel.h"
#include "records/ui/VentanaComun.h"
#include "records/ui/VentanaMnt.h"

namespace
{

constexpr int kAltoFila = 270;    // twips
constexpr int kAnchoDiseno = 560; // twips
constexpr int kAltoDiseno = 550;  // twips
constexpr int kAltoBarra = 300;   // twips
// Must begin with "(": eventFilter knows the hint by that character and removes it when the box
// takes the focus.
const QString kPistaBusqueda = QStringLiteral("(escriba aquí el valor que desea buscar)");

int Px(int twips)
{
    return TwipsAPixeles(twips);
}

// Labels paint their background with Window, the edit box and the grid with Base, so the caller
// says which role to fill. Both text roles are set so that one function serves them all.
void Colorear(QWidget *w, const QColor &letra, const QColor &fondo, QPalette::ColorRole rolFondo)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, letra);
    p.setColor(QPalette::Text, letra);
    p.setColor(rolFondo, fondo);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

BrwMnt::BrwMnt(QWidget *padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("BrwMnt"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->viewport()->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setModel(&m_modelo);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(Px(kAltoFila));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { RetornaValor(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarPor(c); });
    // La barra arriba del todo con filas anteriores sin leer: se leen y la vista sigue donde estaba.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v == 0 && m_modelo.hayAnteriores())
            m_grid->verticalScrollBar()->setValue(m_modelo.anteriores());
    });

    m_barra = new QLabel(this);
    m_barra->setObjectName(QStringLiteral("DtBrw"));
    m_barra->setFrameShape(QFrame::Panel);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFrame(false);
    m_text1->setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 9));
    m_text1->installEventFilter(this);
    // m_conPista keeps the hint from being searched for when activarPrimeraVez writes it. Removing
    // the hint later does run buscar, with an empty text.
    connect(m_text1, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_conPista)
            buscar(t);
    });
    m_imExcel = new EtiquetaMnt(this);
    m_imExcel->alPulsar = [this] { ExportarExcel(); };
    m_imExcel->setObjectName(QStringLiteral("ImExcel"));
    m_imExcel->setToolTip(QStringLiteral(" Exportar estos datos a Excel ... "));
    m_imExcel->resize(Px(270), Px(270));
    m_pista = new QLabel(this);
    m_pista->setObjectName(QStringLiteral("Lb0"));

    // A positive step moves forward. The wheel over the search box moves the grid too, so the user
    // can type and scroll without changing focus.
    auto mover = [this](int d) { MoverData(d > 0 ? QStringLiteral("SIG") : QStringLiteral("ANT")); };
    ActivarRuedaGrid(m_grid->viewport(), mover);
    ActivarRuedaGrid(m_text1, mover);
}

// The child widgets are destroyed later, by the base class, so both pointers are still valid here.
BrwMnt::~BrwMnt()
{
    DesactivarRuedaGrid(m_grid->viewport());
    DesactivarRuedaGrid(m_text1);
}

// The rows are read first because the height depends on how many there are; if that throws, title
// and sizes are left untouched. The width starts at 710 twips and adds each column, so columns of
// 1000 and 3000 give 4710.
void BrwMnt::abrir(const Database &db, const DefinicionBrw &def)
{
    Tag = def.tipo;
    m_modelo.abrir(db, def);
    setWindowTitle(def.titulo);
    int ancho = kAnchoDiseno + 150;
    for (int i = 0; i < def.columnas.size(); ++i) {
        m_grid->setColumnWidth(i, Px(def.columnas.at(i).ancho));
        ancho += def.columnas.at(i).ancho;
    }
    // Counts the rows loaded so far, held between 5 and 27. With 12 rows the grid is 550 + 270 ×
    // 12 + 60 = 3850 twips high. eventFilter also takes this number as the size of a page.
    m_filasVisibles = std::clamp(m_modelo.rowCount(), 5, 27);
    const int altoRejilla = kAltoDiseno + kAltoFila * m_filasVisibles + 60;
    m_grid->setGeometry(0, 0, Px(ancho), Px(altoRejilla));
    m_barra->setGeometry(0, Px(altoRejilla - 15), Px(ancho), Px(kAltoBarra));
    m_pista->setGeometry(0, Px(altoRejilla + kAltoBarra), Px(ancho), Px(kAltoBarra));
    setFixedSize(Px(ancho + 100), Px(altoRejilla + 2 * kAltoBarra));
}

int BrwMnt::filaActual() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

// A row out of range is ignored, so callers may pass -1 or a row of an empty list. The current
// column is kept, so moving by rows does not scroll sideways.
void BrwMnt::setFilaActual(int fila)
{
    if (fila < 0 || fila >= m_modelo.rowCount())
        return;
    const int columna = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : m_columnaActual;
    m_grid->setCurrentIndex(m_modelo.index(fila, columna));
    m_grid->scrollTo(m_modelo.index(fila, columna));
}

void BrwMnt::permitirVarios()
{
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Common exit for double click and Enter. With no current row the answer is blank, which LlamarBrw
// takes as cancelled even though the dialog was accepted.
void BrwMnt::RetornaValor()
{
    const int fila = filaActual();
    Estado().RetornoDialogo = fila < 0 ? QString() : m_modelo.clave(fila);
    m_elegidas.clear();
    QModelIndexList marcadas = m_grid->selectionModel() ? m_grid->selectionModel()->selectedRows() : QModelIndexList();
    // The selection model gives the rows in no promised order, and callers are told they come in
    // grid order.
    std::sort(marcadas.begin(), marcadas.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &i : marcadas)
        m_elegidas << m_modelo.clave(i.row()).trimmed();
    // The current row may be unmarked, for instance after a Control click on it; it then counts as
    // the choice.
    if (m_elegidas.isEmpty() && fila >= 0)
        m_elegidas << Estado().RetornoDialogo.trimmed();
    accept();
}

void BrwMnt::AsignaNomCol(int columna)
{
    const QString titulo = m_modelo.headerData(columna, Qt::Horizontal, Qt::DisplayRole).toString();
    m_barra->setText(QLatin1Char(' ') + titulo + QString(100, QLatin1Char('.')));
    m_text1->setToolTip(QStringLiteral(" Buscar un valor por ") + titulo + QLatin1Char(' '));
}

void BrwMnt::MoverData(const QString &direccion)
{
    const int n = m_modelo.rowCount();
    if (n == 0)
        return;
    // With no current row it starts from 0, so "SIG" goes to row 1.
    int fila = std::max(filaActual(), 0);
    // Reading earlier rows pushes the current one down. If 40 are read, `fila` becomes 40 and the
    // move goes to 39, the row just before it; if none are left it stays at 0.
    if (direccion == QLatin1String("ANT") && fila == 0)
        fila += m_modelo.anteriores();
    if (direccion == QLatin1String("ANT"))
        setFilaActual(std::max(fila - 1, 0));
    else if (direccion == QLatin1String("SIG")) {
        // More rows are asked for only when standing on the last one loaded. The next line counts
        // the rows again because `n` no longer holds after that.
        if (fila + 1 >= n && m_modelo.canFetchMore({}))
            m_modelo.fetchMore({});
        setFilaActual(std::min(fila + 1, m_modelo.rowCount() - 1));
    }
}

void BrwMnt::ExportarExcel()
{
    if (m_modelo.rowCount() == 0)
        return;
    m_modelo.leerTodo(); // se exportan todas las filas, no sólo las leídas
    setFilaActual(0);
    // GridToExcel receives this label to show its progress, so the text is kept in a property of
    // the label itself and put back afterwards.
    m_pista->setProperty("Tag", m_pista->text());
    GridToExcel(*m_grid, windowTitle(), QString(), m_pista);
    m_pista->setText(m_pista->property("Tag").toString());
}

void BrwMnt::ordenarPor(int columna)
{
    try {
        m_text1->setEnabled(true);
        // Needs both the new column and the one ordered until now. Its answer says whether the new
        // column can be searched, and the box is enabled to match.
        const bool busqueda = m_modelo.ordenar(columna, m_columnaActual);
        m_text1->setEnabled(busqueda);
        // Set only once ordenar has succeeded: buscar looks in this column, so it must name the
        // order the rows really have.
        m_columnaActual = columna;
        m_grid->setCurrentIndex(m_modelo.index(0, columna));
        AsignaNomCol(columna);
    } catch (const ErrorVelmora &) {
        // La ordenación pasa por alto sus errores: la lista queda como estaba.
    }
}

// Called on each change of the text. When nothing matches, the current row stays where it was.
void BrwMnt::buscar(const QString &texto)
{
    if (const auto fila = m_modelo.buscar(m_columnaActual, texto)) {
        m_grid->setCurrentIndex(m_modelo.index(*fila, m_columnaActual));
        m_grid->scrollTo(m_grid->currentIndex());
    }
}

void BrwMnt::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Once only: activarPrimeraVez moves the widgets from where they are, and a second pass would
    // shift the hint line and make the window taller again.
    if (!m_activada) {
        m_activada = true;
        activarPrimeraVez();
    }
}

void BrwMnt::activarPrimeraVez()
{
    PunteroNormal();
    // Leaves the answer blank from the start, so closing with Escape or the title bar returns
    // nothing, not the key of an earlier dialog.
    Estado().RetornoDialogo.clear();
    m_pista->setText(QStringLiteral(" Seleccione con el ratón la cabecera de una columna para ordenarla."));
    const QRect b = m_barra->geometry();
    m_text1->setGeometry(b.left() + Px(2600), b.top() + Px(30), b.width() - Px(3200), b.height() - Px(60));
    // The icon takes its place from the hint line before that line is moved; in the opposite order
    // it would end up lower.
    m_imExcel->move(0, m_pista->y() - Px(15));
    m_pista->move(m_imExcel->width() + Px(15), m_pista->y() + Px(15));
    setFixedSize(width(), height() + Px(15));
    m_columnaActual = 0;
    AsignaNomCol(0);
    m_conPista = true;
    m_text1->setText(kPistaBusqueda);
    m_conPista = false;
    const ColoresMnt &c = Colores();
    Colorear(m_pista, c.ColorLetra3, c.ColorLetra, QPalette::Window);
    Colorear(m_text1, c.ColorLetra2, c.ColorFondo2, QPalette::Base);
    Colorear(m_grid, c.ColorLetra2, c.ColorFondo3, QPalette::Base);
    m_grid->setFocus();
}

bool BrwMnt::eventFilter(QObject *objeto, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && objeto == m_text1) {
        if (m_text1->text().startsWith(QLatin1Char('(')))
            m_text1->clear();
        // Put off until the event queue is next attended, because the click that gives the focus
        // also places the cursor and would undo the selection. Having the box as context cancels
        // the call if the box is destroyed first.
        QTimer::singleShot(0, m_text1, [t = m_text1] { t->selectAll(); });
    }
    if (e->type() != QEvent::KeyPress || (objeto != m_grid && objeto != m_text1))
        return QDialog::eventFilter(objeto, e);
    const auto *k = static_cast<QKeyEvent *>(e);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        RetornaValor();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Home:
        // Only in the grid: in the search box Home and End keep moving the text cursor.
        if (objeto == m_grid) {
            setFilaActual(m_modelo.alPrincipio());
            return true;
        }
        break;
    case Qt::Key_End:
        if (objeto == m_grid) {
            setFilaActual(m_modelo.alFinal());
            return true;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        // Subir desde las primeras filas leídas lee antes las anteriores.
        if (objeto == m_grid && filaActual() < (k->key() == Qt::Key_Up ? 1 : m_filasVisibles))
            m_modelo.anteriores();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(objeto, e);
}

namespace
{

// El buscador del tipo sobre el código; `varios` deja marcar varias filas.
QStringList LlamarBrw(const QString &tipo, const QString &codigo, bool varios)
{
    // Every way out without a choice (unknown type, read error, no rows, cancelled) answers an
    // empty list after telling the user where there is something to tell; callers cannot
    // distinguish them.
    RelojArena reloj;
    const QString cod = codigo.trimmed();
    const auto def = DefinicionDeTipoBrw(tipo, cod);
    if (!def) {
        Mensaje m;
        m.texto = tipo + QStringLiteral(" no tiene definido el Brw");
        m.titulo = QCoreApplication::applicationName();
        m.icono = Icono::Ninguno;
        dialogos().mensaje(m);
        return {};
    }
    BrwMnt brw;
    try {
        // The definition decides which of the two databases holds the rows. A read error is
        // reported here and goes no further.
        brw.abrir(def->baseGeneral ? BDGeneral() : BDEjercicio(), *def);
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        TratarError(QStringLiteral("Rutinas de Mantenimiento"), QStringLiteral("BrwLlamada%()"), e);
        return {};
    }
    if (brw.modelo().rowCount() == 0) {
        PunteroNormal();
        MsgInformacion(QStringLiteral("No existe información a presentar."), QStringLiteral("Buscar"));
        return {};
    }
    if (varios)
        brw.permitirVarios();
    // Has to follow abrir, since rows must exist to be made current. Only the types accepted by
    // EsTipoContribuyentes start from the code; the others start at the first row.
    brw.setFilaActual(EsTipoContribuyentes(tipo) ? brw.modelo().filaDesdeCodigo(cod) : 0);
    brw.exec();
    // Copied and cleared at once, so the key does not linger in the shared state for whoever reads
    // it next.
    const QString respuesta = Estado().RetornoDialogo.trimmed();
    Estado().RetornoDialogo.clear();
    PunteroNormal();
    if (respuesta.isEmpty())
        return {};
    return varios ? brw.elegidas() : QStringList{respuesta};
}

} // namespace

// The last three parameters are accepted but have no effect.
QString BrwLlamada(const QString &tipo, const QString &codigo, const QString &, const QString &, const QString &)
{
    const QStringList r = LlamarBrw(tipo, codigo, false);
    return r.isEmpty() ? QString() : r.first();
}

QStringList BrwLlamadaVarios(const QString &tipo, const QString &codigo)
{
    return LlamarBrw(tipo, codigo, true);
}
