/*
 * Shows an error in a modal window and lets the user send a report of it by mail.
 * InstalarPresentarError() registers the handler that builds the window from the error data and
 * runs it. The constructor places the controls in twips, and alCargar() colours them, finding most
 * of them by object name, and starts the timer that blinks the warning image until done() stops
 * it. Mensaje() joins the error values with what the user typed, and OpEMail() passes that text to
 * the mail program.
 */
#include "core/ui/PresentarError.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "core/Dialogos.h"
#include "core/EsquemaColor.h"
#include "core/Escritorio.h"
#include "core/PosicionVentana.h"
#include "core/ui/MenuConIconos.h"
#include "core/ui/PresentarFormulario.h"
#include "core/RelojArena.h"

namespace {

// The parent owns the label. The object name has to be kept as given, because alCargar() looks
// labels up by it.
QLabel *etiqueta(QWidget *padre, const QString &nombre, const QString &texto, int izq, int arriba, int ancho = -1,
                 int alto = -1)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    VentanaBase::situarTwips(l, izq, arriba, ancho, alto);
    return l;
}

// Sets the letter in WindowText and Text, so that one call serves labels and text boxes, which
// draw with different roles. The default background is an invalid colour and leaves the background
// as it was; with a valid one a label also needs autoFillBackground to paint it.
void colores(QWidget *w, const QColor &letra, const QColor &fondo = QColor())
{
    PonerColor(w, letra);
    PonerColor(w, letra, QPalette::Text);
    if (fondo.isValid()) {
        PonerColor(w, fondo, QPalette::Window);
        PonerColor(w, fondo, QPalette::Base);
        w->setAutoFillBackground(true);
    }
}

} // namespace

PresentarError::PresentarError(const ValoresInformeError &v, QWidget *padre) : VentanaBase(padre), m_valores(v)
{
    setObjectName(QStringLiteral("PresentarError"));
    setWindowTitle(QStringLiteral("Información"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    setTamanoTwips(7065, 6735);
    setFixedSize(size());

    // Label4 and Label3 carry no text: they are the coloured bands behind the heading and behind
    // the mail button.
    etiqueta(this, QStringLiteral("Label4"), {}, 240, 135, 6585, 375);
    QLabel *lb0 = etiqueta(this, QStringLiteral("Lb0"), QStringLiteral("Se ha detectado algún problema en:"), 1380, 195);
    QFont negrita(QStringLiteral("Arial"), 9);
    negrita.setBold(true);
    lb0->setFont(negrita);
    lb0->adjustSize();
    m_im = etiqueta(this, QStringLiteral("Im0"), {}, 450, 70, 495, 525);
    m_im->setPixmap(MenuConIconos::instancia().ImAviso());
    m_im->hide();

    // In each row the fourth number is the index of the value box. Row 0 makes Lb1 and LbMsg0, and
    // row 3 makes Lb4 and LbMsg3; captions run one ahead because Lb0 is the heading.
    const struct {
        const char *texto;
        int izq, arriba;
        int caja, cajaArriba, cajaAncho;
    } filas[] = {
        {"Aplicación", 1200, 675, 0, 630, 4005},
        {"Pantalla / Módulo", 630, 945, 1, 915, 4005},
        {"Rutina", 1500, 1230, 2, 1200, 4005},
        {"Número de Error", 660, 1500, 3, 1485, 1680},
    };
    // Only this copy for the label changes its line ends; m_valores keeps the description as it
    // came, and the report is made from that.
    QString desc = v.descripcion;
    desc.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString textos[5] = {v.aplicacion, v.modulo, v.rutina, v.numero, desc};
    for (int i = 0; i < 4; ++i) {
        const auto &f = filas[i];
        // Captions start at 0, are 2100 wide and align to the right, so they end just before the
        // value boxes at 2175.
        QLabel *l = etiqueta(this, QStringLiteral("Lb%1").arg(i + 1), QString::fromUtf8(f.texto), 0, f.arriba,
                             2100, 255);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_lbMsg[f.caja] = etiqueta(this, QStringLiteral("LbMsg%1").arg(f.caja), textos[f.caja], 2175, f.cajaArriba,
                                   f.cajaAncho, 255);
    }
    m_lbMsg[4] = etiqueta(this, QStringLiteral("LbMsg4"), textos[4], 315, 1800, 6480, 1140);
    m_lbMsg[4]->setFont(QFont(QStringLiteral("Arial"), 8));
    m_lbMsg[4]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbMsg[4]->setWordWrap(true);
    for (QLabel *l : m_lbMsg) {
        // As plain text, an error message with < or & in it is shown literally and not read as
        // rich text.
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setMargin(2);
    }
    QLabel *lb5 = etiqueta(this, QStringLiteral("Lb5"),
                           QStringLiteral("Informe en el recuadro de abajo lo que estaba haciendo antes de producirse "
                                          "el error. Su información puede ayudarnos a resolver más rápidamente el "
                                          "problema. Gracias."),
                           315, 3135, 6285, 465);
    lb5->setFont(QFont(QStringLiteral("Arial"), 8));
    lb5->setWordWrap(true);

    m_cmp = new QPlainTextEdit(this);
    m_cmp->setObjectName(QStringLiteral("Cmp0"));
    m_cmp->setFont(QFont(QStringLiteral("Arial"), 8));
    m_cmp->setFrameShape(QFrame::NoFrame);
    m_cmp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    situarTwips(m_cmp, 315, 3600, 6480, 1140);

    etiqueta(this, QStringLiteral("Label3"), {}, 300, 4845, 6510, 1035);
    auto *email = new QPushButton(QStringLiteral("&Email ..."), this);
    email->setObjectName(QStringLiteral("Cm1"));
    situarTwips(email, 495, 5130, 1110, 480);
    QLabel *lb2 = etiqueta(this, QStringLiteral("Label2"),
                           QStringLiteral("<< - Pulse este botón si desea enviar un Email para informar del error."),
                           1650, 5070, 5100, 600);
    lb2->setWordWrap(true);
    colores(lb2, Qt::white);
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("Cm0"));
    situarTwips(cancelar, 5580, 6045, 1230, 480);
    connect(email, &QPushButton::clicked, this, &PresentarError::OpEMail);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(500);
    // Half a second visible and half a second hidden, so a full blink lasts one second.
    connect(m_timer, &QTimer::timeout, this, [this] { m_im->setVisible(!m_im->isVisible()); });
}

void PresentarError::alCargar()
{
    setWindowIcon(QApplication::windowIcon());
    CentrarEnPantallaGrande(this);
    m_timer->start();
    const EsquemaColor &c = ColoresApl();
    // Lb0 is left out of this loop because it lies on a band and takes ColorLetra3 further down.
    for (int i = 1; i <= 5; ++i)
        colores(findChild<QLabel *>(QStringLiteral("Lb%1").arg(i)), c.ColorLetra);
    for (QLabel *l : m_lbMsg)
        colores(l, c.ColorLetra2, c.ColorFondo2);
    for (const char *b : {"Cm0", "Cm1"}) {
        PonerColor(findChild<QPushButton *>(QString::fromLatin1(b)), c.ColorFondo, QPalette::Button);
    }
    colores(findChild<QLabel *>(QStringLiteral("Label4")), c.ColorLetra3, c.ColorResalte);
    colores(findChild<QLabel *>(QStringLiteral("Label3")), c.ColorLetra3, c.ColorResalte);
    colores(findChild<QLabel *>(QStringLiteral("Lb0")), c.ColorLetra3);
    colores(m_cmp, c.ColorLetra2, c.ColorFondo2);
    // Las etiquetas sobre las bandas van delante de ellas.
    for (const char *n : {"Lb0", "Im0", "Cm1", "Label2"})
        findChild<QWidget *>(QString::fromLatin1(n))->raise();
}

// The installed handler sets a wait cursor before it builds the window; the normal pointer returns
// once the window is active.
void PresentarError::alActivarPrimeraVez()
{
    PunteroNormal();
}

// QDialog ends accept() and reject() here, so the timer stops with the button and with Esc alike.
void PresentarError::done(int r)
{
    m_timer->stop();
    PunteroNormal();
    VentanaBase::done(r);
}

QString PresentarError::Mensaje() const
{
    QString comentario = m_cmp->toPlainText();
    // toPlainText() separates lines with LF alone, so this replacement cannot double a CR.
    comentario.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return TextoInformeError(m_valores, comentario);
}

void PresentarError::OpEMail()
{
    // A false result is told to the user, and the window stays open so that the report can be
    // tried again.
    if (!escritorio().abrir(CorreoInformeError(Mensaje())))
        MsgInformacion(QStringLiteral("No se ha podido abrir el programa de correo para enviar el informe."));
}

void InstalarPresentarError()
{
    instalarVentanaError([](const DatosError &d) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // An open modal window is preferred as parent, then the active one; with neither, the
        // error window has no parent.
        QWidget *padre = QApplication::activeModalWidget();
        if (!padre)
            padre = QApplication::activeWindow();
        // A local object: the window is destroyed when mostrarModal() returns.
        PresentarError w(ValoresDe(d), padre);
        w.mostrarModal();
    });
}
