/*
 * Asks how a tax or accounts form is to be output and starts the matching routine. AbrirImprimir
 * passes the call data, alActivarPrimeraVez splits it and disponerModelo fits the options to the
 * model. Each choice goes through Op_Click, which records it in m_opcion. CmOp_Click then
 * validates and saves the fields, and arrancar gathers everything in m_salida and picks a function
 * from rutinasSalida(). While that function runs the Cancel button is disabled, and the ways of
 * closing the window consult that state. descargar releases the font once, whichever way the
 * window ends.
 */
#include "filing/ui/Imprimir.h"
#include "filing/ui/ImportaMemoria.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

#include "core/ImpresoraActual.h"
#include "core/Dialogos.h"
#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/PosicionVentana.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/Selectores.h"
#include "core/plataforma/Certificados.h"
#include "core/ui/Figura.h"
#include "core/ui/FiltrosCampo.h"
#include "core/ui/ImagenPulsable.h"
#include "core/ui/MenuConIconos.h"
#include "core/ui/PresentarFormulario.h"

namespace
{

const QString kGeneral = QStringLiteral("General");
const QString kPathInternet = QStringLiteral("PathInternet");
// Same order as fields 2, 3 and 4 of m_cmp; the loops that read and save them pair entry i with
// field 2 + i, so both orders must change together.
const QString kClavesPresentador[3] = {QStringLiteral("PresentarDeclaCerNIF"), QStringLiteral("PresentarDeclaCerNOM"),
                                       QStringLiteral("PresentarDeclaCerTODO")};

// Sitio de diseño de las opciones (twips): columna y alto de cada una.
constexpr int kOpIzquierda = 600, kOpAncho = 4300, kOpAlto = 300;
// Starting tops, one per option. disponerModelo moves some of them later, and entry 1 also serves
// to place the "Domicilia pago" box.
constexpr int kOpArriba[5] = {1100, 1500, 1900, 2300, 2700};
// La casilla "Domicilia pago" se diseña 500 twips a la derecha de las opciones.
constexpr int kDomiciliaIzquierda = kOpIzquierda + 500;
constexpr int kCasillaIzquierda = 5000, kCasillaAncho = 3100;
constexpr int kCopiaArriba = 1100, kPantallaArriba = 1500;
constexpr int kCampoIzquierda = 3450;

QString ini()
{
    return Estado().FicheroIni;
}

} // namespace

// Creates every control in a neutral layout. The model is not known yet, since the parameters are
// set after construction, so whatever depends on it waits for alActivarPrimeraVez.
Imprimir::Imprimir(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("Imprimir"));
    setWindowTitle(QStringLiteral("Tipo de Impresión"));
    setTamanoTwips(8400, 7500);
    setFixedSize(size());

    auto marco = new Figura(Figura::Forma::Rectangulo, this);
    situarTwips(marco, 120, 900, 8160, 2300);
    auto marco2 = new Figura(Figura::Forma::Rectangulo, this);
    situarTwips(marco2, 120, 4200, 8160, 1850);

    m_lbCod = new QLabel(this);
    m_lbCod->setObjectName(QStringLiteral("LbCod"));
    m_lbCod->setAutoFillBackground(true);
    situarTwips(m_lbCod, 240, 300, 3500, 330);
    m_lbModelo = new QLabel(this);
    m_lbModelo->setObjectName(QStringLiteral("LbModelo"));
    situarTwips(m_lbModelo, 4100, 300, 3300, 330);

    const char *const opciones[5] = {"P D &F", "&Papel Continuo", "&Hoja a Hoja", "&Borrador",
                                     "Presentación &Telemática"};
    for (int i = 0; i < 5; ++i) {
        m_op[i] = new QRadioButton(QString::fromUtf8(opciones[i]), this);
        m_op[i]->setObjectName(QStringLiteral("Op%1").arg(i));
        situarTwips(m_op[i], kOpIzquierda, kOpArriba[i], kOpAncho, kOpAlto);
        // clicked comes from the user and not from setChecked(), so code that selects an option
        // must call Op_Click itself, as elegir does in disponerModelo.
        connect(m_op[i], &QRadioButton::clicked, this, [this, i] { Op_Click(i); });
    }
    // Both start hidden. disponerModelo shows option 2 again for models 200 and 202.
    m_op[1]->hide();
    m_op[2]->hide();

    m_chCopia = new QCheckBox(QStringLiteral("Copia a&dicional"), this);
    m_chCopia->setObjectName(QStringLiteral("ChCopia"));
    situarTwips(m_chCopia, kCasillaIzquierda, kCopiaArriba, kCasillaAncho, kOpAlto);
    m_chPantalla = new QCheckBox(QStringLiteral("Ver por pantalla"), this);
    m_chPantalla->setObjectName(QStringLiteral("ChPantalla"));
    situarTwips(m_chPantalla, kCasillaIzquierda, kPantallaArriba, kCasillaAncho, kOpAlto);
    // El borrador en pantalla se escribe en PDF sin impresora PDF: al marcarlo
    // sólo se quita la copia adicional.
    connect(m_chPantalla, &QCheckBox::clicked, this, [this](bool marcada) {
        if (marcada)
            m_chCopia->setChecked(false);
    });
    m_chDomiciliaPago = new QCheckBox(QStringLiteral("Domicilia pago"), this);
    m_chDomiciliaPago->setObjectName(QStringLiteral("ChDomiciliaPago"));
    situarTwips(m_chDomiciliaPago, kDomiciliaIzquierda, kOpArriba[1], kOpAncho, kOpAlto);
    m_chDomiciliaPago->hide();

    // One row per field, in the order of m_cmp: top, width, maximum length and label. Positions
    // are in twips, lengths in characters.
    const struct {
        int arriba, ancho, maximo;
        const char *etiqueta;
    } campos[5] = {{3330, 2400, 255, "Fichero"},
                   {3780, 4250, 255, "Directorio"},
                   {4680, 1500, 9, "NIF"},
                   {5130, 4250, 60, "Razón Social / Apellidos y nombre"},
                   {5580, 4250, 255, "Datos del certificado"}};
    for (int i = 0; i < 5; ++i) {
        auto *lb = new QLabel(QString::fromUtf8(campos[i].etiqueta), this);
        lb->setObjectName(QStringLiteral("LbCmp%1").arg(i));
        situarTwips(lb, 240, campos[i].arriba + 30, kCampoIzquierda - 300, 300);
        m_cmp[i] = new QLineEdit(this);
        m_cmp[i]->setObjectName(QStringLiteral("Cmp%1").arg(i));
        m_cmp[i]->setMaxLength(campos[i].maximo);
        situarTwips(m_cmp[i], kCampoIzquierda, campos[i].arriba, campos[i].ancho, 315);
        // The filter is what draws the frame around the field that has the focus; see eventFilter.
        m_cmp[i]->installEventFilter(this);
        InstalarTeclasNavegacion(m_cmp[i]);
    }
    // Sin opción telemática el presentador no se teclea (como con la opción 0).
    for (int i = 2; i < 5; ++i)
        m_cmp[i]->setEnabled(false);
    auto *titular = new QLabel(QStringLiteral("Titular del certificado electrónico (Presentación directa)"), this);
    titular->setObjectName(QStringLiteral("LbTitular"));
    situarTwips(titular, 240, 4290, 7000, 300);

    m_imBrw = new ImagenPulsable(this);
    m_imBrw->setObjectName(QStringLiteral("ImBrw0"));
    m_imBrw->setToolTip(QStringLiteral(" Buscar directorio "));
    situarTwips(m_imBrw, 7800, 3780, 330, 330);
    connect(m_imBrw, &ImagenPulsable::pulsada, this, &Imprimir::buscarDirectorio);
    m_imSel = new ImagenPulsable(this);
    m_imSel->setObjectName(QStringLiteral("ImSel0"));
    m_imSel->setToolTip(QStringLiteral(" Ver los certificados electrónicos instalados ... "));
    situarTwips(m_imSel, 7800, 5580, 330, 330);
    connect(m_imSel, &ImagenPulsable::pulsada, this, &Imprimir::elegirCertificado);
    m_imSel->hide();

    m_lbPrinter = new QLabel(this);
    m_lbPrinter->setObjectName(QStringLiteral("LbPrinter"));
    situarTwips(m_lbPrinter, 240, 6200, 7400, 300);
    m_imPrn = new ImagenPulsable(this);
    m_imPrn->setObjectName(QStringLiteral("ImPrn"));
    m_imPrn->setToolTip(QStringLiteral(" Ctrl+P  Ver impresoras instaladas "));
    m_imPrn->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(20, 20));
    situarTwips(m_imPrn, 7800, 6150, 330, 330);
    connect(m_imPrn, &ImagenPulsable::pulsada, this, &Imprimir::elegirImpresora);
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this, [this] { elegirImpresora(); });

    const char *const botones[4] = {"&Cancelar", "&Aceptar", "&Enviar AEAT", "&Presentación Directa"};
    const int anchos[4] = {1500, 1500, 1900, 2800};
    // Each button starts 60 twips after the end of the one before: 240, 1800, 3360 and 5320. The
    // last ends at 8120, inside the 8400 of the window. The index is the number CmOp_Click
    // receives.
    for (int i = 0, izquierda = 240; i < 4; izquierda += anchos[i] + 60, ++i) {
        m_cmOp[i] = new QPushButton(QString::fromUtf8(botones[i]), this);
        m_cmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        m_cmOp[i]->setAutoDefault(false);
        situarTwips(m_cmOp[i], izquierda, 6750, anchos[i], 420);
        connect(m_cmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }

    // Superficie de dibujo de los borradores y marco del campo con el foco.
    m_pcFondo = new QLabel(this);
    m_pcFondo->setObjectName(QStringLiteral("PcFondo"));
    m_pcFondo->hide();
    m_shCmp = new Figura(Figura::Forma::Rectangulo, this);
    m_shCmp->setObjectName(QStringLiteral("ShCmp"));
    // The frame is raised over the field it surrounds, so it must let clicks through to the field.
    m_shCmp->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shCmp->hide();
}

Imprimir::~Imprimir()
{
    // Covers a window destroyed without having been closed by its buttons; if descargar has
    // already run, this call does nothing.
    descargar();
}

void Imprimir::alCargar()
{
    PresentarFormulario(this, 0, 0, true, true);
    const QString impresora = QPrinterInfo::defaultPrinterName();
    m_lbPrinter->setText(QStringLiteral("La impresora activa es: ") + impresora);
    const EsquemaColor &c = ColoresApl();
    for (QLineEdit *cmp : m_cmp) {
        PonerColor(cmp, c.ColorLetra2, QPalette::Text);
        PonerColor(cmp, c.ColorFondo3, QPalette::Base);
    }
    PonerColor(m_lbCod, c.ColorLetra3);
    PonerColor(m_lbCod, c.ColorBorde, QPalette::Window);
    for (QWidget *w : std::initializer_list<QWidget *>{m_op[0], m_op[1], m_op[2], m_op[3], m_op[4], m_chCopia,
                                                       m_chPantalla, m_chDomiciliaPago})
        PonerColor(w, c.ColorLetra);
    const MenuConIconos &im = MenuConIconos::instancia();
    m_imBrw->setPixmap(im.ImBuscar(c.ColorApl));
    m_imSel->setPixmap(im.ImMasDatos(c.ColorApl));
}

// True for the five models of the annual accounts group. They have their own output routines in
// arrancar and never enable the third button.
bool Imprimir::esCuentas() const
{
    static const QStringList k = {QStringLiteral("050"), QStringLiteral("051"), QStringLiteral("052"),
                                  QStringLiteral("053"), QStringLiteral("054")};
    return k.contains(m_modelo);
}

void Imprimir::alActivarPrimeraVez()
{
    // 1. Los parámetros de la llamada.
    const QStringList p = parametros().split(QLatin1Char(','));
    // The order is type, model, currency and sheet: "A,200,E,3" gives model "200" and sheet 3.
    // value() returns an empty text for a missing piece, so a short list leaves the rest empty and
    // the sheet at 0.
    m_tipo = p.value(0);
    m_modelo = p.value(1);
    m_moneda = p.value(2);
    m_hojaActual = p.value(3).trimmed().toInt();
    // The first character of the tag is not part of the code: "X1234" gives "1234". The code
    // serves for the label and for the proposed file name.
    const QString codigo = tag().mid(1);

    // 2. Código y modelo; la fuente de las barras de las cuentas.
    m_lbCod->setText(QStringLiteral("Código ") + codigo + QLatin1Char(' '));
    const bool sinModelo =
        m_modelo == QLatin1String("007") || m_modelo == QLatin1String("050") || m_modelo == QLatin1String("051");
    m_lbModelo->setText(sinModelo ? QString() : QStringLiteral("Modelo ") + m_modelo);
    if (m_modelo == QLatin1String("050") || m_modelo == QLatin1String("051")) {
        // Only these two models load the font. addApplicationFont() returns -1 on failure, and
        // descargar removes the font only when the number is 0 or more.
        const QString fuente = RutaSinMayusculas(Estado().PathAplicacion, QStringLiteral("Pdf417.ttf"));
        if (QFileInfo::exists(fuente))
            m_fuenteBarras = QFontDatabase::addApplicationFont(fuente);
    }

    // 3. La carpeta de salida tal como se guardó (las rutas conservan sus mayúsculas).
    m_op[1]->hide();
    m_cmp[1]->setText(LeerIniLargo(ini(), kGeneral, kPathInternet));
    // This neutral state has to come before disponerModelo, which shows or enables these buttons
    // according to the model and the option.
    m_cmOp[2]->setEnabled(false);
    m_cmOp[3]->hide();

    // 4. Las opciones del modelo.
    disponerModelo();

    // 5 y 6.
    if (m_op[4]->isChecked())
        m_cmOp[2]->setEnabled(true);
    // Code and model form the proposed name: "1234" with model 200 gives "1234.200". The user can
    // change it unless disponerModelo has disabled the field.
    m_cmp[0]->setText(codigo + QLatin1Char('.') + m_modelo);
    for (int i = 0; i < 3; ++i)
        m_cmp[2 + i]->setText(LeerIni(ini(), kGeneral, kClavesPresentador[i]));
    PunteroNormal();

    // 7. El 007 acepta por sí solo y se cierra sin haberse visto.
    if (m_modelo == QLatin1String("007")) {
        // A complete acceptance has already closed the window. If a check stopped it, the window
        // is still open, and it is closed here because AbrirImprimir placed it off the screen,
        // where the user could not do so.
        CmOp_Click(1);
        PunteroNormal();
        if (isVisible()) {
            descargar();
            done(QDialog::Accepted);
        }
    }
}

// Adapts the options, boxes and buttons to the model, starting from the constructor's layout, so
// it is meant to run once per window. The small functions at the top do the repeated moves; the
// chain below has one branch per model or group, and the last one serves the models without
// special rules by choosing PDF.
void Imprimir::disponerModelo()
{
    // A top of 0 leaves the option where it is, and no title leaves its text as it was.
    auto mostrar = [this](int i, int arriba, const char *titulo = nullptr) {
        if (arriba > 0)
            situarTwips(m_op[i], kOpIzquierda, arriba, kOpAncho, kOpAlto);
        if (titulo)
            m_op[i]->setText(QString::fromUtf8(titulo));
        m_op[i]->show();
    };
    // setChecked() does not emit clicked, so Op_Click is called by hand to update m_opcion and the
    // buttons. The focus is requested afterwards because Op_Click may have moved it to the Accept
    // button.
    auto elegir = [this](int i, bool foco) {
        m_op[i]->setChecked(true);
        Op_Click(i);
        if (foco)
            m_op[i]->setFocus();
    };
    auto domiciliar = [this](int arriba) {
        // Taking away the 500 twips of indentation lines the box up with the options: 1100 - 500 =
        // 600.
        situarTwips(m_chDomiciliaPago, kDomiciliaIzquierda - 500, arriba, kOpAncho, kOpAlto);
        m_chDomiciliaPago->show();
    };
    auto pantallaEnLugarDeCopia = [this] {
        // The screen box moves to the place of the copy box, which is hidden, so that no gap is
        // left above it.
        situarTwips(m_chPantalla, kCasillaIzquierda, kCopiaArriba, kCasillaAncho, kOpAlto);
        m_chPantalla->show();
        m_chCopia->hide();
    };

    if (m_modelo == QLatin1String("200") || m_modelo == QLatin1String("202")) {
        // The two models use options 2 and 3 the other way round: validating is option 3 in model
        // 200 and option 2 in 202. arrancar relies on those numbers, sending option 2 of model 202
        // to GenerarFicheroPeriodo and option 3 to OpBorrador, so a swap here must be matched
        // there.
        const bool es200 = m_modelo == QLatin1String("200");
        mostrar(4, es200 ? 1100 : 1250);
        mostrar(es200 ? 3 : 2, 2000, "Validar declaración");
        mostrar(es200 ? 2 : 3, 2500, "Imprimir borrador");
        m_op[0]->hide();
        domiciliar(es200 ? 1500 : 1600);
        m_chPantalla->hide();
        m_chCopia->hide();
        m_cmOp[3]->show();
        elegir(4, true);
    } else if (m_modelo == QLatin1String("123")) {
        mostrar(4, 1250);
        mostrar(3, 2000, "&Borrador");
        m_op[0]->hide();
        domiciliar(1600);
        m_chPantalla->hide();
        m_chCopia->hide();
        elegir(4, false);
    } else if (m_modelo == QLatin1String("210")) {
        // This branch only arranges the controls. It does not select an option, so Op_Click does
        // not run until the user picks one.
        mostrar(0, 1500);
        m_chPantalla->hide();
        m_chCopia->hide();
    } else if (m_modelo == QLatin1String("193")) {
        m_op[0]->setText(QStringLiteral("PDF (No válido para su presentación)"));
        m_chPantalla->setEnabled(false);
        m_chCopia->setEnabled(false);
    } else if (m_modelo == QLatin1String("050") || m_modelo == QLatin1String("051")) {
        m_op[3]->hide();
        pantallaEnLugarDeCopia();
        m_cmOp[2]->hide();
    } else if (m_modelo == QLatin1String("052") || m_modelo == QLatin1String("053") ||
               m_modelo == QLatin1String("054")) {
        m_op[3]->hide();
        m_op[4]->hide();
        pantallaEnLugarDeCopia();
        // Disabling these two fields also takes them out of comprobarYGuardar: they are neither
        // checked nor is the folder saved in the INI.
        m_cmp[0]->setEnabled(false);
        m_cmp[1]->setEnabled(false);
        m_imBrw->hide();
        m_cmOp[2]->hide();
    } else if (m_modelo == QLatin1String("007")) {
        for (int i : {0, 2, 4})
            m_op[i]->setEnabled(false);
        // The draft is the one visible option left enabled. It is chosen here because
        // alActivarPrimeraVez accepts this model without waiting for the user.
        elegir(3, false);
    } else {
        elegir(0, false);
    }
}

// Records the option for arrancar and adjusts what depends on it. The presenter's fields, the
// certificate icon and the last two buttons belong to the telematic option, number 4; enabling a
// hidden button does not show it.
void Imprimir::Op_Click(int i)
{
    m_opcion = i;
    const bool telematica = i == 4;
    for (QWidget *w : std::initializer_list<QWidget *>{m_cmOp[2], m_cmOp[3], m_cmp[2], m_cmp[3], m_cmp[4]})
        w->setEnabled(telematica);
    m_imSel->setVisible(telematica);
    // Has to follow the loop above, which would otherwise leave this button enabled for the
    // accounts models with option 4.
    if (esCuentas())
        m_cmOp[2]->setEnabled(false);
    // For the other models the additional copy goes with the PDF option alone. The models left out
    // keep the visibility that disponerModelo gave to that box.
    if (m_modelo != QLatin1String("202") && m_modelo != QLatin1String("210") && !esCuentas()) {
        m_chCopia->setVisible(i == 0);
        m_cmOp[1]->setFocus();
    }
}

// Returns false in every case, so that a failed check can move the focus and end comprobarYGuardar
// in one statement.
bool Imprimir::focoEn(QLineEdit *c)
{
    c->setFocus();
    return false;
}

// Returns true only if the output may start. It saves as it goes: the folder and the presenter's
// data are already in the INI when the checks for direct presentation begin, so a failure there
// does not lose what was typed.
bool Imprimir::comprobarYGuardar(int boton)
{
    QLineEdit *fichero = m_cmp[0], *carpeta = m_cmp[1];
    if (fichero->isEnabled()) {
        const QString nombre = fichero->text().trimmed();
        if (nombre.isEmpty()) {
            MsgInformacion(QStringLiteral("El nombre del fichero debe estar informado."));
            return focoEn(fichero);
        }
        // El fichero se graba siempre dentro del directorio de salida.
        if (nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1String(".."))) {
            MsgInformacion(QStringLiteral("El nombre del fichero no puede llevar \"/\" ni \"..\": escriba sólo el "
                                          "nombre; el fichero se graba en el directorio indicado."));
            return focoEn(fichero);
        }
    }
    if (carpeta->isEnabled()) {
        QString dir = carpeta->text().trimmed();
        if (dir.isEmpty()) {
            MsgInformacion(QStringLiteral("El directorio debe estar informado."));
            return focoEn(carpeta);
        }
        dir = ConBarra(dir);
        carpeta->setText(dir);
        if (!QFileInfo(dir).isDir()) {
            if (!Preguntar(QStringLiteral("El Directorio no existe. ¿Desea crearlo ahora?")))
                return focoEn(carpeta);
            // Answering no returns to the folder field, and a folder that cannot be created stops
            // the output with the window still open.
            if (!CrearDirectorio(dir))
                return false;
        }
        GrabarIni(ini(), kGeneral, kPathInternet, dir);
    }
    // The INI receives the texts in upper case, but the fields are not changed, so arrancar passes
    // them on as they were typed.
    for (int i = 0; i < 3; ++i)
        GrabarIni(ini(), kGeneral, kClavesPresentador[i], m_cmp[2 + i]->text().toUpper());

    if (boton == 3) {
        const char *const faltas[3] = {
            "Para realizar la presentación directa debe informar el NIF del presentador.",
            "Para realizar la presentación directa debe informar los apellidos y nombre del presentador.",
            "Para realizar la presentación directa debe elegir un certificado."};
        for (int i = 0; i < 3; ++i) {
            // Looks at NIF, name and certificate in that order and stops at the first blank one,
            // with the message of the same index.
            if (m_cmp[2 + i]->text().trimmed().isEmpty()) {
                MsgInformacion(QString::fromUtf8(faltas[i]), QStringLiteral("Presentación directa"));
                return focoEn(m_cmp[2 + i]);
            }
        }
        // Set only after the three checks. arrancar does not touch this member when it fills
        // m_salida, so the mark reaches the output routine.
        m_salida.presentacionDirecta = QStringLiteral("1");
        m_cmOp[3]->setEnabled(false);
    }
    return true;
}

// Button 0 closes without checking anything. The others validate, run the output and close as
// accepted; arrancar returns no result, so acceptance means that the output was started, not that
// it succeeded.
void Imprimir::CmOp_Click(int boton)
{
    if (boton == 0) {
        descargar();
        done(QDialog::Rejected);
        return;
    }
    if (!comprobarYGuardar(boton))
        return;
    // Direct presentation reaches the routines with the number of the sending button, 2. What
    // tells them apart is presentacionDirecta in m_salida.
    arrancar(boton == 3 ? 2 : boton);
    descargar();
    done(QDialog::Accepted);
}

void Imprimir::arrancar(int boton)
{
    RelojArena reloj;
    // Besides preventing a second start, the disabled Cancel button is the sign that a routine is
    // running: reject, keyPressEvent and closeEvent read it. It is not enabled again, because the
    // window closes as soon as the routine returns.
    m_cmOp[0]->setEnabled(false);
    m_cmOp[1]->setEnabled(false);

    SalidaImpreso &s = m_salida;
    s.Tag = tag();
    s.Parametros = parametros();
    s.tipo = m_tipo;
    s.modelo = m_modelo;
    s.moneda = m_moneda;
    s.hoja = m_hojaActual;
    s.opcion = m_opcion;
    s.fichero = m_cmp[0]->text().trimmed();
    // An enabled folder passes through ConBarra, as in the check. A disabled one was not checked
    // and is only trimmed.
    s.directorio = m_cmp[1]->isEnabled() ? ConBarra(m_cmp[1]->text().trimmed()) : m_cmp[1]->text().trimmed();
    s.nifPresentador = m_cmp[2]->text();
    s.nombrePresentador = m_cmp[3]->text();
    s.certificado = m_cmp[4]->text();
    s.domiciliaPago = m_chDomiciliaPago->isChecked();
    s.verPorPantalla = m_chPantalla->isChecked();
    s.copiaAdicional = m_chCopia->isChecked();
    // Lets the routine hide or show this window without knowing its class. The function captures
    // this, so it must not be called once the window has been destroyed.
    s.setVisible = [this](bool v) { setVisible(v); };
    // Named so that it lives until the end of the function and covers the whole routine; a
    // nameless object would be destroyed on this same line.
    const SalidaEnMarcha enMarcha(s);

    const int op = m_opcion;
    // Options 2 and 3 pass an empty text. The rest pass "A" when the additional copy is marked and
    // a single blank when it is not.
    const QString copia = op == 2 || op == 3 ? QString() : s.copiaAdicional ? QStringLiteral("A") : QStringLiteral(" ");
    const bool periodo =
        m_modelo == QLatin1String("202") || m_modelo == QLatin1String("123") || m_modelo == QLatin1String("210");
    RutinasSalida &r = rutinasSalida();
    // The order of this chain matters. Models 202, 123 and 210 and the accounts models leave
    // before the general branch for options 0 and 4, which would catch them if it came first.
    if ((op == 0 || op == 4) && periodo) {
        r.GenerarFicheroPeriodo(s, m_modelo, m_moneda, copia, op, m_tipo, boton);
    } else if (op == 4 && esCuentas()) {
        // The accounts output needs 050.XML in the folder of the year. Without it the user gets a
        // notice, no routine is called, and the window closes all the same.
        if (QFileInfo::exists(RutaSinMayusculas(Estado().carpetaAno(), QStringLiteral("050.XML")))) {
            // The deposit's window, viewer and launcher are put in place just before the routine
            // is called; slots already filled are kept.
            CompletarServiciosDeposito();
            r.GenerarTelematica_05x(s, m_modelo);
        } else {
            PunteroNormal();
            MsgInformacion(QStringLiteral("No se puede acceder a esta opción hasta la publicación de los impresos."));
        }
    } else if (op == 0 && esCuentas()) {
        if (s.verPorPantalla)
            r.OpBorradorPantalla(s);
        else
            r.OpBorrador(s);
    } else if (op == 0 || op == 4) {
        r.GenerarFichero(s, m_modelo, m_moneda, copia, op, boton);
    } else if (op == 1) {
        r.OpTexto(s, QStringLiteral("C"));
    } else if (op == 2) {
        // The same number means different things by model: a file for 200, a period file for 202
        // and text with the mark "H" for the others.
        if (m_modelo == QLatin1String("200"))
            r.GenerarFichero(s, m_modelo, m_moneda, copia, op, boton);
        else if (m_modelo == QLatin1String("202"))
            r.GenerarFicheroPeriodo(s, m_modelo, m_moneda, copia, op, m_tipo, boton);
        else
            r.OpTexto(s, QStringLiteral("H"));
    } else if (op == 3) {
        if (m_modelo == QLatin1String("200"))
            r.GenerarFichero(s, m_modelo, m_moneda, copia, op, boton);
        else
            r.OpBorrador(s);
    }
    PunteroNormal();
}

void Imprimir::buscarDirectorio()
{
    // RetornoDialogo is shared by several dialogs. Clearing it first keeps an old answer from
    // passing for the chosen folder, and clearing it at the end keeps this one from reaching the
    // next reader.
    Estado().RetornoDialogo.clear();
    SelecDir(QStringLiteral("Seleccionar la Partición donde se desea copiar el archivo"), DirectorioTemporal(),
             QStringLiteral("*.*"));
    if (!Estado().RetornoDialogo.isEmpty())
        m_cmp[1]->setText(ConBarra(Estado().RetornoDialogo));
    Estado().RetornoDialogo.clear();
}

void Imprimir::elegirCertificado()
{
    const QString nombre = rutinasSalida().ElegirCertificado(m_salida);
    if (nombre.isEmpty())
        return;
    QString nif, titular;
    // The certificate's text is split into NIF and holder for their own fields, and the full text
    // stays in the last one. Without a choice the function has already returned and the three
    // fields keep their contents.
    TrocearCertificado(nombre, nif, titular);
    m_cmp[2]->setText(nif);
    m_cmp[3]->setText(titular);
    m_cmp[4]->setText(nombre);
}

void Imprimir::elegirImpresora()
{
    // The label changes only if the dialog is accepted, and it then names the printer that
    // ImpresoraActual() holds.
    if (DialogoImpresora(ImpresoraActual(), this))
        m_lbPrinter->setText(QStringLiteral("La impresora activa es: ") + ImpresoraActual().printerName());
}

bool Imprimir::eventFilter(QObject *o, QEvent *e)
{
    for (QLineEdit *c : m_cmp) {
        if (o != c)
            continue;
        if (e->type() == QEvent::FocusIn) {
            // The selection waits for the next turn of the event loop, because the click that
            // gives the focus would undo it if made now. With c as context, the call is dropped if
            // the field is destroyed first.
            QTimer::singleShot(0, c, [c] { SeleccionarTexto(c); });
            // One pixel more on each side, so that the frame surrounds the field without covering
            // its text. The event then goes on to the base class, so the field still receives it.
            m_shCmp->setGeometry(c->geometry().adjusted(-1, -1, 1, 1));
            m_shCmp->show();
            m_shCmp->raise();
        } else if (e->type() == QEvent::FocusOut) {
            m_shCmp->hide();
        }
    }
    return VentanaBase::eventFilter(o, e);
}

void Imprimir::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        if (m_cmOp[0]->isEnabled())
            CmOp_Click(0);
        // Esc ends here even when Cancel is disabled, so it cannot close the window while a
        // routine is working.
        return;
    }
    VentanaBase::keyPressEvent(e);
}

// Turns a dialog rejection into the Cancel button, so that descargar runs. There is no loop, since
// CmOp_Click closes with done() and not with reject().
void Imprimir::reject()
{
    if (m_cmOp[0]->isEnabled())
        CmOp_Click(0);
}

void Imprimir::closeEvent(QCloseEvent *e)
{
    if (!m_cmOp[0]->isEnabled()) {
        e->ignore(); // mientras trabaja la rutina arrancada
        return;
    }
    // The base class may lead on to other closing code that calls descargar again; its flag makes
    // that second call do nothing.
    descargar();
    VentanaBase::closeEvent(e);
}

// Every way out of the window passes through here, sometimes more than once. The flag lets only
// the first call restore the pointer and remove the barcode font.
void Imprimir::descargar()
{
    if (m_descargado)
        return;
    m_descargado = true;
    PunteroNormal();
    if (m_fuenteBarras >= 0)
        QFontDatabase::removeApplicationFont(m_fuenteBarras);
    m_fuenteBarras = -1;
}

void AbrirImprimir(const QString &tag, const QString &parametros, Impreso *impreso,
                   std::function<QString(const QString &)> contribuyente, QWidget *padre)
{
    Imprimir w(padre);
    w.setTag(tag);
    w.setParametros(parametros);
    w.setImpreso(impreso);
    w.setContribuyente(std::move(contribuyente));
    // The data goes in before loading and showing, because alActivarPrimeraVez reads the tag and
    // the parameters on first activation.
    w.cargar();
    // The second parameter is the model. For 007 the window is moved far to the left, out of
    // sight, but it still has to be shown, since its automatic acceptance takes place on first
    // activation.
    if (parametros.section(QLatin1Char(','), 1, 1) == QLatin1String("007"))
        w.move(-TwipsAPixeles(50000), w.y());
    w.mostrarModal();
}
