#pragma once

#include <QDialog>

#include "core/plataforma/Actualizacion.h"

class QLineEdit;
class QPushButton;
class QToolButton;

// "Actualizador de Versiones - Manual": pide el paquete de actualización
// recibido por otro medio. Contesta en Estado().RetornoDialogo con la ruta del
// programa de actualización hecho con él, o vacío si se sale.
class BuscarUpdate : public QDialog
{
    Q_OBJECT
public:
    explicit BuscarUpdate(QWidget *padre = nullptr);

    // Elige el paquete con el diálogo de ficheros y lo pone en la caja.
    void OpBuscar();
    // Comprueba el paquete de la caja y hace el programa; cierto si lo hizo.
    bool AceptarActualizacion();

    QLineEdit *Cmp0 = nullptr;
    QToolButton *Image1 = nullptr;
    QPushButton *Aceptar = nullptr;
    QPushButton *Salir = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *e) override;

private:
    bool m_activado = false;
};

// La actualización manual de la ventana principal: muestra BuscarUpdate y, si
// contesta un programa, lo deja pendiente y cierra el programa (ActualizarVersion).
void ActualizarManual(EstadoActualizacion &estado, const VentanaActualizacion &ventana, QWidget *padre = nullptr);
