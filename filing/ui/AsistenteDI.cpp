/*
 * Builds a dialog that explains how to print a blank payment form and then lets the user go on to
 * list the data onto it. The constructor creates and wires the widgets, and alCargar gives them
 * their text and colours. The link runs generarEnBlanco, which prints the file named by tag(),
 * while the button records the user's consent and closes. The two are independent: the button does
 * not ask whether a blank form was printed.
 */
#include "filing/ui/AsistenteDI.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Dialogos.h"
#include "core/EsquemaColor.h"
#include "core/ImpresoraActual.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/ui/ImagenPulsable.h"
#include "core/ui/PresentarFormulario.h"
#include "filing/ColaCups.h"

namespace
{
QString TextoInstrucciones()
{
    return QStringLiteral("1.- Antes de listar los datos es preciso generar un documento de ingreso "
                          "en blanco con un nuevo código de barras.\n\n"
                          "IMPORTANTE: Para que este documento salga centrado en las hojas, recuerde seleccionar en "
                          "el diálogo de  ' I m p r i m i r '  las opciones de  'Ajustar páginas grandes y pequeñas a "
                          "página'.\n\n"
                          "Si desea listar ahora un documento de ingreso en blanco pulse aquí en:\n\n\n\n"
                          "2.- Una vez generado un nuevo documento de ingreso, coloque las tres hojas en el mismo orden "
                          "en que se han listado (ejemplar para la Administración, para el Interesado y para la "
                          "Entidad colaboradora).\n\n"
                          "Generalmente, para impresoras láser coloque estas hojas en la bandeja manual con la cara "
                          "impresa hacia arriba. Para impresoras de inyección coloque las hojas en la bandeja con la "
                          "cara impresa hacia abajo.\n\n\n"
                          "3.- Pulse este botón para inicar el listado.");
}
} // namespace

AsistenteDI::AsistenteDI(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("AsistenteDI"));
    setWindowTitle(QStringLiteral("Asistente para imprimir el documento de ingreso/devolución"));
    m_lb = new QLabel(this);
    m_lb->setObjectName(QStringLiteral("Lb0"));
    m_lb->setWordWrap(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    m_lb->setFont(f);
    auto *enlace = new ImagenPulsable(this);
    m_lbNuevoMod = enlace;
    m_lbNuevoMod->setObjectName(QStringLiteral("LbNuevoMod"));
    m_lbNuevoMod->setText(QStringLiteral("Generar un nuevo Modelo en blanco"));
    QFont fe(QStringLiteral("Arial"));
    fe.setPointSize(9);
    fe.setUnderline(true);
    m_lbNuevoMod->setFont(fe);
    m_lbNuevoMod->setCursor(Qt::PointingHandCursor);
    m_cmOp = new QPushButton(QStringLiteral("Imprimir ..."), this);
    m_cmOp->setObjectName(QStringLiteral("CmOp"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_lb);
    l->addWidget(m_lbNuevoMod);
    l->addWidget(m_cmOp);
    resize(520, 420);
    connect(enlace, &ImagenPulsable::pulsada, this, &AsistenteDI::generarEnBlanco);
    // The flag is set before accept(), so whoever opened the dialog already reads true from
    // conformidad() when it ends.
    connect(m_cmOp, &QPushButton::clicked, this, [this] {
        m_conformidad = true;
        accept();
    });
}

void AsistenteDI::alCargar()
{
    m_lb->setText(TextoInstrucciones());
    m_lbNuevoMod->setToolTip(QStringLiteral(" Se imprimirá un nuevo modelo con un código de barras diferente "));
    PresentarFormulario(this, 0, 0, true, true);
    // name() gives the colour as "#rrggbb" text, a form the style sheet can take directly after
    // "color: ".
    const QString color = ColoresApl().ColorLetra2.name();
    m_lb->setStyleSheet(QStringLiteral("color: ") + color);
    m_lbNuevoMod->setStyleSheet(QStringLiteral("color: ") + color);
}

void AsistenteDI::generarEnBlanco()
{
    RelojArena reloj;
    // The path is read at each click, so the tag only has to be set before the link is used, not
    // before the window is built.
    const QString documento = tag();
    // isFile() also turns down an empty path or a folder, so nothing reaches the printer unless
    // the path names an existing file. The pointer goes back to normal before the message because
    // the user must answer it while reloj is still in scope.
    if (!QFileInfo(documento).isFile()) {
        PunteroNormal();
        MsgInformacion(QStringLiteral("No existe el fichero: \r\r") + documento);
        return;
    }
    Esperar(2);
    // El documento va por fichero al sistema de impresión, ajustado a la página.
    if (!ImprimirFicheroCups(NombreImpresoraActual(), documento, QFileInfo(documento).fileName())) {
        PunteroNormal();
        MsgInformacion(QStringLiteral("No se ha podido seleccionar la impresora."));
        return;
    }
    // Purple marks the link as used. It is set only when the print call succeeds, so after a
    // failure the link keeps its colour; it stays clickable in either case.
    m_lbNuevoMod->setStyleSheet(QStringLiteral("color: rgb(128, 0, 128)"));
    PunteroNormal();
}
