#pragma once

#include <QByteArray>
#include <QString>

// Firma separada del código que se descarga o llega en un paquete: los bytes
// que da `openssl dgst -sha256 -sign clave.pem` (RSA o EC sobre SHA-256) o, con
// una clave Ed25519, `openssl pkeyutl -sign -rawin`. Se comprueba con la clave
// pública del editor, un ajuste de la instalación (ClavePublicaEditor: la ruta
// de un fichero PEM o el PEM mismo, que puede ir en una sola línea).

// Cierto sólo si `firma` es una firma válida de `datos` con `clavePublicaPem`.
bool VerificarFirma(const QByteArray &datos, const QByteArray &firma, const QByteArray &clavePublicaPem);

// La clave pública del editor en PEM, del ajuste; vacía si falta o no se puede leer.
QByteArray ClavePublicaEditor();

// Cierto si la firma del fichero `ruta` (en `rutaFirma`) es válida con la
// clave del editor. Sin clave configurada nunca es válida.
bool FicheroFirmadoPorEditor(const QString &ruta, const QString &rutaFirma);
