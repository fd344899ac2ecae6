#pragma once

#include "core/informes/Informe.h"

// Los diseños de los listados contables (RptPlanContable, RptSumasSaldos y
// RptSituaExplo) preparados para mostrarse con sus datos, que han de vivir
// tanto como el informe: sus rótulos, su título (el de LbTitulo),
// SituarInforme, ColorearInforme y RptFormatosExportacion. Lanzan
// ErrorVelmora si el diseño falta o no es válido.

// El plan contable de una sociedad: los importes del ejercicio o, con
// `anterior`, los del ejercicio anterior en la primera fila del detalle.
// `codigo` y `nombre` van en LbCodigo. En horizontal y a una cara.
Informe InformePlanContable(const OrigenDatos &datos, bool anterior, const QString &codigo, const QString &nombre);

// La cabecera de los balances: el código y el nombre, el NIF y la fecha del listado.
struct CabeceraBalance {
    QString codigo, nombre, nif, fecha;
};
// El balance de sumas y saldos (PGCGrupos), con el periodo y las fechas "Desde" y "Hasta".
Informe InformeSumasSaldos(const OrigenDatos &datos, const CabeceraBalance &cabecera, const QString &periodo,
                           const QString &desde, const QString &hasta);
// El balance de situación ("S") o la cuenta de pérdidas y ganancias ("E") del
// comando PC1; con `saltoPorGrupo` cada grupo acaba su página.
Informe InformeSituaExplo(const OrigenDatos &datos, const CabeceraBalance &cabecera, const QString &tipo,
                          bool saltoPorGrupo);
