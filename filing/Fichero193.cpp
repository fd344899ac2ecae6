/*
 * Builds the text of the model 193 filing from fixed-width records, saves it, and then calls
 * ConectarAEAT or shows a notice that it is done. FormarFichero193 goes through the sheets, passes
 * a blank page for each to FormarCamposHoja and keeps only the records found to hold data.
 * GrabarFichero193 forms the whole text before saving, so an ErrorVelmora raised on the way is
 * shown to the user and nothing is written.
 */
#include "core/Dialogos.h"
#include "core/RutinasGenerales.h"
#include "filing/FicherosDeclaracion.h"
#include "filing/FormatoFichero.h"
#include "filing/SalidaImpreso.h"
#include "filing/ServiciosAEAT.h"

namespace
{
const QString kModelo = QStringLiteral("193");
const QString kAno = QStringLiteral("2026");
constexpr int kRegistro = 500;
} // namespace

QString FormarFichero193(FicheroTelematico &fichero, const FuenteCamposFichero &fuente, int opcion)
{
    fichero.MarcaE193.clear();
    const QString formato = QStringLiteral("0.000");
    QString texto;
    // Sheet 7 goes first because its record, which begins with "1193", opens the text; those of
    // the other sheets begin with "2193".
    for (int hoja : {7, 1, 2, 3, 4, 5, 6}) {
        const int huecos = hoja == 7 ? 1 : hoja == 6 ? 10 : 5;
        std::int16_t HayDatos = 0;
        QString pagina(huecos * kRegistro, QLatin1Char(' '));
        FormarCamposHoja(fichero, hoja, pagina, HayDatos, formato, opcion, QString(), fuente);
        if (hoja == 7) {
            pagina.replace(0, 8, QStringLiteral("1193") + kAno);
            pagina[57] = QLatin1Char('T');
            if (HayDatos == -1)
                texto += pagina + QStringLiteral("\r\n");
            continue;
        }
        for (int k = 0; k < huecos; ++k) {
            // Record k starts at k * 500: the third of a sheet, k = 2, takes characters 1000 to
            // 1499.
            QString registro = pagina.mid(k * kRegistro, kRegistro);
            bool conDatos = false;
            if (hoja <= 5) {
                conDatos = !registro.mid(35, 40).trimmed().isEmpty();
            } else {
                // The leading 0 lets a blank amount read as 0, so an unused slot is skipped
                // instead of raising the error below.
                const QString importe = QLatin1Char('0') + registro.mid(194, 13).trimmed();
                const std::optional<double> n = LeerNumeroFichero(importe);
                if (!n)
                    throw ErrorVelmora(kErrorCampoFichero,
                                       QStringLiteral("No se ha podido formar el fichero del modelo 193: el importe "
                                                      "\"%1\" del registro %2 de la hoja 6 no es un número. No se "
                                                      "ha grabado el fichero.")
                                           .arg(registro.mid(194, 13).trimmed())
                                           .arg(k + 1));
                conDatos = *n > 0;
            }
            if (!conDatos)
                continue;
            // Swaps eight characters for eight, so the record stays 500 long and the later
            // positions don't move.
            registro.replace(0, 8, QStringLiteral("2193") + kAno);
            texto += registro + QStringLiteral("\r\n");
        }
    }
    return texto;
}

void GrabarFichero193(SalidaImpreso &s, FicheroTelematico &fichero, const FuenteCamposFichero &fuente, int opcion,
                      int boton)
{
    QString contenido;
    try {
        contenido = FormarFichero193(fichero, fuente, opcion);
    } catch (const ErrorVelmora &e) {
        MsgInformacion(e.descripcion());
        return;
    }
    const QString rutina = QStringLiteral("PDFImprime32");
    // The file name is Tag without its first character, so at least two are needed, and a "/"
    // would point into another folder.
    if (s.Tag.size() < 2 || s.Tag.contains(QLatin1Char('/'))) {
        // Sin código sólo se graba en la carpeta temporal.
        GrabarYCopiarFichero(kModelo, rutina, contenido, QString());
        return;
    }
    QString carpeta = CarpetaInternet();
    if (carpeta.isEmpty())
        carpeta = DirectorioTemporal();
    const QString ruta = carpeta + s.Tag.mid(1) + QLatin1Char('.') + kModelo;
    if (!GrabarYCopiarFichero(kModelo, rutina, contenido, ruta))
        return;
    if (boton == 2)
        ConectarAEAT(ruta, kModelo, 4);
    else if (opcion == 0)
        ConectarAEAT(ruta, kModelo, 0);
    else
        AvisarGrabacionTerminada();
}
