/*
 * Centres a window within the available area of its screen, counting its frame; a shift of 300
 * twips moves it 20 pixels to the right.
 */
#include "records/ui/Presentacion.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentrarVentana(QWidget &ventana, int desplazamientoTwips)
{
    QScreen *pantalla = ventana.screen() ? ventana.screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect libre = pantalla->availableGeometry();
    const QSize tamano = ventana.frameGeometry().size();
    ventana.move(libre.x() + (libre.width() - tamano.width()) / 2 + Twips(desplazamientoTwips),
                 libre.y() + (libre.height() - tamano.height()) / 2);
}
