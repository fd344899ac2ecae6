#pragma once

#include <functional>
#include <QString>

#include "core/ErrorVelmora.h"

// Respuestas de TratarError.
namespace RespuestaError {
inline constexpr int Reintentar = 99; // bloqueo: el usuario eligió Reintentar
inline constexpr int Abandonar = 1;   // bloqueo: el usuario eligió Cancelar
inline constexpr int Defectuosa = 2;  // base de datos defectuosa
inline constexpr int Mostrado = 0;    // cualquier otro error, tras la ventana de error
} // namespace RespuestaError

// Lo que la ventana de error recibe de TratarError.
struct DatosError {
    QString modulo;
    QString rutina;
    QString fichero;
    int numero = 0;
    QString descripcion;
};

// El informe central de errores. Clasifica el error con TipoError:
//  - bloqueo: pregunta "<fichero> bloqueado(a) en estos momentos." (Reintentar/Cancelar): 99 o 1;
//  - defectuosa: aviso de base de datos defectuosa: 2;
//  - cualquier otro: la ventana de error (la instalada con instalarVentanaError): 0.
int TratarError(const QString &modulo, const QString &rutina, const ErrorVelmora &error,
                const QString &fichero = QString());

// La ventana de error del programa (la instala la interfaz de usuario). Sin
// ninguna instalada, el error se muestra como un mensaje de información.
void instalarVentanaError(std::function<void(const DatosError &)> ventana);

// Convención de las rutinas que atrapan errores: ejecuta `paso`; si lanza un
// ErrorVelmora lo pasa a TratarError y lo repite mientras la respuesta sea 99.
// Devuelve 0 cuando el paso terminó bien, o la respuesta de TratarError con la
// que se abandonó (1, 2 o 0 con `fallo` a true).
struct ResultadoPaso {
    bool ok = true;
    int respuesta = 0;
    explicit operator bool() const { return ok; }
};
ResultadoPaso ConReintento(const QString &modulo, const QString &rutina, const QString &fichero,
                           const std::function<void()> &paso);
