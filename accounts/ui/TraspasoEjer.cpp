/*
 * Runs the modal window that brings a range of codes over from the previous year. Building it
 * creates just the widgets; on first activation it looks for the previous year's file and opens
 * the databases through m_traspaso, which from then on is non-null if that opening worked. The
 * start button and the closing step both test that pointer before using it. The two limit boxes
 * share one search button and one event filter, and both lead to a pick list read from the
 * previous general database.
 */
#include "accounts/ui/TraspasoEjer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/ui/CamposCodigo.h"
#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"

TraspasoEjer::TraspasoEjer(QWidget *padre, TraspasoEjercicio::Ficheros ficheros)
    : VentanaBase(padre), m_ficheros(std::move(ficheros))
{
    setObjectName(QStringLiteral("TraspasoEjer"));
    setWindowTitle(Estado().IdAplicacion.left(3) + QStringLiteral(" - Traspaso de Datos del ejercicio 2025 al 2026"));
    auto *lb2 = new QLabel(QStringLiteral("T r a s p a s o"), this);
    lb2->setGeometry(16, 10, 150, 24);
    auto *lbAnt = new QLabel(QStringLiteral("2025"), this);
    lbAnt->setObjectName(QStringLiteral("LbAnt"));
    lbAnt->setGeometry(170, 10, 50, 24);
    auto *lbAct = new QLabel(QStringLiteral("2026"), this);
    lbAct->setObjectName(QStringLiteral("LbAct"));
    lbAct->setGeometry(240, 10, 50, 24);
    m_cbTras = new QComboBox(this);
    m_cbTras->setObjectName(QStringLiteral("CbTras"));
    m_cbTras->addItems({QStringLiteral("Todos los campos"), QStringLiteral("Sólo las descripciones"),
                        QStringLiteral("Sólo los campos xxxxxxx")});
    m_cbTras->setCurrentIndex(0);
    m_cbTras->setEnabled(false);
    m_cbTras->setGeometry(16, 40, 280, 24);
    const char *etiquetas[] = {"&Desde", "&Hasta"};
    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(QString::fromUtf8(etiquetas[i]), this);
        // Rows lie 32 pixels apart: box 0 sits at y = 74 and box 1 at y = 106.
        l->setGeometry(16, 74 + i * 32, 70, 24);
        m_cmp[i] = new QLineEdit(this);
        m_cmp[i]->setObjectName(QStringLiteral("Cmp%1").arg(i));
        m_cmp[i]->setMaxLength(9);
        m_cmp[i]->setGeometry(90, 74 + i * 32, 110, 24);
        // A label cannot take the focus, so its Alt shortcut (D or H) passes it to the buddy box.
        l->setBuddy(m_cmp[i]);
        m_cmp[i]->installEventFilter(this);
    }
    // The button serves both boxes; the callback receives the index of the box that the chosen
    // code must go to.
    m_imBrw = CrearBuscadorCodigos(this, [this](int i) { buscar(i); });
    m_chAviso = new QCheckBox(QStringLiteral("&Avisar si un código ya ha sido traspasado"), this);
    m_chAviso->setObjectName(QStringLiteral("ChAviso"));
    m_chAviso->setChecked(true);
    m_chAviso->setGeometry(16, 140, 290, 24);
    // clicked, unlike toggled, is not emitted by setChecked, so the focus jumps when the user acts
    // and not when code sets the box.
    connect(m_chAviso, &QCheckBox::clicked, this, [this] { m_cmp[0]->setFocus(); });
    auto *label1 = new QLabel(QStringLiteral("No repetir el traspaso si ya se ha realizado"), this);
    label1->setStyleSheet(QStringLiteral("color: red"));
    label1->setGeometry(16, 166, 290, 22);
    m_lbCod = new QLabel(this);
    m_lbCod->setObjectName(QStringLiteral("LbCod"));
    m_lbCod->setGeometry(16, 190, 200, 22);
    m_lbCod->hide();
    m_inicio = new QPushButton(QStringLiteral("&Inicio"), this);
    m_inicio->setObjectName(QStringLiteral("CmOp0"));
    m_salir = new QPushButton(QStringLiteral("&Salir"), this);
    m_salir->setObjectName(QStringLiteral("CmOp1"));
    // Push buttons in a dialog are auto-default, so Enter in a text box would press one of them;
    // Enter is left to the event filter.
    for (QPushButton *b : {m_inicio, m_salir})
        b->setAutoDefault(false);
    m_inicio->setGeometry(16, 220, 100, 28);
    m_salir->setGeometry(206, 220, 100, 28);
    connect(m_inicio, &QPushButton::clicked, this, &TraspasoEjer::OpTraspaso);
    connect(m_salir, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(322, 264);
}

void TraspasoEjer::alActivarPrimeraVez()
{
    repaint();
    if (!QFileInfo::exists(m_ficheros.ejercicioAnterior)) {
        MsgInformacion(QStringLiteral("No es necesario realizar el traspaso de datos."));
        // The close is queued for the event loop, so this activation handler returns before the
        // dialog ends.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // The progress text is repainted at once because the transfer runs inside the click handler,
    // and a plain setText would wait for the event loop. Capturing this is sound since the window
    // owns m_traspaso.
    m_traspaso = std::make_unique<TraspasoEjercicio>(m_ficheros, TraspasoEjercicio::Servicios{[this](const QString &c) {
                                                                                                  m_lbCod->setText(c);
                                                                                                  m_lbCod->repaint();
                                                                                              },
                                                                                              {}});
    if (!m_traspaso->AbrirBDTras()) {
        // Dropping the object keeps OpTraspaso and done from working with databases that did not
        // open.
        m_traspaso.reset();
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Nine Z's fill the box's maximum length; with the first box empty, the window starts with a
    // wide range.
    m_cmp[1]->setText(QStringLiteral("ZZZZZZZZZ"));
    m_cmp[0]->setFocus();
    PunteroNormal();
}

// Runs one pass synchronously, and the window stays open afterwards so that another range can be
// entered. It does nothing while m_traspaso is null.
void TraspasoEjer::OpTraspaso()
{
    if (!m_traspaso)
        return;
    m_cmp[0]->setFocus();
    // Disabled until the pass ends, so a second click cannot start another one if events are
    // processed meanwhile.
    m_inicio->setEnabled(false);
    m_lbCod->clear();
    m_lbCod->show();
    m_traspaso->OpTraspaso(m_cmp[0]->text(), m_cmp[1]->text(), m_chAviso->isChecked());
    repaint();
    m_inicio->setEnabled(true);
    m_lbCod->hide();
}

// Accepting, rejecting and closing a QDialog all end here, which makes it the one place to close
// the transfer databases and restore the pointer.
void TraspasoEjer::done(int r)
{
    if (m_traspaso)
        m_traspaso->CerrarBDTras();
    PunteroNormal();
    VentanaBase::done(r);
}

// Gives the trimmed code of the chosen row, or an empty string if the reading fails, there are no
// rows or the user cancels.
QString TraspasoEjer::BrwLlamadaTE()
{
    QString respuesta;
    QDialog brw(this);
    brw.setWindowTitle(QStringLiteral("Búsqueda de Clientes en el ejercicio 2025  (sólo de esta aplicación)"));
    auto *grid = new QTableWidget(0, 5, &brw);
    grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Dni"), QStringLiteral("1r Apellido"),
                                     QStringLiteral("2º Apellido"), QStringLiteral("Nombre")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Widths are divided by 15 to get pixels: 1200 gives 80, 2000 gives 133 and 1500 gives 100, so
    // total ends at 526.
    const int anchos[] = {1200, 1200, 2000, 2000, 1500};
    int total = 0;
    for (int c = 0; c < 5; ++c) {
        grid->setColumnWidth(c, anchos[c] / 15);
        total += anchos[c] / 15;
    }
    const ResultadoPaso r =
        ConReintento(objectName(), QStringLiteral("BrwLlamadaTE%()"), m_ficheros.generalAnterior, [&] {
            // Emptied at the start of the block, so that running it again after a failed attempt
            // does not leave repeated rows.
            grid->setRowCount(0);
            Database anterior = Database::open(m_ficheros.generalAnterior, OpenOptions(ContrasenaBasesDatos(), true));
            anterior.readRows(QStringLiteral("SELECT Codigo, Nif, Apellido1, Apellido2, Nombre FROM [Contribuyentes] "
                                             "WHERE Apl4 = 1 ORDER BY Codigo"),
                              {}, [&](const RowReader &fila) {
                                  const int n = grid->rowCount();
                                  grid->insertRow(n);
                                  for (int c = 0; c < 5; ++c)
                                      grid->setItem(n, c, new QTableWidgetItem(fila.text(c)));
                              });
        });
    if (!r)
        return {};
    if (grid->rowCount() == 0) {
        MsgInformacion(QStringLiteral("No existe información a presentar."), QStringLiteral("Buscar"));
        return {};
    }
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &brw);
    auto *capa = new QVBoxLayout(&brw);
    capa->addWidget(grid);
    capa->addWidget(botones);
    connect(botones, &QDialogButtonBox::accepted, &brw, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, &brw, &QDialog::reject);
    connect(grid, &QTableWidget::cellDoubleClicked, &brw, &QDialog::accept);
    // This also makes row 0 current, so accepting straight away returns the first code.
    grid->selectRow(0);
    // The height counts between 5 and 23 rows: 3 rows give 16 * 5 + 90 = 170 pixels, 10 give 250
    // and 100 give 458. Longer lists scroll.
    brw.resize(total + 40, 16 * std::clamp(grid->rowCount(), 5, 23) + 90);
    if (brw.exec() == QDialog::Accepted && grid->currentRow() >= 0)
        respuesta = grid->item(grid->currentRow(), 0)->text().trimmed();
    return respuesta;
}

// An empty answer leaves the box with the text it had.
void TraspasoEjer::buscar(int indice)
{
    const QString codigo = BrwLlamadaTE();
    if (!codigo.isEmpty())
        m_cmp[indice]->setText(codigo);
}

// The shared helper sees the event first, with one callback to start the transfer and another to
// search for box i; what it does not consume goes on to the base class.
bool TraspasoEjer::eventFilter(QObject *objeto, QEvent *evento)
{
    return EventoCampoCodigo(
               m_cmp, m_imBrw, objeto, evento, [this] { OpTraspaso(); }, [this](int i) { buscar(i); }) ||
           VentanaBase::eventFilter(objeto, evento);
}
