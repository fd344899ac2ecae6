/*
 * Reads contact lines from BDGeneral() and BDEjercicio(), turns them into Contacto values and
 * copies those to a grid, all at the window's first activation. Row f of the grid shows element f
 * of m_contactos; the rows are filled once and grid sorting is not turned on, so the mail action
 * can use the current row as an index into the vector. A failed or empty read leaves the vector
 * empty and closes the window.
 */
#include "accounts/ui/TelEmail.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/BasesDatos.h"
#include "core/ErrorVelmora.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/ui/PresentarFormulario.h"
#include "records/ui/VentanaComun.h"

namespace
{

const QString kVentana = QStringLiteral("TelEmail");

} // namespace

TelEmail::TelEmail(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(kVentana);
    setWindowTitle(QStringLiteral("Lista de Teléfonos y Email"));
    auto *raiz = new QVBoxLayout(this);
    m_rejilla = new QTableWidget(0, 5, this);
    m_rejilla->setObjectName(QStringLiteral("DBGrid1"));
    m_rejilla->setHorizontalHeaderLabels({QStringLiteral("Apellidos y Nombre"), QStringLiteral("N.I.F."),
                                          QStringLiteral("Teléfono"), QStringLiteral("Email"), QStringLiteral("Tipo")});
    m_rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rejilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rejilla->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sizes are given in twips, 15 to a pixel at 96 dpi, so rows are 240 / 15 = 16 pixels high;
    // the Fixed mode below keeps the user from changing that.
    m_rejilla->verticalHeader()->setDefaultSectionSize(240 / 15);
    m_rejilla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_rejilla->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(m_rejilla);

    auto *botones = new QHBoxLayout;
    m_cmOp[0] = new QPushButton(QStringLiteral("Enviar un &Email"), this);
    m_cmOp[1] = new QPushButton(QStringLiteral("&Salir"), this);
    m_cmOp[2] = new QPushButton(QStringLiteral("Llamar por &Teléfono"), this);
    m_cmOp[2]->hide(); // no se ofrece
    botones->addStretch();
    for (QPushButton *b : m_cmOp) {
        // In a dialog, push buttons are auto-default, so without this Enter in the grid would
        // click one of them.
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    raiz->addLayout(botones);
    connect(m_cmOp[0], &QPushButton::clicked, this, [this] { EnviarEmail(); });
    connect(m_cmOp[1], &QPushButton::clicked, this, [this] { reject(); });
    setTamanoTwips(11500, 6600);
}

void TelEmail::alCargar()
{
    PresentarFormulario(this, 0, 0, true, true);
    const ColoresMnt &c = Colores();
    QPalette p = m_rejilla->palette();
    p.setColor(QPalette::Base, c.ColorFondo3);
    p.setColor(QPalette::Text, c.ColorLetra2);
    m_rejilla->setPalette(p);
}

bool TelEmail::CargarRegistros(QStringList &lineas)
{
    QString tabla;
    // Repeats the whole read while TratarError answers 99; any other answer gives up with false.
    // On each failure tabla is handed on as the context of the error.
    for (;;) {
        try {
            lineas = LineasContactos(BDGeneral(), BDEjercicio(), &tabla);
            return true;
        } catch (const ErrorVelmora &e) {
            PunteroNormal();
            if (TratarError(kVentana, QStringLiteral("CargarRegistros%()"), e, tabla) != 99)
                return false;
        }
    }
}

void TelEmail::alActivarPrimeraVez()
{
    QStringList lineas;
    bool cargado = false;
    {
        RelojArena reloj;
        cargado = CargarRegistros(lineas);
    }
    PunteroNormal();
    if (!cargado || lineas.isEmpty()) {
        // Nada que mostrar: la ventana se cierra sin aviso.
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    m_contactos = ContactosDeLineas(lineas);
    m_rejilla->setRowCount(int(m_contactos.size()));
    for (int f = 0; f < int(m_contactos.size()); ++f) {
        const Contacto &k = m_contactos[f];
        const QString textos[] = {k.nombre, k.nif, k.telefono, k.email, k.tipo};
        for (int col = 0; col < 5; ++col)
            m_rejilla->setItem(f, col, new QTableWidgetItem(textos[col]));
    }
    m_rejilla->resizeColumnsToContents();
    m_rejilla->setCurrentCell(0, 0);
    m_rejilla->setFocus();
}

bool TelEmail::EnviarEmail()
{
    const int f = m_rejilla->currentRow();
    // Without a valid current row the address is empty, and AbrirCorreo is still called with no
    // recipient.
    const QString para = f >= 0 && f < int(m_contactos.size()) ? m_contactos[f].email.trimmed() : QString();
    return AbrirCorreo(para, QString(), QString(), QStringLiteral("De ") + Estado().NombreEmpresaUsuaria);
}
