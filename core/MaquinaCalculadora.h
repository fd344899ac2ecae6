#pragma once

#include <QString>

// La calculadora de bolsillo de cuatro operaciones, sin ventana: lo que la
// ventana Calculadora muestra y responde. La pantalla usa la coma decimal; un
// número que se está tecleando termina en la coma hasta que lleva decimales
// ("0,", "12,", "12,5"); los resultados se muestran en su forma más corta.
class MaquinaCalculadora {
public:
    // `valorCampo` es el valor del campo desde el que se abrió (el tag de la
    // ventana); si no es un número, la calculadora es libre y no responde.
    explicit MaquinaCalculadora(const QString &valorCampo = QString());

    const QString &pantalla() const { return m_pantalla; }
    // Cierto si se abrió desde un campo con un número ("V" y "Aceptar" disponibles).
    bool conCampo() const { return m_conCampo; }

    void digito(int d);          // 0 a 9
    void puntoDecimal();         // "."
    // "+", "-", "x", "/" o "="; una división por cero avisa "No se puede
    // dividir por cero." (titulado `titulo`) y deja el primer operando.
    void operador(QChar op);
    void porcentaje();           // "%"
    void borrar();               // "C": todo a cero
    void borrarUltimo();         // "CE": sólo lo tecleado
    void importarValor();        // "V": el valor del campo redondeado a entero
    // "Aceptar": hace el "=" y devuelve la pantalla.
    QString aceptar();

    QString titulo = QStringLiteral("Calculadora");

private:
    void reiniciar();

    QString m_valorCampo;
    bool m_conCampo = false;
    QString m_pantalla;
    // El primer operando es el texto de la pantalla cuando se toma y un
    // número tras una operación.
    QString m_primeroTexto;
    double m_primero = 0;
    bool m_primeroEsTexto = false;
    QString m_segundo;
    bool m_decimal = false;
    int m_operaciones = 0;
    QString m_ultima;
    QChar m_pendiente;
};
