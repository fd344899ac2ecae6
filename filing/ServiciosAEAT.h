#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

struct ResultadoRed;
class DiccionarioJson;

// Servicios de la Agencia Tributaria: lo que pasa con un fichero de
// declaración ya escrito. Se abre la página de presentación del modelo en el
// navegador, se valida en el servicio de formulario "ServVali" o en el JSON
// "ServValiDos" (que devuelven el PDF de la declaración o sus errores) o se
// presenta directamente.
//
// Los servidores son ajustes de ZOV.INI, sección [Internet]; cada dirección
// es "https://" + servidor + ruta (el servidor puede llevar ":puerto"):
//   ServidorAEAT1=www1.agenciatributaria.gob.es    páginas de presentación
//   ServidorAEAT2=www2.agenciatributaria.gob.es    validación JSON, página del 210 en PDF
//   ServidorPruebasAEAT=prewww1.aeat.es            validación de formulario
namespace ClavesAEAT
{
inline const QString Servidor1 = QStringLiteral("ServidorAEAT1");
inline const QString Servidor2 = QStringLiteral("ServidorAEAT2");
inline const QString ServidorPruebas = QStringLiteral("ServidorPruebasAEAT");
} // namespace ClavesAEAT

QString ServidorAEAT1();
QString ServidorAEAT2();
QString ServidorPruebasAEAT();

// Rutas fijas de las páginas y servicios.
namespace RutasAEAT
{
inline const QString Pagina202 = QStringLiteral("/wlpl/OVME-SOCI/202/V3/CONT/index.zul");
inline const QString Pagina123 = QStringLiteral("/wlpl/OVME-COMN/123/E2024/index.zul");
inline const QString Pagina210 = QStringLiteral("/wlpl/OV17-M210/index.zul");
inline const QString Pagina193 = QStringLiteral("/wlpl/PAIN-M193/E2024/index.zul");
inline const QString Pagina200 = QStringLiteral("/wlpl/FWSO-FW25/CONT/index.zul");
inline const QString ServVali = QStringLiteral("/wlpl/PFTW-PICW/ServVali");
inline const QString ServValiDos = QStringLiteral("/wlpl/PFTW-PICW/ServValiDos");
} // namespace RutasAEAT

// "https://" + servidor + ruta.
QString DireccionAEAT(const QString &servidor, const QString &ruta);

// Cierto si la dirección (por ejemplo la "urlpdf" de una respuesta) es https
// en uno de los tres servidores de los ajustes: sólo esas se abren.
bool DireccionDeLaAEAT(const QString &direccion);
// Abre la dirección con el navegador si es de la AEAT; si no, avisa y no la abre.
bool AbrirDireccionAEAT(const QString &direccion);

// Lo que el reparto de ConectarAEAT pone en marcha. El servicio instalado por
// omisión hace el trabajo de verdad; las pruebas instalan uno que anota.
class ServiciosAEAT
{
public:
    virtual ~ServiciosAEAT() = default;
    // Abre la página con el navegador del escritorio (AbrirPagina).
    virtual void abrirPagina(const QString &direccion);
    // La validación de formulario (ValidacionAEATServVali).
    virtual void validarServVali(const QString &modelo, const QString &fichero, bool validar, const QString &idioma);
    // La presentación directa (PresentacionDirecta).
    virtual void presentacionDirecta(const QString &fichero, const QString &modelo, const QString &importe,
                                     const QString &periodo);
};

ServiciosAEAT &serviciosAEAT();
// Instala otro servicio y devuelve el anterior (nullptr vuelve al de verdad).
std::unique_ptr<ServiciosAEAT> instalarServiciosAEAT(std::unique_ptr<ServiciosAEAT> s);

// Pasa el fichero de declaración a la AEAT según el modelo ("200", "193",
// "202", "123", "210") y el modo que pone quien lo escribió:
//   202: modo 2 valida (ServVali); otro abre la página del 202.
//   210: modo 0 abre la página del 210 en ServidorAEAT2; otro, en ServidorAEAT1.
//   123: la página del 123.
//   193: modo 0 valida (ServVali); modo 4 abre la página del 193; otro, nada.
//   cualquier otro: la página del 200.
// `marcaPresentacionDirecta` es CmOp(3).Tag del cuadro de salida: si vale
// "1" se vacía y el fichero va a la presentación directa con el importe
// ("#,##0.00") y el periodo; nada más.
void ConectarAEAT(const QString &fichero, const QString &modelo, int modo, const QString &importe = QString(),
                  const QString &periodo = QString(), QString *marcaPresentacionDirecta = nullptr);

// Validación de formulario de cualquier modelo: envía el fichero a
// ServidorPruebasAEAT + ServVali (ejercicio "2026") y abre la respuesta:
// modelo + ".pdf" si empieza por "%PDF", si no "Errores.html", en la carpeta
// temporal. Sin `validar`, el cuerpo termina en "&SINVL=".
void ValidacionAEATServVali(const QString &modelo, const QString &fichero, bool validar,
                            const QString &idioma = QStringLiteral("ES"));
// La misma validación del Modelo 200 (ejercicio "2025", sin tabuladores en el
// fichero); el PDF es "Sociedades.pdf".
void ValidacionAEAT(const QString &fichero, bool validar, const QString &idioma = QStringLiteral("ES"));

// Envía el cuerpo de formulario a https://servidor + ruta y devuelve la
// respuesta sin blancos alrededor. Sin respuesta completa con estado 200
// avisa "La AEAT no ha dado ninguna respuesta." con el motivo y devuelve vacío.
QByteArray EnviarFormularioPOST(const QString &servidor, const QString &ruta, const QByteArray &cuerpo);

// Resultados de ValidacionAEATServValiDos.
namespace ResultadoValidacion
{
inline const QString Pdf = QStringLiteral("PDF");
inline const QString Html = QStringLiteral("HTM");
inline const QString Error = QStringLiteral("ERR");
} // namespace ResultadoValidacion

// Validación JSON del Modelo 200 en ServidorAEAT2 + ServValiDos. Escribe en la
// carpeta temporal modelo + ".Pdf" ("PDF") o "Errores.Html" ("HTM") y, salvo
// con `soloValidar`, lo abre; "ERR" si no hay nada útil. Con `borrador` la
// petición lleva "SINVL".
QString ValidacionAEATServValiDos(const QString &modelo, const QString &fichero, const QString &idioma,
                                  bool soloValidar, bool borrador);
// Convierte la respuesta JSON en el fichero `ficheroResp` (las líneas de
// "correcta", el PDF de "pdf"/"PDF" o la página de "errores"). `urlPdf`
// recibe la "urlpdf" de una respuesta correcta. Cierto si escribió el fichero.
bool TratarRespuestaJSONServValiDos(const QString &respuesta, const QString &ficheroResp, QString &urlPdf);
// Cada carácter como "\u00" y su código Windows-1252 en dos cifras hexadecimales.
QString UTF8ENCODE(const QString &texto);
// Envía el cuerpo JSON y devuelve la respuesta; vacío (tras avisar) si falla
// o el estado no es 200.
QString EnviarJSONWinHttp(const QString &cuerpo);
// Por qué una petición no trajo una respuesta completa, en palabras del usuario.
QString MotivoFalloRed(const ResultadoRed &r);
// El texto de una respuesta: UTF-8 (lo que se pide) y, si no lo es, Windows-1252.
QString TextoRespuestaAEAT(const QByteArray &bytes);
// Una línea "nombre=valor" por miembro de "correcta", en su orden ("avisos" y
// "advertencias": cada elemento seguido de "||"), sin blancos en los extremos;
// `urlPdf` recibe el de "urlpdf". ErrorVelmora 13 si un miembro no es un valor suelto.
QString LineasCorrecta(const DiccionarioJson &correcta, QString &urlPdf);
// Por miembro de "respuesta": CR LF, "***  NOMBRE  ***", CR LF (y otro con
// `blancoTrasEncabezado`); tras el de "errores", cada error y CR LF, y otro CR LF.
QString LineasErrores(const DiccionarioJson &respuesta, bool blancoTrasEncabezado);
// La página HTML de un texto (con "&", "<" y ">" escapados y CR LF como "<br>").
QString TextoAHTML(const QString &texto);
