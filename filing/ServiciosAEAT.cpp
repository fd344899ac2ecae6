/*
 * Passes a finished declaration to the tax agency and handles what comes back. ConectarAEAT
 * chooses by model and mode between a browser page, form validation and direct filing, and runs
 * the choice through the installed ServiciosAEAT object, which can be replaced. Both form
 * validations share validarFormulario, which posts the file, saves the answer in the temporary
 * folder and opens it. ValidacionAEATServValiDos sends JSON instead, and
 * TratarRespuestaJSONServValiDos turns the reply into a file. Server names are read from the
 * settings on each use, and failures travel as ErrorVelmora up to the routine that reports them.
 */
#include "filing/ServiciosAEAT.h"

#include <QFile>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/base/Texto1252.h"
#include "core/plataforma/ConfiguracionRed.h"
#include "core/plataforma/Red.h"
#include "filing/Archivos.h"
#include "filing/Json.h"
#include "filing/PresentacionDirecta.h"

namespace
{

const QString kSinRespuesta = QStringLiteral("La AEAT no ha dado ninguna respuesta.");
const QString kTituloJson = QStringLiteral("Información - Respuesta JSON");
const QString kErrores = QStringLiteral("Errores.html");
const QString kErroresJson = QStringLiteral("Errores.Html");

QString servidor(const QString &clave, const QString &porOmision)
{
    QString s = AjusteRed(ClavesRed::SeccionInternet, clave);
    if (s.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        s = s.mid(8);
    s = SinBarraFinal(s);
    return s.isEmpty() ? porOmision : s;
}

// Quita los blancos (sólo espacios) de los dos extremos.
template <typename T> T sinBlancos(T s)
{
    // i and j close in on the text from both ends: " ab " gives i = 1 and j = 3, hence mid(1, 2).
    // In a text of blanks alone i reaches j, the second loop does not run and the result is empty.
    // CR, LF and tabs stay.
    qsizetype i = 0, j = s.size();
    while (i < j && s.at(i) == ' ')
        ++i;
    while (j > i && s.at(j - 1) == ' ')
        --j;
    return s.mid(i, j - i);
}

// Escribe los bytes tal cual: en un temporal que sólo sustituye al fichero
// cuando está entero.
void grabarBytes(const QString &ruta, const QByteArray &bytes)
{
    QSaveFile f(ruta);
    // A short write counts as a failure, just like a failed open or commit. In all three cases
    // commit has not succeeded, so a file already at that path keeps its old contents.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(bytes) != bytes.size() || !f.commit())
        throw ErrorVelmora(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
}

} // namespace

// The order of the tests matters: specific network errors come first, then the HTTP status, and
// the raw description is the last resort.
QString MotivoFalloRed(const ResultadoRed &r)
{
    if (r.codigo == QNetworkReply::TimeoutError || r.codigo == QNetworkReply::OperationCanceledError)
        return QStringLiteral("Se ha agotado el tiempo de espera sin que el servidor contestara.");
    if (r.codigo == QNetworkReply::SslHandshakeFailedError)
        return QStringLiteral("El certificado del servidor no es de confianza: no se ha enviado nada.");
    if (r.codigo == QNetworkReply::ConnectionRefusedError || r.codigo == QNetworkReply::HostNotFoundError)
        return QStringLiteral("No se ha podido conectar con el servidor.");
    // An equal codigo and estadoHttp mean that the server did answer and its status is the
    // failure: 503 in both gives "estado HTTP 503".
    if (r.estadoHttp != 0 && r.codigo == r.estadoHttp)
        return QStringLiteral("El servidor ha contestado con el estado HTTP %1.").arg(r.estadoHttp);
    // Reached with status 200 and a different error code: the headers arrived well but the
    // transfer broke afterwards.
    if (r.estadoHttp == 200)
        return QStringLiteral("La respuesta ha llegado incompleta.");
    return r.descripcion;
}

namespace
{

std::unique_ptr<ServiciosAEAT> &instalado()
{
    // Created on first use, so callers find a working service even if nothing was ever installed.
    static std::unique_ptr<ServiciosAEAT> s = std::make_unique<ServiciosAEAT>();
    return s;
}

// Los pasos de las dos validaciones de formulario.
struct Formulario {
    // Both callers fill this by position, so the order of the fields must match their brace lists.
    QString modelo, ejercicio, nombrePdf, modulo, rutina;
    bool quitarTabuladores;
};

void validarFormulario(const Formulario &f, const QString &fichero, bool validar, const QString &idioma)
{
    RelojArena reloj;
    try {
        QString texto = LeerFichero(fichero);
        // Only CR LF pairs are removed here; a lone CR or LF stays in the text that is sent.
        texto.remove(QStringLiteral("\r\n"));
        if (f.quitarTabuladores)
            texto.remove(QLatin1Char('\t'));
        QByteArray cuerpo = "MOD=" + CodificarURL(f.modelo).toLatin1() +
                            "&EJF=" + CodificarURL(f.ejercicio).toLatin1() + "&FIC=" + CodificarURL(texto).toLatin1() +
                            "&IDI=" + CodificarURL(idioma).toLatin1();
        // The bare presence of SINVL asks for no validation; its value is empty. It goes last,
        // after the four fixed fields.
        if (!validar)
            cuerpo += "&SINVL=";
        const QByteArray respuesta = EnviarFormularioPOST(ServidorPruebasAEAT(), RutasAEAT::ServVali, cuerpo);
        // EnviarFormularioPOST has already told the user why there is no answer, so a second
        // message would be redundant.
        if (respuesta.isEmpty())
            return;
        // The file type is decided by the first bytes. The test works at position 0 because
        // EnviarFormularioPOST has stripped leading spaces; otherwise a PDF preceded by a blank
        // would be saved as Errores.html.
        const QString destino = DirectorioTemporalOError() + (respuesta.startsWith("%PDF") ? f.nombrePdf : kErrores);
        grabarBytes(destino, respuesta);
        AbrirPagina(destino);
    } catch (const ErrorVelmora &e) {
        // reloj is declared outside the try and is still alive here, hence the call to
        // PunteroNormal before the error is shown.
        PunteroNormal();
        TratarError(f.modulo, f.rutina, e);
    }
}

} // namespace

QString ServidorAEAT1()
{
    return servidor(ClavesAEAT::Servidor1, QStringLiteral("www1.agenciatributaria.gob.es"));
}

QString ServidorAEAT2()
{
    return servidor(ClavesAEAT::Servidor2, QStringLiteral("www2.agenciatributaria.gob.es"));
}

QString ServidorPruebasAEAT()
{
    return servidor(ClavesAEAT::ServidorPruebas, QStringLiteral("prewww1.aeat.es"));
}

QString DireccionAEAT(const QString &servidor, const QString &ruta)
{
    return QStringLiteral("https://") + servidor + ruta;
}

// Scheme, host and port are compared, not the path. The servers come from the current settings, so
// changing one of them changes which addresses are accepted.
bool DireccionDeLaAEAT(const QString &direccion)
{
    const QUrl u(direccion.trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || u.host().isEmpty() ||
        !u.userInfo().isEmpty())
        return false;
    for (const QString &s : {ServidorAEAT1(), ServidorAEAT2(), ServidorPruebasAEAT()}) {
        const QUrl v(QStringLiteral("https://") + s, QUrl::StrictMode);
        if (v.isValid() && v.host().compare(u.host(), Qt::CaseInsensitive) == 0 && v.port(443) == u.port(443))
            return true;
    }
    return false;
}

// The result is that of AbrirPagina for an accepted address, and false after the notice for a
// refused one. The notice shows the address as received, untrimmed.
bool AbrirDireccionAEAT(const QString &direccion)
{
    if (DireccionDeLaAEAT(direccion))
        return AbrirPagina(direccion.trimmed());
    PunteroNormal();
    MsgInformacion(QStringLiteral("La dirección recibida no es de la Agencia Tributaria y no se abre:\r\n\r\n") +
                   direccion);
    return false;
}

// ---------------------------------------------------------------- reparto

void ServiciosAEAT::abrirPagina(const QString &direccion)
{
    AbrirPagina(direccion);
}

void ServiciosAEAT::validarServVali(const QString &modelo, const QString &fichero, bool validar, const QString &idioma)
{
    ValidacionAEATServVali(modelo, fichero, validar, idioma);
}

void ServiciosAEAT::presentacionDirecta(const QString &fichero, const QString &modelo, const QString &importe,
                                        const QString &periodo)
{
    PresentacionDirecta(fichero, modelo, importe, periodo);
}

ServiciosAEAT &serviciosAEAT()
{
    return *instalado();
}

std::unique_ptr<ServiciosAEAT> instalarServiciosAEAT(std::unique_ptr<ServiciosAEAT> s)
{
    // Between this line and the next the holder is null, so nothing may call serviciosAEAT() in
    // between. A null argument is replaced by the standard service, which keeps the dereference
    // there valid. References taken earlier now belong to the returned object.
    std::unique_ptr<ServiciosAEAT> anterior = std::move(instalado());
    instalado() = s ? std::move(s) : std::make_unique<ServiciosAEAT>();
    return anterior;
}

void ConectarAEAT(const QString &fichero, const QString &modelo, int modo, const QString &importe,
                  const QString &periodo, QString *marcaPresentacionDirecta)
{
    ServiciosAEAT &s = serviciosAEAT();
    try {
        if (marcaPresentacionDirecta && *marcaPresentacionDirecta == QLatin1String("1")) {
            // The mark is spent before filing starts, so even if the filing throws, a later call
            // with the same mark does not file again by itself.
            marcaPresentacionDirecta->clear();
            s.presentacionDirecta(fichero, modelo, importe, periodo);
            return;
        }
        // Created after the direct filing branch, so the hourglass covers just the pages and the
        // validation.
        RelojArena reloj;
        const auto pagina = [&](const QString &servidor, const QString &ruta) {
            s.abrirPagina(DireccionAEAT(servidor, ruta));
        };
        if (modelo == QLatin1String("202")) {
            if (modo == 2)
                s.validarServVali(modelo, fichero, true, QStringLiteral("ES"));
            else
                pagina(ServidorAEAT1(), RutasAEAT::Pagina202);
        } else if (modelo == QLatin1String("210")) {
            pagina(modo == 0 ? ServidorAEAT2() : ServidorAEAT1(), RutasAEAT::Pagina210);
        } else if (modelo == QLatin1String("123")) {
            pagina(ServidorAEAT1(), RutasAEAT::Pagina123);
        } else if (modelo == QLatin1String("193")) {
            // En el modo 4 la página del 193 se abre en el navegador del
            // escritorio (no hay navegador propio del programa).
            if (modo == 0)
                s.validarServVali(modelo, fichero, true, QStringLiteral("ES"));
            else if (modo == 4)
                pagina(ServidorAEAT1(), RutasAEAT::Pagina193);
        } else {
            pagina(ServidorAEAT1(), RutasAEAT::Pagina200);
        }
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        TratarError(QStringLiteral("Rutinas de Mantenimiento"), QStringLiteral("ConectarAEAT()"), e);
    }
}

// ------------------------------------------------- validación de formulario

void ValidacionAEATServVali(const QString &modelo, const QString &fichero, bool validar, const QString &idioma)
{
    // Tabs are kept for this validation (false at the end). Model "193" gives "193.pdf" as the
    // name of the answer.
    validarFormulario({modelo, QStringLiteral("2026"), modelo + QStringLiteral(".pdf"),
                       QStringLiteral("Rutinas Impreso"), QStringLiteral("ValidacionAEATServVali()"), false},
                      fichero, validar, idioma);
}

void ValidacionAEAT(const QString &fichero, bool validar, const QString &idioma)
{
    validarFormulario({QStringLiteral("200"), QStringLiteral("2025"), QStringLiteral("Sociedades.pdf"),
                       QStringLiteral("Rutinas Generales"), QStringLiteral("ValidacionAEAT()"), true},
                      fichero, validar, idioma);
}

QByteArray EnviarFormularioPOST(const QString &servidor, const QString &ruta, const QByteArray &cuerpo)
{
    QByteArray respuesta;
    const ResultadoRed r = EnviarPOST(DireccionAEAT(servidor, ruta),
                                      QByteArrayLiteral("application/x-www-form-urlencoded"), cuerpo, respuesta);
    // A failed request may have left part of a body; it is dropped, so an empty result is the one
    // sign of failure callers need to check. An answer made only of spaces counts as empty too.
    respuesta = r.ok() ? sinBlancos(respuesta) : QByteArray();
    if (respuesta.isEmpty()) {
        PunteroNormal();
        // The reason is added only when the request failed; a complete but empty answer has no
        // network error to explain.
        MsgInformacion(r.ok() ? kSinRespuesta : kSinRespuesta + QStringLiteral("\r\n") + MotivoFalloRed(r));
    }
    return respuesta;
}

// ------------------------------------------------------- validación JSON

QString UTF8ENCODE(const QString &texto)
{
    static const char *hex = "0123456789abcdef";
    const QByteArray b = aWindows1252(texto);
    QString r;
    r.reserve(b.size() * 6);
    for (const char c : b) {
        const auto v = static_cast<quint8>(c);
        r += QStringLiteral("\\u00");
        r += QLatin1Char(hex[v >> 4]);
        r += QLatin1Char(hex[v & 15]);
    }
    return r;
}

QString TextoAHTML(const QString &texto)
{
    QString t = texto;
    // "&" must go first, or the "&" of "&lt;" would be escaped again. Line breaks go last, or
    // their "<br>" would be escaped as text: "a<b" plus CR LF ends as "a&lt;b<br>".
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    const QString fin = QStringLiteral("\r\n");
    return QStringLiteral("<html>") + fin + QStringLiteral("<style>body {font-family: courier;}</style>") + fin +
           QStringLiteral("<body>") + fin + QStringLiteral("<br><br>") + fin + t + fin + QStringLiteral("<br><br>") +
           fin + QStringLiteral("</body>") + fin + QStringLiteral("</html>") + fin;
}

QString TextoRespuestaAEAT(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8(bytes);
    // One invalid sequence makes the whole answer be read again as Windows-1252. The bytes E9 73,
    // for instance, are not valid UTF-8 and come out as "és".
    return utf8.hasError() ? desdeWindows1252(bytes) : s;
}

QString EnviarJSONWinHttp(const QString &cuerpo)
{
    QByteArray respuesta;
    const ResultadoRed r = EnviarPOST(DireccionAEAT(ServidorAEAT2(), RutasAEAT::ServValiDos),
                                      QByteArrayLiteral("application/json;charset=UTF-8"), cuerpo.toUtf8(), respuesta);
    if (r.ok())
        return TextoRespuestaAEAT(respuesta);
    PunteroNormal();
    // When the server answered with an error status, its body is shown, since it may explain the
    // refusal; otherwise there is only the network reason. Both end in an empty result.
    if (r.estadoHttp != 0 && r.codigo == r.estadoHttp)
        MsgInformacion(QStringLiteral("Respuesta del envío JSON:\r\n\r\n") + TextoRespuestaAEAT(respuesta),
                       QStringLiteral("Acceso HTTP - ZovJSON Status: ") + QString::number(r.estadoHttp));
    else
        MsgInformacion(MotivoFalloRed(r), QStringLiteral("Acceso HTTP - ZovJSON Error: ") + QString::number(r.codigo));
    return {};
}

namespace
{

// Being noreturn, it can close the list and dictionary cases of textoSuelto without a break.
[[noreturn]] void tiposDistintos()
{
    throw ErrorVelmora(13, QStringLiteral("No coinciden los tipos"));
}

// Un valor suelto como texto (VB: un lógico es "Verdadero" o "Falso", un
// número lleva coma decimal y un nulo no escribe nada).
QString textoSuelto(const ValorJson &v)
{
    switch (v.tipo()) {
    case ValorJson::Tipo::Diccionario:
    case ValorJson::Tipo::Lista:
        tiposDistintos();
    case ValorJson::Tipo::Logico:
        return v.logico() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case ValorJson::Tipo::Numero:
        // 12.5 is written as "12,5". Strings take the default branch and keep their points.
        return v.texto().replace(QLatin1Char('.'), QLatin1Char(','));
    default:
        return v.texto();
    }
}

// Stops with error 13 when a member expected to be a list is something else, instead of following
// a null pointer.
const ListaJson &listaDe(const ValorJson &v)
{
    if (!v.lista())
        tiposDistintos();
    return *v.lista();
}

} // namespace

// {"a":"1","avisos":["x","y"]} gives "a=1", CR LF, "avisos=x||y||", CR LF. The final CR LF
// survives because sinBlancos removes spaces only.
QString LineasCorrecta(const DiccionarioJson &correcta, QString &urlPdf)
{
    const QString fin = QStringLiteral("\r\n");
    QString t;
    for (const auto &[nombre, valor] : correcta.miembros()) {
        t += nombre + QLatin1Char('=');
        if (nombre == QLatin1String("avisos") || nombre == QLatin1String("advertencias")) {
            for (const ValorJson &e : listaDe(valor).elementos())
                t += textoSuelto(e) + QStringLiteral("||");
            t += fin;
        } else {
            const QString s = textoSuelto(valor);
            t += s + fin;
            // The name is compared without regard to case, unlike "avisos" above. If no member
            // matches, urlPdf keeps what the caller put in it.
            if (nombre.toLower() == QLatin1String("urlpdf"))
                urlPdf = s;
        }
    }
    return sinBlancos(t);
}

// Each member gets a heading, but only "errores" has its contents written. With one error E1 and
// the extra blank line, the text is CR LF, "***  ERRORES  ***", two CR LF, E1 and two CR LF.
QString LineasErrores(const DiccionarioJson &respuesta, bool blancoTrasEncabezado)
{
    const QString fin = QStringLiteral("\r\n");
    QString t;
    for (const auto &[nombre, valor] : respuesta.miembros()) {
        t += fin + QStringLiteral("***  ") + nombre.toUpper() + QStringLiteral("  ***") + fin;
        if (blancoTrasEncabezado)
            t += fin;
        if (nombre == QLatin1String("errores")) {
            for (const ValorJson &e : listaDe(valor).elementos())
                t += textoSuelto(e) + fin;
            t += fin;
        }
    }
    return t;
}

// The branches are tried in order: "correcta", then the PDF, then "errores"; the first one present
// decides the contents. True is returned only after the file has been committed. urlPdf may
// already be set when the result is false, because it is filled before writing.
bool TratarRespuestaJSONServValiDos(const QString &respuesta, const QString &ficheroResp, QString &urlPdf)
{
    try {
        const ValorJson raiz = LeerJson(respuesta);
        const DiccionarioJson *r =
            raiz.diccionario() ? raiz.diccionario()->valor(QStringLiteral("respuesta")).diccionario() : nullptr;
        // Covers both a root that is not an object and a "respuesta" that is missing or of another
        // type.
        if (!r)
            throw ErrorVelmora(424, QStringLiteral("Se requiere un objeto"));
        QByteArray resultado;
        if (r->existe(QStringLiteral("correcta"))) {
            const DiccionarioJson *c = r->valor(QStringLiteral("correcta")).diccionario();
            if (!c)
                throw ErrorVelmora(424, QStringLiteral("Se requiere un objeto"));
            resultado = aWindows1252(LineasCorrecta(*c, urlPdf));
        } else if (r->existe(QStringLiteral("pdf")) || r->existe(QStringLiteral("PDF"))) {
            const ValorJson pdf =
                r->valor(r->existe(QStringLiteral("pdf")) ? QStringLiteral("pdf") : QStringLiteral("PDF"));
            // The inner try renumbers decoding errors before the outer catch sees them: number 5
            // would arrive as 1005.
            try {
                resultado = Base64Decode(textoSuelto(listaDe(pdf).elemento(1)));
            } catch (const ErrorVelmora &e) {
                // TratarError toma los números 1 y 2 por un bloqueo y una base
                // dañada: el fallo del Base64 se informa como error propio.
                throw ErrorVelmora(1000 + e.numero(), e.descripcion());
            }
        } else if (r->existe(QStringLiteral("errores"))) {
            resultado = aWindows1252(sinBlancos(TextoAHTML(LineasErrores(*r, true))));
        } else {
            // None of the known members is present, so the raw reply is shown and no file is
            // written.
            PunteroNormal();
            MsgInformacion(QStringLiteral("Respuesta del Servicio de la AEAT:\r\n\r\n") + respuesta);
            return false;
        }
        if (resultado.isEmpty())
            return false;
        grabarBytes(ficheroResp, resultado);
        return true;
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        TratarError(QString(), QStringLiteral("TratarRespuestaJSONServValiDos%()"), e);
        return false;
    }
}

QString ValidacionAEATServValiDos(const QString &modelo, const QString &fichero, const QString &idioma,
                                  bool soloValidar, bool borrador)
{
    RelojArena reloj;
    // Starts as "ERR", so an exception before the reply is classified, such as an unreadable file,
    // returns that value.
    QString resultado = ResultadoValidacion::Error;
    const auto sinRespuesta = [&] {
        PunteroNormal();
        MsgInformacion(kSinRespuesta +
                           QStringLiteral("\r\nEl fichero de respuesta está vacio o sin variables de contenido."),
                       kTituloJson);
        return ResultadoValidacion::Error;
    };
    try {
        QString texto = LeerFichero(fichero);
        texto.remove(QLatin1Char('\t'));
        texto.remove(QLatin1Char('\r'));
        texto.remove(QLatin1Char('\n'));
        // EscribirJson supplies the quotes and escapes for modelo and idioma, which is why no
        // quotes surround them below. F01 does carry its own, because UTF8ENCODE returns bare
        // escapes.
        const auto cadena = [](const QString &s) { return EscribirJson(ValorJson(s)); };
        QString cuerpo = QStringLiteral("{\"MODELO\":") + cadena(modelo) + QStringLiteral(",\"EJERCICIO\":\"2025\"") +
                         QStringLiteral(",\"PERIODO\":\"0A\",\"F01\":\"") + UTF8ENCODE(texto) +
                         QStringLiteral("\",\"IDI\":") + cadena(idioma);
        // Must come before the closing brace is added.
        if (borrador)
            cuerpo += QStringLiteral(",\"SINVL\":\"\"");
        cuerpo += QLatin1Char('}');

        const QString temporal = DirectorioTemporalOError();
        const QString pdf = temporal + modelo + QStringLiteral(".Pdf");
        const QString errores = temporal + kErroresJson;
        // Results of an earlier validation are deleted before sending, so a file found afterwards
        // under either name cannot be left over from the previous run.
        QFile::remove(pdf);
        QFile::remove(errores);

        const QString respuesta = EnviarJSONWinHttp(cuerpo);
        if (respuesta.isEmpty())
            return sinRespuesta();
        const QString minusculas = respuesta.toLower();
        QString destino;
        // The reply is classified by searching its lowercase text, so "PDF" and "pdf" both match.
        // "errores" is looked for first and wins when both names appear.
        if (minusculas.contains(QLatin1String("\"errores\":"))) {
            destino = errores;
            resultado = ResultadoValidacion::Html;
        } else if (minusculas.contains(QLatin1String("\"pdf\":"))) {
            destino = pdf;
            resultado = ResultadoValidacion::Pdf;
        } else {
            return sinRespuesta();
        }
        QString urlPdf;
        if (TratarRespuestaJSONServValiDos(respuesta, destino, urlPdf)) {
            if (!soloValidar)
                AbrirPagina(destino);
        } else {
            PunteroNormal();
            MsgInformacion(
                QStringLiteral("Se ha detectado alguna incidencia en el fichero JSON de respuesta de la AEAT."),
                kTituloJson);
            // Takes back the "PDF" or "HTM" chosen above: no file was written, so the caller must
            // not look for one.
            resultado = ResultadoValidacion::Error;
        }
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        TratarError(QString(), QStringLiteral("ValidacionAEATServValiDos$()"), e);
    }
    return resultado;
}
