#pragma once

#include "records/ui/VentanaMnt.h"

// Una ventana relacionada de un contribuyente ("Representantes",
// "TipoRenta210"...): las cajas de su tabla de campos, las opciones salir,
// eliminar, grabar, nuevo y listar y los cinco movimientos, llevados por las
// operaciones comunes. Sus filas son las del dueño en la tabla de la ventana.
class VentanaSubficha : public VentanaMnt
{
public:
    // `modo` de PresentarPantallaMnt ("E" o "R").
    VentanaSubficha(const QString &nombre, const QString &modo, QWidget *padre = nullptr);

    // Abre las filas del dueño en la tabla de la ventana de `db` (lanza ErrorVelmora).
    void abrirRegistros(const Database &base, const QString &codigo);

    bool LbOp_Click(int opcion) override;
    bool LbMov_Click(int movimiento) override;

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;

private:
    QString m_modo;
};
