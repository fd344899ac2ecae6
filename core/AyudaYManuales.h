#pragma once

#include <functional>
#include <QString>

// La documentación del usuario y la liberación de los informes de la ficha.

// Abre el fichero de ayuda (KEL26.HTM de la carpeta del año del programa,
// buscado sin distinguir mayúsculas) con el visor del escritorio. Si no existe
// avisa "No se ha encontrado el fichero de ayudas:" y la ruta, y devuelve 0;
// si lo abre devuelve 33; si el escritorio no puede abrirlo devuelve 2 sin avisar.
int AbrirAyuda();

// Clave de la configuración (sección "General") con la dirección de la sede
// electrónica de la Agencia Tributaria (esquema y servidor, "https://...").
QString ClaveSedeAEAT();

// La dirección de la sede (sin "/" al final): la de la configuración, o la
// sede pública de la Agencia Tributaria cuando no hay ninguna.
QString DireccionSedeAEAT();

// El manual: ManualKel.pdf de la carpeta del año si existe; si no, la página
// del manual del Modelo 200 en la sede electrónica. Lo que no se pueda abrir
// se avisa con "No se ha podido acceder a la página " y la dirección.
void AbrirManual();

// La dirección del manual en la sede: sede + "/Sede/Ayuda/25Manual/200.shtml".
QString DireccionManualAEAT();

// Libera los informes de la ficha de la sociedad (la rutina que instalan
// los listados; sin ninguna instalada no se hace) y cierra sus recordsets del
// entorno de datos (rsContribuyentes, rsRepresentantes, rsIngresoDev y
// rsTipoRenta210), dejando abiertas las conexiones. Llamarla dos veces
// seguidas no hace daño.
void LiberarInformes();
void instalarLiberarInformes(std::function<void()> rutina);
