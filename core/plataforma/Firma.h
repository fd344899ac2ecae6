#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Firma separada del código que se descarga o llega en un paquete: los bytes
// que da `openssl dgst -sha256 -sign clave.pem` (RSA o EC sobre SHA-256) o, con
// una clave Ed25519, `openssl pkeyutl -sign -rawin`.
//
// La clave pública del editor viene con el programa: EDITOR.PEM de la carpeta
// del programa, de sólo lectura. El ajuste ClavePublicaEditor de ZOV.INI (la
// ruta de un fichero PEM o el PEM mismo, que puede ir en una sola línea) sólo
// añade otra clave cuando lo permite la configuración de la carpeta del
// programa (VELMORA.INI: [Actualizaciones] PermitirClaveAdicional=1), de modo
// que un ZOV.INI que el usuario puede escribir no basta para dar por firmado
// un paquete.

inline constexpr const char *kClaveEditorPrograma = "EDITOR.PEM";
inline constexpr const char *kConfiguracionPrograma = "VELMORA.INI";
inline constexpr const char *kPermitirClaveAdicional = "PermitirClaveAdicional";

// Cierto sólo si `firma` es una firma válida de `datos` con `clavePublicaPem`.
bool VerificarFirma(const QByteArray &datos, const QByteArray &firma, const QByteArray &clavePublicaPem);

// Las claves públicas del editor en PEM: la del programa y la adicional si
// está permitida; vacía si no hay ninguna.
QList<QByteArray> ClavesPublicasEditor();

// Cierto si `firma` es una firma válida de `datos` con alguna clave del editor.
bool FirmadoPorEditor(const QByteArray &datos, const QByteArray &firma);

// Cierto si la firma del fichero `ruta` (en `rutaFirma`) es válida con alguna
// clave del editor. Sin ninguna clave nunca es válida.
bool FicheroFirmadoPorEditor(const QString &ruta, const QString &rutaFirma);
