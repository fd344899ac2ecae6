#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// La exportación de un código al servicio de soporte: su fichero de traspaso,
// con la nota del usuario en la línea 4, enviado por POST sobre HTTPS a la
// dirección del ajuste [Soporte] DireccionExportacion de ZOV.INI. El envío
// sólo cuenta cuando el servidor contesta "OK " y el número de bytes que ha
// recibido. No hay contraseña compartida en el programa: el servidor se
// reconoce por su certificado (y la raíz de confianza de [Internet] CertificadoRaiz).
namespace ClavesSoporte
{
inline const QString Seccion = QStringLiteral("Soporte");
inline const QString DireccionExportacion = QStringLiteral("DireccionExportacion");
inline const QString CorreoSoporte = QStringLiteral("CorreoSoporte");
} // namespace ClavesSoporte

// Códigos de resultado de la exportación (en el título del aviso de fallo).
namespace ResultadoSoporte
{
inline constexpr int SinCarpeta = -7777;
inline constexpr int FicheroVacio = -8888;
inline constexpr int SinConfirmar = -9999;
inline constexpr int NoEnviado = 0;
} // namespace ResultadoSoporte

// El nombre con el que llega el fichero: el cliente (comas por blancos, o
// "CLIENTE DESCONOCIDO"), "_", el código y ".KEL", en mayúsculas.
QString NombreSubidaSoporte(const QString &cliente, const QString &codigo);
// La nota de la cabecera: "Versión 1.03", dos saltos y la nota del usuario.
QString NotaCabeceraSoporte(const QString &nota);
// Envía el contenido; el resultado: 1 si el servidor confirma los bytes,
// SinConfirmar si contesta otra cosa, NoEnviado si no se pudo hablar con él.
int EnviarExportacionSoporte(const QString &nombreSubida, const QByteArray &contenido);
// "Hay una incidencia al exportar el código." con el código en el título.
void AvisoFalloExportacion(int resultado);

// Todo ExportarCodigoKel para el código: escribe el fichero en la carpeta
// temporal privada, pide la nota (`pedirNota` da vacío si el usuario cancela:
// no se envía nada), la pone en la cabecera, envía y avisa del resultado. El
// fichero local se borra siempre al terminar. Devuelve el código de resultado
// (1 bien; vacío cancelado o sin conexión: NoEnviado sin aviso propio).
int ExportarCodigoSoporte(const QString &codigo, const std::function<QString()> &pedirNota,
                          const std::function<void(bool)> &mostrarAviso = {});
