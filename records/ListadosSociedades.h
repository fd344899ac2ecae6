#pragma once

#include <QString>
#include <memory>

#include "core/informes/OrigenDatos.h"

class Database;

// Los datos de la lista de sociedades (RptSociedades) y de la lista de
// resultados (RptResultado, sobre la tabla de trabajo Listados) de un
// intervalo de códigos. Mientras el entorno de datos no dé sus comandos, cada
// listado toma sus filas con una consulta propia.

// Los límites del intervalo tal como los escribió el usuario.
struct LimitesListado {
    QString desde;
    QString hasta;
    // Desde mayor que Hasta (comparación de caracteres): orden descendente.
    bool descendente() const { return desde > hasta; }
};

// Los límites de RangoCodigos: los 9 primeros y los 9 últimos caracteres, sin blancos.
LimitesListado LimitesDeRango(const QString &rango);

// Las sociedades de esta aplicación (Apl4 = 1) cuyo código está entre los dos
// límites, tomados en cualquier orden, ordenadas por Apellido1 (al revés con
// un intervalo descendente): todas las columnas de Contribuyentes y vNom
// (Apellido1, Apellido2 y Nombre separados por un blanco). Los errores de la
// base de datos se lanzan como ErrorVelmora.
std::unique_ptr<OrigenMemoria> DatosSociedades(Database &general, const LimitesListado &limites);

// Vacía Listados y la llena con las sociedades del intervalo (en el orden de
// DatosSociedades) que tienen guardado en el Modelo 200 alguno de los valores
// de la lista: hoja 12 campo 2 (ResultadoContable), hoja 29 campos 14
// (BaseImponible), 15 (CuotaIntegra) y 16 (ImporteLiquido); Deducciones es
// CuotaIntegra − ImporteLiquido. Devuelve cuántas sociedades hay en el
// intervalo (0: nada que listar). Lanza ErrorVelmora si falla la base de datos.
int LlenarListados(Database &general, Database &ejercicio, Database &trabajo, const LimitesListado &limites);
// Las filas de Listados, por RazonSocial en el orden del intervalo.
std::unique_ptr<OrigenMemoria> DatosListados(Database &trabajo, const LimitesListado &limites);
// Vacía la tabla de trabajo Listados.
void VaciarListados(Database &trabajo);
