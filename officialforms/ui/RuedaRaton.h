#pragma once

#include <QObject>

class QScrollBar;

// La rueda del ratón sobre el editor que tiene el foco mueve la barra de la
// hoja: 400 twips por mensaje, hacia abajo cuando la rueda gira hacia el
// usuario, sin pasar de los extremos. El mensaje sigue llegando a la caja.
class RuedaRaton final : public QObject
{
public:
    RuedaRaton(QScrollBar *barra, QObject *padre);
    // Engancha la rueda a la caja (ActivarRuedaRaton); suelta la anterior.
    void activar(QObject *caja);
    // La suelta (DesactivarRuedaRaton).
    void desactivar();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    QScrollBar *m_barra;
    QObject *m_caja = nullptr;
};
