/*
 * Sends a tax return to the AEAT as a JSON request signed with the presenter's data, and turns the
 * reply into text to save or a notice. PresentacionDirecta checks the presenter and the
 * connection, then opens the confirmation window and the sending window one after the other. Both
 * answer through the shared Estado().RetornoDialogo, so it is cleared before each one opens. The
 * request travels to the sending window as a single text, joined by ParametrosKelJSON and taken
 * apart again by LeerParametrosJSON. AbrirCertificadoCliente prepares the identity that
 * AccesoConHTTP needs for the POST, and TratarRespuestaJSON and TieneJustificante both read the
 * JSON that comes back.
 */
#include "filing/PresentacionDirecta.h"

#include <QFileInfo>
#include <QNetworkReply>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/VentanasRegistradas.h"
#include "core/plataforma/Certificados.h"
#include "core/plataforma/ConfiguracionRed.h"
#include "core/plataforma/Red.h"
#include "core/plataforma/Sistema.h"
#include "filing/Json.h"
#include "filing/SalidaImpreso.h"
#include "filing/ServiciosAEAT.h"

namespace
{

const QString kTituloJson = QStringLiteral("Información - Respuesta JSON");
const QString kFinLinea = QStringLiteral("\r\n");

// Quita los blancos (sólo espacios) de los dos extremos.
QString sinBlancos(const QString &s)
{
    // Unlike trimmed(), this leaves line breaks and tabs alone: "  a\r\n " gives "a\r\n".
    // TratarRespuestaJSON relies on that to keep the line ends of the error list. The second loop
    // stops at i, so a text of nothing but spaces gives an empty one.
    qsizetype i = 0, j = s.size();
    while (i < j && s.at(i) == QLatin1Char(' '))
        ++i;
    while (j > i && s.at(j - 1) == QLatin1Char(' '))
        --j;
    return s.mid(i, j - i);
}

// Abre la ventana registrada con su Tag; si no hay ninguna, avisa y da falso.
bool abrirVentana(const QString &nombre, const QString &tag)
{
    // True only says that a window with that name was registered and opened. What the user decided
    // has to be read afterwards in Estado().RetornoDialogo.
    LlamadaVentana llamada;
    llamada.tag = tag;
    if (abrirVentanaRegistrada(nombre, llamada))
        return true;
    PunteroNormal();
    OpcionTodaviaNoDisponible();
    return false;
}

// El "correcta" de "respuesta", o nullptr.
const DiccionarioJson *correctaDe(const ValorJson &raiz)
{
    // Each level is tested before going down to the next, so a root or a "respuesta" that is not
    // an object ends in nullptr instead of a bad access. The result points inside the parsed tree,
    // which is why TieneJustificante keeps raiz in a variable while it walks the members.
    const DiccionarioJson *d = raiz.diccionario();
    const DiccionarioJson *r = d ? d->valor(QStringLiteral("respuesta")).diccionario() : nullptr;
    return r ? r->valor(QStringLiteral("correcta")).diccionario() : nullptr;
}

} // namespace

QString AvisoSinCertificados()
{
    // The checks go from the setting to the folder to its contents, and the first that fails gives
    // the reason. The last reason is reached without looking inside the folder, so the function is
    // meant to be called once the search has already found no certificate.
    const QString carpeta = AjusteRed(ClavesRed::SeccionCertificados, ClavesRed::CarpetaCertificados);
    QString motivo;
    if (carpeta.isEmpty())
        motivo = QStringLiteral("Indique la carpeta de los certificados personales (ficheros .p12 o .pfx) en el "
                                "ajuste Carpeta de la sección [Certificados] de ZOV.INI.");
    else if (!QFileInfo(carpeta).isDir())
        motivo = QStringLiteral("No existe la carpeta de los certificados personales:\r\n") + carpeta;
    else
        motivo = QStringLiteral("La carpeta de los certificados personales no tiene ningún fichero .p12 o .pfx de "
                                "una persona que se haya podido abrir:\r\n") +
                 carpeta;
    return QStringLiteral("No se ha encontrado ningún certificado electrónico.\r\n\r\n") + motivo;
}

QString ElegirCertificadoPresentador()
{
    // Cleared before opening so that an answer left by an earlier window is not taken for a
    // certificate name, and again after reading so that the next window does not inherit this one.
    Estado().RetornoDialogo.clear();
    if (!abrirVentana(VentanasPresentacion::Certificados, QString()))
        return {};
    const QString nombre = Estado().RetornoDialogo;
    Estado().RetornoDialogo.clear();
    return nombre;
}

FormaPagoPresentacion FormaPagoDeTipo(const QString &tipoDeclaracion)
{
    // The letter is compared with the whole text once its spaces are removed: " I " matches 'I'
    // and asks for the NRC, while "IU" or "i" match nothing. In that case the original text is
    // returned with its spaces, and no NRC is asked for.
    static const struct {
        char tipo;
        const char *texto;
    } formas[] = {{'U', "Domiciliación bancaria"},
                  {'I', "Ingreso en cuenta"},
                  {'C', "Compensación"},
                  {'N', "Negativa"},
                  {'G', "Ingreso (Cuenta corriente tributaria)"},
                  {'B', "Resultado a deducir"},
                  {'D', "Devolución"}};
    const QString tipo = QString(tipoDeclaracion).remove(QLatin1Char(' '));
    for (const auto &f : formas)
        if (tipo == QLatin1Char(f.tipo))
            return {QString::fromUtf8(f.texto), f.tipo == 'I'};
    return {tipoDeclaracion, false};
}

QString EjercicioPresentacion(const QString &modelo)
{
    // The years are literals, so a new tax year means changing them here. The confirmation window
    // and the request body both take the year from this function and therefore agree.
    return modelo == QLatin1String("200") ? QStringLiteral("2025") : QStringLiteral("2026");
}

QString PeriodoPresentacion(const QString &modelo, const QString &periodo)
{
    // For model 123, "1" becomes "1T", while "1T" stays as it is because it already has two
    // characters. Other models are not touched, whatever the length.
    if (modelo == QLatin1String("123") && periodo.size() == 1)
        return periodo + QLatin1Char('T');
    return periodo;
}

QString DatosPresentacionDir(const QString &modelo, const QString &importe, const QString &periodo,
                             const QString &tipoDeclaracion)
{
    const FormaPagoPresentacion pago = FormaPagoDeTipo(tipoDeclaracion);
    // There are six lines in every case, because join keeps the empty elements and the window can
    // read each value by its position. With model 202, amount "100,00", period "1P" and type "I"
    // the text is 2026, 202, 1P, 100,00, "Ingreso en cuenta" and "?". With type "N" the sixth line
    // is empty.
    return QStringList{EjercicioPresentacion(modelo),
                       modelo,
                       PeriodoPresentacion(modelo, periodo),
                       importe,
                       pago.texto,
                       pago.pideNrc ? QStringLiteral("?") : QString()}
        .join(kFinLinea);
}

QString CadenaJson(const QString &texto)
{
    static const char *hex = "0123456789abcdef";
    QString r;
    // The 2 extra characters are the quotes. Escapes make the text grow beyond this, which only
    // costs another allocation.
    r.reserve(texto.size() + 2);
    r += QLatin1Char('"');
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            r += QStringLiteral("\\\"");
            break;
        case u'\\':
            r += QStringLiteral("\\\\");
            break;
        case u'\b':
            r += QStringLiteral("\\b");
            break;
        case u'\f':
            r += QStringLiteral("\\f");
            break;
        case u'\n':
            r += QStringLiteral("\\n");
            break;
        case u'\r':
            r += QStringLiteral("\\r");
            break;
        case u'\t':
            r += QStringLiteral("\\t");
            break;
        default:
            if (u < 32) {
                r += QStringLiteral("\\u00");
                r += QLatin1Char(hex[u >> 4]);
                r += QLatin1Char(hex[u & 15]);
            } else {
                r += c;
            }
        }
    }
    r += QLatin1Char('"');
    return r;
}

QString CuerpoPresBasicaDos(const QString &modelo, const QString &ejercicio, const QString &periodo, const QString &nrc,
                            const QString &fichero, const QString &nif, const QString &nombre)
{
    // An array keeps the members in the order written here, which a sorted map would not. Values
    // that are empty, such as the NRC when none was asked for, are still sent as "".
    const std::pair<const char *, QString> miembros[] = {{"MODELO", modelo},
                                                         {"EJERCICIO", ejercicio},
                                                         {"PERIODO", periodo},
                                                         {"NRC", nrc},
                                                         {"IDI", QStringLiteral("ES")},
                                                         {"F01", fichero},
                                                         {"FIR", QStringLiteral("FirmaBasica")},
                                                         {"FIRNIF", nif},
                                                         {"FIRNOMBRE", nombre}};
    QString cuerpo = QStringLiteral("{");
    for (const auto &[clave, valor] : miembros) {
        // The opening brace alone has size 1, so the first member gets no comma and each later one
        // does.
        if (cuerpo.size() > 1)
            cuerpo += QLatin1Char(',');
        cuerpo += CadenaJson(QLatin1String(clave)) + QLatin1Char(':') + CadenaJson(valor);
    }
    return cuerpo + QLatin1Char('}');
}

QString ParametrosKelJSON(const QString &certificado, const QString &direccion, const QString &fichero,
                          const QString &cuerpo)
{
    // The three-character names have to match those compared in LeerParametrosJSON. /8= and /R=
    // are not sent, so both options stay false when this text is read back.
    return QStringList{QStringLiteral("/O=HTTP"), QStringLiteral("/C=") + certificado,
                       QStringLiteral("/U=") + direccion, QStringLiteral("/F=") + fichero,
                       QStringLiteral("/D=") + cuerpo}
        .join(kSeparadorJSON);
}

ParametrosJSON LeerParametrosJSON(const QString &texto)
{
    ParametrosJSON p;
    // The name is cut by length and not at the equals sign, so a value with its own "=" arrives
    // whole. Names that are not known are ignored, missing ones keep their defaults, and a
    // repeated name keeps the last value. "/8=si" turns utf8 on, but "/R=si" does not turn
    // verRespuesta on, since only /8= is compared in capitals.
    for (const QString &trozo : texto.split(kSeparadorJSON)) {
        const QString t = trozo.trimmed();
        const QString nombre = t.left(3).toUpper();
        const QString valor = t.mid(3);
        if (nombre == QLatin1String("/O="))
            p.transporte = valor.trimmed();
        else if (nombre == QLatin1String("/C="))
            p.certificado = valor;
        else if (nombre == QLatin1String("/U="))
            p.direccion = valor;
        else if (nombre == QLatin1String("/D="))
            p.datos = valor;
        else if (nombre == QLatin1String("/F="))
            p.fichero = valor;
        else if (nombre == QLatin1String("/8="))
            p.utf8 = valor.toUpper() == QLatin1String("SI");
        else if (nombre == QLatin1String("/R="))
            p.verRespuesta = valor == QLatin1String("SI");
    }
    return p;
}

bool AbrirCertificadoCliente(const QString &nombreVisible, CertificadoCliente &cliente)
{
    CertificadoPersonal personal;
    bool abierto = AbrirCertificado(nombreVisible, personal, 1);
    if (abierto) {
        cliente.certificado = QSslCertificate(personal.certificadoPem, QSsl::Pem);
        cliente.clave = QSslKey();
        // QSslKey has to be told the algorithm of the PEM and gives a null key when it does not
        // fit. Each one is tried in turn, and the first key that is not null stays.
        for (const QSsl::KeyAlgorithm a : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
            cliente.clave = QSslKey(personal.clavePem, a, QSsl::Pem);
            if (!cliente.clave.isNull())
                break;
        }
        for (const QByteArray &pem : personal.cadenaPem)
            cliente.cadena << QSslCertificate(pem, QSsl::Pem);
        // A certificate without its key, or a key without its certificate, cannot identify the
        // client, so both must have loaded for the result to be true.
        abierto = !cliente.certificado.isNull() && !cliente.clave.isNull();
    }
    // La clave sin cifrar no queda en ningún otro sitio de la memoria.
    personal.clavePem.fill('\0');
    if (!abierto) {
        // On failure the caller gets an empty object, not one half filled in by the steps above.
        cliente = CertificadoCliente();
        PunteroNormal();
        MsgInformacion(QStringLiteral("No se ha podido usar el certificado electrónico \"") + nombreVisible +
                           QStringLiteral("\": no se ha enviado nada a la AEAT."),
                       QStringLiteral("Presentación directa"));
    }
    return abierto;
}

QString AccesoConHTTP(const ParametrosJSON &p, const CertificadoCliente &cliente)
{
    const QByteArray tipo =
        p.utf8 ? QByteArrayLiteral("application/json;charset=UTF-8") : QByteArrayLiteral("application/json");
    QByteArray bytes;
    ResultadoRed r;
    {
        // The inner block ends the life of reloj as soon as the POST returns, before any of the
        // notices below waits for the user.
        RelojArena reloj;
        r = EnviarPOST(p.direccion, tipo, p.datos.toUtf8(), bytes, cliente);
    }
    PunteroNormal();
    if (r.ok())
        return TextoRespuestaAEAT(bytes);
    // When codigo equals the HTTP status, the server did answer, with a status such as 500, and
    // the body it sent is shown with that number in the title. Otherwise the failure came from the
    // network, and codigo is compared with QNetworkReply errors.
    if (r.estadoHttp != 0 && r.codigo == r.estadoHttp) {
        MsgInformacion(QStringLiteral("Respuesta del envío JSON:\r\n\r\n") + TextoRespuestaAEAT(bytes),
                       QStringLiteral("ZovJSON Status: ") + QString::number(r.estadoHttp));
    } else {
        // Con certificado de cliente, un saludo TLS roto también puede ser el
        // certificado del presentador rechazado por el servidor.
        const bool tls = r.estadoHttp == 0 && (r.codigo == QNetworkReply::SslHandshakeFailedError ||
                                               r.codigo == QNetworkReply::RemoteHostClosedError);
        MsgInformacion(tls ? QStringLiteral("No se ha podido establecer la conexión segura con la AEAT: su certificado "
                                            "no es de confianza o no ha aceptado el certificado del presentador.")
                           : MotivoFalloRed(r),
                       QStringLiteral("ZovJSON Error: ") + QString::number(r.codigo));
    }
    // The failure has already been shown at this point, so a caller that gets an empty text has no
    // need to warn again.
    return {};
}

bool AeatAvisoError(const QString &respuestaJSON)
{
    // Tells a web page apart from a damaged JSON reply, so that TratarRespuestaJSON opens the
    // first in the browser and only shows the error for the second.
    return respuestaJSON.contains(QLatin1String("<!DOCTYPE html"), Qt::CaseInsensitive);
}

bool TratarRespuestaJSON(const QString &respuestaJSON, QString &respuestaZov, QString &ficheroPdf)
{
    // Set to the raw reply first, so any way out that produces no lines leaves the caller with
    // what the server sent. ficheroPdf is only handed on when there is a "correcta".
    respuestaZov = respuestaJSON;
    try {
        const ValorJson raiz = LeerJson(respuestaJSON);
        const DiccionarioJson *d = raiz.diccionario();
        const DiccionarioJson *r = d ? d->valor(QStringLiteral("respuesta")).diccionario() : nullptr;
        if (!r)
            throw ErrorVelmora(424, QStringLiteral("Se requiere un objeto"));
        // "correcta" is looked at before "errores", so it wins if a reply has both. When it is
        // there but is not an object, 424 is thrown and the reply is saved to disk by the handler
        // below.
        if (r->existe(QStringLiteral("correcta"))) {
            const DiccionarioJson *c = r->valor(QStringLiteral("correcta")).diccionario();
            if (!c)
                throw ErrorVelmora(424, QStringLiteral("Se requiere un objeto"));
            respuestaZov = LineasCorrecta(*c, ficheroPdf);
            return !respuestaZov.isEmpty();
        }
        if (r->existe(QStringLiteral("errores"))) {
            // True here means that there is text to save, not that the return was accepted.
            // TieneJustificante answers that second question.
            respuestaZov = sinBlancos(LineasErrores(*r, false));
            return true;
        }
        PunteroNormal();
        MsgInformacion(QStringLiteral("Respuesta del Servicio de la AEAT:\r\n\r\n") + respuestaJSON);
        return false;
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        const QString ruta = DirectorioTemporal() + kErrorRespuestaJSON;
        bool guardada = false;
        // A failure to save must not hide the first error. It is swallowed here, guardada stays
        // false, and the original error is the one shown below.
        try {
            GrabarFichero(ruta, respuestaJSON);
            guardada = true;
        } catch (const ErrorVelmora &) {
        }
        if (guardada && AeatAvisoError(respuestaJSON)) {
            MsgInformacion(QStringLiteral("Se han detectado errores y se han guardado en el fichero:\r\n\r\n") + ruta,
                           kTituloJson);
            AbrirPagina(ruta);
        } else {
            MsgInformacion(e.descripcion(), QStringLiteral("ZovJSON Error ") + QString::number(e.numero()));
        }
        return false;
    }
}

bool TieneJustificante(const QString &respuestaJSON)
{
    try {
        const ValorJson raiz = LeerJson(respuestaJSON);
        const DiccionarioJson *c = correctaDe(raiz);
        if (!c)
            return false;
        bool csv = false, fecha = false;
        // The two marks may come in different members and in any order or case, for example "CSV"
        // and "FechaPresentacion". Objects, lists, booleans and blank values do not count, so an
        // empty "csv" is not taken as proof of filing.
        for (const auto &[nombre, valor] : c->miembros()) {
            const bool suelto = valor.tipo() == ValorJson::Tipo::Texto || valor.tipo() == ValorJson::Tipo::Numero;
            if (!suelto || valor.texto().trimmed().isEmpty())
                continue;
            const QString n = nombre.toLower();
            csv = csv || n.contains(QLatin1String("csv"));
            fecha = fecha || n.contains(QLatin1String("fecha"));
        }
        return csv && fecha;
    } catch (const ErrorVelmora &) {
        return false;
    }
}

void PresentacionDirecta(const QString &fichero, const QString &modelo, const QString &importe, const QString &periodo)
{
    try {
        if (!RequiereWindows(10))
            return;
        SalidaImpreso *s = SalidaEnCurso();
        // s is tested first because the other conditions read through it. The name and tax number
        // go into the body and the certificate opens the connection, so the filing cannot start
        // with one of them blank.
        if (!s || s->certificado.trimmed().isEmpty() || s->nifPresentador.trimmed().isEmpty() ||
            s->nombrePresentador.trimmed().isEmpty()) {
            PunteroNormal();
            MsgInformacion(QStringLiteral("Para realizar la presentación directa debe elegir un certificado."),
                           QStringLiteral("Presentación directa"));
            return;
        }
        // Se prueba la web de Zov; sin ese ajuste, el servidor de la AEAT.
        QString web = DireccionWebZov();
        if (web.isEmpty())
            web = DireccionAEAT(ServidorAEAT1(), QStringLiteral("/"));
        if (!HayConexionInternet(web)) {
            PunteroNormal();
            MsgInformacion(QStringLiteral("Para acceder a esta opción el ordenador ha de estar conectado a Internet."));
            return;
        }

        RelojArena reloj;
        QString texto = LeerFichero(fichero);
        // The records of the file are sent run together in F01. Only the CR LF pair is removed; a
        // lone CR or LF stays and CadenaJson escapes it.
        texto.remove(kFinLinea);
        const QString ejercicio = EjercicioPresentacion(modelo);
        const QString per = PeriodoPresentacion(modelo, periodo);

        // El diálogo de salida queda oculto hasta que se cierra.
        if (s->setVisible)
            s->setVisible(false);
        Estado().RetornoDialogo.clear();
        if (!abrirVentana(VentanasPresentacion::PresentacionDir,
                          DatosPresentacionDir(modelo, importe, periodo, s->tipoDeclaracion)))
            return;
        const QString nrc = Estado().RetornoDialogo;
        // "Cancel" is the only answer that stops the filing. Any other, even an empty one, is used
        // as the NRC, since most forms of payment do not ask for it.
        if (nrc == QLatin1String("Cancel"))
            return;

        const QString respuesta = DirectorioTemporalOError() + kFicheroRespuestaJSON;
        const QString cuerpo =
            CuerpoPresBasicaDos(modelo, ejercicio, per, nrc, texto, s->nifPresentador, s->nombrePresentador);
        Estado().RetornoDialogo.clear();
        // The result is not checked because RetornoDialogo was cleared just before: without a
        // window to write "OK" in it, the next test ends the filing.
        abrirVentana(VentanasPresentacion::KelJSON,
                     ParametrosKelJSON(s->certificado.trimmed(), DireccionAEAT(ServidorAEAT1(), kRutaPresBasicaDos),
                                       respuesta, cuerpo));
        if (Estado().RetornoDialogo != QLatin1String("OK"))
            return;
        // An "OK" with no reply on disk, or with a reply of zero bytes, leaves nothing to record,
        // so the filing is not noted.
        if (!ExisteFichero(respuesta) || QFileInfo(respuesta).size() == 0)
            return;
        // The period noted is per, the same one that was sent, so for model 123 it carries its
        // "T".
        AnotarEnvio(s->codigo(), modelo, per, LeerFichero(respuesta));
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        TratarError(QStringLiteral("Rutinas Impreso"), QStringLiteral("PresentacionDirecta()"), e);
    }
}
