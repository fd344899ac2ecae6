#pragma once

#include "core/Dialogos.h"

#include <QString>
#include <Qt>
#include <functional>

class VentanaMnt;
class Recordset;

// Las operaciones de registro comunes de las ventanas de entrada, sobre el
// recordset y la base de datos de la ventana (v->rs, v->db).

// La comprobación de la pantalla: cierto si no falla nada; si no, marca las
// cajas con el color de fallo, da el mensaje "Validaciones" y pone el foco en
// la primera. En "EntradaDatos" completa además los dígitos de control y el IBAN.
bool ValidarPantalla(VentanaMnt *v);
// Graba el registro actual en una transacción: -1 grabado (o nada que grabar),
// 0 si la comprobación falla, un número no se lee o se deshace la transacción.
int RegGrabar(VentanaMnt *v);
// Añade un registro del dueño con los valores de la ventana: -1 añadido, 0 no.
int RegNuevoD(VentanaMnt *v, const QString &codigoPropietario);
// Pregunta y borra el registro actual: -1 quedan registros (o se canceló),
// 0 si se borró el último o falló.
int RegEliminar(VentanaMnt *v);
// Mueve el recordset: 0 primero, 1 anterior, 2 buscar, 3 siguiente, 4 último.
void RegSituar(int como, Recordset &rs, const QString &tipo);
// Busca con el buscador del tipo y se sitúa en la respuesta (o se queda donde estaba).
void RegBuscar(Recordset &rs, const QString &tipo);
// Etiqueta de movimiento de una ventana relacionada: graba y se mueve.
void RegMover(VentanaMnt *v, int como);
// Etiqueta de opción de una ventana relacionada.
void RegOpcion(VentanaMnt *v, int opcion, const QString &codigoPropietario);
// La pregunta de salida: 0 la ventana se puede cerrar, -1 se queda abierta.
int RegSalir(VentanaMnt *v);
// "No existen registros. ¿Crear un registro ahora?" (título "Nuevo", Sí/No): cierto con Sí.
bool PreguntarCrearRegistro();
// La pregunta "¿ Grabar antes de Salir ?" (Sí/No/Cancelar, titulada "Salir").
Respuesta PreguntaGrabarAntesDeSalir();
// La ficha del registro: la da el listado de fichas instalado (ninguno: nada).
void RegListar(VentanaMnt *v, const QString &codigo, const QString &lineaDueno);
void InstalarListarFicha(std::function<void(int tipo, const QString &codigo, const QString &titulo)> listar);
// Primera activación de una ventana relacionada: cierto si tiene un registro que enseñar.
bool ActivarSubFicha(VentanaMnt *v);
// Cierra la ventana relacionada tras "grabar y volver".
void VolverEntradaDatos(VentanaMnt *v);
// "Actualizando ..." sobre el icono de grabar durante 0,4 segundos.
void MostrarActualizando(VentanaMnt *v);
// Los atajos de teclado; cierto si la tecla era uno de ellos.
bool TeclasMnt(VentanaMnt *v, int tecla, Qt::KeyboardModifiers mods);
