#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// Peticiones HTTPS (Qt Network) con el certificado del servidor verificado y
// un tiempo de espera en cada una (ConfiguracionRed.h). Sólo se aceptan
// direcciones https; las redirecciones sólo a otra dirección https.
// Bloquean la interfaz mientras duran (con el reloj de arena).

// Resultado de una petición.
struct ResultadoRed {
    // 0 si se pudo hablar con el servidor; si no, el código de error de la
    // red (QNetworkReply::NetworkError; 4 cuando se agotó la espera) o, para
    // una descarga que el servidor rechaza, el estado HTTP (404...).
    int codigo = 0;
    int estadoHttp = 0;
    QString descripcion;
    bool ok() const { return codigo == 0; }
};

// Cierto si se puede hablar con el servidor de la dirección (cualquier
// respuesta HTTP vale); falso si no hay red, el servidor no responde a
// tiempo o su certificado no es de confianza.
bool HayConexionInternet(const QString &direccion);

// Descarga la dirección en `rutaLocal`. Sólo una respuesta 2xx cuenta; el
// fichero se escribe aparte y sólo sustituye al anterior cuando la descarga
// terminó bien. Con `borrarDespues` se borra en cuanto está descargado (la
// descarga sólo prueba que la dirección se puede leer).
bool DescargarFichero(const QString &direccion, const QString &rutaLocal, bool borrarDespues);
// Igual que DescargarFichero, con el código del fallo.
ResultadoRed DescargarFicheroCodigo(const QString &direccion, const QString &rutaLocal, bool borrarDespues);

// Envía el cuerpo por POST (sin caché) con la cabecera Content-Type dada.
// `respuesta` recibe el cuerpo que haya contestado el servidor, sea cual sea
// su estado; sólo una respuesta 200 llegada entera da codigo 0. Si no, el
// código de la red, o el estado HTTP cuando es otro que 200.
ResultadoRed EnviarPOST(const QString &direccion, const QByteArray &tipoContenido, const QByteArray &cuerpo,
                        QByteArray &respuesta);

// El certificado con el que el programa se identifica ante el servidor (TLS
// de cliente): el del titular, su clave y la cadena que lo acompaña.
struct CertificadoCliente {
    QSslCertificate certificado;
    QSslKey clave;
    QList<QSslCertificate> cadena;
};

// Igual que EnviarPOST, presentando el certificado de cliente en la conexión.
ResultadoRed EnviarPOST(const QString &direccion, const QByteArray &tipoContenido, const QByteArray &cuerpo,
                        QByteArray &respuesta, const CertificadoCliente &cliente);
