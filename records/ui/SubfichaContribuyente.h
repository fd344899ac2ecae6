#pragma once

#include "records/ui/VentanaSubficha.h"

// Una ventana relacionada con varias filas de un contribuyente
// (representantes, rentas del 210): abre las filas del dueño con su consulta
// ordenada en la primera activación, pone " - Registros" y la línea del dueño
// y pregunta antes de perder cambios, también con la casilla de cerrar.
class SubfichaContribuyente : public VentanaSubficha {
public:
    bool LbOp_Click(int opcion) override;

protected:
    // `sql` lleva un "?" para el código del dueño; `rutina` es la de los
    // informes de error al abrirla ("AbrirFicheros%()", "AbrirTablas%()").
    SubfichaContribuyente(const QString &nombre, const QString &modo, const Database &base, const QString &codigo,
                          const QString &lineaDueno, const QString &sql, const QString &rutina, QWidget *padre);

    void alActivarPrimeraVez() override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

    const QString &lineaDueno() const { return m_lineaDueno; }

private:
    Database m_base;
    QString m_lineaDueno;
    QString m_sql;
    QString m_rutina;
};
