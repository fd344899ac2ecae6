#pragma once

#include "records/ui/SubfichaContribuyente.h"

class QGroupBox;
class QLabel;

// "Representantes": los representantes, administradores y socios de un
// contribuyente, una fila de Representantes cada vez, en orden de NIF. El
// Tag dice quién la abre: vacío la ventana de sociedades, "NR" la de no
// residentes (o una de sus ventanas relacionadas).
class Representantes : public SubfichaContribuyente {
public:
    // `db` la base del ejercicio; `lineaDueno` la línea del dueño para LbCod.
    Representantes(const Database &base, const QString &tag, const QString &codigo, const QString &lineaDueno,
                   QWidget *padre = nullptr);

    // La fila actual no puede llevar el NIF de otro representante del dueño.
    QStringList ValidacionesPropias(QLineEdit *&primera) override;
    // El bloque de participaciones está a la vista.
    bool participacionesVisibles() const;

protected:
    void alCargar() override;
    bool eventFilter(QObject *objeto, QEvent *e) override;

private:
    // Enseña el bloque de participaciones con la clase "Otras participaciones";
    // si no, lo esconde y pone sus campos a cero y "No".
    void PresentarClase();
    // Intro en el NIF: lo completa; falso si otro representante ya lo tiene.
    bool ComprobarNif();
    // Cierto si otra fila del dueño tiene ese NIF (en blanco: no).
    bool NifRepetido(const QString &nif) const;

    QGroupBox *m_participaciones = nullptr;
    QLabel *m_imBrw = nullptr;
};

// Abre modal la ventana de representantes del contribuyente `codigo` sobre la
// base del ejercicio. `tag` vacío si la abre la ventana de sociedades, "NR" si
// la abre la de no residentes o una de sus ventanas relacionadas.
void AbrirRepresentantes(QWidget *padre, const QString &tag, const QString &codigo, const QString &lineaDueno);
