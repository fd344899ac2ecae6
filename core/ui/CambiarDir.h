#pragma once

#include "core/ui/VentanaBase.h"

class QLineEdit;
class QPushButton;
class Figura;
class ImagenPulsable;

// "Cambiar Directorio de Datos": la carpeta del programa y la de datos de la
// instalación. Al aceptar comprueba las dos carpetas antes de guardar nada en
// la configuración, prepara la de datos (CrearPathDatos), la hace carpeta de
// datos, cierra las bases y contesta la carpeta en RetornoDialogo; con
// "&Salir" contesta vacío y las bases siguen abiertas. Quien la abre vuelve a
// abrir las bases.
class CambiarDir final : public VentanaBase {
    Q_OBJECT
public:
    explicit CambiarDir(QWidget *padre = nullptr);

    QLineEdit *campoProgramas() const { return m_cmp[1]; }
    QLineEdit *campoDatos() const { return m_cmp[0]; }

    // "&Aceptar": true si todo fue bien (la ventana se cierra).
    bool OpAceptar();
    // La imagen de buscar de un campo (0 datos, 1 programas).
    void Buscar(int campo);
    // La imagen de ver el contenido de la carpeta de un campo.
    void Ver(int campo);

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool fallo(int campo, const QString &mensaje);

    QLineEdit *m_cmp[2] = {nullptr, nullptr};
    ImagenPulsable *m_buscar[2] = {nullptr, nullptr};
    ImagenPulsable *m_ver[2] = {nullptr, nullptr};
    Figura *m_shCmp = nullptr;
    QPushButton *m_aceptar = nullptr;
    QPushButton *m_salir = nullptr;
};
