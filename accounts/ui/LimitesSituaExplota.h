#pragma once

#include "accounts/ui/LimitesContables.h"

// La ventana LimitesSituaExplota: la sociedad y la fecha del balance de
// situación (Tag "S", grupos 1 a 5) o de la cuenta de pérdidas y ganancias
// (Tag "E", grupos 6 y 7), listados en RptSituaExplo por el comando PC1; con
// ChPagina, cada grupo acaba su página.
class LimitesSituaExplota : public LimitesContables
{
    Q_OBJECT
public:
    explicit LimitesSituaExplota(AccesoContribuyentes &contribuyentes, QWidget *padre = nullptr);

    QCheckBox *saltoPagina() const { return m_chPagina; }
    // El listado del tipo "S" o "E" para el código de Cmp(0).
    void OpListado(const QString &tipo);

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    bool Validaciones() override;
    void Listar() override { OpListado(tag()); }
};
