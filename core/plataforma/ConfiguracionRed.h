#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

// Ajustes de red de la instalación, en ZOV.INI (Estado().FicheroIni):
//
//   [Internet]
//   WebZov=https://...          dirección web de Zov (la que se prueba para saber si hay conexión)
//   TiempoEspera=30             segundos de espera de cada petición (admite decimales)
//   CertificadoRaiz=/ruta.pem   raíces de confianza propias (PEM); vacío: las del sistema
//   [Actualizaciones]
//   ServicioActualizacion=https://...   servicio de actualizaciones
//   ClavePublicaEditor=...      clave pública adicional del editor (ruta de un PEM o el PEM mismo);
//                               sólo cuenta si VELMORA.INI de la carpeta del programa lo permite
//   [FTP]
//   Servidor=ftp.ejemplo.es     servidor de transferencia de ficheros (TLS obligatorio)
//   Usuario=...
//   Clave=...                   contraseña (nunca se muestra ni se anota)
//   [Certificados]
//   Carpeta=/ruta/              carpeta de los certificados personales (.p12/.pfx)
namespace ClavesRed
{
inline const QString SeccionInternet = QStringLiteral("Internet");
inline const QString WebZov = QStringLiteral("WebZov");
inline const QString TiempoEspera = QStringLiteral("TiempoEspera");
inline const QString CertificadoRaiz = QStringLiteral("CertificadoRaiz");
inline const QString SeccionActualizaciones = QStringLiteral("Actualizaciones");
inline const QString ServicioActualizacion = QStringLiteral("ServicioActualizacion");
inline const QString ClavePublicaEditor = QStringLiteral("ClavePublicaEditor");
inline const QString SeccionFtp = QStringLiteral("FTP");
inline const QString ServidorFtp = QStringLiteral("Servidor");
inline const QString UsuarioFtp = QStringLiteral("Usuario");
inline const QString ClaveFtp = QStringLiteral("Clave");
inline const QString SeccionCertificados = QStringLiteral("Certificados");
inline const QString CarpetaCertificados = QStringLiteral("Carpeta");
} // namespace ClavesRed

// Un ajuste de ZOV.INI sin blancos alrededor.
QString AjusteRed(const QString &seccion, const QString &clave);

// La dirección web de Zov (ajuste WebZov), sin "/" final.
QString DireccionWebZov();
// La dirección del servicio de actualizaciones, sin "/" final.
QString DireccionServicioActualizacion();

// Milisegundos de espera de cada petición (30 s si el ajuste falta o no es válido).
int TiempoEsperaRedMs();

// Ruta del fichero de raíces de confianza propio; vacío si se usan las del sistema.
QString RutaCertificadoRaiz();

// Configuración TLS de cada petición: verificación del par obligatoria y,
// si hay raíz propia, sólo esas raíces (nunca el almacén del sistema). Si la
// raíz propia no se puede leer no se confía en nadie: la conexión falla.
QSslConfiguration ConfiguracionTls();
