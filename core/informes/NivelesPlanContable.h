#pragma once

#include <QString>
#include <memory>

#include "core/informes/OrigenDatos.h"

class Database;

// El comando agrupado PC1: las cuentas de una sociedad en tres niveles, cada
// uno con los totales de sus hijas. Lee "Plan General Contable" de `ejercicio`
// con los valores ligados.
//
//  PC1   cuentas de un carácter de `codigo`, con Cuenta entre `desde` y
//        `hasta` (en cualquier orden), por Cuenta: Codigo, C1, Descripcion,
//        TSumaDebeAct, TSumaHaberAct, TSumaDebeAnt, TSumaHaberAnt (sumas de
//        los totales de sus PC11).
//  PC11  cuentas de dos caracteres cuyo primero es C1, por Cuenta: C1, C11,
//        Codigo, Cuenta, Descripcion, SumaDebeAct, SumaHaberAct, SumaDebeAnt,
//        SumaHaberAnt (sumas de sus PC).
//  PC    cuentas de más de dos caracteres que empiezan por C11 con alguna suma
//        distinta de cero, por Cuenta: C11, Codigo, Cuenta, Descripcion,
//        SDebeAct, SDebeAnt, SHaberAct, SHaberAnt (los cuatro periodos del
//        ejercicio o del anterior, "…Ant").
//
// Los importes son Importe; un periodo Null cuenta como 0 y un nivel sin
// hijas suma 0. Lanza ErrorVelmora si falla la base de datos.
std::unique_ptr<OrigenMemoria> NivelesPlanContable(Database &ejercicio, const QString &codigo, const QString &desde,
                                                   const QString &hasta);
