/*
 * Builds the modal notes dialog, which works as a plain text editor or, with the tag EXPO, as a
 * form that also asks for contact data. The constructor creates the widgets for both uses and the
 * first show switches to the export layout if the tag asks for it. In plain use the caller reads
 * the text with nota(); in export use aceptar() checks the boxes and leaves one joined text in the
 * shared Estado().RetornoDialogo before closing. An event filter adds two shortcuts and moves a
 * thin frame to the box that has the focus.
 */
#include "core/ui/Notas.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/ui/FiltrosCampo.h"

namespace {

// 10920 x 7395 twips; el texto 9915 x 5300 (5000 al exportar), a 15 twips por punto.
constexpr int kAncho = 728;
constexpr int kAlto = 493;
constexpr int kAnchoTexto = 661;
// 5300 / 15 is 353.3, cut to 353; the export height, 5000 / 15, is cut to 333 in the same way.
constexpr int kAltoTexto = 353;
constexpr int kAltoTextoExpo = 333;

const QString kTituloExpo = QStringLiteral("Exportar un código");

} // namespace

Notas::Notas(const QString &tag, QWidget *parent) : QDialog(parent), m_tag(tag)
{
    setWindowTitle(QStringLiteral("Anotar"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kAncho, kAlto);
    setModal(true);

    m_titulo = new QLabel(QStringLiteral("Anotaciones"), this);
    m_texto = new QPlainTextEdit(this);
    m_texto->setObjectName(QStringLiteral("Cmp0"));
    m_texto->setFrameShape(QFrame::NoFrame);
    m_texto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    m_texto->setFont(arial);
    m_texto->setFixedSize(kAnchoTexto, kAltoTexto);

    m_contacto = new QWidget(this);
    auto *rejilla = new QGridLayout(m_contacto);
    rejilla->setContentsMargins(0, 0, 0, 0);
    // Adds a label and its box to row 1 of the grid. The index gives the object name, Cmp1 to
    // Cmp3, with the numbers that campo() uses; Cmp0 is the long text.
    const auto nuevo = [&](int indice, const QString &etiqueta, int maximo, int columna) {
        auto *e = new QLabel(etiqueta, m_contacto);
        auto *c = new QLineEdit(m_contacto);
        c->setObjectName(QStringLiteral("Cmp") + QString::number(indice));
        c->setMaxLength(maximo);
        e->setBuddy(c);
        e->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // Measured without the & of the mnemonic, which is not drawn as a character, plus 8 pixels
        // of slack.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(etiqueta).remove(QLatin1Char('&'))) + 8);
        // Spare width is shared by maximum length, 100 : 15 : 100, so the phone box would get
        // little; that is why the short box has the larger minimum.
        c->setMinimumWidth(maximo < 20 ? 110 : 60);
        rejilla->setColumnStretch(columna + 1, maximo);
        rejilla->addWidget(e, 1, columna);
        rejilla->addWidget(c, 1, columna + 1);
        // Intro y las flechas mueven entre los campos; Intro no llega a la caja.
        InstalarTeclasNavegacion(c);
        InstalarControlTecla(c, QStringLiteral("A"));
        InstalarSeleccionarTexto(c);
        // Qt calls the filter installed last first, so this one sees the keys before any filter
        // put on the box earlier.
        c->installEventFilter(this);
        return c;
    };
    rejilla->addWidget(new QLabel(QStringLiteral("Contacto:"), m_contacto), 0, 0, 1, 6);
    m_persona = nuevo(3, QStringLiteral("&Persona"), 100, 0);
    m_telefono = nuevo(1, QStringLiteral("&Teléfono"), 15, 2);
    m_correo = nuevo(2, QStringLiteral("&Email"), 100, 4);
    m_contacto->hide();

    // Kept out of the layout, since enmarcar() places it by hand. It lies over the box it frames,
    // so mouse events must pass through it or clicks would not reach the text.
    m_marco = new QFrame(this);
    m_marco->setFrameShape(QFrame::Box);
    m_marco->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_marco->hide();

    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_salir = new QPushButton(QStringLiteral("&Salir"), this);
    m_aceptar->setObjectName(QStringLiteral("CmOp1"));
    m_salir->setObjectName(QStringLiteral("CmOp0"));
    // Push buttons in a QDialog are auto-default, and Enter could press one of them from a box.
    m_aceptar->setAutoDefault(false);
    m_salir->setAutoDefault(false);
    connect(m_aceptar, &QPushButton::clicked, this, &Notas::aceptar);
    connect(m_salir, &QPushButton::clicked, this, &QDialog::reject);
    auto *pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(m_aceptar);
    pie->addWidget(m_salir);

    auto *todo = new QVBoxLayout(this);
    todo->addWidget(m_titulo);
    todo->addWidget(m_texto, 0, Qt::AlignHCenter);
    todo->addWidget(m_contacto);
    todo->addStretch();
    todo->addLayout(pie);

    m_texto->installEventFilter(this);
    m_aceptar->installEventFilter(this);
    m_salir->installEventFilter(this);
    setTabOrder(m_texto, m_persona);
    setTabOrder(m_persona, m_telefono);
    setTabOrder(m_telefono, m_correo);
}

void Notas::ponerNota(const QString &codigo, const QString &texto)
{
    setWindowTitle(QStringLiteral("Anotar - ") + codigo);
    m_texto->setPlainText(texto);
}

QString Notas::nota() const
{
    return m_texto->toPlainText();
}

QLineEdit *Notas::campo(int i) const
{
    switch (i) {
    case 1: return m_telefono;
    case 2: return m_correo;
    case 3: return m_persona;
    default: return nullptr;
    }
}

// Centres the dialog on each show, but activar() runs on the first one, so a later show does not
// clear what was typed.
void Notas::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    if (!m_activada) {
        m_activada = true;
        activar();
    }
}

void Notas::activar()
{
    if (m_tag != QLatin1String("EXPO"))
        return;
    // Emptied first, so that leaving with Salir or Esc does not hand the caller an answer left by
    // an earlier dialog.
    Estado().RetornoDialogo.clear();
    m_titulo->setText(QStringLiteral("Informe las incidencias o el motivo de la exportación"));
    // In this mode a text given before the first show is dropped here.
    m_texto->clear();
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9);
    m_texto->setFont(courier);
    m_texto->setFixedHeight(kAltoTextoExpo);
    m_contacto->show();
}

void Notas::rechazar(const QString &mensaje, QWidget *foco)
{
    MsgInformacion(mensaje, kTituloExpo);
    foco->setFocus();
}

// Export checks run in the order text, person, phone or email. The first that fails ends the
// method with the dialog open and RetornoDialogo untouched.
void Notas::aceptar()
{
    if (m_tag != QLatin1String("EXPO")) {
        accept();
        return;
    }
    // El texto exportado lleva CR LF en todas sus líneas, como la cabecera.
    QString texto = m_texto->toPlainText().trimmed();
    // Line ends are brought to LF before they become CR LF; a direct change of LF would turn an
    // existing CR LF into CR CR LF.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QString persona = m_persona->text().trimmed();
    const QString telefono = m_telefono->text().trimmed();
    const QString correo = m_correo->text().trimmed();
    if (texto.isEmpty()) {
        rechazar(QStringLiteral("Se ha de informar algún motivo o incidencia para exportar \r\nel código del Contribuyente."),
                 m_texto);
        return;
    }
    if (persona.isEmpty()) {
        rechazar(QStringLiteral("Se ha de informar la persona de contacto."), m_persona);
        return;
    }
    if (telefono.isEmpty() && correo.isEmpty()) {
        rechazar(QStringLiteral("Se ha de informar un teléfono o correo electrónico de contacto."), m_telefono);
        return;
    }
    // The three labels are padded to ten characters so that the values line up. Phone and email
    // lines are left out when empty.
    QString r = QStringLiteral("PERSONA:  ") + persona + QStringLiteral("\r\n");
    if (!telefono.isEmpty())
        r += QStringLiteral("TELEFONO: ") + telefono + QStringLiteral("\r\n");
    if (!correo.isEmpty())
        r += QStringLiteral("EMAIL:    ") + correo + QStringLiteral("\r\n\r\n");
    Estado().RetornoDialogo = r + texto;
    accept();
}

// Null hides the frame. A box may sit inside m_contacto, so its corner is mapped to the dialog,
// the frame's parent: a box at (10, 20) of 100 x 30 gives a frame at (9, 19) of 102 x 32.
void Notas::enmarcar(QWidget *w)
{
    if (!w) {
        m_marco->hide();
        return;
    }
    // 15 twips (un punto) por fuera de la caja, por cada lado.
    const QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
    m_marco->setGeometry(r.adjusted(-1, -1, 1, 1));
    m_marco->show();
    m_marco->raise();
}

bool Notas::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Here Ctrl+A presses Aceptar instead of selecting the text; returning true keeps the key
        // from the box.
        if (k->key() == Qt::Key_A && k->modifiers() == Qt::ControlModifier) {
            m_aceptar->click();
            return true;
        }
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            m_salir->click();
            return true;
        }
    } else if (e->type() == QEvent::FocusIn && (obj == m_texto || obj == m_persona || obj == m_telefono || obj == m_correo)) {
        // Las cajas de contacto seleccionan su texto (InstalarSeleccionarTexto);
        // el texto largo no, para que la primera tecla no borre la nota entera.
        enmarcar(static_cast<QWidget *>(obj));
    } else if (e->type() == QEvent::FocusOut && (obj == m_texto || obj == m_persona || obj == m_telefono || obj == m_correo)) {
        // Qt sends FocusOut before the FocusIn of the next box, so the frame is hidden and then
        // shown in its new place.
        enmarcar(nullptr);
    }
    return QDialog::eventFilter(obj, e);
}
