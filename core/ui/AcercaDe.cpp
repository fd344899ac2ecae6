/*
 * Builds, fills and prints the "Acerca de" window. The constructor only creates and places the
 * controls; alCargar adds the version, the colours and the product image, and alActivarPrimeraVez
 * appends the technical data of the machine. Imprimir takes a picture of the finished window and
 * sends it to the default printer.
 */
#include "core/ui/AcercaDe.h"

#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSysInfo>

#include "core/Dialogos.h"
#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "core/PosicionVentana.h"
#include "core/ui/Figura.h"
#include "core/ui/MenuConIconos.h"
#include "core/ui/PresentarFormulario.h"
#include "core/RelojArena.h"

QString NombreDelEquipo()
{
    // Each candidate is trimmed before the test, so a name made only of spaces counts as missing
    // and the next source is tried.
    QString n = QSysInfo::machineHostName().trimmed();
    if (n.isEmpty())
        n = qEnvironmentVariable("USER").trimmed();
    if (n.isEmpty())
        n = QStringLiteral("SinIdentificacion");
    return n;
}

AcercaDe::AcercaDe(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("AcercaDe"));
    setTamanoTwips(5925, 7935);
    // Fixes the size just set, so it must come after setTamanoTwips. The layout is absolute and
    // leaves 300 twips on each side: 300 + 5325 + 300 = 5925.
    setFixedSize(size());
    setFondo(Qt::white);

    auto *im = new QLabel(this);
    // This name and Ln0 are looked up with findChild in alCargar, which uses the result without
    // checking it; change them in both places.
    im->setObjectName(QStringLiteral("Im"));
    situarTwips(im, 300, 240);
    m_lb0 = new QLabel(this);
    m_lb0->setObjectName(QStringLiteral("Lb0"));
    QFont f(QStringLiteral("Arial"), 10);
    f.setBold(true);
    m_lb0->setFont(f);
    situarTwips(m_lb0, 300, 1440);
    auto *ln = new Figura(Figura::Forma::Linea, this);
    ln->setObjectName(QStringLiteral("Ln0"));
    situarTwips(ln, 300, 1860, 5325, 15);
    m_label1 = new QLabel(QStringLiteral("Información técnica del equipo:"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setFont(QFont(QStringLiteral("Arial"), 9));
    m_label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label1->setMargin(6);
    // Without this the label would not paint the Window colour that alCargar gives it.
    m_label1->setAutoFillBackground(true);
    situarTwips(m_label1, 300, 2040, 5325, 4560);

    auto *imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("Command1"));
    situarTwips(imprimir, 300, 6840, 1500, 450);
    auto *aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("Cm"));
    aceptar->setDefault(true);
    situarTwips(aceptar, 4125, 6840, 1500, 450);
    connect(imprimir, &QPushButton::clicked, this, &AcercaDe::Imprimir);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
}

void AcercaDe::alCargar()
{
    setWindowTitle(QStringLiteral("Acerca de Velmora"));
    m_lb0->setText(QStringLiteral("Ejercicio ") + QString::number(EstadoAplicacion::kAnoPrograma) +
                   QStringLiteral(", versión ") + EstadoAplicacion::kVersion);
    // The label was placed while still empty, so its size has to be worked out again now that it
    // has text.
    m_lb0->adjustSize();
    PresentarFormulario(this, 0, 0, false, true);
    const EsquemaColor &c = ColoresApl();
    PonerColor(m_label1, c.ColorLetra2);
    PonerColor(m_label1, c.ColorFondo3, QPalette::Window);
    findChild<Figura *>(QStringLiteral("Ln0"))->setColorBorde(c.ColorLetra);
    auto *im = findChild<QLabel *>(QStringLiteral("Im"));
    const MenuConIconos &ic = MenuConIconos::instancia();
    // Both images go side by side with a 12-pixel gap: widths of 48 and 200 make a canvas of 260,
    // with the second starting at x = 60. The height is that of the first image alone, so whatever
    // part of the second falls below it is cut off.
    QPixmap producto(ic.ImApli(c.ColorApl).width() + 12 + ic.ImNom(c.ColorApl).width(),
                     ic.ImApli(c.ColorApl).height());
    // A new QPixmap has undefined contents, so it is cleared before drawing.
    producto.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is scaled below.
        QPainter pt(&producto);
        pt.drawPixmap(0, 0, ic.ImApli(c.ColorApl));
        pt.drawPixmap(ic.ImApli(c.ColorApl).width() + 12, 4, ic.ImNom(c.ColorApl));
    }
    im->setPixmap(producto.scaledToWidth(TwipsAPixeles(5325), Qt::SmoothTransformation));
    im->adjustSize();
}

void AcercaDe::alActivarPrimeraVez()
{
    const QString br = QStringLiteral("\n");
    // Starts from the heading set in the constructor and appends to it, so a second run would
    // repeat all the data. Until this has run, informacion() returns only the heading.
    QString t = m_label1->text();
    t += br + NombreDelEquipo();
    t += br;
    t += br + QStringLiteral("Sistema operativo = ") + QSysInfo::prettyProductName() +
         QStringLiteral("     ...........    ");
    t += br + QStringLiteral("Versión del núcleo = ") + QSysInfo::kernelType() + QLatin1Char(' ') +
         QSysInfo::kernelVersion();
    t += br;
    t += br + QStringLiteral("Versión de Qt = ") + QString::fromLatin1(qVersion());
    m_label1->setText(t);
}

QString AcercaDe::informacion() const
{
    return m_label1->text();
}

void AcercaDe::Imprimir()
{
    const QPrinterInfo impresora = QPrinterInfo::defaultPrinter();
    if (impresora.isNull()) {
        MsgInformacion(QStringLiteral("No hay ninguna impresora predeterminada."));
        return;
    }
    RelojArena reloj;
    QPrinter printer(impresora, QPrinter::HighResolution);
    QPainter p;
    if (!p.begin(&printer))
        return;
    const QPixmap imagen = grab();
    const QRect pagina = printer.pageLayout().paintRectPixels(printer.resolution());
    // Fits the picture into half the printable width and height without distorting it. With a page
    // of 4800 x 6800 the box is 2400 x 3400, and a 400 x 500 picture becomes 2400 x 3000.
    const QSize tam = imagen.size().scaled(pagina.width() / 2, pagina.height() / 2, Qt::KeepAspectRatio);
    p.drawPixmap(QRect(QPoint(0, 0), tam), imagen);
    p.end();
}

void AcercaDe::done(int r)
{
    // QDialog's accept and reject both end in done, so the pointer is restored whether the window
    // is closed with the button or with Esc.
    PunteroNormal();
    VentanaBase::done(r);
}
