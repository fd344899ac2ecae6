#pragma once

#include <QString>

// Comprobaciones de los campos de entrada y las decisiones de los filtros de
// teclas, sin ventanas: los filtros de core/ui/FiltrosCampo las aplican a las
// cajas de texto.
//
// Los filtros trabajan sobre el código del carácter tecleado, como el
// teclado de siempre: 8 Retroceso, 13 Intro, 27 Esc, 48 a 57 los dígitos.
// Poner el código a 0 se traga la tecla; cambiarlo escribe otro carácter.

inline constexpr int kTeclaRetroceso = 8;
inline constexpr int kTeclaIntro = 13;
inline constexpr int kTeclaEsc = 27;

// Letras de control del NIF, por el número módulo 23.
inline const QString kLetrasNif = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");

// Limpia el NIF (sin blancos, en mayúsculas) y, si empieza por 8 dígitos, le
// pone su letra de control. Con 9 caracteres y una letra que no es la buena
// pita y pregunta si se cambia (No conserva la tecleada). La variable del
// que llama queda con el resultado.
QString ValidarDNI(QString &nif);

// El país seguido de los dos dígitos de control del IBAN de la cuenta
// ("ES" + "1234 5678 90 1234567890" da "ES98"); vacío si el país o la cuenta
// (al menos 20 dígitos, sin contar los espacios) no sirven.
QString ValidarIBAN(const QString &pais, const QString &cuenta);
// Los valores de las dos letras del país (A = 10 ... Z = 35) y "00"; vacío si
// el país no son dos letras.
QString DigitosIBAN(const QString &pais);

// Tantos "0" como decimales indica el formato (caracteres 4 y 5: "D1202" da "00").
QString CerosMascara(const QString &formato);

// El estado de una caja de texto que los filtros pueden cambiar.
struct CajaTexto {
    QString texto;
    int cursor = 0;     // posición del cursor, de 0 a texto.size()
    QString tag;        // el formato del campo ("D1202", "N0900", "A4000"...)
};

// Retroceso, Esc y los dígitos pasan; todo lo demás se traga.
void SoloDigitos(int &tecla);
// La tecla en un campo de importe ("D"): dígitos, la coma decimal ("." se
// convierte en ","; en un campo vacío escribe "0," y los ceros de los
// decimales) y "-", que pone o quita el signo menos sin escribirse.
void TeclaImporte(CajaTexto &caja, int &tecla);
// Dígitos y una sola coma decimal ("." se convierte), que no puede ir la primera.
void TeclaDecimal(const QString &texto, int &tecla);
// El filtro de los campos de las ventanas de entrada según su formato (el
// argumento, o el tag de la caja si está vacío): "N"/"n" sólo dígitos, "D"
// importe, "L" nada (el valor se elige de la lista), los demás todo. Intro se
// traga siempre.
void ControlTecla(CajaTexto &caja, int &tecla, const QString &formato = QString());

// Lo que hace una tecla de movimiento en un campo.
enum class Navegacion { Nada, Siguiente, Anterior, Ayuda };
// Intro o Abajo: al campo siguiente; Arriba: al anterior (la tecla se borra,
// queda a 0); F1: la ayuda (la tecla sigue). Con Mayúsculas, Control o Alt
// pulsadas no hace nada. `teclaQt` es el código Qt::Key de la tecla.
Navegacion TeclasNavegacion(int &teclaQt, bool mayusculas, bool control, bool alt);

// Cierto si el campo es uno de los calculados de la ventana de rentas de no
// residentes ("TipoRenta210", campos 6, 8, 10, 13, 14 y 16), por los que el
// foco pasa de largo.
bool EsCampoQueSeSalta(const QString &ventana, int indice);
// Si el campo se salta, pasa el foco al siguiente y responde true.
bool SaltarCampo(const QString &ventana, int indice);
