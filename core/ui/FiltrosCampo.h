#pragma once

#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

// Los filtros de teclas y de foco de los campos de las ventanas de entrada y
// de los diálogos, puestos como filtros de eventos sobre la caja. Cada
// Instalar... se puede llamar una vez por caja; todos comparten un mismo
// filtro, que aplica primero las teclas de movimiento, luego F4 y por último
// el filtro del carácter tecleado (así Intro mueve el foco antes de tragarse).
//
// El formato del campo se lee de la propiedad "Tag" de la caja cuando no se
// da otro.
inline constexpr const char *kPropiedadTag = "Tag";

// El carácter tecleado pasa por ControlTecla según el formato (o el "Tag").
void InstalarControlTecla(QLineEdit *caja, const QString &formato = QString());
// Las teclas pasan por SoloDigitos, TeclaImporte o TeclaDecimal.
void InstalarSoloDigitos(QLineEdit *caja);
void InstalarTeclaImporte(QLineEdit *caja);
void InstalarTeclaDecimal(QLineEdit *caja);
// Intro y Abajo al campo siguiente, Arriba al anterior, F1 la ayuda.
void InstalarTeclasNavegacion(QWidget *caja);
// Al tomar el foco se selecciona todo el texto.
void InstalarSeleccionarTexto(QLineEdit *caja);
// Al tomar el foco, los campos calculados de la ventana `ventana` lo pasan al siguiente.
void InstalarSaltarCampo(QWidget *caja, const QString &ventana, int indice);
// F4 abre la calculadora sobre el campo.
void InstalarCalculadoraCampo(QLineEdit *caja, bool negativos);

// Lo que hace F1 en un campo (la ventana de ayuda la pone al arrancar).
void InstalarAbrirAyuda(std::function<void()> abrirAyuda);

// El código de carácter de una tecla pulsada, como lo ven los filtros; -1 si
// la tecla no escribe (flechas, Supr, Tab, atajos con Control o Alt).
int CodigoCaracterTecla(const QKeyEvent *e);

// Pone el cursor al principio y selecciona todo el texto de la caja.
void SeleccionarTexto(QLineEdit *caja);

// La calculadora sobre el campo: la abre con el valor de la caja (0 si no es
// un número), con la caja pintada de verde claro mientras, y pone su
// respuesta en la caja. Sin `negativos`, una respuesta negativa se rechaza
// con "Este campo no acepta números negativos." y la caja queda igual.
void CalculadoraCampo(QLineEdit *caja, bool negativos);
