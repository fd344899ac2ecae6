#pragma once

#include <QString>
#include <cstdint>

// La cuenta del servidor de transferencia de ficheros de Zov, de los ajustes
// [FTP] Servidor, Usuario y Clave. La contraseña nunca se muestra ni se anota.
void DatosServidorFTP(QString &servidor, QString &usuario, QString &clave);

// Cierto si el fichero `rutaRemota` existe en el servidor; su tamaño (los 32
// bits bajos) queda en `tamano`. La conexión va siempre cifrada (TLS
// obligatorio, certificado del servidor verificado, con la raíz propia si la
// hay) y con el tiempo de espera de la red; si el servidor no acepta TLS no
// se le envía ni el usuario ni la contraseña y la respuesta es falso.
bool FtpExisteFicheroWeb(const QString &rutaRemota, std::int32_t &tamano);
