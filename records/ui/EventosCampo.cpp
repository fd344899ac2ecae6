/*
 * Reacts to focus and keys in the numbered boxes of an entry window and runs the value list that
 * drops under a box. Taking the focus puts a box in its editing form, shows its list and records
 * its text; leaving it compares that text to detect an edit. The window carries the shared state:
 * textoAlFoco, marcaCambios, ultimoCampo and campoLista, the box the visible list belongs to.
 * CampoGotFocus must therefore run before CampoLostFocus, and MostrarLista before AceptarLista.
 */
#include "records/ui/EventosCampo.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include "core/ControlCampos.h"
#include "core/ui/Calculadora.h"
#include "core/ui/FiltrosCampo.h"
#include "records/DefinicionCampo.h"
#include "records/ui/CamposMnt.h"
#include "records/ui/OperacionesMnt.h"
#include "records/ui/VentanaComun.h"
#include "records/ui/VentanaMnt.h"

namespace
{

QString TagDe(const QLineEdit *caja)
{
    return caja->property(kPropiedadTag).toString();
}

int Pixeles(int twips)
{
    return TwipsAPixeles(twips);
}

// El rectángulo de la caja en la ventana, también cuando está dentro de un
// marco o un panel (la lista y el marco del foco son hijos de la ventana).
QRect RectEnVentana(const VentanaMnt *v, const QLineEdit *caja)
{
    return QRect(caja->mapTo(v, QPoint(0, 0)), caja->size());
}

bool EnColorFallo(const QLineEdit *caja)
{
    return caja->palette().color(QPalette::Base) == Colores().ColorFondo4;
}

} // namespace

void CampoGotFocus(VentanaMnt *v, int indice)
{
    QLineEdit *caja = v->Cmp(indice);
    if (!caja)
        return;
    if (SaltarCampo(v->nombre(), indice))
        return;
    FormatearCampo(caja, false);
    SeleccionarTexto(caja);
    MostrarLista(v, caja, indice);
    if (QLabel *ayuda = v->LbAyuda()) {
        // El texto parte sus líneas con un CR solo; la etiqueta las quiere con LF.
        ayuda->setText(LeerAyudaCampo(v, QString::number(indice)).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        ayuda->repaint();
    }
    v->ultimoCampo = QString::number(indice);
    // The text is taken after FormatearCampo has put the box in its editing form, so the later
    // comparison is like with like. Once marcaCambios is set there is nothing left to detect, and
    // the old text stays.
    if (v->marcaCambios.isEmpty())
        v->textoAlFoco = caja->text();
    if (QWidget *marco = v->ShCmp()) {
        marco->setGeometry(RectEnVentana(v, caja).adjusted(-1, -1, 1, 1));
        marco->show();
        marco->raise();
    }
}

void CampoLostFocus(VentanaMnt *v, int indice)
{
    QLineEdit *caja = v->Cmp(indice);
    if (!caja)
        return;
    // The comparison has to come before the presentation form is applied, or reformatting alone
    // could count as an edit.
    if (v->marcaCambios.isEmpty() && caja->text() != v->textoAlFoco)
        v->marcaCambios = QStringLiteral("*");
    FormatearCampo(caja, true);
    if (QWidget *marco = v->ShCmp())
        marco->hide();
    if (EnColorFallo(caja))
        PonerColorFondo(caja, Colores().ColorFondo3);
}

bool CampoKeyDown(VentanaMnt *v, int indice, int tecla, Qt::KeyboardModifiers mods)
{
    QLineEdit *caja = v->Cmp(indice);
    if (!caja || tecla == 0)
        return false;
    const QChar letra = LetraFormato(TagDe(caja));
    if (tecla == Qt::Key_Down && v->LsCmp() && v->LsCmp()->isVisible()) {
        v->LsCmp()->setFocus();
        return true;
    }
    if (tecla == Qt::Key_F4 && mods == Qt::NoModifier) {
        // F4 is consumed only for the letters n, N, D and S; in other boxes it falls through and
        // the function returns false.
        if (letra == QLatin1Char('n') || letra == QLatin1Char('N')) {
            CalculadoraCampo(caja, false);
            return true;
        }
        if (letra == QLatin1Char('D') || letra == QLatin1Char('S')) {
            CalculadoraCampo(caja, true);
            return true;
        }
    }
    if (tecla == Qt::Key_Escape && (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        // Sin cerrar, la tecla no sigue: la ventana no debe volver a preguntar.
        if (RegSalir(v) == 0)
            v->reject();
        return true;
    }
    return false;
}

void MostrarLista(VentanaMnt *v, QLineEdit *caja, int indice)
{
    QListWidget *lista = v->LsCmp();
    if (!lista || !caja)
        return;
    if (lista->isVisible())
        lista->hide();
    const QString desc = ListaDeTag(TagDe(caja));
    if (!TieneLista(desc))
        return;
    lista->clear();
    const QRect r = RectEnVentana(v, caja);
    const int alto = Pixeles(FilasLista(desc) * 195 + 30);
    // A negative width means as wide as the box plus one pixel; otherwise it is in twips. A list
    // of fixed width that would reach the window's right edge is lined up with the right side of
    // the box instead: box at 500 and 100 wide, list 200, window 650 gives 500 + 200 >= 650, so
    // the left becomes 401.
    int ancho = AnchoLista(desc) < 0 ? r.width() + 1 : Pixeles(AnchoLista(desc));
    int izquierda = r.left();
    if (AnchoLista(desc) >= 0 && izquierda + ancho >= v->width())
        izquierda = r.left() + r.width() - ancho + 1;
    // QRect::bottom() is the last pixel row inside the box, so starting two below it leaves one
    // row free for the focus frame, which CampoGotFocus makes one pixel larger than the box.
    lista->setGeometry(izquierda, r.bottom() + 1 + 1, ancho, alto);
    lista->addItems(TextosLista(desc));
    // Las filas de la letra de la pantalla pueden ser más altas que las de
    // 195 twips: la lista crece para que ninguna quede cortada.
    const int filas = std::min(FilasLista(desc), lista->count());
    if (filas > 0) {
        const int necesario = filas * lista->sizeHintForRow(0) + 2 * lista->frameWidth();
        if (necesario > lista->height())
            lista->resize(lista->width(), necesario);
    }
    // A text with no match falls back to the first row, so that Enter has a current item to
    // accept.
    const int i = IndiceEnLista(lista, caja->text());
    lista->setCurrentRow(i < 0 ? 0 : i);
    v->campoLista = indice;
    lista->show();
    lista->raise();
}

int IndiceEnLista(const QListWidget *lista, const QString &texto)
{
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->text() == texto)
            return i;
    return -1;
}

void AceptarLista(VentanaMnt *v)
{
    QListWidget *lista = v->LsCmp();
    QLineEdit *caja = v->Cmp(v->campoLista);
    if (!lista || !caja || !lista->currentItem())
        return;
    v->marcaCambios = QStringLiteral("*");
    caja->setText(lista->currentItem()->text());
    caja->setFocus();
    // Como un Tab en la caja: el foco pasa al campo siguiente.
    QCoreApplication::postEvent(caja, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

bool TeclaLista(VentanaMnt *v, int tecla, Qt::KeyboardModifiers mods)
{
    Q_UNUSED(mods);
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        AceptarLista(v);
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        if (QLineEdit *caja = v->Cmp(v->campoLista))
            caja->setFocus();
        return true;
    }
    return false;
}

void PonerValoresCampos(VentanaMnt *v, const QList<ValorCampo> &valores)
{
    // Values for a box the window does not have are skipped and do not mark changes.
    for (const ValorCampo &c : valores)
        if (QLineEdit *caja = v->Cmp(c.campo)) {
            caja->setText(c.valor);
            v->marcaCambios = QStringLiteral("*");
        }
}

void MostrarCalculadora()
{
    Calculadora c(QStringLiteral("x"));
    c.exec();
}
