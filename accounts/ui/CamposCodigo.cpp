/*
 * Serves two code fields with one lookup button: on focus the field's index goes into the button's
 * "indice" property, and a click reads it back to tell `buscar` which field to fill.
 */
#include "accounts/ui/CamposCodigo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

QToolButton *CrearBuscadorCodigos(QWidget *padre, const std::function<void(int)> &buscar)
{
    auto *imBrw = new QToolButton(padre);
    imBrw->setObjectName(QStringLiteral("ImBrw"));
    imBrw->setText(QStringLiteral("…"));
    imBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
    imBrw->resize(24, 24);
    imBrw->hide();
    QObject::connect(imBrw, &QToolButton::clicked, padre,
                     [imBrw, buscar] { buscar(imBrw->property("indice").toInt()); });
    return imBrw;
}

bool EventoCampoCodigo(QLineEdit *const (&campos)[2], QToolButton *imBrw, QObject *objeto, QEvent *evento,
                       const std::function<void()> &introSegundo, const std::function<void(int)> &buscar)
{
    const int indice = objeto == campos[0] ? 0 : objeto == campos[1] ? 1 : -1;
    if (indice < 0)
        return false;
    QLineEdit *campo = campos[indice];
    if (evento->type() == QEvent::FocusIn) {
        campo->selectAll();
        // The position comes from the field's geometry, so the button and the fields must share
        // the same parent.
        imBrw->move(campo->geometry().right() + 4, campo->y());
        imBrw->setProperty("indice", indice);
        imBrw->show();
    } else if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (indice == 1)
                introSegundo();
            else
                campos[1]->setFocus();
            // Consumed here, Enter doesn't go on to the dialog, where it could press a default
            // button.
            return true;
        }
        if ((k->modifiers() & Qt::ControlModifier) && k->key() == Qt::Key_L) {
            buscar(indice);
            return true;
        }
    }
    // FocusIn also returns false, so the field still gets its normal focus handling.
    return false;
}
