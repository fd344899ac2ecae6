#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Los certificados personales del usuario: una carpeta de ficheros PKCS#12
// (.p12 o .pfx), ajuste [Certificados] Carpeta. Para leer un fichero cifrado
// se pide su contraseña (cuadro oculto); la contraseña nunca se guarda ni se
// anota. Los nombres ya leídos se recuerdan durante la ejecución, de modo que
// cada contraseña se pide una vez por sesión para la lista.

// Carga los proveedores de OpenSSL "default" y "legacy" (éste abre los .pfx
// antiguos cifrados con RC2-40). Se puede llamar cuantas veces se quiera.
void CargarProveedoresOpenSSL();

// Los nombres visibles de los certificados de la carpeta (el nombre común del
// titular), cada uno seguido de CR LF, en orden de fichero; vacío si no hay
// ninguno. Se dejan fuera los de servidores y autoridades (nombres que en
// minúsculas acaban en ".com", ".org", ".cat", ".eu" o ".es", o contienen
// "fnmt" o "global") y los que contienen "DO_NOT_TRUST".
QString ListaCertificados();

// Separa el nombre visible en NIF y nombre del titular:
//  "APELLIDOS NOMBRE - 12345678Z" da "12345678Z" y "APELLIDOS NOMBRE";
//  "12345678Z NOMBRE APELLIDOS (R: B12345678)" da "B12345678" y "NOMBRE APELLIDOS";
//  cualquier otro, dos textos vacíos.
void TrocearCertificado(const QString &nombreVisible, QString &nif, QString &nombre);

// Un certificado personal abierto: todo en PEM, la clave sin cifrar (sólo en memoria).
struct CertificadoPersonal {
    QString nombreVisible;
    QByteArray certificadoPem;
    QByteArray clavePem;
    QList<QByteArray> cadenaPem;
};

// Abre el certificado de la carpeta cuyo nombre visible es `nombreVisible`.
// Si hace falta, su contraseña se pide una vez (como mucho `intentos` veces si
// no es la buena) con el nombre del certificado, y se prueba en los ficheros
// de ese titular y en los que aún no se han abierto; false si no está, se
// cancela o la contraseña no es la buena (tras avisar). La contraseña
// tecleada se borra de la memoria en cuanto se usa.
bool AbrirCertificado(const QString &nombreVisible, CertificadoPersonal &salida, int intentos = 3);

// Olvida los nombres recordados (la carpeta cambió).
void OlvidarListaCertificados();
