/*
 * Hands a message to the user's mail program through xdg-email, and through a mailto: address if
 * that cannot be done. EnviarCorreo checks attachments and recipients while it builds the
 * arguments, so one bad item stops the whole message before anything is launched. Failures are
 * turned into the numeric codes of TextoErrorMAPI and shown to the user; nothing is returned to
 * the caller.
 */
#include "core/plataforma/Correo.h"

#include <iterator>

#include <QFileInfo>
#include <QUrl>

#include "core/Dialogos.h"
#include "core/Escritorio.h"

namespace
{

// Códigos de resultado del correo que se usan aquí.
constexpr int kFalloEnvio = 2;
// This code and 25 are positions in the table of TextoErrorMAPI; 998 and 999 lie outside it and
// have their own branches there.
constexpr int kAdjuntoNoEncontrado = 11;
constexpr int kDestinatariosIncorrectos = 25;
constexpr int kParametroIncorrecto = 998;
constexpr int kSinPrograma = 999;

QString direccionDe(const DestinatarioCorreo &d)
{
    // When the address is blank the name is used in its place, so a recipient may carry its
    // address in either field.
    return (d.direccion.trimmed().isEmpty() ? d.nombre : d.direccion).trimmed();
}

// Una dirección que xdg-email tomaría por una opción, o con blancos o saltos, no vale.
bool direccionValida(const QString &s)
{
    if (s.isEmpty() || s.startsWith(QLatin1Char('-')))
        return false;
    for (QChar c : s)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString sinRetornos(QString s)
{
    // The pair has to go first: replacing lone CRs before it would turn "a\r\nb" into two line
    // breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void avisar(int codigo)
{
    MsgInformacion(TextoErrorMAPI(codigo));
}

} // namespace

QString TextoErrorMAPI(int codigo)
{
    // The position is the code, so the null entries at 0 and 7 must stay to keep the rest in
    // place; "Destinatarios incorrectos" is number 25.
    static const char *const textos[] = {
        nullptr,
        "Cancelado por el usuario",
        "Fallo enviando correo",
        "Fallo conectando al servidor de correo",
        "Disco lleno",
        "Memoria insuficiente",
        "Bloque demasiado pequeño",
        nullptr,
        "Demasiadas sesiones abiertas",
        "Demasiados ficheros",
        "Demasiados ficheros adjuntados",
        "Fichero adjunto no encontrado",
        "Fallo en la apertura del fichero adjunto",
        "Fallo adjuntando fichero",
        "Destinatario desconocido",
        "Tipo incorrecto de destinatario",
        "No existen mensajes",
        "Mensaje incorrecto",
        "Texto demasiado largo",
        "Sesión no válida",
        "Tipo no soportado",
        "Destinatario ambiguo",
        "Mensaje en edición",
        "Fallo en la conexión de red",
        "Campos editables incorrectos",
        "Destinatarios incorrectos",
        "No soportado",
    };
    QString texto;
    // The range is checked before the table is read. Codes without a text give just the number, as
    // in " [7]".
    if (codigo >= 0 && codigo < static_cast<int>(std::size(textos)) && textos[codigo])
        texto = QString::fromUtf8(textos[codigo]);
    else if (codigo == kParametroIncorrecto)
        texto = QStringLiteral("Parámetro incorrecto");
    else if (codigo == kSinPrograma)
        texto = QStringLiteral("No existe la librería");
    return texto + QStringLiteral(" [") + QString::number(codigo) + QLatin1Char(']');
}

QString DireccionMailto(const QList<DestinatarioCorreo> &destinatarios, const QString &asunto, const QString &cuerpo)
{
    QStringList para, cc, cco;
    for (const DestinatarioCorreo &d : destinatarios) {
        // The @ is left as it is, but a comma inside an address becomes %2C, so the commas added
        // by join can only separate recipients. Class 2 goes to cc, 3 to bcc and any other value
        // to the main list.
        const QString e = QString::fromLatin1(QUrl::toPercentEncoding(direccionDe(d), "@"));
        (d.clase == 2 ? cc : d.clase == 3 ? cco : para) << e;
    }
    QString s = QStringLiteral("mailto:") + para.join(QLatin1Char(','));
    QStringList partes;
    if (!cc.isEmpty())
        partes << QStringLiteral("cc=") + cc.join(QLatin1Char(','));
    if (!cco.isEmpty())
        partes << QStringLiteral("bcc=") + cco.join(QLatin1Char(','));
    // The subject is added even when empty, so something always follows the question mark.
    partes << QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(asunto));
    // En mailto: el salto de línea es CR LF.
    QString c = sinRetornos(cuerpo);
    // Reduced to LF first so that existing pairs are not doubled: "a\nb" ends up as "a%0D%0Ab".
    c.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    partes << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(c));
    return s + QLatin1Char('?') + partes.join(QLatin1Char('&'));
}

void EnviarCorreo(const QList<AdjuntoCorreo> &adjuntos, const QList<DestinatarioCorreo> &destinatarios,
                  const QString &asunto, const QString &cuerpo)
{
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), asunto, QStringLiteral("--body"),
                     sinRetornos(cuerpo)};
    for (const AdjuntoCorreo &a : adjuntos) {
        if (!QFileInfo(a.ruta).isFile()) {
            avisar(kAdjuntoNoEncontrado);
            return;
        }
        // Given as an absolute path so that it does not depend on the working directory of the
        // program that reads it.
        args << QStringLiteral("--attach") << QFileInfo(a.ruta).absoluteFilePath();
    }
    QStringList para;
    for (const DestinatarioCorreo &d : destinatarios) {
        const QString e = direccionDe(d);
        if (!direccionValida(e)) {
            avisar(kDestinatariosIncorrectos);
            return;
        }
        if (d.clase == 2)
            args << QStringLiteral("--cc") << e;
        else if (d.clase == 3)
            args << QStringLiteral("--bcc") << e;
        else
            para << e;
    }
    // The main recipients go last, as bare arguments with no option before them, which is why
    // direccionValida refuses a leading hyphen.
    args << para;

    // xdg-email: 0 hecho, 1 argumentos, 2 fichero que falta, 3 sin programa, 4 fallo.
    const int r = escritorio().ejecutarYEsperar(QStringLiteral("xdg-email"), args);
    // Codes 1, 2 and 4 end here with a message, without trying the mailto: address.
    switch (r) {
    case 0:
        return;
    case 1:
        avisar(kParametroIncorrecto);
        return;
    case 2:
        avisar(kAdjuntoNoEncontrado);
        return;
    case 4:
        avisar(kFalloEnvio);
        return;
    // Takes 3 and any other value, such as one for a program that could not be started. The
    // mailto: address used next carries recipients, subject and body, but not the attachments.
    default:
        break;
    }
    // Sin xdg-email ni programa de correo asociado: una dirección mailto:.
    if (!escritorio().abrir(
            QUrl::fromEncoded(DireccionMailto(destinatarios, asunto, cuerpo).toLatin1(), QUrl::StrictMode)))
        avisar(kSinPrograma);
}
