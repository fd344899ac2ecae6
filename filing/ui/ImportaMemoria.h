#pragma once

#include "core/ui/VentanaBase.h"

class QLineEdit;
class QPushButton;

// "Agregar Memoria": los datos del depósito de cuentas de una sociedad (Tag:
// su código) en MEMORIAS2026.INI de la carpeta de datos: la memoria que va en
// el paquete, el nombre del depósito y el cliente de los Registradores (su
// carpeta y el programa que lo ejecuta, uno para todas las sociedades).
class ImportaMemoria : public VentanaBase
{
    Q_OBJECT
public:
    explicit ImportaMemoria(QWidget *padre = nullptr);

    // Cmp(0) fichero, Cmp(1) carpeta de la memoria, Cmp(2) nombre del
    // depósito, Cmp(3) carpeta del cliente, Cmp(4) programa del cliente.
    QLineEdit *cmp(int i) const { return m_cmp[i]; }
    // "&Continuar": comprueba, graba y cierra; false (la ventana sigue) ante un fallo.
    bool Continuar();
    bool cancelada() const { return m_cancelada; }
    // "&Cancelar", Esc o el cierre de la ventana.
    void reject() override;

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;

private:
    bool Falla(int campo, const QString &texto);
    void BuscarMemoria();
    void BuscarCliente();

    QLineEdit *m_cmp[5] = {};
    bool m_cancelada = true;
};

// Pone en el depósito la ventana, el visor de incidencias y la ejecución del
// cliente con su espera cancelable, salvo los que ya estén puestos.
void CompletarServiciosDeposito();
