#pragma once

#include <QString>

struct CertificadoCliente;

// La presentación directa: el fichero de una declaración (200 o 202) se
// presenta a la AEAT desde el programa, sin sus formularios, en una petición
// JSON "PresBasicaDos" que lleva el fichero y la firma básica del presentador
// (su NIF y su nombre) por una conexión identificada con su certificado
// personal. La ventana de confirmación "PresentacionDir" y la de envío
// "KelJSON" se abren por su nombre (VentanasRegistradas); las registra
// RegistrarVentanasPresentacion (filing/ui) al montar el programa.

// Los nombres de las ventanas. Responden en Estado().RetornoDialogo.
namespace VentanasPresentacion
{
inline const QString Certificados = QStringLiteral("Certificados");
inline const QString PresentacionDir = QStringLiteral("PresentacionDir");
inline const QString KelJSON = QStringLiteral("KelJSON");
} // namespace VentanasPresentacion

inline const QString kRutaPresBasicaDos = QStringLiteral("/wlpl/PFTW-PICW/PresBasicaDos");
// Los ficheros de la respuesta, en la carpeta temporal.
inline const QString kFicheroRespuestaJSON = QStringLiteral("RespuestaJSON.Kel");
inline const QString kErrorRespuestaJSON = QStringLiteral("ErrorRespuestaJSON.html");
inline const QString kSufijoErroresJSON = QStringLiteral(".Errores.txt");
// El separador de los parámetros de KelJSON (¬, U+00AC).
inline constexpr QChar kSeparadorJSON = QChar(0x00AC);

// "No se ha encontrado ningún certificado electrónico." y por qué: el ajuste
// de la carpeta falta, la carpeta no existe o no tiene ningún .p12/.pfx que
// se haya podido abrir.
QString AvisoSinCertificados();
// Abre la lista de certificados ("Certificados") y devuelve el nombre
// visible elegido, o vacío si no se eligió ninguno.
QString ElegirCertificadoPresentador();

// La forma de pago que se confirma por el tipo de declaración que dejó el
// escritor (sin blancos): U, I, C, N, G, B, D; otro, el tipo tal como vino.
// Sólo "I" (ingreso) pide el NRC.
struct FormaPagoPresentacion {
    QString texto;
    bool pideNrc = false;
};
FormaPagoPresentacion FormaPagoDeTipo(const QString &tipoDeclaracion);

// "2025" para el Modelo 200; "2026" para los demás.
QString EjercicioPresentacion(const QString &modelo);
// El periodo tal como lo pasa el escritor; el del 123 de un carácter lleva "T".
QString PeriodoPresentacion(const QString &modelo, const QString &periodo);
// El Tag de "PresentacionDir": ejercicio, modelo, periodo, importe, forma de
// pago y "?" (si se pide el NRC) o vacío, unidos por CR LF.
QString DatosPresentacionDir(const QString &modelo, const QString &importe, const QString &periodo,
                             const QString &tipoDeclaracion);

// El texto entre comillas dobles como cadena JSON: comilla, barra inversa y
// los caracteres por debajo de 32 escapados; los demás tal cual.
QString CadenaJson(const QString &texto);
// El cuerpo de "PresBasicaDos", sin blancos entre sus elementos: MODELO,
// EJERCICIO, PERIODO, NRC, IDI ("ES"), F01 (el fichero), FIR ("FirmaBasica"),
// FIRNIF y FIRNOMBRE.
QString CuerpoPresBasicaDos(const QString &modelo, const QString &ejercicio, const QString &periodo, const QString &nrc,
                            const QString &fichero, const QString &nif, const QString &nombre);

// Los parámetros de una petición de KelJSON.
struct ParametrosJSON {
    QString transporte;        // "/O=": "HTTP" (el único que hay)
    QString certificado;       // "/C=": nombre visible del certificado personal
    QString direccion;         // "/U="
    QString datos;             // "/D=": el cuerpo JSON
    QString fichero;           // "/F=": el fichero de la respuesta
    bool utf8 = false;         // "/8=" "SI" en cualquier caja: "application/json;charset=UTF-8"
    bool verRespuesta = false; // "/R=" exactamente "SI"
};
// El texto de parámetros de la presentación directa: /O=HTTP, /C=, /U=, /F=
// y /D= unidos por "¬".
QString ParametrosKelJSON(const QString &certificado, const QString &direccion, const QString &fichero,
                          const QString &cuerpo);
// Lee un texto de parámetros: cada trozo sin blancos, su nombre en las tres
// primeras letras (sin distinguir mayúsculas) y su valor detrás.
ParametrosJSON LeerParametrosJSON(const QString &texto);

// Abre el certificado personal (su contraseña se pide una vez, oculta) como
// certificado de cliente TLS; la clave sin cifrar sólo queda en `cliente`.
// Falso (tras avisar) si no está, se cancela o la contraseña no es la buena.
bool AbrirCertificadoCliente(const QString &nombreVisible, CertificadoCliente &cliente);
// Envía los datos por POST con el certificado de cliente y devuelve la
// respuesta; vacía tras avisar si no hay respuesta completa con estado 200
// ("ZovJSON Status: " o "ZovJSON Error: " y el número en el título).
QString AccesoConHTTP(const ParametrosJSON &p, const CertificadoCliente &cliente);

// Cierto si la respuesta es una página HTML ("<!DOCTYPE html" en cualquier caja).
bool AeatAvisoError(const QString &respuestaJSON);
// Convierte la respuesta en el texto que se guarda (`respuestaZov`): las
// líneas de "correcta" (`ficheroPdf` recibe su "urlpdf") o los errores de
// "errores". Falso tras avisar si no trae ninguno de los dos o no es JSON
// (entonces la respuesta entera queda en "ErrorRespuestaJSON.html").
bool TratarRespuestaJSON(const QString &respuestaJSON, QString &respuestaZov, QString &ficheroPdf);
// Cierto si la respuesta correcta trae el justificante de la presentación:
// un código seguro de verificación (un miembro "csv") y la fecha (un miembro
// cuyo nombre lleva "fecha"), los dos con valor.
bool TieneJustificante(const QString &respuestaJSON);

// La presentación directa del fichero (la copia de la carpeta de salida) con
// el presentador y el certificado del diálogo de salida en curso.
void PresentacionDirecta(const QString &fichero, const QString &modelo, const QString &importe, const QString &periodo);
