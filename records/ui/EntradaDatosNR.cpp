/*
 * Builds the non-resident form out of stacked frames and keeps the representative's name next to
 * box 38 in step with the data. abrirFicherosPropios opens m_representantes with the index that
 * PresentarRepre seeks on, and done closes it. PresentarRepre runs when a record is presented,
 * when Enter is pressed in box 38 and when a representative is picked from the list. In montar, y
 * is carried through Marco and CerrarMarco, so each frame starts below the one before.
 */
#include "records/ui/EntradaDatosNR.h"

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/BasesDatos.h"
#include "core/ControlCampos.h"
#include "core/OpcionesPrincipal.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "records/OperacionesContribuyente.h"
#include "records/OperacionesRegistro.h"
#include "records/ui/BrwMnt.h"
#include "records/ui/CamposMnt.h"
#include "records/ui/EventosCampo.h"
#include "records/ui/OperacionesMnt.h"
#include "records/ui/SelectorReferencia.h"
#include "records/ui/SubventanasContribuyente.h"
#include "records/ui/VentanaComun.h"

namespace {

constexpr int kPasoFila = 24;   // de una fila de cajas a la siguiente
constexpr int kMargenMarco = 4; // bajo la última fila de un marco y entre marcos

// Un marco con su título desde `arriba`; devuelve dónde empieza su interior
// (bajo el título), en coordenadas de la ventana.
int Marco(QWidget *v, const QString &titulo, int x, int arriba, int ancho, QGroupBox **marco)
{
    auto *f = new QGroupBox(titulo, v);
    // The height of 100 is provisional; CerrarMarco sets the real one once the last row is known.
    // The geometry has to be set before initFrom, which copies the widget's rectangle into the
    // option.
    f->setGeometry(x, arriba, ancho, 100);
    f->lower();
    QStyleOptionGroupBox opt;
    opt.initFrom(f);
    opt.text = titulo;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The style is asked where the contents begin, as title heights vary between styles. The
    // answer is relative to the frame: with arriba at 86 and a contents top of 18, the first row
    // starts at 86 + 18 + 2 = 106.
    const QRect dentro = f->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, f);
    *marco = f;
    return arriba + dentro.top() + 2;
}

// Cierra el marco bajo la fila que empieza en `ultimaFila`; devuelve dónde
// puede empezar el siguiente.
int CerrarMarco(QGroupBox *marco, int ultimaFila, int altoCaja)
{
    // For a last row at 154 with 21-pixel boxes the frame ends at 154 + 21 + 4 = 179, and the next
    // may start at 183.
    const int abajo = ultimaFila + altoCaja + kMargenMarco;
    marco->resize(marco->width(), abajo - marco->y());
    return abajo + kMargenMarco;
}

} // namespace

EntradaDatosNR::EntradaDatosNR(QWidget *padre)
    : VentanaContribuyente(QStringLiteral("EntradaDatosNR"), QStringLiteral("No Residentes"), padre)
{
}

bool EntradaDatosNR::abrirFicherosPropios()
{
    // Repeats until the table opens or TratarError answers with something other than Reintentar,
    // which returns false.
    for (;;) {
        try {
            m_representantes = BDEjercicio().openRecordset(QStringLiteral("Representantes"), RecordsetType::Table, {}, true);
            // The seek in PresentarRepre works on this index. Setting it inside the try sends a
            // failure here to TratarError too.
            m_representantes.setIndex(QStringLiteral("Secundaria"));
            return true;
        } catch (const ErrorVelmora &e) {
            if (TratarError(nombre(), QStringLiteral("AbrirFicheros%()"), e, QStringLiteral("Representantes")) !=
                RespuestaError::Reintentar)
                return false;
        }
    }
}

void EntradaDatosNR::montar()
{
    const int c1 = 16, e1 = 100, x1 = c1 + e1, ancho = width() - 16, alto = 21;
    QGroupBox *marco = nullptr;
    int y = Marco(this, QString(), 8, 86, ancho, &marco);
    etiqueta(QStringLiteral("NIF"), c1, y, e1);
    situar(1, x1, y, 90);
    etiqueta(QStringLiteral("NIF país residencia"), 226, y, 115);
    situar(2, 343, y, 120);
    etiqueta(QStringLiteral("Nombre"), 490, y, 50);
    situar(3, 542, y, 150);
    y += kPasoFila;
    etiqueta(QStringLiteral("1r. Apellido"), c1, y, e1);
    situar(4, x1, y, 200);
    etiqueta(QStringLiteral("2º Apellido"), 330, y, 70);
    situar(5, 402, y, 200);
    etiqueta(QStringLiteral("Divisa"), 630, y, 45);
    situar(6, 677, y, 170);
    y += kPasoFila;
    etiqueta(QStringLiteral("Fecha nac."), c1, y, e1);
    situar(7, x1, y, 85);
    etiqueta(QStringLiteral("Lugar"), 214, y, 40);
    situar(8, 256, y, 300);
    etiqueta(QStringLiteral("País"), 580, y, 35);
    situar(9, 617, y, 30);
    etiqueta(QStringLiteral("País fiscal"), 690, y, 70);
    situar(10, 762, y, 30);

    // Arguments are evaluated before Marco runs, so CerrarMarco still gets the old frame and
    // closes it before marco is pointed at the new one.
    y = Marco(this, QStringLiteral("Domicilio"), 8, CerrarMarco(marco, y, alto), ancho, &marco);
    etiqueta(QStringLiteral("Tipo vía"), c1, y, e1);
    situar(11, x1, y, 55);
    etiqueta(QStringLiteral("Domicilio"), 214, y, 60);
    situar(12, 276, y, 300);
    etiqueta(QStringLiteral("Más datos"), 590, y, 62);
    situar(13, 654, y, 262);
    y += kPasoFila;
    etiqueta(QStringLiteral("Tipo núm."), c1, y, e1);
    situar(14, x1, y, 35);
    int x = 166;
    const std::pair<int, const char *> numeros[] = {{15, "Número"},  {16, "Calificador"}, {17, "Bloque"},
                                                    {18, "Portal"},  {19, "Escalera"},    {20, "Piso"},
                                                    {21, "Puerta"}};
    // Each label's width pushes the rest of the row along: a 40-pixel label at 166 puts box 15 at
    // 208, and the next label starts at 208 + 45 + 14 = 267.
    for (const auto &[i, texto] : numeros) {
        QLabel *l = etiqueta(QString::fromUtf8(texto), x, y);
        x += l->width() + 2;
        situar(i, x, y, i == 15 ? 45 : 35);
        x += (i == 15 ? 45 : 35) + 14;
    }
    y += kPasoFila;
    etiqueta(QStringLiteral("Municipio"), c1, y, e1);
    situar(22, x1, y, 250);
    etiqueta(QStringLiteral("Población"), 380, y, 60);
    situar(23, 442, y, 230);
    etiqueta(QStringLiteral("Provincia"), 686, y, 58);
    situar(24, 746, y, 170);
    y += kPasoFila;
    etiqueta(QStringLiteral("Cód.Mun."), c1, y, e1);
    situar(25, x1, y, 55);
    etiqueta(QStringLiteral("Cód.Postal"), 214, y, 65);
    situar(26, 281, y, 55);
    etiqueta(QStringLiteral("Teléfono"), 380, y, 60);
    situar(27, 442, y, 110);
    etiqueta(QStringLiteral("Móvil"), 570, y, 40);
    situar(28, 612, y, 110);
    etiqueta(QStringLiteral("Fax"), 740, y, 30);
    situar(29, 772, y, 110);

    y = Marco(this, QStringLiteral("Domicilio situado en el extranjero"), 8, CerrarMarco(marco, y, alto), ancho,
              &marco);
    etiqueta(QStringLiteral("Domicilio"), c1, y, e1);
    situar(40, x1, y, 360);
    etiqueta(QStringLiteral("Más datos"), 500, y, 62);
    situar(41, 564, y, 300);
    y += kPasoFila;
    etiqueta(QStringLiteral("Cód. postal"), c1, y, e1);
    situar(43, x1, y, 80);
    etiqueta(QStringLiteral("Población"), 214, y, 60);
    situar(42, 276, y, 280);
    etiqueta(QStringLiteral("Provincia"), 580, y, 58);
    situar(44, 640, y, 250);
    y += kPasoFila;
    etiqueta(QStringLiteral("Código país"), c1, y, e1);
    situar(45, x1, y, 30);
    etiqueta(QStringLiteral("País"), 214, y, 60);
    situar(46, 276, y, 250);

    // Las letras de "En condición de" van encima de sus casillas, dentro del marco.
    y = Marco(this, QStringLiteral("Persona que realiza la autoliquidación"), 8, CerrarMarco(marco, y, alto), ancho,
              &marco);
    // The letters keep the top of the frame and the row drops 15 pixels, the fixed height given to
    // each letter below.
    const int letrasY = y;
    y += 15;
    etiqueta(QStringLiteral("NIF"), c1, y, e1);
    situar(30, x1, y, 90);
    etiqueta(QStringLiteral("Apellidos y nombre"), 226, y, 110);
    situar(31, 338, y, 330);
    etiqueta(QStringLiteral("En condición de :"), 686, y, 100);
    static const char *letras = "SRPDGT";
    // Letter i stands over box 32 + i, at x 790 + i * 22: S over 32 at 790, T over 37 at 900.
    // alSalirCampo relies on the same range, 32 to 37.
    for (int i = 0; i < 6; ++i) {
        QLabel *l = etiqueta(QString(QLatin1Char(letras[i])), 790 + i * 22, letrasY, 20);
        l->setFixedHeight(15);
        l->setAlignment(Qt::AlignCenter);
        situar(32 + i, 790 + i * 22, y, 20);
        if (QLineEdit *c = Cmp(32 + i))
            c->setAlignment(Qt::AlignCenter);
    }

    // This frame is 560 wide instead of the full width, which leaves room for the checkboxes that
    // crearCasillas places from x 584 on the same row.
    y = Marco(this, QStringLiteral("Representante"), 8, CerrarMarco(marco, y, alto), 560, &marco);
    etiqueta(QStringLiteral("NIF"), c1, y, 40);
    situar(38, 58, y, 90);
    etiqueta(QStringLiteral("Apellidos y nombre"), 160, y, 110);
    m_lbRepre = new QLabel(this);
    m_lbRepre->setObjectName(QStringLiteral("LbRepre"));
    m_lbRepre->setGeometry(272, y, 280, alto);
    m_lbRepre->setAutoFillBackground(true);
    m_lbRepre->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QPalette p = m_lbRepre->palette();
    p.setColor(QPalette::Window, Colores().ColorFondo3);
    p.setColor(QPalette::WindowText, Colores().ColorLetra2);
    m_lbRepre->setPalette(p);
    crearCasillas(584, y);
    const int abajo = CerrarMarco(marco, y, alto);

    const int opciones = height() - 40;
    // The help label takes what is left between the last frame and the options, less 4 pixels, but
    // at least 18: with abajo at 560 and opciones at 600 it gets 36.
    LbAyuda()->setGeometry(8, abajo, width() - 16, std::max(18, opciones - 4 - abajo));
    colocarOpciones(opciones);
    if (QLineEdit *c = Cmp(39))
        c->hide();
}

QString EntradaDatosNR::tituloFicha() const
{
    return TituloContribuyente(Cmp(0)->text(), NombreNoResidente(Cmp(4)->text(), Cmp(5)->text(), Cmp(3)->text()));
}

void EntradaDatosNR::PresentarRepre()
{
    // The label is built in montar, so a call that comes earlier has nothing to fill.
    if (!m_lbRepre)
        return;
    QString nombre;
    try {
        if (m_representantes.isOpen() && Cmp(0) && Cmp(38)) {
            // The key is the pair of box 0 and box 38, both trimmed, so the same NIF under another
            // record's code does not match.
            m_representantes.seek(QStringLiteral("="),
                                  QVariantList{Cmp(0)->text().trimmed(), Cmp(38)->text().trimmed()});
            if (!m_representantes.noMatch())
                nombre = NombreRepresentante(m_representantes);
        }
    } catch (const ErrorVelmora &) {
        // Sin representante que enseñar.
    }
    // Reached on every path past the first check: no match, a closed table or a caught error all
    // blank the label, so the previous record's name does not linger.
    m_lbRepre->setText(nombre);
}

void EntradaDatosNR::alPresentarRegistro(const Recordset &r)
{
    Q_UNUSED(r);
    PresentarRepre();
}

void EntradaDatosNR::aplicarDisponibles()
{
    // The base goes first so that the tabs switched off below stay off.
    VentanaContribuyente::aplicarDisponibles();
    if (!FormularioPorCodigo(kSubRepresentantes))
        PonerDisponible(LbMnt(0), false, AvisoNoDisponible());
    if (!FormularioPorCodigo(kSubIngresoDev))
        PonerDisponible(LbMnt(1), false, AvisoNoDisponible());
    if (!FormularioPorCodigo(kSubTipoRenta210))
        PonerDisponible(LbMnt(2), false, AvisoNoDisponible());
}

void EntradaDatosNR::pestana(int indice)
{
    if (indice == 0) {
        if (const AbridorSubventana abrir = FormularioPorCodigo(kSubRepresentantes)) {
            abrir(llamadaSubventana(QStringLiteral("NR"), QString(), QString()));
        }
        return;
    }
    // Tabs 1 and 2 need a saved record: with no records RegGrabar is not called, and a result
    // other than -1 cancels the opening. Tab 0 above skips both tests.
    if (rs.recordCount() == 0 || RegGrabar(this) != -1)
        return;
    setSubventanaPendiente(indice);
    Tag.clear();
    abrirSubventanasPendientes(100, QString(), true);
}

bool EntradaDatosNR::esCampoReferencia(int indice) const
{
    // buscarReferencia must have a case for each number listed; without one it would just return
    // the focus to the box.
    switch (indice) {
    case 9:
    case 10:
    case 45:
    case 11:
    case 25:
    case 22:
    case 38: return true;
    default: return false;
    }
}

void EntradaDatosNR::buscarReferencia(int indice)
{
    RelojArena reloj;
    switch (indice) {
    case 9:
    case 10:
    case 45: {
        TipoPAIS selector(this);
        // The tag distinguishes the three country boxes: NR0 for 9, NR1 for 10 and NR2 for 45.
        selector.setTag(indice == 9 ? QStringLiteral("NR0") : indice == 10 ? QStringLiteral("NR1") : QStringLiteral("NR2"));
        selector.exec();
        PonerValoresCampos(this, selector.camposEscritos());
        break;
    }
    case 11: {
        TipoDeVia selector(this);
        selector.setTag(QStringLiteral("NR"));
        selector.exec();
        PonerValoresCampos(this, selector.camposEscritos());
        break;
    }
    case 25:
    case 22: {
        TipoMUNI selector(this);
        selector.setParametros(Cmp(indice)->text());
        selector.exec();
        PonerValoresCampos(this, AsignarMunicipio(QStringLiteral("NR")));
        break;
    }
    case 38: {
        // An empty answer leaves box 38 as it was. Otherwise the change is marked by hand, and the
        // name is refreshed after the box has its new text, since PresentarRepre reads it from
        // there.
        const QString nif = BrwLlamada(QStringLiteral("Representantes"), Cmp(0)->text(), QString(), QString(), QString());
        if (!nif.isEmpty()) {
            Cmp(38)->setText(nif);
            marcaCambios = QStringLiteral("*");
            PresentarRepre();
        }
        break;
    }
    default: break;
    }
    PunteroNormal();
    Cmp(indice)->setFocus();
}

bool EntradaDatosNR::teclaCampo(int indice, QKeyEvent *k)
{
    const bool intro = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (intro && (indice == 1 || indice == 30 || indice == 38)) {
        QString nif = Cmp(indice)->text();
        Cmp(indice)->setText(ValidarDNI(nif));
        // This must follow the setText, because the lookup reads the NIF from the box.
        if (indice == 38)
            PresentarRepre();
        return false;
    }
    return false;
}

void EntradaDatosNR::alSalirCampo(int indice)
{
    // Writes only when the text differs, since setText moves the cursor and clears the undo
    // history even for equal text: x becomes X, while X is left alone.
    if (indice >= 32 && indice <= 37)
        if (QLineEdit *c = Cmp(indice); c && c->text() != c->text().toUpper())
            c->setText(c->text().toUpper());
}

void EntradaDatosNR::done(int r)
{
    // Closes what abrirFicherosPropios opened before the base class ends the window.
    m_representantes.close();
    VentanaContribuyente::done(r);
}
