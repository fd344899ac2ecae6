/*
 * Shared support for the writers of declaration files: it loads the design, reads form fields,
 * builds the AUX block, saves the result and routes each form to its writer. A writer calls
 * EmpezarFichero first, reads through CamposImpreso while forming the text, and ends with
 * GrabarYCopiarFichero. The type and payment method of the declaration live in process-wide
 * variables reached by reference.
 */
#include "filing/FicherosDeclaracion.h"

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "filing/SalidaImpreso.h"
#include "officialforms/HojasImpreso.h"

QString &TipoDeclaracion()
{
    // One value for the whole process; callers assign through the returned reference, and it lasts
    // until the next assignment.
    static QString tipo;
    return tipo;
}

std::int16_t &FormaPagoDeclaracion()
{
    static std::int16_t forma = 0;
    return forma;
}

void AvisarGrabacionTerminada()
{
    MsgInformacion(QStringLiteral("El proceso de grabación ha terminado."));
}

namespace
{
const CampoImpreso *buscar(const HojasImpreso *hojas, const IndicesCampo *indices, int hoja, int indice)
{
    // Sheets count from 1 and fields from 0. The two tables may differ in sheet count, so both
    // limits are checked before either is indexed.
    if (!hojas || !indices || hoja < 1 || hoja > hojas->numHojas() || hoja > indices->numHojas() || indice < 0 ||
        indice >= kHuecosHoja)
        return nullptr;
    const int hueco = indices->hueco(hoja, indice);
    // Points into the form itself, so a read gives the field's current value.
    return hueco < 0 ? nullptr : &(*hojas)[hoja][static_cast<size_t>(hueco)];
}
} // namespace

double CamposImpreso::importe(int hoja, int indice) const
{
    const CampoImpreso *c = buscar(hojas, indices, hoja, indice);
    return c ? c->ValorNume : 0.0;
}

QString CamposImpreso::texto(int hoja, int indice) const
{
    const CampoImpreso *c = buscar(hojas, indices, hoja, indice);
    return c ? c->ValorAlfa : QString();
}

QString CarpetaInternet()
{
    const QString carpeta =
        LeerIniLargo(Estado().FicheroIni, QStringLiteral("General"), QStringLiteral("PathInternet")).trimmed();
    // An empty setting stays empty and gets no slash, so the caller's path is then just the file
    // name.
    return carpeta.isEmpty() ? QString() : ConBarra(carpeta);
}

bool EmpezarFichero(FicheroTelematico &fichero, const QString &modelo)
{
    // Clears whatever an earlier use left in the object before the design is loaded.
    fichero = FicheroTelematico();
    fichero.modelo = modelo;
    int hojas = 0, filas = 0;
    DimensionesDiseno(modelo, hojas, filas);
    try {
        return CargarDisenoFichero(modelo, hojas, filas, fichero.diseno);
    } catch (const ErrorVelmora &e) {
        MsgInformacion(e.descripcion());
        return false;
    }
}

QString ContenidoAux()
{
    // The NIF is padded or cut to exactly 9, which keeps the block at 78 + 9 + 213 = 300
    // characters.
    return QString(78, QLatin1Char(' ')) + NifDesarrollador().leftJustified(9, QLatin1Char(' '), true) +
           QString(213, QLatin1Char(' '));
}

bool GrabarYCopiarFichero(const QString &modelo, const QString &rutina, const QString &contenido,
                          const QString &rutaSalida)
{
    const QString modulo = QStringLiteral("Rutinas Impreso ") + rutina;
    QString temporal;
    if (!ConReintento(modulo, rutina, QString(), [&] { temporal = DirectorioTemporalOError() + modelo + ".LAS"; }))
        return false;
    if (!ConReintento(modulo, temporal, temporal, [&] { GrabarFichero(temporal, contenido); }))
        return false;
    // With no output path the copy in the temporary folder is enough and counts as success.
    if (rutaSalida.isEmpty())
        return true;
    return static_cast<bool>(
        ConReintento(modulo, rutaSalida, rutaSalida, [&] { GrabarFichero(rutaSalida, contenido); }));
}

// Las rutinas de salida que escriben los ficheros de las declaraciones; las
// demás siguen en SalidaImpreso.cpp.
void RutinasSalida::GenerarFichero(SalidaImpreso &s, const QString &modelo, const QString &, const QString &,
                                   int opcion, int boton)
{
    if (modelo == QLatin1String("200") || modelo == QLatin1String("193"))
        PDFImprime32(s, modelo, opcion, boton);
    else
        OpcionTodaviaNoDisponible();
}

void RutinasSalida::GenerarFicheroPeriodo(SalidaImpreso &s, const QString &modelo, const QString &, const QString &,
                                          int opcion, const QString &tipo, int boton)
{
    if (modelo == QLatin1String("202") || modelo == QLatin1String("123") || modelo == QLatin1String("210"))
        PDFImprime(s, modelo, opcion, tipo, boton);
    else
        OpcionTodaviaNoDisponible();
}
