/*
 * Lists the print jobs waiting on the current printer and keeps the list up to date. The
 * constructor builds the table, the icons and a timer that is not yet running; the first
 * activation reads the queue once and then starts it. Each tick calls refrescar(), which asks for
 * the printer name again, reads the jobs and rebuilds the rows and the footer. Between ticks the
 * window keeps the selected row and whether the read error has already been shown.
 */
#include "filing/ui/SpoolPrn.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/Dialogos.h"
#include "core/Escritorio.h"
#include "core/ImpresoraActual.h"
#include "core/RelojArena.h"
#include "core/ui/ImagenPulsable.h"
#include "core/ui/ImpresionRTF.h"
#include "core/ui/PresentarFormulario.h"
#include "filing/ListaCola.h"

namespace
{
// El pie que responde al clic.
class PanelPie : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void mouseReleaseEvent(QMouseEvent *) override { MsgInformacion(QStringLiteral("ver prop")); }
};
} // namespace

SpoolPrn::SpoolPrn(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("SpoolPrn"));
    m_verImpresoras = new ImagenPulsable(this);
    m_verImpresoras->setObjectName(QStringLiteral("ImImpresoras"));
    m_verImpresoras->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    m_verImpresoras->setToolTip(QStringLiteral(" Ver Impresoras "));
    m_propiedades = new ImagenPulsable(this);
    m_propiedades->setObjectName(QStringLiteral("ImPropiedades"));
    m_propiedades->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    m_rejilla = new QTableWidget(this);
    m_rejilla->setObjectName(QStringLiteral("Rejilla"));
    m_rejilla->setColumnCount(5);
    m_rejilla->setHorizontalHeaderLabels({QStringLiteral(" Nombre del documento"), QStringLiteral(" Estado"),
                                          QStringLiteral(" Propietario"), QStringLiteral(" Nº de páginas"),
                                          QStringLiteral(" Iniciado a las ...")});
    m_rejilla->horizontalHeader()->setStretchLastSection(true);
    m_rejilla->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_rejilla->setWordWrap(false);
    // Four widths for five columns: the last one stretches over what is left.
    const int anchos[] = {250, 110, 110, 110};
    for (int c = 0; c < 4; ++c)
        m_rejilla->setColumnWidth(c, anchos[c]);
    m_rejilla->verticalHeader()->hide();
    m_rejilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *iconos = new QHBoxLayout;
    iconos->addWidget(m_verImpresoras);
    iconos->addWidget(m_propiedades);
    iconos->addStretch();
    auto *pie = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_pie[i] = i == 2 ? new PanelPie(this) : new QLabel(this);
        m_pie[i]->setFrameShape(QFrame::StyledPanel);
        pie->addWidget(m_pie[i], i == 0 ? 2 : 1);
    }
    auto *l = new QVBoxLayout(this);
    l->addLayout(iconos);
    l->addWidget(m_rejilla);
    l->addLayout(pie);
    resize(720, 360);
    m_reloj = new QTimer(this);
    m_reloj->setInterval(3000);
    connect(m_reloj, &QTimer::timeout, this, &SpoolPrn::refrescar);
    // Opens the printer page of the CUPS server on this machine.
    connect(m_verImpresoras, &ImagenPulsable::pulsada, this,
            [] { escritorio().abrir(QUrl(QStringLiteral("http://localhost:631/printers/"))); });
    // The printer name is asked for on the click, so the dialog follows a change of printer.
    connect(m_propiedades, &ImagenPulsable::pulsada, this,
            [this] { PropiedadesImpresora(this, NombreImpresoraActual()); });
}

QString SpoolPrn::pie() const
{
    return m_pie[0]->text();
}

void SpoolPrn::alCargar()
{
    PresentarFormulario(this, 0, 0, true, true);
}

void SpoolPrn::alActivarPrimeraVez()
{
    // The first read is done by hand, because the timer alone would leave the table empty for its
    // first 3 seconds.
    refrescar();
    m_reloj->start();
    PunteroNormal();
}

void SpoolPrn::refrescar()
{
    const QString impresora = NombreImpresoraActual();
    setWindowTitle(impresora + QStringLiteral(" - Lista de Documentos"));
    m_propiedades->setToolTip(QStringLiteral(" Ver propiedades de ") + impresora + QLatin1Char(' '));
    std::vector<TrabajoCola> trabajos;
    if (auto leidos = origenTrabajos().trabajos(impresora)) {
        trabajos = std::move(*leidos);
        m_errorMostrado = false;
    } else if (!m_errorMostrado) {
        // Una vez, no en cada vuelta del reloj.
        m_errorMostrado = true;
        // The flag is set before the message: if the message box runs an event loop, a tick during
        // it would otherwise open another one.
        MsgInformacion(QStringLiteral("Error al acceder a la Impresora."));
    }
    // After a failed read the list is still empty, so the old rows are removed and the footer is
    // made for 0 jobs.
    const QVector<QStringList> filas = FilasCola(trabajos);
    // Taken before the rows change. With row 5 current and 3 rows left, min(5, 2) moves it to row
    // 2; with no rows it is -1, which means no current cell.
    const int actual = m_rejilla->currentRow();
    m_rejilla->setRowCount(static_cast<int>(filas.size()));
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < 5; ++c) {
            auto *celda = new QTableWidgetItem(filas[f].value(c));
            // The table takes ownership of the item and deletes the one it replaces.
            m_rejilla->setItem(f, c, celda);
        }
    if (actual >= 0)
        m_rejilla->setCurrentCell(std::min(actual, m_rejilla->rowCount() - 1), 0);
    m_pie[0]->setText(PieCola(static_cast<int>(trabajos.size())));
}
