#pragma once

#include <array>

#include "records/CalculosRenta210.h"
#include "records/ui/SubfichaContribuyente.h"

class QFrame;
class QLabel;

// "210 - Tipo de renta": las rentas del Modelo 210 de un no residente (filas de
// TipoRenta en orden de tipo de renta), cada una con el panel de su tipo y su
// liquidación, que se recalcula en cuanto cambia uno de sus datos.
// Tag: el Contador de la fila que se enseña primero (o vacío); Parametros: la
// pestaña desde la que se abre ("2").
class TipoRenta210 : public SubfichaContribuyente {
public:
    TipoRenta210(const Database &base, const QString &codigo, const QString &lineaDueno, QWidget *padre = nullptr);

    // El panel a la vista: 0 "210 I", 1 "210 R", 2 "210 G", 3 "210 H".
    int tipoActual() const { return m_tipo; }
    bool panelVisible(int panel) const;
    // La pestaña que la ventana del no residente ha de abrir al cerrarse ésta
    // (1 o 2); -1 ninguna.
    int subFichaPendiente() const { return m_pendiente; }

protected:
    void alCargar() override;
    bool eventFilter(QObject *objeto, QEvent *e) override;

private:
    // Aplica el texto del tipo de renta: panel, valores por omisión y tipo.
    void PresentarTipoRenta();
    // Vacía los campos de un panel.
    void IniCamposTR(int panel);
    // El cálculo del tipo actual, escrito en sus campos.
    void Recalcular();
    CalculosRenta210::Entrada EntradaDeCampos() const;
    void CampoCambiado(int indice);
    void AbrirSelector(int indice);
    void CambiarPantalla(int pestana);
    QFrame *CrearPanel(int panel);

    int m_tipo = 0;
    int m_pendiente = -1;
    std::array<QFrame *, 4> m_paneles{};
    QFrame *m_shTR = nullptr;
    QLabel *m_imBrw = nullptr;
};

// Abre modal las rentas del no residente `codigo` sobre la base del ejercicio,
// empezando por la fila de `contador` (vacío: la primera). Devuelve la
// pestaña pendiente que la ventana del no residente ha de abrir (1 o 2), o -1.
int AbrirTipoRenta210(QWidget *padre, const QString &codigo, const QString &lineaDueno,
                      const QString &contador = QString(), const QString &parametros = QStringLiteral("2"));
