// La edición de los campos sobre la hoja: el editor encima del campo, las
// teclas, el ratón, la rueda y la ayuda del campo.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

#include "core/ControlCampos.h"
#include "core/Dialogos.h"
#include "core/TratarError.h"
#include "core/ui/FiltrosCampo.h"
#include "officialforms/AyudaImpreso.h"
#include "officialforms/EdicionCampo.h"
#include "officialforms/Impreso.h"
#include "officialforms/PintarHoja.h"
#include "officialforms/ui/HojaPantalla.h"
#include "officialforms/ui/ImpresosPan.h"
#include "officialforms/ui/RuedaRaton.h"

namespace
{

// Field and scroll positions are kept in twips and Qt widgets work in pixels, so values are
// divided by this going to a widget and multiplied coming back: a PAncho of 1500 gives a box 100
// pixels wide.
constexpr int kTwips = 15;

// Teclas que escriben una cifra o un signo: las que marcan un campo con
// fórmula como tecleado por el usuario.
bool TeclaDeCifra(const QKeyEvent *e)
{
    const int k = e->key();
    return (k >= Qt::Key_0 && k <= Qt::Key_9) || k == Qt::Key_Comma || k == Qt::Key_Minus || k == Qt::Key_Period ||
           k == Qt::Key_Semicolon || k == Qt::Key_Colon;
}

} // namespace

// With neither box visible this still returns m_cmp[1], so a caller that needs a box really on
// screen has to test isVisible() itself, as ICmpActualizar does.
QLineEdit *ImpresosPan::editorEnUso() const
{
    return m_cmp[0]->isVisible() ? m_cmp[0] : m_cmp[1];
}

const QImage &ImpresosPan::imagenHoja() const
{
    return m_pcFondo->imagen;
}

// Points into the sheet's own storage, so a write through it changes the form. It is null when
// nothing is loaded or when m_hoja or m_hueco is out of range; m_impreso itself must already
// exist.
CampoImpreso *ImpresosPan::campoActual()
{
    if (!m_impreso->cargado() || m_hoja < 1 || m_hoja > m_impreso->numHojas() || m_hueco < 0 ||
        m_hueco > kUltimoHuecoRecorrido)
        return nullptr;
    return &m_impreso->hojas()[m_hoja][static_cast<size_t>(m_hueco)];
}

// Overwrites m_hueco and the box's text, so whoever leaves a field must call ICmpActualizar first
// or the typed text is no longer there to be stored.
void ImpresosPan::ICmpPresentar(int hueco)
{
    m_hueco = hueco;
    CampoImpreso *actual = campoActual();
    if (!actual) {
        ocultarEditores();
        return;
    }
    CampoImpreso &c = *actual;
    const int i = EditorNumerico(c) ? 0 : 1;
    QLineEdit *caja = m_cmp[i];
    // While this is set textoCambiado returns at once, so loading a value is not taken for typing
    // and does not mark the form as changed.
    m_escribiendo = true;
    // The limit goes in before the text because QLineEdit cuts text to its current maximum; the
    // shorter limit of the previous field would otherwise trim the new value.
    caja->setMaxLength(c.NumCar > 0 ? c.NumCar : 32767);
    try {
        if (const auto t = TextoEditor(*m_impreso, c))
            caja->setText(*t);
    } catch (const ErrorVelmora &e) {
        TratarError(QStringLiteral("Rutinas Impreso"), QStringLiteral("ICmpPresentar"), e);
    }
    m_escribiendo = false;
    // The sum is made in twips and then divided. With m_x and m_y at 0, a field at 300, 300 lands
    // at pixel 21, 20, since the extra 15 moves the box one pixel to the right.
    caja->setGeometry((m_x + c.PCurrX + 15) / kTwips, (m_y + c.PCurrY) / kTwips, c.PAncho / kTwips, c.PAlto / kTwips);
    caja->selectAll();
    caja->show();
    m_cmp[1 - i]->hide();
    m_pcMsg->setToolTip(QString());
    // Hidden first, so that a field without help does not keep the panel of the field before it.
    ocultarAyuda();
    if (c.IndAyuda != -1 && c.IndAyuda < m_impreso->ayudasImpreso().size()) {
        QString texto = m_impreso->ayudasImpreso().at(c.IndAyuda);
        if (!texto.contains(QStringLiteral("\r\n")))
            texto += QStringLiteral("\r\n");
        PresentarValoresDeAyuda(i, texto);
    }
    m_pcFondo->update();
    // The box is not visible while its window is hidden, even after show(), and then the focus is
    // left alone.
    if (caja->isVisible())
        caja->setFocus();
}

void ImpresosPan::fijarBarra(int valor)
{
    if (m_vs->isVisible())
        m_vs->setValue(valor);
}

// The search starts from `desde`, so callers pass m_hueco + 1 to move on and 0 to look from the
// start of the sheet.
void ImpresosPan::ICmpSiguiente(int desde)
{
    if (!hojaEnCurso())
        return;
    irACampo(CampoSiguiente(m_impreso->hojas()[m_hoja], desde));
}

void ImpresosPan::ICmpAnterior(int desde)
{
    if (!hojaEnCurso())
        return;
    irACampo(CampoAnterior(m_impreso->hojas()[m_hoja], desde));
}

bool ImpresosPan::hojaEnCurso() const
{
    return m_impreso && m_impreso->cargado() && m_hoja >= 1 && m_hoja <= m_impreso->numHojas();
}

// Carries out the result of a search. The bar is moved after the field is presented, and a
// negative slot hides the editors but leaves m_hueco as it was.
void ImpresosPan::irACampo(const BusquedaCampo &b)
{
    if (b.hueco < 0) {
        // Una hoja sin campos accesibles se muestra sin editor.
        ocultarEditores();
        return;
    }
    if (b.pitido)
        Pitido();
    ICmpPresentar(b.hueco);
    if (b.alFinal)
        fijarBarra(m_vs->maximum());
    if (b.alPrincipio)
        fijarBarra(0);
}

// Scrolls step by step until the box is inside m_pcWin. It relies on setValue moving m_pcFondo,
// whose position is read again on each turn.
void ImpresosPan::ICmpSituacion()
{
    if (!m_vs->isVisible())
        return;
    QLineEdit *caja = editorEnUso();
    // A step of at least 1 makes the bar advance even when singleStep() is 0.
    const int paso = std::max(1, m_vs->singleStep());
    // The cap ends the loop when the visible area is so small that a step down and a step up keep
    // undoing each other.
    for (int vueltas = 0; vueltas < 10000; ++vueltas) {
        const int arriba = m_pcFondo->y() * kTwips + caja->y() * kTwips;
        const int alto = caja->height() * kTwips;
        const int v = m_vs->value();
        // Measured on the bottom edge of the box: with m_pcFondo at -600 pixels and a box 20 high
        // at 590, it ends at pixel 10, or 150 twips, below the 250 wanted, so the bar goes back
        // one step.
        if (arriba + alto < 250) {
            if (v == 0)
                return;
            m_vs->setValue(std::max(0, v - paso));
        } else if (arriba + alto + 100 > m_pcWin->height() * kTwips) {
            if (v == m_vs->maximum())
                return;
            m_vs->setValue(std::min(m_vs->maximum(), v + paso));
        } else {
            return;
        }
    }
}

void ImpresosPan::ICmpActualizar()
{
    CampoImpreso *c = campoActual();
    if (!c || m_pcFondo->imagen.isNull() || !editorEnUso()->isVisible())
        return;
    dibujarEnHoja([&](DibujoHoja &d) { m_impreso->ICmpActualizar(d, m_hueco, *c, editorEnUso()->text()); });
}

// Takes a plain left click, with no Shift, Ctrl or Alt. The beeps sound even if no field is hit,
// and in that case the current editor stays as it is.
void ImpresosPan::ICmpRaton(Qt::MouseButton boton, Qt::KeyboardModifiers mods, QPoint pos)
{
    if (boton != Qt::LeftButton || (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ||
        !m_impreso->cargado())
        return;
    int pitidos = 0;
    const int s = CampoBajoPuntero(m_impreso->hojas()[m_hoja], pos.x() * kTwips, pos.y() * kTwips, m_x, m_y, pitidos);
    for (int i = 0; i < pitidos; ++i)
        Pitido();
    if (s < 0)
        return;
    // Must come before ICmpPresentar, which changes m_hueco and reuses the boxes; afterwards the
    // old field's text could not be stored in its place.
    ICmpActualizar();
    ICmpPresentar(s);
}

void ImpresosPan::textoCambiado(QLineEdit *caja)
{
    if (m_escribiendo || !caja->isVisible() || !campoActual())
        return;
    m_cambiado = -1;
    // Without a sheet image the value still goes into the form, just with no drawing.
    if (m_pcFondo->imagen.isNull()) {
        m_impreso->CambioDelEditor(m_hoja, m_hueco, caja->text());
        return;
    }
    dibujarEnHoja([&](DibujoHoja &d) { m_impreso->CambioDelEditor(m_hoja, m_hueco, caja->text(), d); });
}

// Returns true when the key is used up here. On false, eventFilter passes the same key to
// ICmpTeclaValida, which filters the character.
bool ImpresosPan::ICmpTeclado(QLineEdit *caja, QKeyEvent *e)
{
    // Ctrl has to be the sole modifier of the three: Ctrl+Shift+End does not count.
    const bool ctrl =
        (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        ICmpActualizar();
        ICmpSiguiente(m_hueco + 1);
        ICmpSituacion();
        return true;
    case Qt::Key_Up:
        ICmpActualizar();
        ICmpAnterior(m_hueco - 1);
        ICmpSituacion();
        return true;
    case Qt::Key_PageUp: {
        ICmpActualizar();
        const int arriba = m_pcFondo->y() * kTwips;
        // `arriba` is negative once the sheet is scrolled. At -100 pixels it is -1500; with a step
        // of 300 the sum is -1200 and the bar goes to 1200. A sum of 0 or more means the top has
        // been reached.
        const int suma = m_vs->singleStep() + arriba;
        m_vs->setValue(suma < 0 ? -suma : 0);
        return true;
    }
    case Qt::Key_PageDown: {
        ICmpActualizar();
        const int arriba = m_pcFondo->y() * kTwips;
        // The same reckoning downwards: from -1500 with a step of 300 the bar goes to 1800, or to
        // its maximum if that is less.
        const int dif = m_vs->singleStep() - arriba;
        m_vs->setValue(dif < m_vs->maximum() ? dif : m_vs->maximum());
        return true;
    }
    // End and Home are used up even without Ctrl, so the box does not move its cursor with them;
    // they then just store the text.
    case Qt::Key_End:
        ICmpActualizar();
        if (ctrl) {
            ICmpAnterior(kUltimoHuecoRecorrido);
            fijarBarra(m_vs->maximum());
        }
        return true;
    case Qt::Key_Home:
        ICmpActualizar();
        if (ctrl) {
            ICmpSiguiente(0);
            m_vs->setValue(0);
        }
        return true;
    case Qt::Key_F1:
        if (m_servicios.abrirAyuda)
            m_servicios.abrirAyuda();
        return true;
    case Qt::Key_F4: {
        CampoImpreso *c = campoActual();
        if (c && (c->TipoCampo == QLatin1Char('N') || c->TipoCampo == QLatin1Char('P')))
            CalculadoraCampo(caja, c->TipoCampo == QLatin1Char('N'));
        return true;
    }
    default:
        break;
    }
    if (TeclaDeCifra(e)) {
        // La marca de valor tecleado sólo en los campos numéricos: en uno de
        // texto la "F" se tomaría por su valor.
        CampoImpreso *c = campoActual();
        if (c && c->esNumerico() && c->IndFormula >= 0)
            c->ValorAlfa = QStringLiteral("F");
    }
    return false;
}

// Passes the character through the filter for the field's type. True means the box must not handle
// the key, either because it is refused or because the result has already been put in here.
bool ImpresosPan::ICmpTeclaValida(QLineEdit *caja, QKeyEvent *e)
{
    const int original = CodigoCaracterTecla(e);
    if (original < 0)
        return false;
    if (original == kTeclaIntro)
        return true;
    CampoImpreso *c = campoActual();
    const QChar tipo = c ? c->TipoCampo : QChar();
    int codigo = original;
    // TeclaImporte works on this copy of text and cursor, which is compared with the box
    // afterwards to see what has to be carried back.
    CajaTexto estado{caja->text(), caja->cursorPosition(), QStringLiteral("D1502")};
    const QString antes = estado.texto;
    switch (tipo.unicode()) {
    case 'A':
    case 'F':
        return false;
    case 'n':
        SoloDigitos(codigo);
        break;
    case 'N':
        TeclaImporte(estado, codigo);
        break;
    case 'P':
    case 'D':
    case 'X':
        TeclaDecimal(caja->text(), codigo);
        break;
    case 'L':
        // A field of type L accepts no typed character.
        return true;
    default:
        return false;
    }
    if (estado.texto != antes)
        caja->setText(estado.texto);
    // setText leaves the cursor at the end, so the cursor is restored after a change of text too,
    // and before any insert, which writes at that point.
    if (estado.texto != antes || estado.cursor != caja->cursorPosition())
        caja->setCursorPosition(estado.cursor);
    // An unchanged code is left for the box to type. A code of 0 is dropped, and a different one
    // is inserted here in place of the key pressed.
    if (codigo == original)
        return false;
    if (codigo != 0)
        caja->insert(QString(QChar(codigo)));
    return true;
}

bool ImpresosPan::eventFilter(QObject *obj, QEvent *e)
{
    auto *caja = qobject_cast<QLineEdit *>(obj);
    if (caja && (caja == m_cmp[0] || caja == m_cmp[1])) {
        switch (e->type()) {
        // Accepting the override makes Qt deliver F5 to F8 as a normal KeyPress to the box instead
        // of firing a shortcut with the same key; the next case then hands them to GestionDeHojas.
        case QEvent::ShortcutOverride: {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k >= Qt::Key_F5 && k <= Qt::Key_F8) {
                e->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(e);
            if (ke->key() >= Qt::Key_F5 && ke->key() <= Qt::Key_F8) {
                GestionDeHojas(ke->key());
                return true;
            }
            if (ICmpTeclado(caja, ke))
                return true;
            return ICmpTeclaValida(caja, ke);
        }
        case QEvent::FocusIn:
            m_rueda->activar(caja);
            break;
        case QEvent::FocusOut:
            m_rueda->desactivar();
            break;
        default:
            break;
        }
        return false;
    }
    // Enter or Escape on the scroll bar returns the focus to the editor and goes no further.
    if (obj == m_vs && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
            editorEnUso()->setFocus();
            return true;
        }
    }
    if (obj == m_lbSalirAyuda && e->type() == QEvent::MouseButtonRelease) {
        ocultarAyuda();
        return true;
    }
    return QDialog::eventFilter(obj, e);
}

// --- La ayuda del campo ---

void ImpresosPan::ocultarAyuda()
{
    if (m_pcAyuda)
        m_pcAyuda->hide();
}

void ImpresosPan::PresentarValoresDeAyuda(int editor, const QString &texto)
{
    QString t = texto;
    // A blank text brings back the last one shown, kept in the label's property; if there is none,
    // the panel is not opened.
    if (t.trimmed().isEmpty()) {
        t = m_lbInfo->property("texto").toString();
        if (t.trimmed().isEmpty())
            return;
    }
    // The property keeps the original line breaks, which the measuring functions also receive;
    // just the copy on screen has them reduced to "\n".
    m_lbInfo->setProperty("texto", t);
    QString visible = t;
    visible.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lbInfo->setText(visible);
    const int alto = AlturaAyuda(t);
    const int anchoSalir = m_lbSalirAyuda->sizeHint().width() * kTwips;
    const int ancho = AnchoAyuda(t, width() * kTwips) + anchoSalir;
    QLineEdit *caja = m_cmp[editor];
    // The box sits on m_pcFondo and that on m_pcWin, so the three offsets are added to get its
    // height within the dialog.
    const int sitio = m_pcWin->y() * kTwips + caja->y() * kTwips + m_pcFondo->y() * kTwips;
    int arriba;
    // Below the field if it fits, otherwise above. In a 9000 twip window, a field at 7500 with a
    // box of 300 and a panel of 1200 needs 9200, so the panel goes to 6000, pixel 400.
    if (sitio + caja->height() * kTwips + alto + 200 > height() * kTwips)
        arriba = std::max(0, sitio - alto - 300);
    else
        arriba = sitio + 300;
    const int izquierda = m_pcWin->x() * kTwips + (m_pcWin->width() * kTwips - ancho) / 2;
    m_pcAyuda->setGeometry(izquierda / kTwips, arriba / kTwips, ancho / kTwips, alto / kTwips);
    m_lbInfo->setGeometry(100 / kTwips, 100 / kTwips, (ancho - 210) / kTwips, (alto - 200) / kTwips);
    m_lbSalirAyuda->adjustSize();
    // QRect::right() is the last pixel inside, hence the + 1 that makes both right edges coincide.
    // The label needs its adjusted size by now.
    m_lbSalirAyuda->move(m_lbInfo->geometry().right() - m_lbSalirAyuda->width() + 1, m_lbInfo->y());
    m_pcAyuda->raise();
    m_pcAyuda->show();
}
