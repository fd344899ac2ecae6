#pragma once

#include <functional>
#include <QString>

// Las operaciones de bases de datos que usan el arranque, la ventana principal
// y el cambio de directorio de datos. Las pone la capa de almacenamiento al
// montar el programa; las pruebas ponen las suyas.
//
// Respuestas de AbrirBDs: kAbrirBDsCorrecto (-1) cuando todo quedó abierto; si
// no, la respuesta de TratarError con la que se abandonó: 1 (el usuario
// renunció ante un fichero bloqueado), 2 (base de datos defectuosa) o 0 (otro
// error, ya mostrado).
inline constexpr int kAbrirBDsCorrecto = -1;

struct OperacionesArranque {
    // Crea la carpeta de datos y las bases del ejercicio que falten y guarda la
    // carpeta en "PathDatos". Informa de sus propios fallos y devuelve false.
    std::function<bool(const QString &carpeta)> CrearPathDatos;
    // Crea si falta y abre la base de trabajo (ZovTemp4.Mdb), sus tablas y su
    // enlace al plan contable del ejercicio. Informa de sus fallos.
    std::function<bool(const QString &ruta)> AbrirBDTemp;
    // Vuelve a apuntar el enlace "Plan General Contable" de la base de trabajo
    // al fichero del ejercicio de la carpeta de datos actual.
    std::function<bool()> ReenlazarBDTemp;
    // Cierra la base de trabajo (sólo al terminar el programa).
    std::function<void()> CerrarBDTemp;
    // La copia de seguridad automática cuando toca. No informa ni falla.
    std::function<void()> CopiaSeguridadBD;
    // Abre las bases general, del ejercicio y de referencia y el recordset de
    // contribuyentes; ver las respuestas arriba.
    std::function<int()> AbrirBDs;
    // Cierra lo que abrió AbrirBDs; nunca falla.
    std::function<void()> CerrarBDs;
    // La ventana de reparación, modal (con las bases cerradas).
    std::function<void()> RepararBD;
    // La ventana de análisis, modal (con las bases cerradas). Vacía: la opción
    // del menú queda deshabilitada.
    std::function<void()> AnalizarBD;
    // Si hay algún contribuyente; si no, avisa al usuario y devuelve false.
    std::function<bool()> HayContribuyentes;
    // Ruta completa de la base general abierta (argumento de los programas compañeros).
    std::function<QString()> FicheroBDGeneral;
    // Carpeta donde está instalado el ejecutable (sin "/" final).
    std::function<QString()> CarpetaEjecutable;
};

// Las operaciones del proceso. Las que no estén puestas no hacen nada y
// contestan como si hubieran ido bien (CrearPathDatos, AbrirBDTemp, AbrirBDs,
// HayContribuyentes), salvo CarpetaEjecutable, que da la del ejecutable.
OperacionesArranque &Operaciones();
// Pone las operaciones del proceso y devuelve las anteriores.
OperacionesArranque instalarOperaciones(OperacionesArranque o);

// Atajos que llaman a la operación puesta o a su respuesta por omisión.
namespace OpArranque {
bool CrearPathDatos(const QString &carpeta);
bool AbrirBDTemp(const QString &ruta);
bool ReenlazarBDTemp();
void CerrarBDTemp();
void CopiaSeguridadBD();
int AbrirBDs();
void CerrarBDs();
void RepararBD();
bool HayAnalizarBD();
void AnalizarBD();
bool HayContribuyentes();
QString FicheroBDGeneral();
QString CarpetaEjecutable();
} // namespace OpArranque
