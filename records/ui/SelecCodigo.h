#pragma once

#include "records/ui/DialogoCodigos.h"

// Pide el código del contribuyente y la variante de la declaración con que
// se abre un impreso ("Seleccionar ..."): nada en los modelos anuales, el
// trimestre o el mes en los modelos 202 y 123, un identificador en el 210.
// El Tag es el periodo inicial ("A" en los modelos anuales, también el 210;
// vacío o "1" en los periódicos). Al aceptar responde "E," + periodo + "," +
// código (como están en sus campos; el periodo del 123 ya reescrito) y guarda
// el código, sin blancos, en "UltimoCodigoKEL".
class SelecCodigo : public DialogoCodigos {
    Q_OBJECT
public:
    explicit SelecCodigo(AccesoContribuyentes &contribuyentes, QWidget *parent = nullptr);

    // El número del modelo ("200", "202", "123", "210"...).
    void setParametros(const QString &modelo) { m_modelo = modelo; }

protected:
    ComprobacionCodigo comprobar() override;
    QString responder() override;
    void alPulsarEnter(int indice) override;
    void alPulsarBuscar(int indice) override;
    void alEntrarCampo(int indice) override;
    void alSalirCampo(int indice) override;
    void alActivar() override;

private:
    QString m_modelo;
};
