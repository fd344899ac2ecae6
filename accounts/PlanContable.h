#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "core/base/Importe.h"

class Database;

// El plan contable de cada sociedad: la tabla "Plan General Contable" de la
// base del ejercicio, una fila por sociedad y cuenta, con los importes del
// debe y del haber de los cuatro periodos del ejercicio y del anterior y las
// casillas de los impresos que alimenta la cuenta.

// Las 21 columnas de la rejilla de la ventana PGC, en su orden (índices 0 a 20):
// Cuenta, Descripcion, los ocho importes del ejercicio (2 a 9), los ocho del
// anterior (10 a 17), CasillaSoc, Abreviada050 y Pyme051.
const QStringList &ColumnasRejillaPlan();
// Cierto en las columnas de importes (2 a 17).
bool EsColumnaImporte(int columna);
// DgColSize: la longitud máxima de la celda de la columna (9, 30, 10 o 6);
// 0 para un índice fuera de la rejilla.
int DgColSize(int columna);
// Si la tecla `c` se admite en la celda de la columna que ya tiene `texto`
// (un "." se ha de pasar antes a ","): cifras en Cuenta, CasillaSoc y
// Abreviada050; cifras, "," y "-" en los importes y en Pyme051; todo en
// Descripcion; una segunda "," nunca; nada que pase de la longitud.
bool TeclaAdmitidaPlan(int columna, const QString &texto, QChar c);

// Lee el importe tecleado en una celda: vacío es 0; "1,5", "1.234,50" y,
// cuando el punto no puede ser de miles, "1.5" (1,50). nullopt si no es un
// número. (Cuando el lector común de números de core/base lea ya así el
// punto decimal, esta función no ha de hacer más que llamarlo.)
std::optional<Importe> LeerImporteTecleado(const QString &texto);
// El importe de un valor de la tabla o de la rejilla (Importe o número; Null es 0).
Importe ImporteDeValor(const QVariant &valor);
// El texto de una celda de importe: "#,##0.00;-###0.00;#" (el cero, vacío;
// los negativos, sin puntos de miles).
QString TextoImportePlan(const QVariant &valor);

// La consulta de la rejilla (y del listado): las cuentas de la sociedad
// (parámetro pCod) por la columna `orden` de la rejilla.
QString ConsultaPlanContable(const QString &orden = QStringLiteral("Cuenta"));

// Cierto si la sociedad tiene alguna cuenta.
bool TienePlanContable(Database &ejercicio, const QString &codigo);
// Siembra el plan de la sociedad con el plan modelo (PGContable de la base de
// referencia) en el orden de la tabla: importes a 0, casillas del modelo.
// Todo o nada (una transacción). Devuelve las cuentas añadidas. Lanza ErrorVelmora.
int SembrarPlanContable(Database &ejercicio, Database &referencia, const QString &codigo);
// Borra todas las cuentas de la sociedad; devuelve cuántas. Lanza ErrorVelmora.
int BorrarPlanContable(Database &ejercicio, const QString &codigo);
