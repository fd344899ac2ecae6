/*
 * Runs a modal picker of taxpayer codes. The first show marks the name order and loads the rows
 * through ElegirOrden, which calls MontarSelect; a click on an order button takes the same path
 * and reloads them. The choice lives only in the tree's selection until Aceptar joins the codes
 * into m_respuesta. The caller must set the tag before the first show, because the label and the
 * first query read it there.
 */
#include "records/ui/EdLim.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Dialogos.h"
#include "core/TratarError.h"
#include "records/SeleccionCodigos.h"
#include "records/ui/Presentacion.h"

namespace
{

// The values double as positions in rotulos and m_cmOp, so the labels in the constructor must keep
// this order.
enum Boton { Cancelar = 0, AceptarBoton = 1, Todos = 2, Ninguno = 3 };

} // namespace

EdLim::EdLim(AccesoContribuyentes &contribuyentes, QWidget *parent) : QDialog(parent), m_contribuyentes(contribuyentes)
{
    setObjectName(QStringLiteral("EdLim"));
    setWindowTitle(QStringLiteral("Selección de Códigos"));
    setModal(true);

    m_etiqueta = new QLabel(QStringLiteral("Lista de códigos disponibles:"), this);
    m_etiqueta->setObjectName(QStringLiteral("LbLista"));
    m_ls = new QTreeWidget(this);
    m_ls->setObjectName(QStringLiteral("Ls"));
    m_ls->setColumnCount(3);
    m_ls->setHeaderHidden(true);
    m_ls->setRootIsDecorated(false);
    m_ls->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ls->header()->setStretchLastSection(false);

    auto *orden = new QHBoxLayout;
    auto *grupo = new QButtonGroup(this);
    const QString textos[] = {QStringLiteral("Código"), QStringLiteral("Dni"), QStringLiteral("Apellidos y Nombre  ")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(textos[i], this);
        b->setObjectName(QStringLiteral("OpOrden%1").arg(i));
        // The button id is cast straight to OrdenCodigos in ElegirOrden, so the order of the texts
        // must follow that enum.
        grupo->addButton(b, i);
        orden->addWidget(b);
        m_opOrden.append(b);
    }
    connect(grupo, &QButtonGroup::idClicked, this, &EdLim::ElegirOrden);

    auto *botones = new QHBoxLayout;
    const QString rotulos[] = {QStringLiteral("&Cancelar"), QStringLiteral("&Aceptar"),
                               QStringLiteral("&Seleccionar Todos"), QStringLiteral("&Desmarcar Todos")};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(rotulos[i], this);
        b->setObjectName(QStringLiteral("CmOp%1").arg(i));
        // A push button in a dialog becomes the default when it takes focus; turning that off
        // keeps Enter on the accept button.
        b->setAutoDefault(false);
        botones->addWidget(b);
        m_cmOp.append(b);
    }
    m_cmOp[AceptarBoton]->setDefault(true);
    connect(m_cmOp[Cancelar], &QPushButton::clicked, this, [this] {
        enfocarLista();
        reject();
    });
    connect(m_cmOp[AceptarBoton], &QPushButton::clicked, this, &EdLim::Aceptar);
    connect(m_cmOp[Todos], &QPushButton::clicked, this, &EdLim::SeleccionarTodos);
    connect(m_cmOp[Ninguno], &QPushButton::clicked, this, &EdLim::DesmarcarTodos);

    auto *vertical = new QVBoxLayout(this);
    vertical->addWidget(m_etiqueta);
    vertical->addWidget(m_ls);
    vertical->addLayout(orden);
    vertical->addLayout(botones);
    resize(Twips(8400), Twips(6000));
    CentrarVentana(*this);
}

void EdLim::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_activado)
        return;
    // Only the first show does this work: a later one would append the e-mail suffix again and
    // reload the list, losing the selection.
    m_activado = true;
    PunteroNormal();
    if (m_tag == QLatin1String("M"))
        m_etiqueta->setText(m_etiqueta->text() + QStringLiteral(" (con e-mail)"));
    m_opOrden[static_cast<int>(OrdenCodigos::Nombre)]->setChecked(true);
    // setChecked does not emit idClicked, so the first load has to be called by hand.
    ElegirOrden(static_cast<int>(OrdenCodigos::Nombre));
}

void EdLim::MontarSelect(OrdenCodigos orden)
{
    QVector<FilaCodigo> filas;
    ConReintento(QStringLiteral("EdLim"), QStringLiteral("MontarSelect()"), QString(),
                 [&] { filas = m_contribuyentes.ListarCodigos(orden, m_tag == QLatin1String("M")); });
    m_ls->clear();
    m_ls->setEnabled(!filas.isEmpty());
    QList<QTreeWidgetItem *> lineas;
    lineas.reserve(filas.size());
    // Column 0 must hold the code, since Aceptar reads it back from there.
    for (const FilaCodigo &f : filas)
        lineas.append(new QTreeWidgetItem(QStringList{f.codigo, f.nif, f.nombre}));
    m_ls->addTopLevelItems(lineas);
    ajustarColumnas();
}

// Cada columna es tan ancha como su valor más ancho más dos caracteres
// medios (la media de las 52 letras del alfabeto en la letra de la ventana).
void EdLim::ajustarColumnas()
{
    const QFontMetrics medidas(m_ls->font());
    const int medio =
        medidas.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 52;
    // With an average of 7 pixels and a widest value of 40, the column gets 40 + 2 * 7 = 54; an
    // empty list asks for 0.
    for (int columna = 0; columna < 3; ++columna) {
        int ancho = 0;
        for (int i = 0; i < m_ls->topLevelItemCount(); ++i)
            ancho = std::max(ancho, medidas.horizontalAdvance(m_ls->topLevelItem(i)->text(columna)) + 2 * medio);
        m_ls->setColumnWidth(columna, ancho);
    }
}

void EdLim::ElegirOrden(int orden)
{
    MontarSelect(static_cast<OrdenCodigos>(orden));
    if (m_ls->topLevelItemCount() > 0) {
        QTreeWidgetItem *primera = m_ls->topLevelItem(0);
        m_ls->setCurrentItem(primera);
        primera->setSelected(true);
        m_ls->setEnabled(true);
        m_ls->setFocus();
        return;
    }
    // Nothing in this class enables the buttons again, so after an empty load cancelling is the
    // way out.
    for (QWidget *w : {static_cast<QWidget *>(m_cmOp[AceptarBoton]), static_cast<QWidget *>(m_cmOp[Todos]),
                       static_cast<QWidget *>(m_cmOp[Ninguno]), static_cast<QWidget *>(m_ls)})
        w->setEnabled(false);
    for (QRadioButton *b : m_opOrden)
        b->setEnabled(false);
    MsgInformacion(QStringLiteral("No existen codigos para seleccionar."));
}

void EdLim::enfocarLista()
{
    if (m_ls->isEnabled())
        m_ls->setFocus();
}

void EdLim::SeleccionarTodos()
{
    enfocarLista();
    m_ls->selectAll();
    // NoUpdate moves the current row to the top without touching the selection; a plain
    // setCurrentItem would leave just that row selected.
    if (m_ls->topLevelItemCount() > 0)
        m_ls->setCurrentItem(m_ls->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

void EdLim::DesmarcarTodos()
{
    enfocarLista();
    m_ls->clearSelection();
    // Here a plain setCurrentItem would select the first row again.
    if (m_ls->topLevelItemCount() > 0)
        m_ls->setCurrentItem(m_ls->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

void EdLim::Aceptar()
{
    enfocarLista();
    // Walking the rows from the top gives the codes in list order, whatever order they were
    // clicked in: picking 9 and then 2 gives 2, 9 if 2 is listed first.
    QStringList codigos;
    for (int i = 0; i < m_ls->topLevelItemCount(); ++i)
        if (m_ls->topLevelItem(i)->isSelected())
            codigos.append(m_ls->topLevelItem(i)->text(0));
    // With nothing selected the dialog stays open and m_respuesta keeps its value.
    if (codigos.isEmpty()) {
        MsgInformacion(QStringLiteral("No se ha seleccionado ningún código."), QStringLiteral("Informacion"));
        return;
    }
    m_respuesta = ListaCodigos(codigos);
    accept();
}
