#pragma once

#include <QDialog>
#include <QHash>

#include "core/MaquinaCalculadora.h"

class QLabel;
class QPushButton;

// La calculadora de bolsillo ("Calculadora"), modal. Se abre con el valor
// del campo (un número como texto) como tag; con un tag que no es un número
// es una calculadora libre: "V" y "Aceptar" no están disponibles.
//
// La respuesta queda en Estado().RetornoDialogo: la pantalla tras un "=" final
// al cerrar con "Aceptar" (o Insert), o "*" al cerrar con "Cancelar" o Esc.
// La ventana ve las teclas antes que sus botones: cada tecla da el foco a su
// botón y lo pulsa; cualquier otro carácter se traga.
class Calculadora final : public QDialog {
public:
    explicit Calculadora(const QString &tag, QWidget *parent = nullptr);

    // El texto de la pantalla.
    QString pantalla() const;
    // El botón de ese nombre ("Number5", "Operator4", "Importar", "CmOp0"...).
    QPushButton *boton(const QString &nombre) const;

    void reject() override;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QPushButton *nuevoBoton(const QString &nombre, const QString &texto, const QString &ayuda = QString());
    void pulsar(const QString &nombre);
    void aceptar();
    void actualizar();

    QString m_tag;
    MaquinaCalculadora m_maquina;
    QLabel *m_pantalla = nullptr;
    QHash<QString, QPushButton *> m_botones;
};
