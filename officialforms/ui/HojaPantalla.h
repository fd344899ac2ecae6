#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class QMouseEvent;

// La imagen de la hoja con los valores dibujados encima (PcFondo): lo que se
// dibuja en `imagen` queda (dibujo persistente) y se ve al repintar.
class HojaPantalla : public QWidget
{
public:
    explicit HojaPantalla(QWidget *padre);
    QImage imagen;
    // El botón del ratón soltado sobre la hoja.
    std::function<void(QMouseEvent *)> alSoltar;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};
