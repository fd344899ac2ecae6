/*
 * Composes a report into pages and shows them in a modal window, with a page list, zoom, printing
 * and export. Page changes go through irAPagina, which limits the number, updates the label and
 * the list and has pintarPagina draw the sheet at the scale given by escala. The window prints and
 * exports the pages it already holds, while ImprimirInforme works without a window and composes as
 * it prints. Exporting ends in ExportarPaginasInforme, which stores the chosen folder so that
 * CarpetaExportacion can offer it next time.
 */
#include "core/ui/VistaPreviaInforme.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/informes/SalidaInforme.h"

namespace
{

constexpr int kTwipsPorPixel = 15;

QToolButton *boton(QWidget *padre, QLayout *capa, const QString &texto, const QString &ayuda)
{
    auto *b = new QToolButton(padre);
    b->setText(texto);
    b->setToolTip(ayuda);
    b->setAutoRaise(true);
    capa->addWidget(b);
    return b;
}

// El intervalo de páginas del diálogo (desde 0; -1 hasta la última), con la impresora en página completa.
std::pair<int, int> intervaloDe(QPrinter &impresora)
{
    impresora.setFullPage(true);
    // The dialog counts pages from 1 and the printing code from 0, so pages 2 to 5 become {1, 4}.
    // A fromPage of 0 means that no range was set, and everything is printed.
    if (impresora.printRange() == QPrinter::PageRange && impresora.fromPage() > 0)
        return {impresora.fromPage() - 1, impresora.toPage() - 1};
    return {0, -1};
}

// Imprime en una impresora ya elegida, respetando el intervalo de páginas del diálogo.
void imprimirEn(const PaginasInforme &paginas, QPrinter &impresora)
{
    const auto [desde, hasta] = intervaloDe(impresora);
    ImprimirPaginas(paginas, impresora, desde, hasta);
}

// The user's choices stay in the printer object, where intervaloDe reads them afterwards. The
// upper limit is at least 1, so an empty report still gives the dialog a valid range.
bool pedirImpresora(QPrinter &impresora, int paginas, QWidget *padre)
{
    QPrintDialog dialogo(&impresora, padre);
    dialogo.setMinMax(1, std::max(1, paginas));
    return dialogo.exec() == QDialog::Accepted;
}

QString extension(const FormatoExportacion &f)
{
    // Only the first pattern counts: "*.HTM;*.html" gives "*.HTM", then ".HTM" without the
    // asterisk, then ".htm". The dot stays because the result is compared with a suffix that has
    // one, and is also appended to file names.
    QString e = f.filtro.section(QLatin1Char(';'), 0, 0).trimmed();
    if (e.startsWith(QLatin1Char('*')))
        e.remove(0, 1);
    return e.toLower();
}

} // namespace

VistaPreviaInforme::VistaPreviaInforme(const Informe &informe, QWidget *padre)
    : QDialog(padre), m_formatos(informe.formatosExportacion())
{
    m_modelo = new ModeloPaginasInforme(informe.componer(), this);
    setWindowTitle(informe.titulo());
    setModal(true);

    auto *barra = new QHBoxLayout;
    QToolButton *imprimir = boton(this, barra, QStringLiteral("Imprimir..."), QStringLiteral("Imprimir el informe"));
    auto *menuImprimir = new QMenu(imprimir);
    menuImprimir->addAction(QStringLiteral("Imprimir en la impresora predeterminada"), this,
                            [this] { this->imprimir(false); });
    imprimir->setMenu(menuImprimir);
    // The button itself prints through the dialog; its arrow opens the menu that prints directly.
    imprimir->setPopupMode(QToolButton::MenuButtonPopup);
    QToolButton *exportar = boton(this, barra, QStringLiteral("Exportar..."), QStringLiteral("Exportar el informe"));
    QToolButton *primera = boton(this, barra, QStringLiteral("|<"), QStringLiteral("Primera página"));
    QToolButton *anterior = boton(this, barra, QStringLiteral("<"), QStringLiteral("Página anterior"));
    m_rotulo = new QLabel(this);
    barra->addWidget(m_rotulo);
    QToolButton *siguiente = boton(this, barra, QStringLiteral(">"), QStringLiteral("Página siguiente"));
    QToolButton *ultima = boton(this, barra, QStringLiteral(">|"), QStringLiteral("Última página"));
    m_zoom = new QComboBox(this);
    m_zoom->addItems({QStringLiteral("Ajustar al ancho"), QStringLiteral("50 %"), QStringLiteral("75 %"),
                      QStringLiteral("100 %"), QStringLiteral("150 %"), QStringLiteral("200 %")});
    barra->addWidget(m_zoom);
    barra->addStretch();
    QToolButton *cerrar = boton(this, barra, QStringLiteral("Cerrar"), QStringLiteral("Cerrar la vista previa"));

    m_lista = new QListView(this);
    m_lista->setModel(m_modelo);
    m_lista->setViewMode(QListView::IconMode);
    m_lista->setFlow(QListView::TopToBottom);
    m_lista->setWrapping(false);
    m_lista->setIconSize(QSize(80, 114));
    m_lista->setFixedWidth(130);
    m_lista->setUniformItemSizes(true);

    m_hoja = new QLabel;
    m_hoja->setAlignment(Qt::AlignCenter);
    m_area = new QScrollArea(this);
    // The label was created without a parent because the scroll area takes ownership of it here.
    m_area->setWidget(m_hoja);
    m_area->setWidgetResizable(true);
    m_area->setBackgroundRole(QPalette::Dark);

    auto *cuerpo = new QHBoxLayout;
    cuerpo->addWidget(m_lista);
    cuerpo->addWidget(m_area, 1);
    auto *capa = new QVBoxLayout(this);
    capa->addLayout(barra);
    capa->addLayout(cuerpo, 1);

    const VentanaInforme &v = informe.ventana();
    // The report gives its measures in twips: 9000 by 6000 opens at 600 by 400 pixels. If either
    // is zero or negative, the default size is used for both.
    if (v.ancho > 0 && v.alto > 0)
        resize(v.ancho / kTwipsPorPixel, v.alto / kTwipsPorPixel);
    else
        resize(900, 700);
    if (v.posicion)
        move(v.posicion->x() / kTwipsPorPixel, v.posicion->y() / kTwipsPorPixel);

    connect(imprimir, &QToolButton::clicked, this, [this] { this->imprimir(); });
    connect(exportar, &QToolButton::clicked, this, [this] { this->exportar(); });
    connect(primera, &QToolButton::clicked, this, [this] { irAPagina(0); });
    // The buttons and shortcuts need no limits of their own: on the first page this asks for -1
    // and irAPagina keeps it at 0.
    connect(anterior, &QToolButton::clicked, this, [this] { irAPagina(m_pagina - 1); });
    connect(siguiente, &QToolButton::clicked, this, [this] { irAPagina(m_pagina + 1); });
    connect(ultima, &QToolButton::clicked, this, [this] { irAPagina(m_modelo->rowCount() - 1); });
    connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
    // Connected after the list of zooms is filled, since adding the first item changes the current
    // index and would paint before the sheet label exists.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { pintarPagina(); });
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) { irAPagina(i.row()); });
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { irAPagina(m_pagina + 1); });
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] { irAPagina(m_pagina - 1); });
    // Goes last: fitting to the width needs the final window size, and painting needs the controls
    // created above.
    irAPagina(0);
}

double VistaPreviaInforme::escala() const
{
    // Same order as the entries of m_zoom, so both must change together. Entry 0 is only a
    // placeholder for the fitted width. The result is in pixels per twip: 150 % gives 1.5 / 15 =
    // 0.1.
    static const double zooms[] = {0, 0.5, 0.75, 1.0, 1.5, 2.0};
    const int i = m_zoom->currentIndex();
    if (i > 0)
        return zooms[i] / kTwipsPorPixel;
    // Del ancho de la ventana, que ya vale antes de que la capa coloque el área.
    const int ancho = std::max(200, width() - m_lista->width() - 70);
    // In a window 900 pixels wide with the list at 130, 700 pixels remain; for paper 11900 twips
    // wide that is about 0.0588, or 88 %. The minimum of 200 keeps the scale positive in a very
    // narrow window.
    return double(ancho) / m_modelo->paginas().papel().width();
}

void VistaPreviaInforme::irAPagina(int pagina)
{
    const int n = m_modelo->rowCount();
    // With 5 pages, asking for 7 gives 4. With none, the inner max keeps the upper limit at 0,
    // because std::clamp needs limits in order.
    m_pagina = std::clamp(pagina, 0, std::max(0, n - 1));
    m_rotulo->setText(n ? m_modelo->data(m_modelo->index(m_pagina), Qt::DisplayRole).toString() : QString());
    // Setting the current index does not emit clicked, so this does not call back into irAPagina.
    m_lista->setCurrentIndex(m_modelo->index(m_pagina));
    pintarPagina();
    m_area->verticalScrollBar()->setValue(0);
}

void VistaPreviaInforme::pintarPagina()
{
    if (m_modelo->rowCount() == 0)
        return;
    m_hoja->setPixmap(QPixmap::fromImage(m_modelo->paginas().imagen(m_pagina, escala())));
}

void VistaPreviaInforme::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    if (m_zoom->currentIndex() == 0) // ajustada al ancho: sigue al de la ventana
        pintarPagina();
}

bool VistaPreviaInforme::imprimir(bool conDialogo)
{
    QPrinter impresora(QPrinter::HighResolution);
    // Without the dialog the printer keeps its default range, so intervaloDe yields the whole
    // report.
    if (conDialogo && !pedirImpresora(impresora, m_modelo->rowCount(), this))
        return false;
    try {
        imprimirEn(m_modelo->paginas(), impresora);
    } catch (const ErrorVelmora &e) {
        MsgInformacion(e.descripcion());
        return false;
    }
    return true;
}

bool VistaPreviaInforme::exportar()
{
    return ExportarPaginasInforme(m_modelo->paginas(), m_formatos);
}

QString CarpetaExportacion()
{
    const QString guardada =
        LeerIni(Estado().FicheroIni, QStringLiteral("General"), QStringLiteral("CarpetaExportacion")).trimmed();
    // A stored folder that no longer exists is passed over, and the home folder closes the chain
    // when there is no documents folder either.
    if (!guardada.isEmpty() && QFileInfo(guardada).isDir())
        return guardada;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documentos.isEmpty() && QFileInfo(documentos).isDir() ? documentos : QDir::homePath();
}

bool ExportarPaginasInforme(const PaginasInforme &paginas, const std::vector<FormatoExportacion> &formatos)
{
    if (formatos.empty())
        return false;
    QStringList filtros;
    // A description with a parenthesis is taken to include its pattern already; otherwise "Texto"
    // with the filter "*.txt" becomes "Texto (*.txt)", the form Qt file dialogs expect.
    for (const FormatoExportacion &f : formatos)
        filtros << (f.descripcion.contains(QLatin1Char('(')) ? f.descripcion
                                                             : f.descripcion + QStringLiteral(" (%1)").arg(f.filtro));
    QString fichero = dialogos().guardarFichero(QStringLiteral("Exportar"),
                                                QDir(CarpetaExportacion()).filePath(paginas.titulo()),
                                                filtros.join(QLatin1String(";;")));
    if (fichero.isEmpty())
        return false;
    // The format follows the extension of the name, not the filter selected in the dialog.
    // "Informe.PDF" is looked up as ".pdf".
    const QString sufijo = QLatin1Char('.') + QFileInfo(fichero).suffix().toLower();
    const FormatoExportacion *elegido = &formatos.front();
    bool conocido = false;
    for (const FormatoExportacion &f : formatos)
        if (extension(f) == sufijo) {
            elegido = &f;
            conocido = true;
            break;
        }
    // An unknown suffix is kept as part of the name: if the first format is "*.pdf",
    // "cuentas.2023" becomes "cuentas.2023.pdf".
    if (!conocido)
        fichero += extension(*elegido);
    try {
        // A failure returns before the folder is stored, so the setting changes only after a
        // successful export.
        ExportarInforme(paginas, *elegido, fichero);
    } catch (const ErrorVelmora &e) {
        MsgInformacion(e.descripcion());
        return false;
    }
    // La próxima exportación empieza en la misma carpeta (si no se puede guardar, en la de siempre).
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QStringLiteral("CarpetaExportacion"),
              QFileInfo(fichero).absolutePath());
    return true;
}

void MostrarInforme(const Informe &informe, QWidget *padre)
{
    VistaPreviaInforme vista(informe, padre);
    vista.exec();
}

bool ImprimirInforme(const Informe &informe, bool conDialogo, QPrinter *impresora, QWidget *padre)
{
    // Sin vista previa no hace falta tener las páginas: se cuentan y se
    // imprimen de una en una según se componen.
    const int total = informe.contarPaginas();
    QPrinter predeterminada(QPrinter::HighResolution);
    // When the caller passes a printer, the dialog choices and the full page setting are made on
    // that object and remain in it.
    QPrinter &destino = impresora ? *impresora : predeterminada;
    if (conDialogo && !pedirImpresora(destino, total, padre))
        return false;
    const auto [desde, hasta] = intervaloDe(destino);
    // Errors are not caught here, unlike in the preview's imprimir: they reach the caller, and
    // false means only a cancelled dialog.
    ImprimirInformePorPaginas(informe, destino, desde, hasta, total);
    return true;
}
