#pragma once

#include <QString>

#include "core/storage/Database.h"

// Las bases de datos del programa y sus asas, abiertas para toda la sesión.
//
// La contraseña de las bases de datos es la clave "ClaveBasesDatos" de la
// sección "General" de ZOV.INI. Nunca se muestra ni se anota. Si está vacía
// cuando se crea la primera base, se genera una al azar y se guarda (y el
// fichero de configuración queda legible sólo por su dueño).

// Asas compartidas (cerradas: isOpen() falso).
Database &BDGeneral();
Database &BDEjercicio();
Database &BDLegal();    // sólo lectura, sin contraseña
Database &BDTemporal(); // la base de trabajo de la carpeta temporal, con la misma contraseña
Recordset &TbContribuyentes(); // Contribuyentes de BDGeneral, índice "Principal"

// Nombre de la clave de ZOV.INI con la contraseña.
inline constexpr const char *kClaveContrasena = "ClaveBasesDatos";
// Fichero de la carpeta de datos con el comprobante de su contraseña.
inline constexpr const char *kComprobanteClave = "CLAVE.CHK";

// Se asegura de que existan la carpeta de datos y sus dos bases (de las
// plantillas, o la general traída de GEN25.MDB) y graba "PathDatos".
bool CrearPathDatos(const QString &carpeta);
// Abre las bases y TbContribuyentes: -1 si todo fue bien; si no, la respuesta
// de TratarError (1 bloqueo abandonado, 2 dañada, 0 otro error ya mostrado).
int AbrirBDs();
// El fichero que la última llamada a AbrirBDs encontró dañado; vacío si ninguno.
QString FicheroDefectuoso();
// Cierra lo que abrió AbrirBDs (no BDTemporal); nunca falla.
void CerrarBDs();
// Crea si falta y abre la base de trabajo en `ruta`, con sus tablas y el
// vínculo al plan contable de la carpeta de datos actual.
bool AbrirBDTemp(const QString &ruta, Database &db);
// Crea las tablas de trabajo que falten en BDTemporal (o en `db`).
bool CrearListados();
bool CrearListados(Database &db);

// Cierto si `tabla` de `db` es un vínculo al fichero; un vínculo a otro
// fichero se borra (y da falso).
bool FicheroAtachado(const QString &tabla, const QString &fichero, Database &db);
// Añade una tabla vinculada (origen vacío: el mismo nombre).
void AtacharFichero(const QString &tabla, const QString &origen, const QString &fichero, Database &db);

// Búsquedas sin distinguir mayúsculas; no informan de errores.
bool ExisteTabla(const Database &db, const QString &nombre);
int PosicionTabla(const Database &db, const QString &nombre);
int PosicionCampo(const TableDef &tabla, const QString &nombre);
int PosicionIndice(const TableDef &tabla, const QString &nombre);
bool ExisteCampo(const TableDef &tabla, const QString &nombre);
// Tipo SQL de Jet de un tipo y atributos de campo ("TEXT", "COUNTER"...; vacío si no lo hay).
QString TipoCampoSQL(int tipo, int atributos);
// Todos los textos y memos de la tabla aceptan el texto vacío.
void PermitirLongitudCero(Database &db, const QString &tabla);
// Rellena los Null del registro en edición: números 0, textos un blanco, fechas Null.
void IniCampos(Recordset &rs);
// Sitúa TbContribuyentes en el código; cierto si existe.
bool ExisteCodigo(const QString &codigo);
// Cierto si hay algún contribuyente; si no, lo dice al usuario.
bool HayContribuyentes();

// Contraseña de las bases (generándola si hace falta y `crear`). Una contraseña
// nueva que no se puede guardar en el fichero de configuración lanza ErrorVelmora.
QString ContrasenaBasesDatos(bool crear = false);
