#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct SalidaImpreso;
class HojasImpreso;
class IndicesCampo;

// El depósito de las cuentas anuales (050 a 054) para el Registro: el XML de
// la plantilla del modelo, la memoria de la sociedad, su ZIP y las dos
// pasadas del cliente de los Registradores (carga y generación).

// Fichero de los datos del depósito de cada sociedad (en la carpeta de datos).
QString FicheroMemorias();
// Carpeta de salida del depósito: PathDatos + "Deposito2025/" + nombre + "/".
QString CarpetaDeposito(const QString &nombre);
// El nombre del depósito es también nombre de carpeta y de fichero: de 1 a 8
// letras, cifras, "_" o "-".
bool NombreDepositoValido(const QString &nombre);
// El programa del cliente de los Registradores, en la carpeta del cliente.
inline const QString kClienteD2 = QStringLiteral("ColReg.D2.ClienteBatch.exe");
inline const QString kSeccionD2 = QStringLiteral("__D2__");

// Resultado del llenado de la plantilla.
struct XmlDeposito {
    QByteArray bytes;     // el documento en Windows-1252
    QStringList sinValor; // marcas que ninguna regla llenó, en orden y sin repetir
};

// Lista de valores (clave, signo y valor separados por TAB) del impreso abierto.
QStringList ValoresDeposito(const QString &modelo, const HojasImpreso &hojas, const IndicesCampo &indices);
// Llena la plantilla (Windows-1252) con los valores, el nombre del depósito y
// el tipo de empresa; cada valor va escapado para XML.
XmlDeposito LlenarPlantilla(const QByteArray &plantilla, const QStringList &valores, const QString &nombre,
                            const HojasImpreso &hojas, const IndicesCampo &indices);
// Fecha tecleada a dd.mm.aaaa.
QString ConvertirFecha(const QString &texto);
// Los campos de "ERRORES.TXT": CR LF por ";" y partido por ";".
QStringList CamposErrores(const QByteArray &contenido);

// Resultado de una pasada del cliente.
struct EjecucionCliente {
    bool arranco = false;
    bool cancelada = false;
    int codigo = -1;
};

// Lo que el depósito pide a la interfaz; la ventana del impreso instala los
// reales (filing/ui/ImportaMemoria) y las pruebas los suyos.
struct ServiciosDeposito {
    // La ventana de los datos del depósito para el contribuyente; false si se cancela.
    std::function<bool(const QString &codigo)> pedirDatos;
    // El visor de incidencias: título y fichero.
    std::function<void(const QString &titulo, const QString &fichero)> verIncidencias;
    // Ejecuta el programa en la carpeta dada con una espera que se puede cancelar.
    std::function<EjecucionCliente(const QString &programa, const QStringList &argumentos, const QString &carpeta)>
        ejecutar;
};
ServiciosDeposito &serviciosDeposito();
