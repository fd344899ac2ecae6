/*
 * Lists a form by running the AEAT's Java print module, showing a small message window meanwhile.
 * listar() reads the form, the copy and the option from the tag, runs the module in its own folder
 * and then decides by the files found afterwards: an error file leads to the incident list, a .LAS
 * file is copied to the output folder, and a PDF is shown or printed. The order of those checks
 * matters, since errors take precedence over any output. The window closes itself whatever the
 * result.
 */
#include "filing/ui/PDF32Trim.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/Dialogos.h"
#include "core/Escritorio.h"
#include "core/EstadoAplicacion.h"
#include "core/ImpresoraActual.h"
#include "core/Ini.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "filing/ColaCups.h"
#include "filing/ModuloImpresionAEAT.h"
#include "filing/SalidaImpreso.h"
#include "filing/TextoIncidencias.h"
#include "filing/ui/PresentaInf.h"

namespace
{
// 5 * 60 * 1000 = 300000 ms, five minutes, the limit handed to ejecutarYEsperar().
constexpr int kLimiteModuloMs = 5 * 60 * 1000;

QString CarpetaModulo()
{
    // The final slash is needed because callers append file names directly.
    return Estado().carpetaAno() + QStringLiteral("TRIM/");
}
} // namespace

PDF32Trim::PDF32Trim(SalidaImpreso &salida, QWidget *padre) : VentanaBase(padre), m_salida(salida)
{
    setObjectName(QStringLiteral("PDF32Trim"));
    setWindowTitle(QString());
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Listando Impreso ..."), this));
}

PDF32Trim::~PDF32Trim()
{
    // The form is unknown until listar() has read the tag; without this check the name would be
    // just ".ERR". Deleting the file here keeps its errors from being taken for those of a later
    // listing.
    if (!m_modelo.isEmpty())
        QFile::remove(ficheroErrores());
    PunteroNormal();
}

QString PDF32Trim::ficheroErrores() const
{
    return CarpetaModulo() + m_modelo + QStringLiteral(".ERR");
}

void PDF32Trim::alActivarPrimeraVez()
{
    listar();
    // A zero timer leaves the closing to the next turn of the event loop, after this activation
    // has finished. Accepting says only that the listing ended, not that it succeeded.
    QTimer::singleShot(0, this, &QDialog::accept);
}

void PDF32Trim::listar()
{
    const QString t = tag();
    // The tag holds the form, the copy and the option: "123,Si,4" gives "123", "S" and 4. Only the
    // last character is read as the option, and a non-digit there gives 0.
    m_modelo = t.section(QLatin1Char(','), 0, 0);
    const QString copia = t.section(QLatin1Char(','), 1, 1).left(1);
    const int opcion = t.right(1).toInt();
    RelojArena reloj;
    try {
        // The path is made absolute because the working directory changes before the module runs.
        const QString temporal = QDir(DirectorioTemporalOError()).absolutePath() + QLatin1Char('/');
        const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
        if (java.isEmpty() || !QFile::exists(CarpetaModulo() + QStringLiteral("MIPF14PDF.jar"))) {
            PunteroNormal();
            MsgInformacion(QStringLiteral("Para listar el modelo hace falta la máquina Java y el módulo de impresión "
                                          "de la AEAT (MIPF14PDF.jar) en la carpeta ") +
                           CarpetaModulo());
            return;
        }
        // El módulo busca sus ficheros en su propia carpeta.
        const QString anterior = QDir::currentPath();
        QDir::setCurrent(CarpetaModulo());
        escritorio().ejecutarYEsperar(java, ArgumentosModuloAEAT(temporal, m_modelo, copia, opcion), kLimiteModuloMs);
        QDir::setCurrent(anterior);

        QFile errores(ficheroErrores());
        // Being able to open this file is the sign of incidents; its text is rewritten as a
        // listing in INCID.TXT and nothing is copied or printed.
        if (errores.open(QIODevice::ReadOnly)) {
            const QString incid = QDir(temporal).filePath(QStringLiteral("INCID.TXT"));
            QFile f(incid);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                f.write(ListadoIncidenciasAEAT(m_modelo, DecodificarTexto(errores.readAll())).toUtf8()) < 0)
                throw ErrorVelmora(75, QStringLiteral("No se puede escribir ") + incid);
            f.close();
            PunteroNormal();
            MostrarIncidencias(QStringLiteral("INCIDENCIAS MODULO DE IMPRESION DEL MODELO : ") + m_modelo, incid, this);
            return;
        }
        const QString declaracion = temporal + m_modelo + QStringLiteral(".LAS");
        // Options 4 and 5 produce a file, not a printout: the form's .LAS goes to the PathInternet
        // folder under the name in m_salida.fichero.
        if (opcion == 4 || opcion == 5) {
            const QString destino = QDir(LeerIniLargo(Estado().FicheroIni, QStringLiteral("General"),
                                                      QStringLiteral("PathInternet")))
                                        .filePath(m_salida.fichero);
            // QFile::copy() does not overwrite, so a file left from an earlier run would make it
            // fail.
            QFile::remove(destino);
            if (!QFile::copy(declaracion, destino))
                throw ErrorVelmora(75, QStringLiteral("No se puede copiar ") + declaracion + QStringLiteral(" en ") + destino);
            PunteroNormal();
            MsgInformacion(QStringLiteral("El proceso de grabación ha terminado."));
            return;
        }
        if (m_modelo != QLatin1String("123"))
            return;
        // The extension is added, not replaced: form 123 gives 123.LAS.PDF.
        const QString pdf = declaracion + QStringLiteral(".PDF");
        if (QFile::exists(pdf)) {
            if (m_salida.verPorPantalla)
                escritorio().abrir(QUrl::fromLocalFile(pdf));
            else if (!ImprimirFicheroCups(NombreImpresoraActual(), pdf, QStringLiteral("Modelo ") + m_modelo))
                throw ErrorVelmora(482, QStringLiteral("La impresora no acepta el documento ") + pdf);
            return;
        }
        // Reached when there is neither an error file nor a PDF, so the Java version is checked as
        // a possible cause.
        const QString version = VersionJavaInstalada();
        if (!VersionJavaValida(version)) {
            PunteroNormal();
            MsgInformacion(QStringLiteral("La versión de la maquina JAVA instalada en su ordenador es \r\r") + version +
                           QStringLiteral("\r\ry el modulo de impresión de la AEAT necesita como minimo la versión 1.6.    "
                                          "\rEn nuestro CD, opción UTILIDADES encontrará esta versión."));
        }
    } catch (const ErrorVelmora &e) {
        // Failures to write, copy or print thrown above end here, and the window still closes
        // afterwards.
        PunteroNormal();
        TratarError(QStringLiteral("Rutinas PDF AEAT"), QStringLiteral("Listar PDF AEAT"), e);
    }
}
