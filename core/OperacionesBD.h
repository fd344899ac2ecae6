#pragma once

// Pone en las operaciones del arranque (OperacionesArranque) las reales de las
// bases de datos del programa: crear la carpeta de datos, abrir y cerrar las
// bases, la base de trabajo y su vínculo al plan contable, la copia de
// seguridad. La contraseña de las bases queda registrada como secreto, de modo
// que nunca aparezca en un informe de error.
void InstalarOperacionesBD();

// Vuelve a apuntar la tabla vinculada "Plan General Contable" de la base de
// trabajo a la base del ejercicio de la carpeta de datos actual.
bool ReenlazarBDTemp();
