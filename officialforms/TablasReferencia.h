#pragma once

#include <QDir>
#include <QString>
#include <map>
#include <vector>

#include "officialforms/DisenoImpreso.h"

class Database;

// Las tablas de referencia que la compilación convierte en ficheros del
// programa: el plan contable modelo y la relación de municipios. Una fila rota
// se anota en `errores` (fichero, línea, regla), como en los diseños.

struct CuentaModelo {
    QString descripcion, casillaSoc;
};

// El plan contable modelo de <fuentes>/pgc-2007.csv y pgc-pymes-2007.csv: el
// plan general con las cuentas que sólo tiene el de pymes (los nombres son los
// mismos en los dos), por código. La casilla del Modelo 200 de cada cuenta
// sale de <fuentes>/impresos/casillas-200.tsv (Cuenta<TAB>CasillaSoc), si existe:
// sólo la cuenta que nombra la línea, con una casilla ppiii de hoja 01..09 y
// campo 001..080.
std::map<QString, CuentaModelo> LeerPlanContable(const QDir &fuentes, std::vector<ErrorDiseno> &errores);
// Las filas de PGContable de la base (la plantilla de _LEGAL26.MDB).
void CargarPlanContable(Database &db, const std::map<QString, CuentaModelo> &plan);

// El texto de MUNICIPIOS.TAB de municipios-ine.csv: código de cinco cifras
// (provincia y municipio), un blanco y el nombre en mayúsculas, CR LF; cada
// nombre se puede escribir en Windows-1252.
QString TextoMunicipios(const QString &ruta, std::vector<ErrorDiseno> &errores);
