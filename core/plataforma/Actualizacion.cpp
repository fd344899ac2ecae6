/*
 * Brings an update program to disk and starts it only once its signature has been accepted, by two
 * routes that share EstadoActualizacion. The automatic route downloads the installer to the
 * temporary folder, starts it at once and closes the main window. The manual route goes from
 * AceptarActualizacion to DesempaquetarActualizacion, which writes the program beside the package;
 * ActualizarVersion then notes its path and closes the window, and IniciarActualizacionPendiente
 * starts it on the way out. Both routes delete the program and its signature when a check or a
 * write fails.
 */
#include "core/plataforma/Actualizacion.h"

#include <cerrno>

#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/plataforma/ConfiguracionRed.h"
#include "core/Escritorio.h"
#include "core/RelojArena.h"
#include "core/plataforma/Firma.h"
#include "core/plataforma/Red.h"

namespace
{

using namespace Actualizaciones;

// Limits for the uncompressed size an entry declares, tested by leerEntrada before it reserves
// memory: 1 GiB for the program and 16384 bytes for the signature.
constexpr qint64 kMaximoPrograma = 1024LL * 1024 * 1024;
constexpr qint64 kMaximoFirma = 16 * 1024;
const QString kSeccionGeneral = QStringLiteral("General");
const QString kPathActualizacion = QStringLiteral("PathActualizacionKEL");
const QString kEjecutarExe = QStringLiteral("EjecutarEXE");

// Calling an empty std::function throws std::bad_function_call, so each window callback goes
// through here.
void llamar(const std::function<void()> &f)
{
    if (f)
        f();
}

void cerrarPrograma(EstadoActualizacion &estado, const VentanaActualizacion &ventana)
{
    // Set before Cerrar runs, so that whatever handles the closing already sees it as an internal
    // one.
    estado.CierreInterno = true;
    llamar(ventana.Cerrar);
}

// Abre una página con el navegador; avisa si el escritorio no puede.
void abrirPagina(const QString &direccion)
{
    if (direccion.isEmpty())
        return;
    if (!escritorio().abrir(QUrl(direccion)))
        MsgInformacion(QStringLiteral("No se ha podido acceder a la página ") + direccion);
}

// The result speaks only of the program: true if it was not there or could be deleted. A signature
// that resists deletion is not reported.
bool borrarFirmaYPrograma(const QString &programa)
{
    QFile::remove(programa + ExtensionFirma);
    return !QFile::exists(programa) || QFile::remove(programa);
}

// Descarga el instalador y su firma; 0 si los dos llegaron y la firma vale.
int descargarInstalador(const QString &servicio, const QString &destino)
{
    const QString origen = servicio + QStringLiteral("/version/") + QString::number(EstadoAplicacion::kAnoPrograma) +
                           QLatin1Char('/') + Instalador;
    ResultadoRed r = DescargarFicheroCodigo(origen, destino, false);
    // The signature is requested only if the program arrived, so r keeps the first failure. Either
    // file may be on disk by then, hence the deletion of both below.
    if (r.ok())
        r = DescargarFicheroCodigo(origen + ExtensionFirma, destino + ExtensionFirma, false);
    if (!r.ok()) {
        borrarFirmaYPrograma(destino);
        return r.codigo;
    }
    FicheroSoloDelDueno(destino);
    FicheroSoloDelDueno(destino + ExtensionFirma);
    if (!FicheroFirmadoPorEditor(destino, destino + ExtensionFirma)) {
        borrarFirmaYPrograma(destino);
        return ErrorFirma;
    }
    return 0;
}

QString preguntaFallo()
{
    return QStringLiteral("No se ha podido descargar el fichero de actualización:  \"") + Instalador.toUpper() +
           QStringLiteral("\"\r\r¿Desea descargar la actualización desde nuestra página Web?\r\r");
}

// setPermissions replaces the whole set: the owner can read, write and execute, and group and
// others are left with nothing.
bool hacerEjecutable(const QString &ruta)
{
    return QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Lee una entrada del archivo, como mucho `maximo` bytes; falso si falta o es mayor.
bool leerEntrada(zip_t *z, const QString &nombre, qint64 maximo, QByteArray &datos)
{
    const QByteArray n = nombre.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // st.size means something only when ZIP_STAT_SIZE is set in st.valid, so that bit is tested
    // before the size is compared and used for the buffer.
    if (zip_stat(z, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > static_cast<zip_uint64_t>(maximo))
        return false;
    zip_file_t *f = zip_fopen(z, n.constData(), 0);
    if (!f)
        return false;
    datos.resize(static_cast<qsizetype>(st.size));
    // An empty entry is not read and counts as success with empty data. A failed read gives -1 and
    // a short one fewer bytes, and neither equals the size.
    const zip_int64_t leidos = st.size ? zip_fread(f, datos.data(), st.size) : 0;
    zip_fclose(f);
    return leidos == static_cast<zip_int64_t>(st.size);
}

bool grabarBinario(const QString &ruta, const QByteArray &datos)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no half-written file under the final name.
    QSaveFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size() && f.commit();
}

} // namespace

int BorrarInstaladoresAntiguos(const QString &carpeta)
{
    // "ZovKel_old.EXE.sig" matches, "zovkel.zip" does not.
    static const QRegularExpression patron(QStringLiteral("^zovkel.*\\.exe(\\.sig)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Hidden and System are asked for because the listing leaves such entries out by default.
    const QStringList nombres = QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : nombres) {
        if (!patron.match(n).hasMatch())
            continue;
        QFile f(QDir(carpeta).filePath(n));
        // A file that has meanwhile disappeared counts as deleted. The first one that stays ends
        // the loop, with 70 for lack of permission and 75 for any other cause.
        if (!f.remove() && f.exists())
            return f.error() == QFileDevice::PermissionsError ? 70 : 75;
    }
    return 0;
}

void ActualizarAutomatica(EstadoActualizacion &estado, const VentanaActualizacion &ventana)
{
    llamar(ventana.CerrarOtraAplicacion);
    const QString servicio = DireccionServicioActualizacion();
    if (!HayConexionInternet(servicio)) {
        MsgInformacion(QStringLiteral("Para acceder a esta opción el ordenador ha de estar conectado a Internet."));
        return;
    }

    if (!HayDirectorioTemporal())
        return;
    int resultado = 0;
    const QString destino = DirectorioTemporal() + Instalador;
    {
        // The block ends the life of espera before the question below is shown.
        RelojArena espera;
        resultado = BorrarInstaladoresAntiguos(DirectorioTemporal());
        // If an old installer cannot be deleted, nothing is downloaded and its code goes straight
        // to the question.
        if (resultado == 0) {
            llamar(ventana.VerEnProceso);
            resultado = descargarInstalador(servicio, destino);
            llamar(ventana.OcultarEnProceso);
        }
        // Comprobado: se arranca aparte y este programa no lo espera.
        if (resultado == 0 && (!hacerEjecutable(destino) || !escritorio().iniciar(destino, {}))) {
            borrarFirmaYPrograma(destino);
            resultado = 75;
        }
    }

    if (resultado != 0) {
        Mensaje m{preguntaFallo(),
                  QStringLiteral("Actualizar versión  (ID ") + QString::number(resultado) + QLatin1Char(')'),
                  Icono::Pregunta,
                  Botones::SiNo,
                  {}};
        // Anything but yes leaves estado untouched and the program open. After a yes, the page is
        // opened and the program closes just as it does when the installer was started.
        if (dialogos().mensaje(m) != Respuesta::Si)
            return;
        abrirPagina(servicio + QStringLiteral("/clientes.html"));
    }
    // ExeActualizacion is not filled in on this route: the installer is already running, and with
    // an empty path IniciarActualizacionPendiente starts nothing.
    estado.ActualizacionPendiente = true;
    cerrarPrograma(estado, ventana);
}

void ActualizarVersion(const QString &programa, EstadoActualizacion &estado, const VentanaActualizacion &ventana)
{
    estado.ActualizacionPendiente = true;
    // En Linux las rutas no se pasan a mayúsculas: dejarían de existir.
    estado.ExeActualizacion = programa;
    // What is stored is the path of the running program, not that of the update.
    GrabarIni(Estado().FicheroIni, ClavesRed::SeccionActualizaciones, kEjecutarExe,
              QCoreApplication::applicationFilePath());
    cerrarPrograma(estado, ventana);
}

QString PaqueteInicialActualizacion()
{
    QString t = LeerIni(Estado().FicheroIni, kSeccionGeneral, kPathActualizacion).trimmed();
    if (t.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        t.chop(4);
    // Tested after the cut, so a setting holding just ".exe" also falls back to the default path.
    if (t.isEmpty())
        t = QDir::homePath() + QStringLiteral("/ZovKEL.Zov");
    return t;
}

bool DesempaquetarActualizacion(const QString &paquete)
{
    const QString programa = paquete + QStringLiteral(".exe");
    // The output of an earlier run goes first, so a failure further on cannot leave an old program
    // under this name.
    borrarFirmaYPrograma(programa);
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(paquete).constData(), ZIP_RDONLY, &error);
    QByteArray datos, firma;
    const bool leido = z && leerEntrada(z, EntradaPrograma, kMaximoPrograma, datos) &&
                       leerEntrada(z, EntradaFirma, kMaximoFirma, firma);
    if (z)
        zip_discard(z);
    if (!leido || datos.isEmpty()) {
        MsgInformacion(QStringLiteral("El fichero de actualización está dañado o no es un paquete de actualización."));
        return false;
    }
    // The check is made on the bytes in memory, the same ones written below, so nothing reaches
    // the disk before it passes.
    if (!FirmadoPorEditor(datos, firma)) {
        MsgInformacion(QStringLiteral("El fichero de actualización no tiene una firma válida del editor y no se "
                                      "instalará."));
        return false;
    }
    // The signature is written before the program, and execute permission comes last. If any step
    // fails, both files are removed.
    if (!grabarBinario(programa + ExtensionFirma, firma) || !grabarBinario(programa, datos) ||
        !hacerEjecutable(programa)) {
        borrarFirmaYPrograma(programa);
        MsgInformacion(QStringLiteral("No se ha podido crear el programa de actualización:\r\r") + programa);
        return false;
    }
    return true;
}

bool AceptarActualizacion(const QString &texto, QString &programa)
{
    programa.clear();
    const QString ruta = texto.trimmed();
    // The upper-case copy serves only to compare the name; the file itself is looked up with the
    // text as typed.
    const QString mayus = ruta.toUpper();
    if (ruta.size() <= 3) {
        MsgInformacion(QStringLiteral("Se ha de informar el fichero de actualización."));
        return false;
    }
    if (!ExisteFichero(ruta)) {
        MsgInformacion(QStringLiteral("No existe el fichero de actualización."));
        return false;
    }
    // "/tmp/zov7.zov" passes as "ZOV7.ZOV"; "/tmp/zov7.zip" fails on its ending.
    if (!QFileInfo(mayus).fileName().startsWith(QLatin1String("ZOV")) || !mayus.endsWith(QLatin1String("ZOV"))) {
        MsgInformacion(QStringLiteral("No existe el fichero de actualización o el nombre es incorrecto."));
        return false;
    }
    if (!DesempaquetarActualizacion(ruta))
        return false;
    programa = ruta + QStringLiteral(".exe");
    GrabarIni(Estado().FicheroIni, kSeccionGeneral, kPathActualizacion, programa);
    return true;
}

bool IniciarActualizacionPendiente(const EstadoActualizacion &estado)
{
    if (!estado.ActualizacionPendiente || estado.ExeActualizacion.isEmpty())
        return false;
    const QString p = estado.ExeActualizacion;
    // The program has been lying on disk since it was unpacked, so its signature is checked again
    // right before the start.
    if (!FicheroFirmadoPorEditor(p, p + ExtensionFirma)) {
        borrarFirmaYPrograma(p);
        MsgInformacion(QStringLiteral("El fichero de actualización no tiene una firma válida del editor y no se "
                                      "instalará."));
        return false;
    }
    return escritorio().iniciar(p, {});
}
