#pragma once

#include "records/ui/DialogoCodigos.h"

// Pide un intervalo de códigos ("Seleccionar Contribuyentes ...", Desde y
// Hasta). Al aceptar deja RangoCodigos en Estado().RetornoDialogo, que vacía
// al crearse; cerrado de otro modo lo deja vacío. Falla sólo sin ningún
// límite: los códigos no se buscan en la tabla de contribuyentes y un Desde
// mayor que Hasta se acepta.
class LimitesCod : public DialogoCodigos {
    Q_OBJECT
public:
    explicit LimitesCod(AccesoContribuyentes &contribuyentes, QWidget *parent = nullptr);

protected:
    ComprobacionCodigo comprobar() override;
    QString responder() override;
    void alPulsarEnter(int indice) override;
    void alPulsarBuscar(int indice) override;
    void alEntrarCampo(int indice) override;
    void alActivar() override;
};
