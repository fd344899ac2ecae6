#pragma once

#include <stdexcept>
#include <QString>

// Error atrapable del programa: lleva el número (los de Jet donde se trata de
// la base de datos, los de VB donde se trata de ficheros) y la descripción.
// Las rutinas lo capturan y lo pasan a TratarError cuando no lo esperan.
class ErrorVelmora : public std::runtime_error {
public:
    ErrorVelmora(int numero, const QString &descripcion);
    int numero() const { return m_numero; }
    const QString &descripcion() const { return m_descripcion; }

private:
    int m_numero;
    QString m_descripcion;
};

// Números de error que las rutinas comprueban por sí mismas.
namespace NumError {
inline constexpr int FicheroEnUso = 70;
inline constexpr int FicheroNoEncontrado = 53;
inline constexpr int CanceladoPorUsuario = 32755;
inline constexpr int CampoDuplicado = 3191;
inline constexpr int BaseYaExiste = 3204;
inline constexpr int ElementoNoEncontrado = 3265;
inline constexpr int TablaNoExiste = 3078;
inline constexpr int CampoDemasiadoLargo = 3163;
inline constexpr int ClaveDuplicada = 3022;
inline constexpr int ContrasenaNoValida = 3031;
inline constexpr int BaseDefectuosa = 3049;
inline constexpr int FormatoNoReconocido = 3343;
inline constexpr int BaseBloqueada = 3045;
inline constexpr int TablaBloqueada = 3008;
inline constexpr int CampoRequerido = 3314;
inline constexpr int IndicePrincipalExiste = 3283;
inline constexpr int SinRegistroActual = 3021;
inline constexpr int ErrorSintaxis = 3075;
} // namespace NumError

// Clase de un número de error: 1 bloqueo, 2 base de datos defectuosa, si no el número mismo.
int TipoError(int numero);
