#pragma once

#include <QDialog>

#include "core/plataforma/Actualizacion.h"

class QLabel;

// "Actualizando ...": la ventanita que se ve mientras se descarga el
// instalador. Tamaño fijo, sin minimizar ni maximizar ni entrada en la barra
// de tareas; la única ventana del programa que no se muestra modal.
class EnProceso : public QDialog
{
    Q_OBJECT
public:
    explicit EnProceso(const QString &titulo, QWidget *padre = nullptr);
    QLabel *LbMsg = nullptr;
};

// Muestra EnProceso con el título de la ventana principal, sin modal, y deja
// que se pinte antes de seguir. Errores ignorados.
EnProceso *VerEnProceso(QWidget *principal);

// Lo que las actualizaciones piden a la ventana principal `principal`: la
// ventana de progreso y cerrarla sin preguntar (CierreInterno lo pone quien
// llama antes). `cerrarOtraAplicacion` puede faltar.
VentanaActualizacion AccionesVentanaPrincipal(QWidget *principal, std::function<void()> cerrarOtraAplicacion = {});
