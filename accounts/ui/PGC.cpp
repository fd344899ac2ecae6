/*
 * The window alternates between two states: choosing a code, with the grid empty and disabled, and
 * editing that code's accounts. ElegirCodigo checks the code and VerLineas fills the model, which
 * then holds at most one pending row between the edit and the write. GrabarLinea is the single
 * path that writes that row; changing row, sorting, printing, asking for a new code and leaving
 * all go through it and stop if it returns false. The event filter links both states: focus on the
 * code box closes the plan, and focus on the grid locks the year options.
 */
#include "accounts/ui/PGC.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/ModeloPlanContable.h"
#include "accounts/PlanContable.h"
#include "accounts/ui/ListadosContables.h"
#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "core/informes/EntornoDatos.h"
#include "core/ui/PresentarFormulario.h"
#include "records/AccesoContribuyentes.h"
#include "records/ui/PresentarInforme.h"

namespace
{

const QString kVentana = QStringLiteral("PGC");

// El editor de una celda: las teclas que admite su columna, el "." como ",".
class FiltroCelda : public QObject
{
public:
    // The editor is also the parent, so the filter is destroyed with the cell editor it watches.
    FiltroCelda(QLineEdit *editor, int columna) : QObject(editor), m_editor(editor), m_columna(columna) {}

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto != m_editor || evento->type() != QEvent::KeyPress)
            return false;
        auto *tecla = static_cast<QKeyEvent *>(evento);
        const QString texto = tecla->text();
        if (texto.size() != 1 || !texto[0].isPrint() || (tecla->modifiers() & Qt::ControlModifier))
            return false; // Enter, retroceso, flechas y atajos pasan siempre
        QChar c = texto[0];
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
        // resto is what will remain once the key replaces the selection. With "123,45" and ",45"
        // selected it is "123", so the column rule judges a new comma against a text that has
        // none.
        QString resto = m_editor->text();
        if (m_editor->hasSelectedText())
            resto.remove(m_editor->selectionStart(), m_editor->selectedText().size());
        // insert() also replaces the selected text, so the result is the one just checked.
        if (TeclaAdmitidaPlan(m_columna, resto, c))
            m_editor->insert(c);
        else
            Pitido();
        // Admitted or not, the key is consumed here; letting it through would type an admitted
        // character twice.
        return true;
    }

private:
    QLineEdit *m_editor;
    int m_columna;
};

class EditorCelda : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &indice) const override
    {
        auto *editor = new QLineEdit(padre);
        editor->setFrame(false);
        if (EsColumnaImporte(indice.column()))
            editor->setAlignment(Qt::AlignRight);
        editor->installEventFilter(new FiltroCelda(editor, indice.column()));
        return editor;
    }
};

// La rejilla, que dice si se está editando una celda y acaba la edición.
class RejillaPlan : public QTableView
{
public:
    using QTableView::QTableView;
    // state(), commitData() and closeEditor() are protected in the Qt view, which is why the grid
    // needs its own class.
    bool editando() const { return state() == EditingState; }
    void acabarEdicion()
    {
        if (!editando())
            return;
        QWidget *editor = QApplication::focusWidget();
        // Only a focused widget inside the viewport is taken as the cell editor. Its text is
        // committed to the model before closing, and NoHint keeps the view from opening or moving
        // to another cell.
        if (editor && viewport()->isAncestorOf(editor)) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

RejillaPlan *Rejilla(QTableView *t)
{
    // The cast holds because the constructor assigns m_rejilla a RejillaPlan and nothing else
    // replaces it.
    return static_cast<RejillaPlan *>(t);
}

// Nombre de la sociedad en que ha quedado TbContribuyentes.
QString NombreSociedad()
{
    Recordset &tb = TbContribuyentes();
    if (!tb.isOpen() || tb.eof())
        return {};
    return tb.value(QStringLiteral("Apellido1")).toString().trimmed() + QLatin1Char(' ') +
           tb.value(QStringLiteral("Apellido2")).toString().trimmed();
}

} // namespace

PGC::PGC(AccesoContribuyentes &contribuyentes, QWidget *padre)
    : VentanaBase(padre), m_contribuyentes(contribuyentes), m_modelo(new ModeloPlanContable(this))
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Plan General Contable"));
    auto *raiz = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Código"), this));
    m_cmp = new QLineEdit(this);
    m_cmp->setObjectName(QStringLiteral("Cmp0"));
    m_cmp->setMaxLength(9);
    m_cmp->setFixedWidth(110);
    // This filter gives the code box its Enter and Ctrl+L keys and reacts when it receives the
    // focus.
    m_cmp->installEventFilter(this);
    arriba->addWidget(m_cmp);
    m_imBrw = new QToolButton(this);
    m_imBrw->setObjectName(QStringLiteral("ImBrw0"));
    m_imBrw->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_imBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
    m_imBrw->setFocusPolicy(Qt::NoFocus);
    m_imBrw->setAutoRaise(true);
    connect(m_imBrw, &QToolButton::clicked, this, [this] { buscar(); });
    arriba->addWidget(m_imBrw);
    m_lbNombre = new QLabel(this);
    m_lbNombre->setObjectName(QStringLiteral("Lb0"));
    m_lbNombre->setMinimumWidth(380);
    arriba->addWidget(m_lbNombre, 1);
    const char *opciones[] = {"Ejercicio actual", "Ejercicio anterior"};
    for (int i = 0; i < 2; ++i) {
        m_op[i] = new QRadioButton(QString::fromUtf8(opciones[i]), this);
        m_op[i]->setObjectName(QStringLiteral("Op%1").arg(i));
        m_op[i]->setFocusPolicy(Qt::NoFocus);
        arriba->addWidget(m_op[i]);
        // clicked comes from the user and not from setChecked, so selecting the first option below
        // loads nothing. A click reloads the plan only if the code in the box exists.
        connect(m_op[i], &QRadioButton::clicked, this, [this] {
            const QString codigo = m_cmp->text().trimmed();
            if (m_contribuyentes.HayContribuyentes() && !codigo.isEmpty() && m_contribuyentes.ExisteCodigo(codigo))
                VerLineas();
        });
    }
    m_op[0]->setChecked(true);
    raiz->addLayout(arriba);

    m_rejilla = new RejillaPlan(this);
    m_rejilla->setObjectName(QStringLiteral("DgPlan"));
    m_rejilla->setModel(m_modelo);
    m_rejilla->setItemDelegate(new EditorCelda(m_rejilla));
    m_rejilla->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    m_rejilla->verticalHeader()->setDefaultSectionSize(20);
    m_rejilla->verticalHeader()->setFixedWidth(18);
    m_rejilla->horizontalHeader()->setSectionsClickable(true);
    m_rejilla->installEventFilter(this);
    connect(m_rejilla->horizontalHeader(), &QHeaderView::sectionClicked, this, &PGC::Ordenar);
    // The connection must come after setModel, because that call gives the view a new selection
    // model.
    connect(
        m_rejilla->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &actual, const QModelIndex &anterior) { cambioDeFila(anterior.row(), actual.row()); });
    raiz->addWidget(m_rejilla, 1);

    auto *aviso =
        new QLabel(QStringLiteral(" Seleccione con el ratón la cabecera de una columna para ordenarla."), this);
    aviso->setObjectName(QStringLiteral("Lb1"));
    m_lbAviso = aviso;
    m_lbEstado = new QLabel(this);
    m_lbEstado->setObjectName(QStringLiteral("Lb3"));
    auto *abajo = new QHBoxLayout;
    abajo->addWidget(aviso);
    abajo->addWidget(m_lbEstado, 1);
    const char *botones[] = {"&Salir", "&Imprimir", "&Nuevo código", "&Borrar PGC"};
    for (int i = 0; i < 4; ++i) {
        m_cmOp[i] = new QPushButton(QString::fromUtf8(botones[i]), this);
        m_cmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        // Without this, Enter in the dialog could press one of these buttons instead of only
        // confirming a code or moving through the grid.
        m_cmOp[i]->setAutoDefault(false);
    }
    // Only the position on screen changes, with "Salir" last; the indexes still match the captions
    // and the connections below.
    for (int i : {1, 2, 3, 0})
        abajo->addWidget(m_cmOp[i]);
    raiz->addLayout(abajo);
    connect(m_cmOp[0], &QPushButton::clicked, this, &PGC::Salir);
    connect(m_cmOp[1], &QPushButton::clicked, this, &PGC::Imprimir);
    connect(m_cmOp[2], &QPushButton::clicked, this, &PGC::NuevoCodigo);
    connect(m_cmOp[3], &QPushButton::clicked, this, &PGC::BorrarPGC);
    resize(1240, 640);
}

void PGC::alCargar()
{
    PresentarFormulario(this, 0, 0, true, true);
    IniBrw();
}

void PGC::alActivarPrimeraVez()
{
    m_cmp->setFocus();
}

bool PGC::anterior() const
{
    return m_op[1]->isChecked();
}

void PGC::IniBrw()
{
    // Whatever is pending in the model must be saved or given up before this call, since the rows
    // are dropped here.
    m_modelo->vaciar();
    m_rejilla->setEnabled(false);
    ActivarBotones(false);
}

void PGC::ActivarBotones(bool activar)
{
    // Only "Imprimir" and "Nuevo código" depend on a loaded plan here. "Salir" is needed at all
    // times, and BorrarPGC checks for itself that there is a plan.
    m_cmOp[1]->setEnabled(activar);
    m_cmOp[2]->setEnabled(activar);
}

void PGC::buscar()
{
    if (!m_contribuyentes.HayContribuyentes())
        return;
    const QString elegido = m_contribuyentes.BuscarCodigo();
    // An empty answer means nothing was chosen, so the code already typed is kept. Otherwise the
    // chosen one follows the same path as a typed one.
    if (elegido.isEmpty())
        return;
    m_cmp->setText(elegido);
    ElegirCodigo();
}

void PGC::ElegirCodigo()
{
    const QString codigo = m_cmp->text().trimmed();
    if (codigo.isEmpty())
        return;
    // Two outcomes are kept apart: a failed query leaves at once, while a query that worked and
    // found nothing tells the user and returns to the box.
    bool existe = false;
    if (!ConReintento(kVentana, QStringLiteral("Cmp_KeyPress()"), QString(),
                      [&] { existe = m_contribuyentes.ExisteCodigo(codigo); }))
        return;
    if (!existe) {
        MsgInformacion(QStringLiteral("El código no existe"));
        m_cmp->setFocus();
        return;
    }
    // The search button stays hidden until the window goes back to choosing a code. The name is
    // then read from the record where the search left TbContribuyentes, so it has to follow
    // ExisteCodigo.
    m_imBrw->hide();
    m_lbNombre->setText(NombreSociedad());
    VerLineas();
}

void PGC::mostrarColumnas()
{
    // Columns 2 to 9 belong to the current year and 10 to 17 to the previous one. With the current
    // year chosen, column 5 gives false != false and is shown, while column 12 gives true != false
    // and is hidden.
    for (int c = 2; c <= 17; ++c)
        m_rejilla->setColumnHidden(c, (c >= 10) != anterior());
    m_rejilla->setColumnWidth(0, 80);
    m_rejilla->setColumnWidth(1, 250);
    for (int c = 2; c <= 17; ++c)
        m_rejilla->setColumnWidth(c, 82);
    for (int c : {18, 19})
        m_rejilla->setColumnWidth(c, 52);
    m_rejilla->setColumnWidth(20, 78);
}

void PGC::VerLineas()
{
    const QString codigo = m_cmp->text().trimmed();
    RelojArena reloj;
    const bool ok = static_cast<bool>(ConReintento(kVentana, QStringLiteral("VerLineas%()"), QString(), [&] {
        m_modelo->cargar(BDEjercicio(), codigo);
        // Seeding happens only when the first load brings no accounts, so an existing plan is not
        // mixed with the model one. The second load is needed to show the seeded rows.
        if (m_modelo->cuentas() == 0) {
            SembrarPlanContable(BDEjercicio(), BDLegal(), codigo);
            m_lbEstado->clear();
            m_modelo->cargar(BDEjercicio(), codigo);
        }
    }));
    if (!ok) {
        m_modelo->vaciar();
        return;
    }
    mostrarColumnas();
    m_rejilla->setEnabled(true);
    // The focus reaches the event filter, which disables the year options while the grid is in
    // use.
    m_rejilla->setFocus();
    m_rejilla->setCurrentIndex(m_modelo->index(0, 0));
    ActivarBotones(true);
}

bool PGC::GrabarLinea()
{
    // Text in an open cell editor is not in the model yet, so the edit must be closed before
    // asking which row is pending.
    Rejilla(m_rejilla)->acabarEdicion();
    const int fila = m_modelo->filaPendiente();
    // With nothing pending the result is true, so callers can go on without checking first.
    if (fila < 0)
        return true;
    if (m_modelo->cuentaEnBlanco(fila)) {
        MsgInformacion(QStringLiteral("La cuenta debe estar informada."));
        m_rejilla->setFocus();
        return false;
    }
    return static_cast<bool>(ConReintento(kVentana, QStringLiteral("GrabarLinea()"), QString(),
                                          [&] { m_modelo->grabarPendiente(BDEjercicio()); }));
}

void PGC::cambioDeFila(int anterior, int actual)
{
    // Only leaving the pending row saves it. Going from row 3 to row 5 writes row 3 if that is the
    // pending one; the first selection, with no previous row, is ignored.
    if (m_volviendo || anterior < 0 || anterior == actual || m_modelo->filaPendiente() != anterior)
        return;
    if (GrabarLinea())
        return;
    // Moving back emits currentRowChanged again before setCurrentIndex returns, and the flag makes
    // that nested call leave at once. The column is kept, so the user lands on the row that was
    // not saved.
    m_volviendo = true;
    m_rejilla->setCurrentIndex(m_modelo->index(anterior, m_rejilla->currentIndex().column()));
    m_volviendo = false;
}

void PGC::EliminarReg(bool preguntar)
{
    std::vector<int> filas;
    for (const QModelIndex &i : m_rejilla->selectionModel()->selectedRows())
        filas.push_back(i.row());
    // selectedRows() lists only rows selected whole, so a lone current cell falls back to its row.
    if (filas.empty() && m_rejilla->currentIndex().isValid())
        filas.push_back(m_rejilla->currentIndex().row());
    // The row at index cuentas() is the blank one for adding, not an account. With 12 accounts,
    // rows 0 to 11 stay in the list and row 12 is dropped.
    std::erase_if(filas, [this](int f) { return f >= m_modelo->cuentas(); });
    if (filas.empty())
        return;
    const QString pregunta =
        filas.size() > 1 ? QStringLiteral("¿Eliminar cuenta?") : QStringLiteral("¿Eliminar linea?");
    if (preguntar && !Preguntar(pregunta, QStringLiteral("Eliminar"))) {
        m_rejilla->clearSelection();
        return;
    }
    if (m_modelo->filaPendiente() >= 0 &&
        std::find(filas.begin(), filas.end(), m_modelo->filaPendiente()) != filas.end())
        m_modelo->descartarPendiente(); // lo tecleado en una fila que se borra no se graba
    // The limit is checked again because discarding a newly added row can lower cuentas(), leaving
    // an index in the list that no longer has an account.
    std::erase_if(filas, [this](int f) { return f >= m_modelo->cuentas(); });
    ConReintento(kVentana, QStringLiteral("EliminarReg()"), QString(),
                 [&] { m_modelo->borrarFilas(BDEjercicio(), filas); });
}

void PGC::Ordenar(int columna)
{
    // GrabarLinea comes last in the condition, so it runs only for a valid column of a loaded
    // plan. It must succeed before the reload below replaces the rows.
    if (!m_modelo->cargado() || columna < 0 || columna >= ColumnasRejillaPlan().size() || !GrabarLinea())
        return;
    const QString codigo = m_modelo->codigo();
    ConReintento(kVentana, QStringLiteral("DgPlan_HeadClick()"), QString(),
                 [&] { m_modelo->cargar(BDEjercicio(), codigo, ColumnasRejillaPlan()[columna]); });
    mostrarColumnas();
    m_rejilla->setCurrentIndex(m_modelo->index(0, 0));
}

void PGC::Imprimir()
{
    // The listing is read from the database, so a pending row has to be written first to appear in
    // it.
    if (!GrabarLinea())
        return;
    if (m_modelo->cuentas() == 0) {
        MsgInformacion(QStringLiteral("No existen registros para imprimir."));
        return;
    }
    ComandoDatos *comando = nullptr;
    try {
        comando = &deKel().comando(QStringLiteral("PGContable"));
        // The command belongs to deKel() and outlives this call, so it is closed before being
        // opened with a new text. That text uses the model's order, and the listing follows the
        // grid.
        comando->cerrar();
        const OrigenDatos &datos =
            comando->abrirConTexto(ConsultaPlanContable(m_modelo->orden()), {m_modelo->codigo()});
        const Informe informe = InformePlanContable(datos, anterior(), m_cmp->text(), m_lbNombre->text());
        MostrarListado(informe, this);
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        TratarError(kVentana, QStringLiteral("CmOp_Click()"), e);
    }
    // The report reads from the open command, so it is closed only after MostrarListado returns or
    // an error has been handled. comando is still null if obtaining it failed.
    if (comando)
        comando->cerrar();
    update();
    m_rejilla->setFocus();
}

void PGC::NuevoCodigo()
{
    if (m_modelo->cuentas() > 0)
        m_rejilla->setCurrentIndex(m_modelo->index(0, 0));
    if (!GrabarLinea())
        return;
    // When the focus really changes, the event filter already resets the window. The calls below
    // repeat it because a box that already has the focus receives no event.
    m_cmp->setFocus();
    IniBrw();
    for (QRadioButton *o : m_op)
        o->setEnabled(true);
    m_imBrw->show();
}

void PGC::BorrarPGC()
{
    const QString codigo = m_cmp->text().trimmed();
    if (m_modelo->cargado() && !codigo.isEmpty() &&
        Preguntar(QStringLiteral("¿Eliminar Plan General Contable?"), QStringLiteral("Eliminar"))) {
        // The model is emptied before the accounts are deleted, so the grid stops showing them
        // first. Answering no skips both steps, but the window still returns to choosing a code.
        m_modelo->vaciar();
        ConReintento(kVentana, QStringLiteral("CmOp_Click()"), QString(),
                     [&] { BorrarPlanContable(BDEjercicio(), codigo); });
    }
    m_cmp->setFocus();
    IniBrw();
    m_imBrw->show();
}

void PGC::Salir()
{
    if (!GrabarLinea())
        return;
    m_modelo->vaciar();
    accept();
}

void PGC::reject()
{
    // Esc and the window's close button arrive here in a Qt dialog, so they save the pending row
    // as "Salir" does and can be refused in the same way.
    Salir();
}

bool PGC::teclaRejilla(QKeyEvent *tecla)
{
    const QModelIndex actual = m_rejilla->currentIndex();
    // The keypad flag is removed so that Enter on the numeric keypad is not rejected below as a
    // key with modifiers.
    const auto modificadores = tecla->modifiers() & ~Qt::KeypadModifier;
    const bool editando = Rejilla(m_rejilla)->editando();
    if (modificadores == Qt::ControlModifier && (tecla->key() == Qt::Key_End || tecla->key() == Qt::Key_Home)) {
        if (m_modelo->cuentas() > 0)
            m_rejilla->setCurrentIndex(m_modelo->index(tecla->key() == Qt::Key_End ? m_modelo->cuentas() - 1 : 0, 0));
        return true;
    }
    if (modificadores == Qt::ControlModifier && tecla->key() == Qt::Key_L)
        return true;
    if (modificadores != Qt::NoModifier || editando)
        return false;
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (actual.column() == 20) {
            // On an added row Enter saves and stays. On another row it moves to the start of the
            // next, and that change of row does the saving; after the last account it reaches the
            // blank row, as min() stops at cuentas().
            if (m_modelo->esFilaAnadida(actual.row()))
                GrabarLinea();
            else
                m_rejilla->setCurrentIndex(m_modelo->index(std::min(actual.row() + 1, m_modelo->cuentas()), 0));
        } else if (actual.isValid()) {
            // Hidden columns are skipped: with the current year shown, Enter on column 9 passes
            // over 10 to 17 and lands on 18.
            int c = actual.column() + 1;
            while (c < 20 && m_rejilla->isColumnHidden(c))
                ++c;
            m_rejilla->setCurrentIndex(m_modelo->index(actual.row(), c));
        }
        return true;
    case Qt::Key_Down:
        // When the only account is one just added, Down saves it instead of moving.
        if (m_modelo->cuentas() == 1 && m_modelo->esFilaAnadida(0)) {
            GrabarLinea();
            return true;
        }
        return false;
    case Qt::Key_Delete:
        // An added row still pending is not deleted by this key unless whole rows are selected;
        // the key then goes on to the grid.
        if (m_modelo->cuentas() == 0 || (m_modelo->esFilaAnadida(m_modelo->filaPendiente()) &&
                                         m_rejilla->selectionModel()->selectedRows().isEmpty()))
            return false;
        EliminarReg(true);
        return true;
    default:
        return false;
    }
}

bool PGC::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_cmp) {
        if (evento->type() == QEvent::FocusIn) {
            if (m_modelo->filaPendiente() >= 0 && !GrabarLinea()) {
                // The focus goes back from a zero timer because this event is still part of the
                // focus change; the return waits until that has finished.
                QTimer::singleShot(0, m_rejilla, [this] { m_rejilla->setFocus(); });
                return false;
            }
            if (m_modelo->cargado())
                IniBrw();
            for (QRadioButton *o : m_op)
                o->setEnabled(true);
            m_imBrw->show();
        } else if (evento->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(evento);
            if (tecla->key() == Qt::Key_L && (tecla->modifiers() & Qt::ControlModifier)) {
                buscar();
                return true;
            }
            if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
                ElegirCodigo();
                return true;
            }
        }
    } else if (objeto == m_rejilla) {
        if (evento->type() == QEvent::KeyPress)
            return teclaRejilla(static_cast<QKeyEvent *>(evento));
        if (evento->type() == QEvent::FocusIn) {
            for (QRadioButton *o : m_op)
                o->setEnabled(false);
        } else if (evento->type() == QEvent::FocusOut) {
            const auto razon = static_cast<QFocusEvent *>(evento)->reason();
            // Qt has already set the new focus widget when FocusOut arrives, so this tells where
            // the focus is going. The cell editor counts as inside, since it is a descendant of
            // the grid.
            QWidget *nuevo = QApplication::focusWidget();
            const bool dentro = nuevo && (m_rejilla->isAncestorOf(nuevo) || nuevo == m_cmp ||
                                          std::find(std::begin(m_cmOp), std::end(m_cmOp), nuevo) != std::end(m_cmOp));
            // Los botones y el código graban ellos; un mensaje encima no cuenta.
            if (!dentro && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
                GrabarLinea();
        }
    }
    return VentanaBase::eventFilter(objeto, evento);
}

void AbrirPGC(AccesoContribuyentes &contribuyentes, QWidget *padre)
{
    PGC ventana(contribuyentes, padre);
    ventana.mostrarModal();
}
