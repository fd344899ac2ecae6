#pragma once

#include "core/ui/VentanaBase.h"

class QLabel;
class Figura;
class ImagenPulsable;

// "Selección de colores": cuatro muestras de la aplicación, una por esquema.
// Un clic en una muestra la marca, guarda su número en "Color2026" y cierra;
// Esc cierra sin guardar nada.
class Colores final : public VentanaBase {
    Q_OBJECT
public:
    explicit Colores(QWidget *padre = nullptr);

    // Marca la muestra i (la marca recuerda el número).
    void SelecColor(int i);
    // Enmarca la muestra i con el rectángulo gris.
    void SituarSh(int i);
    // Guarda el número marcado en la configuración.
    void GrabarColor();
    // Lo que hace un clic en la muestra i.
    void pulsarMuestra(int i);
    int marcado() const { return m_marcado; }

protected:
    void alCargar() override;

private:
    ImagenPulsable *m_imCol[4] = {};
    Figura *m_sh = nullptr;
    QLabel *m_lbSel = nullptr;
    int m_marcado = -1;
};
