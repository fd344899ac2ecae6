#pragma once

#include <QString>
#include <optional>

#include "officialforms/HojasImpreso.h"

class Impreso;

// Las decisiones del editor de campos que no necesitan ventana: qué campo
// sigue, cuál está bajo el ratón, qué texto muestra el editor, y las órdenes
// que cambian los valores de una hoja entera.

// Resultado de buscar un campo accesible.
struct BusquedaCampo {
    int hueco = -1;           // -1: la hoja no tiene ningún campo accesible
    bool pitido = false;      // se pasó del último (o del primero)
    bool alFinal = false;     // se quedó en el último (la barra va a su máximo)
    bool alPrincipio = false; // se quedó en el primero (la barra va a 0)
};

// El primer campo accesible desde `desde` hacia delante; pasado el 254,
// pitido y el último accesible.
BusquedaCampo CampoSiguiente(const HojaImpreso &hoja, int desde);
// El primero accesible desde `desde` hacia atrás; antes del 0, pitido y el
// primero accesible.
BusquedaCampo CampoAnterior(const HojaImpreso &hoja, int desde);

// El campo bajo el puntero (twips sobre la imagen, con el origen x, y): el
// primer accesible cuya caja lo contiene (bordes incluidos), o -1; `pitidos`
// cuenta las cajas no accesibles encontradas antes.
int CampoBajoPuntero(const HojaImpreso &hoja, int px, int py, int x, int y, int &pitidos);

// El texto que pone el editor al presentarse en el campo; sin valor, el
// editor conserva el que tenía (fórmulas "F=" y otras funciones "E=").
std::optional<QString> TextoEditor(Impreso &impreso, CampoImpreso &campo);

// En el Modelo 200, el texto del campo 31 de la hoja 14 según los campos de
// texto de la hoja 1; se aplica cada vez que se muestra una hoja. True si el
// texto cambió (la cuota que depende de él está por recalcular).
bool TextoCasilla31Hoja14(Impreso &impreso);

// Inicializa los campos de la hoja: cada uno vacío, y los de fórmula "D="
// (salvo marcas y porcentajes) o "C=" con su valor inicial; luego recalcula
// todo el impreso desde la hoja 1. Los fallos de las fórmulas se lanzan.
void InicializarHoja(Impreso &impreso, int hoja);

// Comprobación del Modelo 202 antes de grabar: cierto si el texto que
// muestra el campo 33 de la hoja 1 (el tipo de gravamen) no está en blanco.
bool TipoGravamen202Informado(Impreso &impreso);

// Cierto si el campo es de los que muestran un número en el editor de la derecha.
bool EditorNumerico(const CampoImpreso &campo);
