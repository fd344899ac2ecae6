#pragma once

#include <memory>

#include "accounts/CambioCodigo.h"
#include "core/ui/VentanaBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// La ventana CambiarDuplicarCodigo: el código actual y el nuevo, y
// "&Aceptar", que duplica (tag "D") o cambia (tag "C") el código con CambioCodigo.
class CambiarDuplicarCodigo : public VentanaBase
{
    Q_OBJECT
public:
    explicit CambiarDuplicarCodigo(QWidget *padre = nullptr, CambioCodigo::Servicios servicios = {});

    QLineEdit *campo(int i) const { return m_cmp[i]; }
    QLabel *lbMsg() const { return m_lbMsg; }
    // "&Aceptar": valida y hace la operación del modo.
    void Aceptar();

protected:
    void alActivarPrimeraVez() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buscar(int indice);

    QLineEdit *m_cmp[2] = {};
    QLabel *m_lbMsg = nullptr;
    QToolButton *m_imBrw = nullptr;
    QPushButton *m_aceptar = nullptr, *m_salir = nullptr;
    CambioCodigo::Servicios m_servicios;
    std::unique_ptr<CambioCodigo> m_cambio;
    CambioCodigo::Modo m_modo = CambioCodigo::Modo::Duplicar;
};
