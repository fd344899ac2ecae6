#pragma once

#include "core/storage/Recordset.h"
#include "records/ui/VentanaContribuyente.h"

// La ventana de no residentes ("No Residentes"): las mismas filas de
// Contribuyentes que la de sociedades con las columnas de un no residente
// (nombre y apellidos, nacimiento, países, domicilio oficial y en el
// extranjero, quien presenta la autoliquidación y su representante), con las
// pestañas de representantes, documento de ingreso y rentas del 210.
class EntradaDatosNR final : public VentanaContribuyente {
public:
    explicit EntradaDatosNR(QWidget *padre = nullptr);

    QLabel *LbRepre() const { return m_lbRepre; }
    // El nombre del representante cuyo NIF está en Cmp(38), o vacío.
    void PresentarRepre();

protected:
    QString modoPantalla() const override { return QStringLiteral("R"); }
    void montar() override;
    bool abrirFicherosPropios() override;
    QString tipoBuscar() const override { return QStringLiteral("EntradaDatosNRT"); }
    QString modoNotas() const override { return QStringLiteral("NOTANR"); }
    int campoNotas() const override { return 39; }
    QString tituloFicha() const override;
    QString tagSelecUnCodigo() const override { return QStringLiteral("NR"); }
    void pestana(int indice) override;
    void aplicarDisponibles() override;
    bool esCampoReferencia(int indice) const override;
    int separacionImBrw() const override { return 30; }
    void buscarReferencia(int indice) override;
    bool teclaCampo(int indice, QKeyEvent *k) override;
    void alSalirCampo(int indice) override;
    void alPresentarRegistro(const Recordset &rs) override;
    void done(int r) override;

private:
    Recordset m_representantes;
    QLabel *m_lbRepre = nullptr;
};
