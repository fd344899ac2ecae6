/*
 * Gives windows their common look and measures them in twips. PresentarFormulario() works out the
 * position from the screen and window sizes, moves the window and then colours its children by
 * type. PonerColor() and the measuring functions also serve other windows directly.
 */
#include "core/ui/PresentarFormulario.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "core/EsquemaColor.h"
#include "core/PosicionVentana.h"
#include "core/ui/Figura.h"

void PonerColor(QWidget *w, const QColor &c, QPalette::ColorRole rol)
{
    if (!w)
        return;
    // Starts from the widget's present palette, so roles set by earlier calls are kept and several
    // calls can be chained on one control.
    QPalette p = w->palette();
    p.setColor(QPalette::Active, rol, c);
    p.setColor(QPalette::Inactive, rol, c);
    w->setPalette(p);
}

QSize TamanoPantallaTwips(const QWidget *ventana)
{
    const QScreen *s = ventana && ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, 800 x 600 is assumed.
    if (!s)
        return {PixelesATwips(800), PixelesATwips(600)};
    const QSize px = s->size();
    return {PixelesATwips(px.width()), PixelesATwips(px.height())};
}

QSize TamanoVentanaTwips(const QWidget *ventana)
{
    return {PixelesATwips(ventana->width()), PixelesATwips(ventana->height())};
}

void CentrarEnPantallaGrande(QWidget *ventana)
{
    const QSize pantalla = TamanoPantallaTwips(ventana);
    // At 15 twips per pixel, a screen 600 pixels high has 9000 twips and the window is centred;
    // one of 480 has 7200 and the window stays where it is.
    if (pantalla.height() <= 8000)
        return;
    const QPoint t = PosicionCentrada(pantalla, TamanoVentanaTwips(ventana));
    ventana->move(TwipsAPixeles(t.x()), TwipsAPixeles(t.y()));
}

void PresentarFormulario(QWidget *ventana, int desplArriba, int desplIzquierda, bool fuente, bool fondo)
{
    if (!ventana)
        return;
    ventana->setWindowIcon(QApplication::windowIcon());
    const QPoint t = PosicionFormulario(TamanoPantallaTwips(ventana), TamanoVentanaTwips(ventana), desplArriba,
                                        desplIzquierda);
    ventana->move(TwipsAPixeles(t.x()), TwipsAPixeles(t.y()));

    const EsquemaColor &c = ColoresApl();
    // The search goes down through containers, so controls inside frames are coloured too.
    const auto hijos = ventana->findChildren<QWidget *>();
    for (QWidget *w : hijos) {
        if (auto *f = qobject_cast<Figura *>(w)) {
            f->setColorBorde(c.ColorBorde);
        } else if (qobject_cast<QLabel *>(w)) {
            PonerColor(w, c.ColorLetra);
        } else if (auto *b = qobject_cast<QPushButton *>(w)) {
            if (fondo)
                PonerColor(b, c.ColorFondo, QPalette::Button);
            if (fuente)
                b->setFont(QFont(QStringLiteral("Ms Sans Serif"), 10));
        }
    }
    // LsCmp and ShCmp are optional: findChild() gives null in a window that lacks them.
    if (auto *ls = ventana->findChild<QWidget *>(QStringLiteral("LsCmp")))
        PonerColor(ls, c.ColorLetra2, QPalette::Text);
    if (auto *sh = ventana->findChild<Figura *>(QStringLiteral("ShCmp"))) {
        sh->setColorBorde(c.ColorBorde);
        sh->setForma(Figura::Forma::Rectangulo);
    }
}
