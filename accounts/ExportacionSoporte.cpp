/*
 * Sends the transfer file of one code to the support service and reports how it went.
 * ExportarCodigoSoporte leads: it writes the file to the temporary folder, checks the connection,
 * asks for the note, composes the content again with that note and passes the bytes to
 * EnviarExportacionSoporte. Results travel as an int in which 1 is success and the
 * ResultadoSoporte values are zero or negative, so a test for > 0 tells them apart.
 */
#include "accounts/ExportacionSoporte.h"

#include <QFile>

#include "accounts/TraspasoCodigos.h"
#include "core/BasesDatos.h"
#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/base/Texto1252.h"
#include "core/plataforma/ConfiguracionRed.h"
#include "core/plataforma/Red.h"

namespace
{
QString Ajuste(const QString &seccion, const QString &clave)
{
    return LeerIni(Estado().FicheroIni, seccion, clave).trimmed();
}
} // namespace

QString NombreSubidaSoporte(const QString &cliente, const QString &codigo)
{
    // A name made of nothing but commas turns into blanks here and so also becomes the unknown
    // customer. "Sol, s.l." with code "ab1" gives "SOL  S.L._AB1.KEL", with two blanks where the
    // comma was.
    QString c = QString(cliente).replace(QLatin1Char(','), QLatin1Char(' '));
    if (c.trimmed().isEmpty())
        c = QStringLiteral("CLIENTE DESCONOCIDO");
    return (c + QLatin1Char('_') + codigo + Traspaso::kExtension).toUpper();
}

QString NotaCabeceraSoporte(const QString &nota)
{
    return QStringLiteral("Versión ") + EstadoAplicacion::kVersion + QStringLiteral("\r\n\r\n") + nota;
}

int EnviarExportacionSoporte(const QString &nombreSubida, const QByteArray &contenido)
{
    const QString direccion = Ajuste(ClavesSoporte::Seccion, ClavesSoporte::DireccionExportacion);
    if (direccion.isEmpty())
        return ResultadoSoporte::NoEnviado;
    QByteArray respuesta;
    const ResultadoRed r = EnviarPOST(direccion + QStringLiteral("?codigocli=") + CodificarURL(nombreSubida),
                                      QByteArrayLiteral("application/octet-stream"), contenido, respuesta);
    // A nonzero HTTP status means that a server did answer, so the bytes may have arrived:
    // SinConfirmar. With status 0 the result is NoEnviado.
    if (!r.ok())
        return r.estadoHttp ? ResultadoSoporte::SinConfirmar : ResultadoSoporte::NoEnviado;
    // El servidor confirma la llegada con el número de bytes que ha recibido.
    return respuesta.trimmed() == "OK " + QByteArray::number(contenido.size()) ? 1 : ResultadoSoporte::SinConfirmar;
}

void AvisoFalloExportacion(int resultado)
{
    MsgInformacion(QStringLiteral("Hay una incidencia al exportar el código.\r\n\r\n"
                                  "Con la opción de 'Gestión de códigos-Exportar'\r\n"
                                  "puede generar el fichero y enviarlo por correo a \r\n") +
                       Ajuste(ClavesSoporte::Seccion, ClavesSoporte::CorreoSoporte),
                   QStringLiteral("Información (%1)").arg(resultado));
}

int ExportarCodigoSoporte(const QString &codigo, const std::function<QString()> &pedirNota,
                          const std::function<void(bool)> &mostrarAviso)
{
    RelojArena reloj;
    const QString carpeta = DirectorioTemporal();
    // The code becomes part of a file name, so it is checked before the path is built. A code that
    // is not valid shares its result with a folder that could not be had.
    if (carpeta.isEmpty() || !Traspaso::CodigoValido(codigo)) {
        AvisoFalloExportacion(ResultadoSoporte::SinCarpeta);
        return ResultadoSoporte::SinCarpeta;
    }
    // Joined with no separator, so the folder must already end in one.
    const QString local = carpeta + codigo + Traspaso::kExtension;
    // The destructor deletes the file on the early returns and after an exception too; declared
    // outside the try, it outlives both blocks.
    struct Borrar {
        QString ruta;
        ~Borrar() { QFile::remove(ruta); }
    } borrar{local};
    try {
        ExportarCodigoTraspaso(BDGeneral(), BDEjercicio(), codigo, carpeta);
        // QFile::size() is also 0 when the file does not exist, so an export that wrote nothing
        // stops here.
        if (QFile(local).size() == 0) {
            AvisoFalloExportacion(ResultadoSoporte::FicheroVacio);
            return ResultadoSoporte::FicheroVacio;
        }
        if (!HayConexionInternet(Ajuste(ClavesRed::SeccionInternet, ClavesRed::WebZov))) {
            MsgInformacion(
                QStringLiteral("Para realizar la exportación del código se necesita tener conexión a Internet."));
            return ResultadoSoporte::NoEnviado;
        }
        // Without a pedirNota, or with a note of blanks, the export counts as cancelled.
        const QString nota = pedirNota ? pedirNota().trimmed() : QString();
        if (nota.isEmpty())
            return ResultadoSoporte::NoEnviado;
        // El fichero con la nota en la cabecera; sólo se envían sus bytes.
        const QString contenido =
            ContenidoFicheroTraspaso(BDGeneral(), BDEjercicio(), codigo, NotaCabeceraSoporte(nota));
        GrabarFichero(local, contenido);
        if (mostrarAviso)
            mostrarAviso(true);
        const int resultado = EnviarExportacionSoporte(NombreSubidaSoporte(Estado().NombreEmpresaUsuaria, codigo),
                                                       aWindows1252(contenido));
        if (mostrarAviso)
            mostrarAviso(false);
        if (resultado > 0)
            MsgInformacion(QStringLiteral("La exportación del código ha finalizado correctamente."));
        else
            AvisoFalloExportacion(resultado);
        return resultado;
    } catch (const ErrorVelmora &e) {
        // The exception may come before mostrarAviso(true), so the callback must accept a false
        // with no true before it.
        if (mostrarAviso)
            mostrarAviso(false);
        TratarError(QStringLiteral("Rutinas de Mantenimiento"), QStringLiteral("ExportarCodigoKel()"), e);
        return ResultadoSoporte::NoEnviado;
    }
}
