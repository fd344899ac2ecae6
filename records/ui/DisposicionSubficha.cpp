/*
 * Shared pieces for building and running the windows based on VentanaMnt. One group creates
 * frames, fields, tabs and rows of options, which the calling window places in its own layout. The
 * other serves events: finding the box with the focus, marking a change still being typed, asking
 * before leaving, and opening files or the municipality selector. The state they share lives in
 * the window itself: marcaCambios, textoAlFoco and Parametros.
 */
#include "records/ui/DisposicionSubficha.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/Dialogos.h"
#include "core/EsquemaColor.h"
#include "core/RelojArena.h"
#include "core/TratarError.h"
#include "core/ui/MenuConIconos.h"
#include "records/ui/OperacionesMnt.h"
#include "records/ListaReferencia.h"
#include "records/ui/EventosCampo.h"
#include "records/ui/SelectorReferencia.h"
#include "records/ui/VentanaComun.h"
#include "records/ui/VentanaMnt.h"

namespace {

void Colorear(QWidget *w, QPalette::ColorRole rol, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(rol, c);
    w->setPalette(p);
}

} // namespace

QGroupBox *MarcoCampos(QWidget *padre, const QString &titulo, QGridLayout **rejilla)
{
    auto *marco = new QGroupBox(titulo, padre);
    auto *g = new QGridLayout(marco);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    // The grid belongs to the frame, and `rejilla` only hands its pointer to the caller. Without a
    // title the top margin is 6 instead of 4.
    g->setContentsMargins(8, titulo.isEmpty() ? 6 : 4, 8, 6);
    *rejilla = g;
    return marco;
}

// The label takes `columna` and the box the next one, spanning `ocupa` columns. An empty label or
// a null box just leaves its cell free.
void PonerCampo(QGridLayout *rejilla, int fila, int columna, const QString &etiqueta, QLineEdit *caja,
                int caracteres, int ocupa)
{
    if (!etiqueta.isEmpty()) {
        auto *lb = new QLabel(etiqueta);
        lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rejilla->addWidget(lb, fila, columna);
    }
    if (!caja)
        return;
    if (caracteres > 0) {
        const QFontMetrics fm(caja->font());
        // Averages the width of an M and that of a mean character, plus 12 pixels for the borders.
        // With 12 and 6 pixels, 10 characters give 60 + 30 + 12 = 102. Zero characters leaves the
        // width to the layout.
        caja->setFixedWidth(fm.horizontalAdvance(QLatin1Char('M')) * caracteres / 2 + fm.averageCharWidth() * caracteres / 2 + 12);
    }
    rejilla->addWidget(caja, fila, columna + 1, 1, ocupa, Qt::AlignLeft);
}

void TextosOpcionesSubficha(VentanaMnt *v)
{
    static const char *op[] = {"SALIR", "Eliminar", "Grabar", "Nuevo", "Listar"};
    // These are only tooltips; the keys they announce are not connected here.
    static const char *ayudaOp[] = {" S a l i r ", " Ctrl+E  Eliminar ", " Ctrl+G  Grabar ", " Ctrl+N  Nuevo ",
                                    " Ctrl+F Listar "};
    static const char *mov[] = {"Primero", "Anterior", "Buscar", "Siguiente", "Último"};
    static const char *ayudaMov[] = {" F5  Primero ", " F6  Anterior ", " Ctrl+B  Buscar ", " F7  Siguiente ",
                                     " F8  Último "};
    for (int i = 0; i < 5; ++i) {
        if (EtiquetaMnt *l = v->LbOp(i)) {
            l->setText(QString::fromUtf8(op[i]));
            l->setToolTip(QString::fromUtf8(ayudaOp[i]));
        }
        if (EtiquetaMnt *l = v->LbMov(i)) {
            l->setText(QString::fromUtf8(mov[i]));
            l->setToolTip(QString::fromUtf8(ayudaMov[i]));
        }
    }
}

void ColorearTitulo(QLabel *titulo)
{
    titulo->setAutoFillBackground(true);
    Colorear(titulo, QPalette::Window, Colores().ColorResalte);
    Colorear(titulo, QPalette::WindowText, Colores().ColorLetra3);
    QFont f = titulo->font();
    // The size grows from the current one, so this is for one call per label: 9 points become 12,
    // and a second call would make 15.
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setContentsMargins(8, 3, 8, 3);
}

EtiquetaMnt *CrearImBrw(VentanaMnt *v)
{
    auto *im = new EtiquetaMnt(v);
    im->setObjectName(QStringLiteral("ImBrw"));
    im->setPixmap(MenuConIconos::instancia().ImBuscar2(ColoresApl().ColorApl));
    im->setToolTip(QStringLiteral(" Ctrl+L  Lista de Ayuda "));
    im->setCursor(Qt::PointingHandCursor);
    im->adjustSize();
    // Stays hidden until ColocarImBrw puts it beside a box.
    im->hide();
    return im;
}

void ColocarImBrw(QLabel *imBrw, QLineEdit *caja, int derechaTwips)
{
    if (!imBrw || !caja)
        return;
    QWidget *ventana = imBrw->parentWidget();
    // Takes the top right corner of the box in the coordinates of the icon's parent, so that
    // parent must be an ancestor of the box, even through nested frames.
    const QPoint p = caja->mapTo(ventana, QPoint(caja->width(), 0));
    imBrw->move(p.x() + TwipsAPixeles(derechaTwips), p.y() - TwipsAPixeles(15));
    imBrw->show();
    imBrw->raise();
}

int IndiceCaja(const VentanaMnt *v, const QObject *objeto)
{
    for (int i = 0; i <= 125; ++i)
        if (v->Cmp(i) && v->Cmp(i) == objeto)
            return i;
    return -1;
}

void MarcarCambioEnCurso(VentanaMnt *v)
{
    const int i = IndiceCaja(v, QApplication::focusWidget());
    // The box being edited may have a change not yet noted in marcaCambios, so its text is
    // compared with the one it had on taking the focus. A mark already set is kept.
    if (i >= 0 && v->marcaCambios.isEmpty() && v->Cmp(i)->text() != v->textoAlFoco)
        v->marcaCambios = QStringLiteral("*");
}

bool AbrirConReintento(VentanaMnt *v, const QString &rutina, const QString &fichero,
                       const std::function<void()> &abrir)
{
    // A retry runs the whole of `abrir` again, so it must be able to start over after failing
    // halfway. Exceptions other than ErrorVelmora pass through to the caller.
    for (;;) {
        try {
            abrir();
            return true;
        } catch (const ErrorVelmora &e) {
            if (TratarError(v->nombre(), rutina, e, fichero) != RespuestaError::Reintentar)
                return false;
        }
    }
}

bool PreguntarSalir(VentanaMnt *v, const std::function<bool()> &grabar)
{
    PunteroNormal();
    // Has to come before reading marcaCambios; otherwise a change in the box with the focus would
    // be lost without asking.
    MarcarCambioEnCurso(v);
    if (v->marcaCambios != QLatin1String("*"))
        return true;
    switch (PreguntaGrabarAntesDeSalir()) {
    // True lets the window close. Answering yes depends on `grabar` succeeding, and anything but
    // yes or no keeps the window open.
    case Respuesta::Si: return grabar();
    case Respuesta::No: return true;
    default: return false;
    }
}

QHBoxLayout *FilaPestanas(VentanaMnt *v, const std::function<void(int)> &alPulsar)
{
    auto *fila = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        EtiquetaMnt *tab = v->LbMnt(i);
        if (!tab)
            continue;
        tab->setFrameShape(QFrame::Panel);
        tab->setFrameShadow(QFrame::Raised);
        tab->setContentsMargins(10, 2, 10, 2);
        tab->setAutoFillBackground(true);
        Colorear(tab, QPalette::Window, Colores().ColorResalte);
        Colorear(tab, QPalette::WindowText, Colores().ColorLetra3);
        // Each tab keeps its own copy of the callback and of its number.
        tab->alPulsar = [alPulsar, i] { alPulsar(i); };
        fila->addWidget(tab);
    }
    // The stretch pushes LbZov to the right edge, away from the tabs.
    fila->addStretch();
    fila->addWidget(v->LbZov());
    return fila;
}

bool EsPestanaPropia(const VentanaMnt *v, int pestana)
{
    bool numero = false;
    const int propia = v->Parametros.toInt(&numero);
    // The flag matters because toInt gives 0 for text that is not a number, which would pass for
    // tab 0.
    return numero && propia == pestana;
}

void MarcarPestanaPropia(VentanaMnt *v)
{
    bool numero = false;
    const int propia = v->Parametros.toInt(&numero);
    // Must run after FilaPestanas, which paints the tabs alike and would erase this mark.
    EtiquetaMnt *tab = numero ? v->LbMnt(propia) : nullptr;
    if (!tab)
        return;
    Colorear(tab, QPalette::WindowText, Colores().ColorLetra);
    Colorear(tab, QPalette::Window, Colores().ColorFondo3);
}

void AbrirSelectorMunicipio(VentanaMnt *v, QLineEdit *caja, const QString &etiqueta)
{
    if (!caja)
        return;
    {
        RelojArena reloj;
        TipoMUNI selector(v);
        selector.setParametros(caja->text());
        // `reloj` lives until the end of the block, so the normal pointer is set by hand before
        // the selector waits for the user.
        PunteroNormal();
        selector.exec();
    }
    // The result of exec is not looked at: the values come from AsignarMunicipio, whichever way
    // the selector was closed.
    PonerValoresCampos(v, AsignarMunicipio(etiqueta));
    caja->setFocus();
}

Qt::KeyboardModifiers ModificadoresTecla(Qt::KeyboardModifiers mods)
{
    // Drops the keypad and other modifiers, so the result can be compared exactly with Shift, Ctrl
    // and Alt combinations.
    return mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

QHBoxLayout *FilaOpciones(VentanaMnt *v)
{
    auto *fila = new QHBoxLayout;
    fila->setSpacing(5);
    for (int i = 0; i < 9; ++i)
        if (EtiquetaMnt *l = v->LbOp(i)) {
            PresentarComoBoton(l);
            fila->addWidget(l);
        }
    // Separates the operations on the left from the movement buttons on the right.
    fila->addStretch();
    for (int i = 0; i < 5; ++i)
        if (EtiquetaMnt *l = v->LbMov(i)) {
            PresentarComoBoton(l);
            fila->addWidget(l);
        }
    return fila;
}
