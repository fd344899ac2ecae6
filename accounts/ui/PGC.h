#pragma once

#include "core/ui/VentanaBase.h"

class AccesoContribuyentes;
class ModeloPlanContable;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

// La ventana PGC ("Plan General Contable"): el plan contable de una sociedad,
// cuyo código se teclea o se elige en ella, en una rejilla que edita las filas
// de la tabla directamente (cada fila se graba al salir de ella), se ordena
// por la columna cuya cabecera se pulsa, se borra y se imprime. Una sociedad
// sin cuentas recibe el plan modelo la primera vez que se abre.
class PGC : public VentanaBase
{
    Q_OBJECT
public:
    explicit PGC(AccesoContribuyentes &contribuyentes, QWidget *padre = nullptr);

    QLineEdit *codigo() const { return m_cmp; }
    QTableView *rejilla() const { return m_rejilla; }
    ModeloPlanContable &modelo() const { return *m_modelo; }
    QPushButton *boton(int i) const { return m_cmOp[i]; }
    QRadioButton *opcion(int i) const { return m_op[i]; }
    QLabel *nombre() const { return m_lbNombre; }

    // Busca el código tecleado y, si existe, carga sus cuentas (Enter en Cmp(0)).
    void ElegirCodigo();
    // Carga (y siembra, si no tiene) el plan de la sociedad del código.
    void VerLineas();
    // Graba la fila pendiente. false si la cuenta está en blanco (lo dice) o
    // la grabación falló; la fila sigue entonces pendiente.
    bool GrabarLinea();
    // Borra las filas seleccionadas (o la actual), preguntando si `preguntar`.
    void EliminarReg(bool preguntar);
    // Ordena por la columna de la rejilla.
    void Ordenar(int columna);
    void Imprimir();
    void NuevoCodigo();
    void BorrarPGC();
    void Salir();

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void reject() override;

private:
    void IniBrw();
    void ActivarBotones(bool activar);
    void buscar();
    bool teclaRejilla(QKeyEvent *tecla);
    void cambioDeFila(int anterior, int actual);
    void mostrarColumnas();
    bool anterior() const;

    AccesoContribuyentes &m_contribuyentes;
    ModeloPlanContable *m_modelo;
    QLineEdit *m_cmp;
    QLabel *m_lbNombre, *m_lbAviso, *m_lbEstado;
    QToolButton *m_imBrw;
    QRadioButton *m_op[2];
    QTableView *m_rejilla;
    QPushButton *m_cmOp[4];
    bool m_volviendo = false;
};

// Abre la ventana PGC modal (la pestaña "P.G.C." de la ventana de sociedades).
void AbrirPGC(AccesoContribuyentes &contribuyentes, QWidget *padre);
