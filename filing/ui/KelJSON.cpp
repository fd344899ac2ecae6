/*
 * Runs one JSON exchange with the AEAT as soon as its window is first activated, and then closes
 * the window. The activation step calls intercambio(), which takes its parameters from the tag,
 * clears the files of a previous exchange, sends the request, stores the reply in the response
 * file or the error file and looks for the receipt. The outcome leaves by two routes that agree:
 * the dialog's result code and Estado().RetornoDialogo. An early return or an ErrorVelmora counts
 * as not submitted.
 */
#include "filing/ui/KelJSON.h"

#include <QFile>
#include <QLabel>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/plataforma/Red.h"
#include "core/ui/PresentarFormulario.h"
#include "filing/PresentacionDirecta.h"
#include "filing/ServiciosAEAT.h"

namespace
{
const QString kTituloJson = QStringLiteral("Información - Respuesta JSON");
} // namespace

double KelJSON::segundosEsperaPdf = 5;

KelJSON::KelJSON(QWidget *padre) : VentanaBase(padre)
{
    setObjectName(QStringLiteral("KelJSON"));
    setWindowTitle(QStringLiteral("Accseo a los Servicios de Presentación Telemática"));
    // CustomizeWindowHint turns off the default title bar hints, so the title and the close button
    // have to be asked for by name.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) &
                   ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // A twip is 1/1440 inch, so this is about 5.6 by 2.8 inches; the labels end at 240 + 7400 =
    // 7640, inside the 8000. The size must be set before setFixedSize(), which freezes whatever
    // size() returns at that moment.
    setTamanoTwips(8000, 4000);
    setFixedSize(size());

    m_lbMsg = new QLabel(QStringLiteral("Accediendo a la AEAT ..."), this);
    m_lbMsg->setObjectName(QStringLiteral("LbMsg"));
    m_lbMsg->setAlignment(Qt::AlignCenter);
    QFont georgia(QStringLiteral("Georgia"));
    georgia.setPointSizeF(21.75);
    georgia.setItalic(true);
    m_lbMsg->setFont(georgia);
    situarTwips(m_lbMsg, 240, 900, 7400, 700);

    m_lbMsg2 = new QLabel(QStringLiteral("Este proceso puede tardar unos segundos"), this);
    m_lbMsg2->setObjectName(QStringLiteral("lbMsg2"));
    m_lbMsg2->setAlignment(Qt::AlignCenter);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(11.25);
    m_lbMsg2->setFont(arial);
    situarTwips(m_lbMsg2, 240, 1900, 7400, 400);
    // Stays hidden until the parameters have been accepted; intercambio() shows it just before
    // sending.
    m_lbMsg2->hide();
}

void KelJSON::alCargar()
{
    CentrarEnPantallaGrande(this);
    const EsquemaColor &c = ColoresApl();
    PonerColor(m_lbMsg, c.ColorLetra);
    PonerColor(m_lbMsg2, c.ColorLetra2);
}

void KelJSON::repintar(QLabel *l)
{
    // repaint() draws at once, while update() would wait for the event loop and the text could
    // miss the blocking work that follows.
    l->repaint();
}

void KelJSON::alActivarPrimeraVez()
{
    // Set before the exchange so that each way out other than a confirmed submission leaves
    // "Cancel" for the caller.
    Estado().RetornoDialogo = QStringLiteral("Cancel");
    repintar(m_lbMsg);
    bool presentada = false;
    try {
        presentada = intercambio();
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        MsgInformacion(e.descripcion(), QStringLiteral("Error: ") + QString::number(e.numero()));
    }
    if (presentada)
        Estado().RetornoDialogo = QStringLiteral("OK");
    PunteroNormal();
    done(presentada ? QDialog::Accepted : QDialog::Rejected);
}

bool KelJSON::intercambio()
{
    // 2 y 3. Los parámetros.
    QString texto = tag();
    // The prefix is three characters long, so "/Z=/tmp/p.txt" reads the file /tmp/p.txt. The empty
    // check below then serves both an empty tag and a file with no text.
    if (texto.startsWith(QLatin1String("/Z=")))
        texto = LeerFichero(texto.mid(3));
    if (texto.isEmpty()) {
        PunteroNormal();
        MsgInformacion(QStringLiteral("No se ha informado ningún parámetro de entrada."), windowTitle());
        return false;
    }
    const ParametrosJSON p = LeerParametrosJSON(texto);
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + p.transporte);

    // 4 y 5. El fichero de la respuesta, sin lo de un envío anterior.
    const QString fichero = p.fichero.trimmed();
    if (fichero.isEmpty()) {
        PunteroNormal();
        MsgInformacion(
            QStringLiteral("Falta informar el nombre del fichero para guardar los datos de la respuesta JSON."),
            windowTitle());
        return false;
    }
    const QString ficheroErrores = fichero + kSufijoErroresJSON;
    // Both names are cleared before sending, so neither file can be mistaken for the result of
    // this exchange if it stops halfway.
    QFile::remove(fichero);
    QFile::remove(ficheroErrores);

    // 6 y 7. El envío; sólo hay transporte "HTTP".
    m_lbMsg2->show();
    repintar(m_lbMsg2);
    QString respuesta;
    // Any other transport leaves the reply empty and ends in the "no answer" message below.
    if (p.transporte == QLatin1String("HTTP")) {
        CertificadoCliente cliente;
        if (!AbrirCertificadoCliente(p.certificado, cliente))
            return false; // no se ha enviado nada: ya se ha dicho
        respuesta = AccesoConHTTP(p, cliente);
        cliente = CertificadoCliente();
    }

    // 8 y 9.
    if (respuesta.isEmpty()) {
        PunteroNormal();
        MsgInformacion(QStringLiteral("La AEAT no ha dado ninguna respuesta.\r\nEl fichero de respuesta está vacio."),
                       kTituloJson);
        return false;
    }
    if (p.verRespuesta) {
        Mensaje m;
        m.texto = respuesta;
        m.titulo = QStringLiteral("Ver Respuesta JSON");
        m.botones = Botones::AceptarCancelar;
        if (dialogos().mensaje(m) != Respuesta::Aceptar)
            return false;
    }

    // 10 a 12. La respuesta, en el fichero de respuesta o en el de errores.
    const bool conErrores = respuesta.contains(QLatin1String("\"errores\":"));
    const QString destino = conErrores ? ficheroErrores : fichero;
    QString respuestaZov, pdf;
    if (!TratarRespuestaJSON(respuesta, respuestaZov, pdf))
        return false;
    GrabarFichero(destino, respuestaZov);

    // 13. Errores: se enseñan.
    if (conErrores) {
        PunteroNormal();
        MsgInformacion(QStringLiteral("Se han detectado errores y se han guardado en el fichero:\r\n\r\n") + destino,
                       kTituloJson);
        AbrirPagina(destino); // con el visor de textos del escritorio
        return false;
    }

    // 14. Sólo el justificante (código seguro de verificación y fecha) hace
    // presentada la declaración.
    PunteroNormal();
    // The test reads the raw reply, not the converted text. The file is already written by now, so
    // the message can point to it.
    if (!TieneJustificante(respuesta)) {
        MsgInformacion(QStringLiteral("La respuesta de la AEAT no trae el justificante de la presentación (código "
                                      "seguro de verificación y fecha): no consta que la declaración se haya "
                                      "presentado. La respuesta se ha guardado en el fichero:\r\n\r\n") +
                           destino,
                       kTituloJson);
        return false;
    }
    MsgInformacion(QStringLiteral("La AEAT ha recibido la declaración. Datos del justificante:\r\n\r\n") + respuestaZov,
                   QStringLiteral("Presentación Directa"));
    // The PDF is optional: with no address, or if it fails to open, the wait is skipped and the
    // result is still true.
    if (!pdf.trimmed().isEmpty() && AbrirDireccionAEAT(pdf)) {
        m_lbMsg->setText(QStringLiteral("Cargando PDF de la Declaración ..."));
        m_lbMsg2->setText(QStringLiteral("La declaración se presentará en su explorador"));
        repintar(m_lbMsg);
        repintar(m_lbMsg2);
        Esperar(segundosEsperaPdf);
    }
    return true;
}
