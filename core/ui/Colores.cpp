/*
 * Lets the user pick one of four colour schemes with the mouse. The constructor lays out the fixed
 * widgets; alCargar then fills in the samples and puts the tick and the frame on the scheme in
 * use. Hovering moves only the grey frame, while a click moves the tick, saves and closes.
 * m_marcado carries the choice from selecting to saving.
 */
#include "core/ui/Colores.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/PosicionVentana.h"
#include "core/ui/Figura.h"
#include "core/ui/ImagenPulsable.h"
#include "core/ui/MenuConIconos.h"
#include "core/ui/PresentarFormulario.h"
#include "core/RelojArena.h"

namespace {

// Esquinas de las muestras, en twips: arriba a la izquierda, arriba a la
// derecha, abajo a la izquierda y abajo a la derecha.
constexpr int kAncho = 5640;
// At 15 twips per pixel a sample measures 376 x 235, the size of the pixmap MenuConIconos draws
// for it.
constexpr int kAlto = 3525;
constexpr int kIzq[4] = {420, 6540, 420, 6540};
constexpr int kArriba[4] = {840, 840, 4920, 4920};

} // namespace

Colores::Colores(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("Colores"));
    setWindowTitle(QStringLiteral("Selección de colores") + QStringLiteral(" - Ejercicio ") +
                   QString::number(EstadoAplicacion::kAnoPrograma));
    setTamanoTwips(12600, 8900);
    setFixedSize(size());
    setFondo(Qt::white);

    m_sh = new Figura(Figura::Forma::Rectangulo, this);
    m_sh->setObjectName(QStringLiteral("Sh"));
    m_sh->setColorBorde(ColorVB(0x00E0E0E0));
    m_sh->setRelleno(ColorVB(0x00E0E0E0));

    auto *punto = new QLabel(QStringLiteral("■"), this);
    punto->setObjectName(QStringLiteral("LbPunto0"));
    punto->setFont(QFont(QStringLiteral("Arial"), 7));
    situarTwips(punto, 420, 300);
    auto *texto = new QLabel(QStringLiteral("Seleccione con el ratón el color que desea que tengan las aplicaciones "
                                            "para este ejercicio"),
                             this);
    texto->setObjectName(QStringLiteral("Label1"));
    texto->setFont(QFont(QStringLiteral("Arial"), 10));
    situarTwips(texto, 660, 240);

    for (int i = 0; i < 4; ++i) {
        auto *m = new ImagenPulsable(this);
        m->setObjectName(QStringLiteral("ImCol%1").arg(i));
        situarTwips(m, kIzq[i], kArriba[i], kAncho, kAlto);
        m->setScaledContents(true);
        m->setCursor(Qt::PointingHandCursor);
        connect(m, &ImagenPulsable::pulsada, this, [this, i] { pulsarMuestra(i); });
        connect(m, &ImagenPulsable::ratonEncima, this, [this, i] { SituarSh(i); });
        m_imCol[i] = m;
    }

    m_lbSel = new QLabel(QStringLiteral("✔"), this);
    m_lbSel->setObjectName(QStringLiteral("LbSel"));
    QFont f(QStringLiteral("Arial"), 72);
    f.setBold(true);
    m_lbSel->setFont(f);
    // No layout sizes this label, so it is fitted to the 72-point tick once the font is set.
    m_lbSel->adjustSize();
    m_lbSel->hide();

    auto *salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("CmOp0"));
    salir->setGeometry(-200, -200, 10, 10); // oculto: sólo atiende a Esc
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
}

void Colores::alCargar()
{
    setWindowIcon(QApplication::windowIcon());
    CentrarEnPantallaGrande(this);
    const QColor letra = ColoresApl().ColorLetra;
    for (auto *l : {findChild<QLabel *>(QStringLiteral("LbPunto0")), findChild<QLabel *>(QStringLiteral("Label1"))})
        PonerColor(l, letra);
    for (int i = 0; i < 4; ++i)
        m_imCol[i]->setPixmap(MenuConIconos::instancia().MuestraEsquema(i));
    // A ColorApl outside 0..3 makes both calls return at once: no tick is shown and the frame is
    // not placed.
    SelecColor(ColoresApl().ColorApl);
    SituarSh(ColoresApl().ColorApl);
    PunteroNormal();
}

void Colores::SelecColor(int i)
{
    if (i < 0 || i > 3)
        return;
    m_lbSel->move(TwipsAPixeles(kIzq[i] + 1900), TwipsAPixeles(kArriba[i] + 600));
    PonerColor(m_lbSel, ColoresDeEsquema(i).ColorPrincipal);
    m_lbSel->show();
    m_lbSel->raise();
    m_marcado = i;
}

void Colores::SituarSh(int i)
{
    if (i < 0 || i > 3)
        return;
    // The frame starts 200 twips before the sample and is 430 larger, so 200 show on the left and
    // top and 230 on the right and bottom. Sample 0 gets a frame from 220 to 6290, just short of
    // sample 1's, which starts at 6340.
    m_sh->setGeometry(TwipsAPixeles(kIzq[i] - 200), TwipsAPixeles(kArriba[i] - 200), TwipsAPixeles(kAncho + 430),
                      TwipsAPixeles(kAlto + 430));
    // Kept behind the samples, so that only its margin shows around them.
    m_sh->lower();
}

void Colores::GrabarColor()
{
    // With nothing marked (-1), scheme 0 is written.
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), ClaveColor(),
              QString::number(m_marcado < 0 ? 0 : m_marcado));
}

void Colores::pulsarMuestra(int i)
{
    // The order matters: GrabarColor writes m_marcado, which SelecColor sets.
    SelecColor(i);
    GrabarColor();
    accept();
}
