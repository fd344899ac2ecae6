#pragma once

#include "core/ui/VentanaBase.h"

class QLabel;

// "Acerca de Velmora": ejercicio y versión y los datos técnicos del equipo que
// pide el servicio de soporte (nombre del equipo, sistema, núcleo, Qt).
// "Imprimir" imprime la ventana tal y como se ve en la impresora
// predeterminada; "Aceptar" o Esc la cierran.
class AcercaDe final : public VentanaBase {
    Q_OBJECT
public:
    explicit AcercaDe(QWidget *padre = nullptr);

    // El texto del bloque de información (tras la activación).
    QString informacion() const;
    // Imprime la ventana en la impresora predeterminada.
    void Imprimir();

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    void done(int r) override;

private:
    QLabel *m_lb0 = nullptr;
    QLabel *m_label1 = nullptr;
};

// El nombre del equipo: el de la máquina; si no hay, el del usuario; si
// tampoco, "SinIdentificacion".
QString NombreDelEquipo();
