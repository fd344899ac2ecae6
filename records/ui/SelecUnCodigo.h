#pragma once

#include "records/ui/DialogoCodigos.h"

// Pide un código que exista ("Seleccionar ..."), al que saltan la ventana de
// sociedades (Tag vacío) y la de no residentes (Tag "NR"). Responde el texto
// del campo tal como se tecleó, para el Tag de Im(0) de la ventana que lo abrió.
class SelecUnCodigo : public DialogoCodigos {
    Q_OBJECT
public:
    explicit SelecUnCodigo(AccesoContribuyentes &contribuyentes, QWidget *parent = nullptr);

protected:
    ComprobacionCodigo comprobar() override;
    QString responder() override;
    void alPulsarEnter(int indice) override;
    void alPulsarBuscar(int indice) override;
    void alActivar() override {}
};
