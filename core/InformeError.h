#pragma once

#include <QString>
#include <QUrl>

#include "core/TratarError.h"

// Lo que muestra y envía la ventana de error: los cinco valores, el texto del
// informe y el correo al servicio de soporte. El informe nunca lleva la
// contraseña de las bases de datos ni ningún otro secreto.

// Los cinco recuadros de la ventana de error.
struct ValoresInformeError {
    QString aplicacion;  // IdAplicacion + " - Versión " + versión
    QString modulo;      // pantalla o módulo
    QString rutina;
    QString numero;      // en cifras, sin ceros ni blancos delante
    QString descripcion; // "Fichero: " + fichero + CR LF + descripción, o sólo la descripción
};

// Los valores de un error pasado a TratarError (ya sin secretos).
ValoresInformeError ValoresDe(const DatosError &d);

// El texto del informe (líneas unidas por CR LF, sin salto tras la última).
QString TextoInformeError(const ValoresInformeError &v, const QString &comentario);

// Clave de la configuración (sección "General") con la dirección de soporte.
QString ClaveCorreoSoporte();
// "De " + NombreEmpresaUsuaria + " (Informar de un problema)".
QString AsuntoInformeError();
// El correo del informe: para la dirección de soporte (ninguna si la
// configuración está vacía), con el asunto y el texto del informe.
QUrl CorreoInformeError(const QString &texto);

// Anota un valor secreto (la contraseña de las bases de datos, la de la
// transferencia de ficheros...) para que nunca salga en un informe.
void RegistrarSecreto(const QString &secreto);
// El texto sin secretos: los valores anotados y lo que siga a "PWD=" o
// "PASSWORD=" en un texto de conexión se cambian por "********".
QString SinSecretos(const QString &texto);
