#pragma once

#include <QString>
#include <Qt>

#include "records/ListaReferencia.h"

class QLineEdit;
class QListWidget;
class VentanaMnt;

// Los sucesos comunes de las cajas Cmp de las ventanas de entrada y la lista
// desplegable LsCmp que enseña la lista de valores de una caja "L".

// Al tomar el foco: forma de edición, todo seleccionado, la lista, la ayuda,
// el campo para volver, el texto al foco y el marco.
void CampoGotFocus(VentanaMnt *v, int indice);
// Al dejarlo: la marca de cambios, la forma de presentación, sin marco y
// fuera el color de fallo.
void CampoLostFocus(VentanaMnt *v, int indice);
// Las teclas de las cajas de las ventanas relacionadas (Abajo a la lista,
// F4 la calculadora, Esc la pregunta de salida). Cierto si la tecla se consume;
// si no, sigue a la navegación de la caja.
bool CampoKeyDown(VentanaMnt *v, int indice, int tecla, Qt::KeyboardModifiers mods);

// Enseña la lista de la caja bajo ella, o la esconde si la caja no tiene.
void MostrarLista(VentanaMnt *v, QLineEdit *caja, int indice);
// Posición del primer elemento igual al texto; -1 si no hay.
int IndiceEnLista(const QListWidget *lista, const QString &texto);
// Lleva el elemento elegido a su caja, marca cambios y pasa al campo siguiente.
void AceptarLista(VentanaMnt *v);
// Intro acepta, Esc vuelve a la caja sin cambiarla; las demás son de la lista.
// Cierto si la tecla se consume.
bool TeclaLista(VentanaMnt *v, int tecla, Qt::KeyboardModifiers mods);
// Pone en las cajas de la ventana los valores que responde un selector de
// referencias (los municipios, con AsignarMunicipio de su etiqueta); marca
// cambios si escribe alguno.
void PonerValoresCampos(VentanaMnt *v, const QList<ValorCampo> &valores);
// La calculadora, modal; su resultado no va a ningún sitio.
void MostrarCalculadora();
