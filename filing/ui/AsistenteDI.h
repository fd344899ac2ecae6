#pragma once

#include "core/ui/VentanaBase.h"

class QLabel;
class QPushButton;

// "Asistente para imprimir el documento de ingreso/devolución": explica los
// pasos, imprime el documento en blanco (Tag: su ruta) y da la conformidad
// para listar los datos ("Imprimir ..."). Cerrado de otro modo, no la da.
class AsistenteDI : public VentanaBase
{
    Q_OBJECT
public:
    explicit AsistenteDI(QWidget *padre = nullptr);

    // Cierto si se pulsó "Imprimir ...": quien lo abrió puede listar los datos.
    bool conformidad() const { return m_conformidad; }
    // "Generar un nuevo Modelo en blanco": manda el documento en blanco a la impresora.
    void generarEnBlanco();

protected:
    void alCargar() override;

private:
    QLabel *m_lb = nullptr, *m_lbNuevoMod = nullptr;
    QPushButton *m_cmOp = nullptr;
    bool m_conformidad = false;
};
