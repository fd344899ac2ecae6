#pragma once

#include <QLabel>

// Una imagen (o etiqueta) que responde al clic y avisa cuando el ratón pasa por encima.
class ImagenPulsable : public QLabel {
    Q_OBJECT
public:
    explicit ImagenPulsable(QWidget *padre = nullptr) : QLabel(padre) { setMouseTracking(true); }

signals:
    void pulsada();
    void ratonEncima();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
};
