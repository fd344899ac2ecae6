/*
 * Shows and edits the representatives of one taxpayer, one row at a time. alCargar builds the
 * layout and connects the class box, whose text decides through PresentarClase whether the
 * participations frame is shown. A repeated NIF is stopped at two points: ComprobarNif when Enter
 * is pressed in its box, and ValidacionesPropias when ValidarPantalla checks the screen before
 * saving. Both rely on NifRepetido, which leaves out the current row. The event filter adds the
 * municipality icon and the keys of particular boxes.
 */
#include "records/ui/Representantes.h"

#include "records/OperacionesRegistro.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/BasesDatos.h"
#include "core/ControlCampos.h"
#include "core/ErrorVelmora.h"
#include "core/Dialogos.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "records/ListaReferencia.h"
#include "records/ui/CamposMnt.h"
#include "records/ui/DisposicionSubficha.h"
#include "records/ui/EventosCampo.h"
#include "records/ui/OperacionesMnt.h"
#include "records/ui/SelectorReferencia.h"

namespace {

const QString kOtrasParticipaciones = QStringLiteral("Otras participaciones");
// The order by Nif is the one followed by the first, previous, next and last moves.
const QString kSql = QStringLiteral("Select * from [Representantes] where Codigo = ? order by Nif;");

} // namespace

Representantes::Representantes(const Database &base, const QString &tag, const QString &codigo,
                               const QString &lineaDueno, QWidget *padre)
    : SubfichaContribuyente(QStringLiteral("Representantes"), QStringLiteral("E"), base, codigo, lineaDueno, kSql,
                            QStringLiteral("AbrirFicheros%()"), padre)
{
    // ActivarSubFicha reads a numeric Tag as the Contador of the row to open on.
    Tag = tag;
}

void Representantes::alCargar()
{
    // Comes before the layout, which places the boxes obtained through Cmp and sets their widths.
    DefinirCampos(this);
    TextosOpcionesSubficha(this);
    LbTitulo()->setText(QStringLiteral("Representantes"));
    ColorearTitulo(LbTitulo());
    auto *todo = new QVBoxLayout(this);
    todo->setSpacing(6);
    todo->addWidget(LbTitulo());
    todo->addWidget(LbCod());

    QGridLayout *g = nullptr;
    // MarcoCampos is given the address of g, so each call turns it to the grid of the new frame;
    // the PonerCampo calls for a frame must come after its own MarcoCampos and before the next.
    QGroupBox *nombre = MarcoCampos(this, QString(), &g);
    PonerCampo(g, 0, 0, QStringLiteral("NIF"), Cmp(0), 10);
    PonerCampo(g, 0, 2, QStringLiteral("Nombre"), Cmp(3), 20);
    PonerCampo(g, 1, 0, QStringLiteral("1r. Apellido"), Cmp(1), 20);
    PonerCampo(g, 1, 2, QStringLiteral("2º Apellido"), Cmp(2), 20);
    g->setColumnStretch(4, 1);
    todo->addWidget(nombre);

    QGroupBox *contacto = MarcoCampos(this, QString(), &g);
    PonerCampo(g, 0, 0, QStringLiteral("Email"), Cmp(7), 0, 3);
    PonerCampo(g, 0, 4, QStringLiteral("Teléfono"), Cmp(4), 12);
    PonerCampo(g, 1, 0, QStringLiteral("Notaría"), Cmp(10), 0, 3);
    PonerCampo(g, 1, 4, QStringLiteral("Móvil"), Cmp(5), 12);
    PonerCampo(g, 2, 0, QStringLiteral("Fecha poder"), Cmp(9), 10);
    PonerCampo(g, 2, 2, QStringLiteral("Clase"), Cmp(8), 18);
    PonerCampo(g, 2, 4, QStringLiteral("Fax"), Cmp(6), 12);
    Cmp(7)->setMinimumWidth(300);
    Cmp(10)->setMinimumWidth(300);
    todo->addWidget(contacto);

    QGroupBox *domicilio = MarcoCampos(this, QString(), &g);
    PonerCampo(g, 0, 0, QStringLiteral("Tipo de vía"), Cmp(11), 6);
    PonerCampo(g, 0, 2, QStringLiteral("Domicilio"), Cmp(12), 0, 5);
    PonerCampo(g, 0, 8, QStringLiteral("Más datos"), Cmp(13), 0, 7);
    Cmp(12)->setMinimumWidth(260);
    Cmp(13)->setMinimumWidth(200);
    const struct { int campo; const char *etiqueta; } numero[] = {
        {14, "Tipo núm."}, {15, "Número"}, {16, "Calificador"}, {17, "Bloque"},
        {18, "Portal"},    {19, "Esc."},   {20, "Piso"},        {21, "Puerta"},
    };
    auto *numeros = new QHBoxLayout;
    numeros->setSpacing(4);
    for (const auto &n : numero) {
        // The labels in the table are plain char literals, some with accents, so they are read as
        // UTF-8.
        numeros->addWidget(new QLabel(QString::fromUtf8(n.etiqueta)));
        Cmp(n.campo)->setFixedWidth(48);
        numeros->addWidget(Cmp(n.campo));
        numeros->addSpacing(6);
    }
    numeros->addStretch();
    g->addLayout(numeros, 1, 0, 1, 15);
    PonerCampo(g, 2, 0, QStringLiteral("Cód.Mun."), Cmp(22), 6);
    PonerCampo(g, 2, 2, QStringLiteral("Municipio"), Cmp(23), 0, 5);
    PonerCampo(g, 2, 8, QStringLiteral("Provincia"), Cmp(24), 0, 7);
    PonerCampo(g, 3, 0, QStringLiteral("Población"), Cmp(25), 0, 7);
    PonerCampo(g, 3, 8, QStringLiteral("Código postal"), Cmp(26), 6);
    for (int i : {23, 24, 25})
        Cmp(i)->setMinimumWidth(200);
    todo->addWidget(domicilio);

    m_participaciones = MarcoCampos(this, QStringLiteral("Participaciones"), &g);
    m_participaciones->setObjectName(QStringLiteral("Shape1"));
    PonerCampo(g, 0, 0, QStringLiteral("% Participación"), Cmp(27), 8);
    PonerCampo(g, 0, 2, QStringLiteral("Nominal"), Cmp(28), 16);
    PonerCampo(g, 1, 0, QStringLiteral("Representante"), Cmp(29), 4);
    PonerCampo(g, 1, 2, QStringLiteral("Participación B1"), Cmp(30), 4);
    PonerCampo(g, 1, 4, QStringLiteral("Participación B2"), Cmp(31), 4);
    PonerCampo(g, 2, 0, QString(), Cmp(32), 8);
    g->addWidget(new QLabel(QStringLiteral("%Participación de personas o entidades en la declarante inferior al 5% "
                                           "del capital")),
                 2, 2, 1, 4);
    PonerCampo(g, 3, 0, QString(), Cmp(33), 8);
    g->addWidget(new QLabel(QStringLiteral("%Participaciones en situaciones especiales")), 3, 2, 1, 4);
    g->setColumnStretch(6, 1);
    todo->addWidget(m_participaciones);

    todo->addWidget(LbAyuda());
    auto *barra = FilaOpciones(this);
    barra->addStretch();
    barra->addWidget(LbZov());
    todo->addLayout(barra);

    m_imBrw = CrearImBrw(this);
    // The box is looked up at the moment of the click, from the "campo" property that eventFilter
    // sets on focus; this way one icon serves both 22 and 23.
    static_cast<EtiquetaMnt *>(m_imBrw)->alPulsar = [this] {
        AbrirSelectorMunicipio(this, Cmp(m_imBrw->property("campo").toInt()), QStringLiteral("REP"));
    };
    // Connected once m_participaciones exists, since PresentarClase uses it without checking.
    connect(Cmp(8), &QLineEdit::textChanged, this, [this] { PresentarClase(); });
    adjustSize();
    PresentarPantallaMnt(this, QStringLiteral("E"));
    // textChanged fires only when the text changes, so without this call a class box that stays
    // empty would leave the frame's state undecided.
    PresentarClase();
}

bool Representantes::participacionesVisibles() const
{
    // isHidden reflects the last setVisible on the frame, so the answer is also right before the
    // window is on screen, when isVisible would be false.
    return m_participaciones && !m_participaciones->isHidden();
}

void Representantes::PresentarClase()
{
    // The comparison is exact, including capitals and spaces.
    const bool otras = Cmp(8)->text() == kOtrasParticipaciones;
    m_participaciones->setVisible(otras);
    if (otras)
        return;
    // Hidden boxes are saved as well, because RegGrabar goes through the boxes without looking at
    // visibility. Putting them at zero and "No" keeps figures of another class out of the row.
    for (int i : {27, 28, 32, 33})
        Cmp(i)->setText(QStringLiteral("0,00"));
    for (int i : {29, 30, 31})
        Cmp(i)->setText(QStringLiteral("No"));
}

bool Representantes::NifRepetido(const QString &nif) const
{
    const QString n = nif.trimmed();
    if (n.isEmpty() || !db.isOpen())
        return false;
    // The current row's Contador is passed on so that the row does not count as its own duplicate;
    // -1 stands for no current row.
    qint64 actual = -1;
    if (rs.isOpen() && !rs.eof() && !rs.bof())
        actual = rs.value(QStringLiteral("Contador")).toLongLong();
    // The method is const and the query is given a pointer to the database, so it points to a
    // local copy.
    Database base = db;
    return ExisteRepresentante(codigoPropietario, n, actual, &base);
}

bool Representantes::ComprobarNif()
{
    QString nif = Cmp(0)->text();
    // ValidarDNI may change the text it receives, so the box is updated and the later comparisons
    // use the corrected value.
    ValidarDNI(nif);
    if (nif != Cmp(0)->text())
        Cmp(0)->setText(nif);
    // Se compara con el NIF guardado de la fila: el texto al tomar el foco no
    // cambia al moverse de fila con el foco en el NIF.
    QString guardado;
    if (rs.isOpen() && !rs.eof() && !rs.bof())
        guardado = rs.value(QStringLiteral("Nif")).toString().trimmed();
    // An unchanged NIF skips the query. For example, pressing Enter on the stored value passes at
    // once, while a new one is looked up among this owner's representatives.
    if (nif.trimmed() != guardado && NifRepetido(nif)) {
        MsgInformacion(QStringLiteral("Ya existe un representante con este Nif."));
        return false;
    }
    return true;
}

QStringList Representantes::ValidacionesPropias(QLineEdit *&primera)
{
    if (!NifRepetido(Cmp(0)->text()))
        return {};
    // ValidarPantalla colours this box and, if no earlier check failed, gives it the focus.
    primera = Cmp(0);
    return {QStringLiteral("=> Ya existe un representante con este Nif.")};
}

bool Representantes::eventFilter(QObject *objeto, QEvent *e)
{
    // A negative index means the object is not one of the numbered boxes, and the event goes
    // straight to the base class.
    const int i = IndiceCaja(this, objeto);
    if (i >= 0 && e->type() == QEvent::FocusIn) {
        if (i == 22 || i == 23) {
            // Remembers which municipality box has the focus before the icon is placed beside it;
            // focus on any other box hides the icon.
            m_imBrw->setProperty("campo", i);
            ColocarImBrw(m_imBrw, Cmp(i), 30);
        } else {
            m_imBrw->hide();
        }
    } else if (i >= 0 && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers mods = ModificadoresTecla(k->modifiers());
        if (k->key() == Qt::Key_L && mods == Qt::ControlModifier && (i == 22 || i == 23)) {
            AbrirSelectorMunicipio(this, Cmp(i), QStringLiteral("REP"));
            return true;
        }
        // Swallowing Enter keeps the focus on the NIF until the duplicate is corrected. Leaving
        // with the mouse or Tab does not pass through here, and that case is caught on saving.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && i == 0 && !ComprobarNif())
            return true;
        if (k->key() == Qt::Key_F4 && mods == Qt::NoModifier && i == 7) {
            AbrirCorreo(Cmp(7)->text().trimmed());
            return true;
        }
    }
    // Keys not consumed above, including Enter on an accepted NIF, get the common handling.
    return SubfichaContribuyente::eventFilter(objeto, e);
}

void AbrirRepresentantes(QWidget *padre, const QString &tag, const QString &codigo, const QString &lineaDueno)
{
    // The window is a local object, destroyed when the modal call returns.
    Representantes v(BDEjercicio(), tag, codigo, lineaDueno, padre);
    v.mostrarModal();
}
