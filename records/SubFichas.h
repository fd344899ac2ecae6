#pragma once

#include <QString>
#include <memory>

#include "core/informes/OrigenDatos.h"

class Database;

// Los apartados de la ficha de un contribuyente que lista ListarSubFicha: el
// diseño, su título, el comando del entorno de datos y la ventana de entrada
// cuyas listas de valores dan los textos mostrados.
struct TipoSubFicha {
    int tipo = 0;
    QString diseno;  // "FContribuyentes"
    QString titulo;  // el de LbTitulo: "Sociedad"
    QString comando; // "Contribuyentes"
    QString ventana; // "EntradaDatos"
};

// Los tipos: 0 sociedad, 1 no residente, 10 representantes, 11 ingreso y
// devolución, 12 tipos de renta del 210. nullptr para cualquier otro.
const TipoSubFicha *BuscarTipoSubFicha(int tipo);

// Las filas del apartado para el código: las de Contribuyentes de la base
// general (tipos 0 y 1) o las de Representantes (por Nif), IngresoDevolucion
// o TipoRenta de la del ejercicio, con todas sus columnas y las calculadas:
// vTipoEjercicio y vDevolucion (tipo 0), vNom y vClase (tipo 10). Toda
// columna con lista de valores en la ventana del apartado lleva el texto que
// la lista muestra para lo guardado (las "v…" también; una que no está en la
// lista pierde los dos caracteres del código y su guion). Al tipo 0 se le
// añade TipoGravamen vacío cuando la tabla no lo tiene. Lanza ErrorVelmora si
// falla la base de datos.
std::unique_ptr<OrigenMemoria> DatosSubFicha(const TipoSubFicha &tipo, const QString &codigo, Database &general,
                                             Database &ejercicio);

// El texto mostrado de un valor guardado con la lista `lista` (la ListaCampo
// de una definición de campo); sin lista o sin el valor en ella, vacío.
QString TextoMostrado(const QString &lista, const QVariant &guardado);
