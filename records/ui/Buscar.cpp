/*
 * A modal dialog that looks for a typed value in the general database and then in that of the
 * year, listing the matches as they turn up. IniciarBusqueda wraps the list and the progress label
 * in a DestinoLista and hands it to BuscarValor, once per database. The search runs inside the
 * click or key press that started it, so the window attends to no other input until it returns.
 */
#include "records/ui/Buscar.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "records/BusquedaDatos.h"
#include "records/ui/Presentacion.h"
#include "records/ui/VentanaComun.h"

namespace
{

// Las líneas van a la lista, que se repinta en cada una; el avance a LbTabla.
class DestinoLista final : public DestinoBusqueda
{
public:
    DestinoLista(QListWidget *lista, QLabel *avance) : m_lista(lista), m_avance(avance) {}
    void avance(const QString &texto) override
    {
        m_avance->setText(texto);
        // setText only schedules a repaint, which would wait until the search gives control back
        // to the event loop; repaint draws it now.
        m_avance->repaint();
    }
    void anadir(const QString &linea) override
    {
        m_lista->addItem(linea);
        // Making the new line current scrolls the list to it, so the latest match stays in view.
        m_lista->setCurrentRow(m_lista->count() - 1);
        m_lista->repaint();
    }
    // Read back from the list widget, which is the only store. During the second search it
    // therefore includes what the first one found.
    QStringList lineas() const override
    {
        QStringList l;
        for (int i = 0; i < m_lista->count(); ++i)
            l << m_lista->item(i)->text();
        return l;
    }

private:
    // Not owned: both belong to the dialog, which outlives the local DestinoLista of a search.
    QListWidget *m_lista;
    QLabel *m_avance;
};

// An invalid background colour leaves the existing one, as is done for the results list.
void Colorear(QWidget *w, const QColor &texto, const QColor &fondo)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, texto);
    if (fondo.isValid())
        p.setColor(QPalette::Base, fondo);
    w->setPalette(p);
}

} // namespace

Buscar::Buscar(QWidget *padre) : Buscar(BDGeneral(), BDEjercicio(), padre) {}

// Keeps references to both databases, so they must outlive the dialog.
Buscar::Buscar(Database &general, Database &ejercicio, QWidget *padre)
    : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_general(general), m_ejercicio(ejercicio)
{
    setObjectName(QStringLiteral("Buscar"));
    setWindowTitle(QStringLiteral("Buscar ..."));
    setModal(true);

    auto *lb0 = new QLabel(QStringLiteral("Información que se desea buscar"), this);
    lb0->setObjectName(QStringLiteral("Lb0"));
    m_cmp = new QLineEdit(this);
    m_cmp->setObjectName(QStringLiteral("Cmp0"));
    m_cmp->setFrame(false);
    m_cmp->setFont(QFont(QStringLiteral("Arial"), 9));
    m_cmp->installEventFilter(this);
    auto *buscar = new QPushButton(QStringLiteral("&Buscar"), this);
    buscar->setObjectName(QStringLiteral("CmOp1"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press one
    // of them. With both turned off, Enter starts a search only from the text box, through
    // eventFilter.
    buscar->setAutoDefault(false);
    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("CmOp0"));
    salir->setAutoDefault(false);
    auto *lb1 = new QLabel(QStringLiteral("Valores encontrados"), this);
    lb1->setObjectName(QStringLiteral("Lb1"));
    m_lsRes = new QListWidget(this);
    m_lsRes->setObjectName(QStringLiteral("LsRes"));
    m_lsRes->setFont(QFont(QStringLiteral("Courier New"), 9));
    m_lbTabla = new QLabel(this);
    m_lbTabla->setObjectName(QStringLiteral("LbTabla"));

    auto *rejilla = new QGridLayout(this);
    rejilla->addWidget(lb0, 0, 0, 1, 3);
    rejilla->addWidget(m_cmp, 1, 0);
    rejilla->addWidget(buscar, 1, 1);
    rejilla->addWidget(salir, 1, 2);
    rejilla->addWidget(lb1, 2, 0, 1, 3);
    rejilla->addWidget(m_lsRes, 3, 0, 1, 3);
    rejilla->addWidget(m_lbTabla, 4, 0, 1, 3);
    connect(buscar, &QPushButton::clicked, this, &Buscar::IniciarBusqueda);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);

    Colorear(m_cmp, Colores().ColorLetra2, Colores().ColorFondo3);
    Colorear(m_lsRes, Colores().ColorLetra, QColor());
    m_lbTabla->clear();
    setFixedSize(Twips(9600), Twips(6600));
    CentrarVentana(*this);
}

void Buscar::IniciarBusqueda()
{
    const QString valor = ValorBuscado(m_cmp->text());
    // Checked before clearing, so the results of the previous search stay on screen when there is
    // nothing to look for.
    if (valor.isEmpty()) {
        MsgInformacion(QStringLiteral("Se ha de informar el valor que se desea buscar."));
        m_cmp->setFocus();
        return;
    }
    m_lbTabla->clear();
    m_lsRes->clear();
    DestinoLista destino(m_lsRes, m_lbTabla);
    // Both calls add to the same list, the general matches first, and "not found" is announced
    // only if neither added a line.
    BuscarValor(m_general, valor, destino);
    BuscarValor(m_ejercicio, valor, destino);
    m_lbTabla->clear();
    if (m_lsRes->count() > 0) {
        // Each added line became the current one, so the selection is taken back to the first
        // match.
        m_lsRes->setCurrentRow(0);
        m_lsRes->setFocus();
    } else {
        MsgInformacion(QStringLiteral("El valor a buscar no se ha encontrado."));
        m_cmp->setFocus();
    }
}

bool Buscar::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_cmp && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            IniciarBusqueda();
            // Consumed here; passed on, the key would also reach the dialog's own handling of
            // Enter and Escape.
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
