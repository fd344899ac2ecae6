/*
 * Edits the Modelo 210 income rows of one non-resident, in a dialog with four interchangeable
 * panels and a settlement block. alCargar builds the window and then connects the boxes to
 * CampoCambiado. From there a change in box 0 switches panel through PresentarTipoRenta, and a
 * change in an input of the current type runs Recalcular, which gathers the boxes into an Entrada
 * and writes the Resultado back. m_tipo ties this together: it indexes the panels, their defaults,
 * the input lists and the focus jump. Changing tab saves first and may leave the requested tab in
 * m_pendiente for the caller.
 */
#include "records/ui/TipoRenta210.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/BasesDatos.h"
#include "core/RelojArena.h"
#include "core/base/FormatoEs.h"
#include "records/DefinicionCampo.h"
#include "records/ListaReferencia.h"
#include "records/ui/CamposMnt.h"
#include "records/ui/DisposicionSubficha.h"
#include "records/ui/EventosCampo.h"
#include "records/ui/OperacionesMnt.h"
#include "records/ui/Representantes.h"
#include "records/ui/SelectorReferencia.h"
#include "core/ui/FiltrosCampo.h"
#include "records/ui/VentanaComun.h"

using namespace CalculosRenta210;

namespace {

const QString kSql = QStringLiteral("Select * from [TipoRenta] where Codigo = ? order by TipoRenta;");

// tipoGravamen is text rather than a number because PresentarTipoRenta writes it straight into box
// 7, decimal comma included.
struct TipoPanel {
    const char *texto;
    const char *titulo;
    const char *tipoGravamen;
};
// The position here is at once the panel number, the value of m_tipo and the numeric value of the
// TipoRenta enum, which is cast to and from int. Reordering one means reordering the others, along
// with the lists in EsDatoDelTipo and kPrimerCampoPanel.
const TipoPanel kTipos[] = {
    {"210 I", "210 I Renta inmobiliaria imputada", "24,00"},
    {"210 R", "210 R Otros rendimientos", "24,00"},
    {"210 G", "210 G Ganancias patrimoniales (excepto inmuebles)", "20,00"},
    {"210 H", "210 H Rentas derivadas de transmisiones de bienes inmuebles", "24,00"},
};
const QString kClaseI = QStringLiteral("02-Rentas imputadas de inmuebles urbanos y/o rústicos");

// Los campos cuyo cambio recalcula cada tipo.
bool EsDatoDelTipo(int tipo, int campo)
{
    // One list per type, holding inputs and no results: the boxes Recalcular writes (6, 8, 10, 13,
    // 14, 16, 28 to 30 and 32 to 34) are absent, otherwise each write would enter Recalcular
    // again. For example, box 27 recalculates in type 3 but is ignored in type 0.
    static const QList<int> datos[] = {
        {7, 9, 51, 53, 54, 55},
        {7, 9, 15, 57, 58, 59},
        {7, 9, 15, 61, 62, 63, 64},
        {2, 7, 9, 15, 24, 25, 26, 27, 31},
    };
    return datos[tipo].contains(campo);
}

// El primer campo de cada panel (Intro en la fecha de devengo).
const int kPrimerCampoPanel[] = {35, 56, 60, 17};

// An empty box gives nullopt, so the calculation can tell a missing date from a written one.
// Today's date is handed to LeerFechaEs as its reference.
std::optional<QDate> FechaDe(const QLineEdit *caja)
{
    const QString t = caja->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return LeerFechaEs(t, QDate::currentDate());
}

QLabel *Cabecera(const QString &texto)
{
    auto *lb = new QLabel(texto);
    QFont f = lb->font();
    f.setBold(true);
    lb->setFont(f);
    return lb;
}

} // namespace

// Nothing is built here beyond the title and the options; the boxes and panels wait for alCargar.
TipoRenta210::TipoRenta210(const Database &base, const QString &codigo, const QString &lineaDueno, QWidget *padre)
    : SubfichaContribuyente(QStringLiteral("TipoRenta210"), QStringLiteral("R"), base, codigo, lineaDueno, kSql,
                            QStringLiteral("AbrirTablas%()"), padre)
{
    setWindowTitle(QStringLiteral("210 - Tipo de renta"));
    crearOpciones({}, false, 3);
}

// Builds one panel and hands it back hidden or visible as Qt leaves it; alCargar decides which one
// shows. The boxes are used without a null check, so the fields must exist before this is called.
QFrame *TipoRenta210::CrearPanel(int panel)
{
    auto *p = new QFrame(this);
    p->setObjectName(QStringLiteral("PanelTR%1").arg(panel));
    // Without the automatic fill the white Window colour set below would not be painted, and the
    // panel would show the window's background.
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    p->setPalette(pal);
    auto *g = new QGridLayout(p);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    g->addWidget(Cabecera(QString::fromUtf8(kTipos[panel].titulo)), 0, 0, 1, 8);
    switch (panel) {
    case 0: {
        g->addWidget(Cabecera(QStringLiteral("Situación del inmueble")), 1, 0, 1, 8);
        PonerCampo(g, 2, 0, QStringLiteral("Tipo vía"), Cmp(35), 6);
        PonerCampo(g, 2, 2, QStringLiteral("Dom."), Cmp(36), 0, 5);
        PonerCampo(g, 3, 0, QStringLiteral("Más datos"), Cmp(37), 0, 7);
        // The eight short boxes get a row layout of their own. Placed straight in the grid, their
        // 46-pixel widths would have to share columns with the long address boxes.
        auto *numeros = new QHBoxLayout;
    numeros->setSpacing(4);
        const struct { int campo; const char *etiqueta; } n[] = {
            {38, "Tipo núm."}, {39, "Núm."}, {40, "Califica."}, {41, "Bloque"},
            {42, "Portal"},    {43, "Esc."}, {44, "Piso"},      {45, "Puerta"},
        };
        for (const auto &c : n) {
            numeros->addWidget(new QLabel(QString::fromUtf8(c.etiqueta)));
            Cmp(c.campo)->setFixedWidth(46);
            numeros->addWidget(Cmp(c.campo));
        }
        numeros->addStretch();
        g->addLayout(numeros, 4, 0, 1, 8);
        PonerCampo(g, 5, 0, QStringLiteral("Cód.Mun."), Cmp(46), 6);
        PonerCampo(g, 5, 2, QStringLiteral("Muni."), Cmp(47), 0, 2);
        PonerCampo(g, 5, 5, QStringLiteral("Prov."), Cmp(48), 0, 2);
        PonerCampo(g, 6, 0, QStringLiteral("Población"), Cmp(49), 0, 4);
        PonerCampo(g, 6, 5, QStringLiteral("Cód.Postal"), Cmp(50), 6);
        PonerCampo(g, 7, 0, QStringLiteral("Valor catastral"), Cmp(51), 14);
        PonerCampo(g, 7, 2, QStringLiteral("Referencia catastral"), Cmp(52), 0, 4);
        PonerCampo(g, 8, 0, QStringLiteral("%Propiedad"), Cmp(53), 7);
        PonerCampo(g, 8, 2, QStringLiteral("Días de uso"), Cmp(54), 4);
        PonerCampo(g, 8, 5, QStringLiteral("Revisado"), Cmp(55), 4);
        for (int i : {36, 37, 47, 48, 49, 52})
            Cmp(i)->setMinimumWidth(i == 37 || i == 36 ? 360 : 170);
        break;
    }
    case 1: {
        PonerCampo(g, 1, 0, QStringLiteral("Descripción"), Cmp(56), 0, 3);
        Cmp(56)->setMinimumWidth(420);
        PonerCampo(g, 2, 0, QStringLiteral("Rendimientos íntegros"), Cmp(57), 14);
        auto *lbExencion = new QLabel(QStringLiteral("Exención dividendos"));
        g->addWidget(lbExencion, 3, 0);
        g->addWidget(Cmp(58), 3, 1);
        // La exención no se enseña, pero el cálculo sigue leyendo su valor.
        lbExencion->hide();
        Cmp(58)->hide();
        PonerCampo(g, 4, 0, QStringLiteral("Gastos deducibles"), Cmp(59), 14);
        g->setRowStretch(5, 1);
        break;
    }
    case 2: {
        PonerCampo(g, 1, 0, QStringLiteral("Descripción"), Cmp(60), 0, 3);
        Cmp(60)->setMinimumWidth(420);
        PonerCampo(g, 2, 0, QStringLiteral("Fecha adquisición"), Cmp(61), 10);
        PonerCampo(g, 3, 0, QStringLiteral("Valor adquisición"), Cmp(62), 14);
        PonerCampo(g, 4, 0, QStringLiteral("Valor transmisión"), Cmp(63), 14);
        PonerCampo(g, 5, 0, QStringLiteral("Valor patrimonial 2005"), Cmp(64), 14);
        g->setRowStretch(6, 1);
        break;
    }
    default: {
        PonerCampo(g, 1, 0, QStringLiteral("Descripción"), Cmp(17), 0, 5);
        Cmp(17)->setMinimumWidth(400);
        PonerCampo(g, 2, 0, QStringLiteral("Justificante modelo 211"), Cmp(18), 0, 2);
        Cmp(18)->setMinimumWidth(200);
        PonerCampo(g, 2, 3, QStringLiteral("C/O"), Cmp(19), 2);
        PonerCampo(g, 2, 5, QStringLiteral("%Decla."), Cmp(20), 7);
        g->addWidget(Cabecera(QStringLiteral("Cónyuge")), 3, 0);
        PonerCampo(g, 4, 0, QStringLiteral("N I F"), Cmp(21), 10);
        PonerCampo(g, 4, 2, QStringLiteral("Apell.y nombre"), Cmp(22), 0, 2);
        Cmp(22)->setMinimumWidth(220);
        PonerCampo(g, 4, 5, QStringLiteral("%"), Cmp(23), 7);
        PonerCampo(g, 5, 0, QStringLiteral("Fecha adquisición"), Cmp(24), 10);
        PonerCampo(g, 5, 2, QStringLiteral("Fecha mejora"), Cmp(25), 10);
        PonerCampo(g, 6, 0, QStringLiteral("Valor adquisición"), Cmp(26), 14);
        PonerCampo(g, 6, 2, QStringLiteral("Valor adq. mejora"), Cmp(2), 14);
        g->addWidget(Cabecera(QStringLiteral("Adquisición")), 7, 1);
        g->addWidget(Cabecera(QStringLiteral("Mejora")), 7, 3);
        // Each row pairs the purchase box with its improvement counterpart, four numbers higher:
        // 27 with 31, up to 30 with 34. Recalcular relies on the same numbering when it writes the
        // results.
        const struct { const char *etiqueta; int compra, mejora; } filas[] = {
            {"Valor transmisión", 27, 31},
            {"Valor adquisición act.", 28, 32},
            {"Diferencia", 29, 33},
            {"Ganancia", 30, 34},
        };
        int f = 8;
        for (const auto &fila : filas) {
            PonerCampo(g, f, 0, QString::fromUtf8(fila.etiqueta), Cmp(fila.compra), 14);
            PonerCampo(g, f, 2, QString(), Cmp(fila.mejora), 14);
            ++f;
        }
        break;
    }
    }
    // Spare width goes to the last of the eight columns, so the boxes stay together on the left
    // when the panel is wide.
    g->setColumnStretch(7, 1);
    return p;
}

void TipoRenta210::alCargar()
{
    // Goes first because the layout code below, CrearPanel included, dereferences the boxes
    // returned by Cmp().
    DefinirCampos(this);
    TextosOpcionesSubficha(this);
    auto *todo = new QVBoxLayout(this);
    todo->setSpacing(6);
    auto *pestanas = FilaPestanas(this, [this](int i) { CambiarPantalla(i); });
    todo->addLayout(pestanas);
    todo->addWidget(LbCod());

    QGridLayout *g = nullptr;
    QGroupBox *comun = MarcoCampos(this, QString(), &g);
    PonerCampo(g, 0, 0, QStringLiteral("Tipo de renta"), Cmp(0), 7);
    PonerCampo(g, 0, 2, QStringLiteral("Clase"), Cmp(1), 0, 5);
    Cmp(1)->setMinimumWidth(420);
    PonerCampo(g, 1, 0, QStringLiteral("Agrupación"), Cmp(3), 4);
    PonerCampo(g, 1, 2, QStringLiteral("Periodo"), Cmp(4), 3);
    PonerCampo(g, 1, 4, QStringLiteral("Fecha devengo"), Cmp(5), 10);
    g->setColumnStretch(7, 1);
    todo->addWidget(comun);

    m_shTR = new QFrame(this);
    m_shTR->setObjectName(QStringLiteral("ShTR"));
    m_shTR->setFrameShape(QFrame::Box);
    auto *marcoPaneles = new QVBoxLayout(m_shTR);
    marcoPaneles->setContentsMargins(1, 1, 1, 1);
    // The four panels share one layout and take turns by being hidden. Panel 0 starts visible to
    // agree with the initial value of m_tipo.
    for (int i = 0; i < 4; ++i) {
        m_paneles[i] = CrearPanel(i);
        marcoPaneles->addWidget(m_paneles[i]);
        m_paneles[i]->setVisible(i == 0);
    }
    todo->addWidget(m_shTR);

    // MarcoCampos points g at the grid of this new group, so from here on g is no longer the grid
    // of the common fields.
    QGroupBox *liquidacion = MarcoCampos(this, QStringLiteral("Liquidación"), &g);
    const struct { int campo; const char *etiqueta; int fila, columna; } liq[] = {
        {6, "Base imponible", 0, 0},      {7, "Tipo gravamen", 0, 2},       {8, "Cuota íntegra", 0, 4},
        {9, "Donativos", 1, 0},           {10, "Cuota Ley", 1, 2},          {11, "% Convenio", 1, 4},
        {12, "Límite convenio", 2, 0},    {13, "Reducción convenio", 2, 2}, {14, "Cuota reducida", 2, 4},
        {15, "Retenciones", 3, 0},        {16, "Resultado", 3, 4},
    };
    // The two percentage boxes, 7 and 11, are given size 7 and the amounts size 14.
    for (const auto &c : liq)
        PonerCampo(g, c.fila, c.columna, QString::fromUtf8(c.etiqueta), Cmp(c.campo), c.campo == 7 || c.campo == 11 ? 7 : 14);
    g->setColumnStretch(6, 1);
    todo->addWidget(liquidacion);

    todo->addWidget(LbAyuda());
    auto *barra = FilaOpciones(this);
    todo->addLayout(barra);

    m_imBrw = CrearImBrw(this);
    // The downcast holds as long as CrearImBrw returns an EtiquetaMnt. The click reads the "campo"
    // property, which eventFilter sets when a box with a selector takes the focus, so one button
    // serves boxes 35, 46 and 47.
    static_cast<EtiquetaMnt *>(m_imBrw)->alPulsar = [this] { AbrirSelector(m_imBrw->property("campo").toInt()); };
    // Connected after the layout is finished, so building the window triggers no calculation.
    // Numbers without a box are skipped, and CampoCambiado ignores the boxes that matter to
    // neither the type nor the calculation.
    for (int i = 0; i <= 125; ++i)
        if (QLineEdit *caja = Cmp(i))
            connect(caja, &QLineEdit::textChanged, this, [this, i] { CampoCambiado(i); });
    adjustSize();
    PresentarPantallaMnt(this, QStringLiteral("R"));
    PonerColorFondo(Cmp(16), Colores().ColorFondo2);
}

bool TipoRenta210::panelVisible(int panel) const
{
    // Asks isHidden rather than isVisible, so the answer is right even while the window itself has
    // not been shown. The range check comes first to protect the array access.
    return panel >= 0 && panel < 4 && !m_paneles[panel]->isHidden();
}

// The type is applied before the second test, so that test already uses the new m_tipo.
void TipoRenta210::CampoCambiado(int indice)
{
    if (indice == 0)
        PresentarTipoRenta();
    if (EsDatoDelTipo(m_tipo, indice))
        Recalcular();
}

void TipoRenta210::PresentarTipoRenta()
{
    const QString texto = Cmp(0)->text().trimmed();
    if (const auto tipo = TipoRentaDeTexto(texto)) {
        // m_tipo has to change before the boxes below are written: writing box 7 fires
        // CampoCambiado, which must recalculate with the new type and not the old one. Text that
        // matches no type leaves m_tipo as it was.
        m_tipo = static_cast<int>(*tipo);
        if (*tipo == TipoRenta::I) {
            // The class is written in the form the list of box 1 gives it, and not as the bare
            // constant.
            const QString lista = ListaDeTag(Cmp(1)->property(kPropiedadTag).toString());
            Cmp(1)->setText(TextoDeValor(lista, kClaseI));
            Cmp(4)->setText(QStringLiteral("0A"));
        }
        Cmp(7)->setText(QString::fromLatin1(kTipos[m_tipo].tipoGravamen));
    }
    // With the type box empty the panels stay as they are and nothing is cleared.
    if (texto.isEmpty())
        return;
    // Clearing the other panels fires textChanged for their boxes, but none of those is an input
    // of the current type, so no calculation runs halfway through. They are hidden before the
    // chosen one is shown, so two panels never compete for the space.
    for (int i = 0; i < 4; ++i)
        if (i != m_tipo) {
            m_paneles[i]->hide();
            IniCamposTR(i);
        }
    m_paneles[m_tipo]->show();
    m_shTR->show();
    // While the window is still loading there is no need to reorder the tab sequence; it is done
    // once the window is on screen.
    if (isVisible())
        OrdenarTabulacion();
}

// Leaves a panel at its neutral values: text and dates empty, amounts and percentages at "0".
// EntradaDeCampos reads the boxes of hidden panels too, so this is what keeps a discarded type
// from leaving figures in the input.
void TipoRenta210::IniCamposTR(int panel)
{
    auto poner = [this](std::initializer_list<int> campos, const QString &texto) {
        for (int i : campos)
            Cmp(i)->setText(texto);
    };
    const QString vacio, cero = QStringLiteral("0");
    switch (panel) {
    case 0:
        // The run stops at 50 because 51 is an amount and takes "0" below; 52 is text again and is
        // emptied separately.
        for (int i = 35; i <= 50; ++i)
            Cmp(i)->setText(vacio);
        poner({52}, vacio);
        poner({51, 53, 54}, cero);
        poner({55}, QStringLiteral("No"));
        break;
    case 1:
        poner({56}, vacio);
        poner({57, 58, 59}, cero);
        break;
    case 2:
        // El valor de 2005 va con su panel: escondido no debe quedar un valor que nadie ve.
        poner({60, 61}, vacio);
        poner({62, 63, 64}, cero);
        break;
    default:
        // También el valor de adquisición de la mejora, que está en este panel.
        poner({17, 18, 19, 21, 22, 24, 25}, vacio);
        poner({20, 23, 2}, cero);
        for (int i = 26; i <= 34; ++i)
            Cmp(i)->setText(cero);
        break;
    }
}

Entrada TipoRenta210::EntradaDeCampos() const
{
    // Reads the boxes of the four types regardless of which is showing, including box 58, which
    // stays hidden in its panel. The type travels in e.tipo, and dates left empty travel as
    // nullopt.
    auto imp = [this](int i) { return ImporteDeCampo(Cmp(i)->text()); };
    Entrada e;
    e.tipo = static_cast<TipoRenta>(m_tipo);
    e.fechaDevengo = FechaDe(Cmp(5));
    e.tipoGravamen = imp(7);
    e.donativos = imp(9);
    e.limiteConvenio = imp(12);
    e.retenciones = imp(15);
    e.valorInmueble = imp(51);
    e.porcentajePropiedad = imp(53);
    e.diasUso = imp(54);
    e.revisado = Cmp(55)->text();
    e.rendimientos = imp(57);
    e.exencion = imp(58);
    e.gastos = imp(59);
    e.fechaAdquisicion = FechaDe(Cmp(61));
    e.valorAdquisicion = imp(62);
    e.valorTransmision = imp(63);
    e.valorPatrimonial2005 = imp(64);
    e.fechaCompra = FechaDe(Cmp(24));
    e.fechaMejora = FechaDe(Cmp(25));
    e.valorCompra = imp(26);
    e.valorCompraMejora = imp(2);
    e.valorVenta = imp(27);
    e.valorVentaMejora = imp(31);
    return e;
}

void TipoRenta210::Recalcular()
{
    // Takes a full snapshot of the boxes first and writes afterwards, so the results are not mixed
    // into the data they come from.
    const Resultado r = Calcular(EntradaDeCampos());
    if (!r.calculado()) {
        // Los datos no se pueden liquidar: la liquidación se queda como estaba
        // y la línea de ayuda dice por qué (la comprobación al grabar lo rechaza).
        LbAyuda()->setText(QStringLiteral("       ") + r.rechazo);
        return;
    }
    auto poner = [this](int i, Importe v) { Cmp(i)->setText(CampoDeImporte(v)); };
    const Liquidacion &l = r.liquidacion;
    poner(6, l.baseImponible);
    poner(8, l.cuotaIntegra);
    poner(10, l.cuotaLey);
    // The reduction is optional: when the calculation gives none, box 13 keeps its contents.
    if (l.reduccionConvenio)
        poner(13, *l.reduccionConvenio);
    poner(14, l.cuotaIntegraReducida);
    poner(16, l.resultado);
    // Writes three consecutive boxes starting at primero: updated value, difference and gain. With
    // 28 that is 28, 29 and 30; with 32 it is 32, 33 and 34. A missing Ganancia leaves its three
    // boxes alone, and a missing updated value leaves just the first.
    auto tramo = [&](const std::optional<Ganancia> &g, int primero) {
        if (!g)
            return;
        if (g->valorActualizado)
            poner(primero, *g->valorActualizado);
        poner(primero + 1, g->diferencia);
        poner(primero + 2, g->ganancia);
    };
    tramo(r.compra, 28);
    tramo(r.mejora, 32);
}

void TipoRenta210::AbrirSelector(int indice)
{
    QLineEdit *caja = Cmp(indice);
    if (!caja)
        return;
    // Box 35 has its own street-type dialog; other boxes go to the municipality selector. The
    // normal pointer is restored before exec(), since the hourglass object lives until the end of
    // the block, dialog included.
    if (indice == 35) {
        RelojArena reloj;
        TipoDeVia selector(this);
        selector.setTag(QStringLiteral("210"));
        PunteroNormal();
        selector.exec();
        PonerValoresCampos(this, selector.camposEscritos());
        caja->setFocus();
    } else {
        AbrirSelectorMunicipio(this, caja, QStringLiteral("210"));
    }
}

bool TipoRenta210::eventFilter(QObject *objeto, QEvent *e)
{
    // A negative index means the event is not from one of the boxes, and it goes straight to the
    // base class. Focus events are handled here and still passed on to the base.
    const int i = IndiceCaja(this, objeto);
    if (i >= 0 && e->type() == QEvent::FocusIn) {
        if (i == 35 || i == 46 || i == 47) {
            m_imBrw->setProperty("campo", i);
            ColocarImBrw(m_imBrw, Cmp(i), 15);
        } else {
            m_imBrw->hide();
        }
    } else if (i >= 0 && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers mods = ModificadoresTecla(k->modifiers());
        // The down arrow counts as Enter, so both rules below apply to it as well.
        const bool intro = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down;
        if (k->key() == Qt::Key_L && mods == Qt::ControlModifier && (i == 35 || i == 46 || i == 47)) {
            AbrirSelector(i);
            return true;
        }
        // Enter on the accrual date jumps to the first box of the visible panel: with m_tipo at 3
        // the focus goes to box 17. With Shift held the base class decides.
        if (intro && !(mods & Qt::ShiftModifier) && i == 5) {
            Cmp(kPrimerCampoPanel[m_tipo])->setFocus();
            return true;
        }
        // Swallowing the key keeps the focus on box 15 instead of letting the base class act on
        // it.
        if (intro && !(mods & Qt::ShiftModifier) && i == 15)
            return true;
    }
    return SubfichaContribuyente::eventFilter(objeto, e);
}

void TipoRenta210::CambiarPantalla(int pestana)
{
    EtiquetaMnt *tab = LbMnt(pestana);
    if (!tab || !tab->isEnabled() || EsPestanaPropia(this, pestana))
        return;
    MarcarCambioEnCurso(this);
    // A result of 0 means the record was not saved, so the window stays on it and no other tab
    // opens.
    if (RegGrabar(this) == 0)
        return;
    // Tab 0 opens on top of this window, which stays open. Other tabs close it with accept() and
    // leave their number in m_pendiente for the caller to open.
    if (pestana == 0) {
        AbrirRepresentantes(this, QStringLiteral("NR"), codigoPropietario, lineaDueno());
        return;
    }
    m_pendiente = pestana;
    accept();
}

int AbrirTipoRenta210(QWidget *padre, const QString &codigo, const QString &lineaDueno, const QString &contador,
                      const QString &parametros)
{
    TipoRenta210 v(BDEjercicio(), codigo, lineaDueno, padre);
    // Tag and Parametros must be set before mostrarModal(), because they say where the window
    // starts. The pending tab is read after the dialog closes, while the object still exists.
    v.Tag = contador;
    v.Parametros = parametros;
    v.mostrarModal();
    return v.subFichaPendiente();
}
