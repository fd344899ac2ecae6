#pragma once

#include "records/ui/VentanaMnt.h"

class QLabel;

// "Ingreso - Devolución": los datos bancarios con que un no residente paga o
// cobra la devolución del Modelo 210, la única fila de IngresoDevolucion de su
// código. Sin movimientos: un código, una fila. Parametros: la pestaña desde
// la que se abre ("1").
class IngresoDev : public VentanaMnt {
public:
    IngresoDev(const Database &base, const QString &codigo, const QString &lineaDueno, QWidget *padre = nullptr);

    bool LbOp_Click(int opcion) override;
    // Borra la fila del código (si la hay); falso si falla.
    bool BorrarValores();
    // Graba las cajas en la fila del código (la crea si falta), sin transacción.
    // Falso si no se ha grabado.
    bool GrabarValores();
    // La pestaña que la ventana del no residente ha de abrir al cerrarse ésta; -1 ninguna.
    int subFichaPendiente() const { return m_pendiente; }

protected:
    void alCargar() override;
    void alActivarPrimeraVez() override;
    bool eventFilter(QObject *objeto, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    // Enseña la fila del código; sin ella pregunta si se crea. Falso si la
    // ventana no tiene fila que enseñar.
    bool PresentaValores();
    // La comprobación de la pantalla y, si pasa, GrabarValores.
    bool ComprobarYGrabar();
    void CambiarPantalla(int pestana);
    void AbrirPais();

    Database m_base;
    QString m_codigo;
    QString m_lineaDueno;
    bool m_cargaFallida = false;
    int m_pendiente = -1;
    QLabel *m_imBrw = nullptr;
};

// Abre modal los datos de ingreso y devolución del no residente `codigo`
// sobre la base del ejercicio. Devuelve la pestaña pendiente que la ventana
// del no residente ha de abrir (2), o -1.
int AbrirIngresoDev(QWidget *padre, const QString &codigo, const QString &lineaDueno,
                    const QString &parametros = QStringLiteral("1"));
