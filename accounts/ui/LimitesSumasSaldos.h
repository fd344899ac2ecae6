#pragma once

#include "accounts/ui/LimitesContables.h"

// La ventana LimitesSumasSaldos: la sociedad, el periodo, las fechas del
// encabezado, el nivel de cuenta y la fecha del listado del balance de sumas
// y saldos, que se monta en PGCGrupos y se muestra en RptSumasSaldos.
class LimitesSumasSaldos : public LimitesContables
{
    Q_OBJECT
public:
    explicit LimitesSumasSaldos(AccesoContribuyentes &contribuyentes, QWidget *padre = nullptr);

protected:
    void alActivarPrimeraVez() override;
    bool Validaciones() override;
    void Listar() override;
    void alSalirCampo(int indice) override;

private:
    // LlenarSumasSaldosTMP: true si PGCGrupos quedó llena sin error.
    bool LlenarSumasSaldosTMP();
};
