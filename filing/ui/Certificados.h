#pragma once

#include "core/ui/VentanaBase.h"

class QListWidget;
class QPushButton;

// "Selecione un Certificado": la lista de los certificados personales de la
// carpeta de certificados, por el nombre de su titular y en orden alfabético.
// Aceptar, Cancelar, doble clic o Intro en la lista responden el resaltado en
// Estado().RetornoDialogo; Esc o el cierre de la ventana no responden nada.
class Certificados : public VentanaBase
{
    Q_OBJECT
public:
    explicit Certificados(QWidget *padre = nullptr);

    QListWidget *lista() const { return m_lista; }
    // La respuesta con el certificado resaltado, y se cierra.
    void CmOp_Click(int boton);

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QListWidget *m_lista = nullptr;
    QPushButton *m_cmOp[2] = {};
};
