#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <gtest/gtest.h>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/plataforma/Actualizacion.h"
#include "core/plataforma/ConfiguracionRed.h"
#include "support/EscritorioFalso.h"
#include "common/ImprimirQString.h"
#include "support/PaquetePrueba.h"
#include "support/PruebasTls.h"

namespace
{

const QString kIni = QStringLiteral("ZOV.INI");
const QByteArray kInstalador = "#!/bin/sh\necho instalador de prueba\n";
// The signature is published at this same path plus ".sig", and the file name is the one
// descargado() looks for in the temporary folder.
const QByteArray kRuta = "/version/2026/zovkel.exe";

// A file that cannot be opened reads as empty, so comparing it with non-empty expected content
// fails the test without a crash.
QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lo que la ventana principal ve de las actualizaciones.
struct VentanaPrueba {
    int cerrada = 0, enProceso = 0, ocultada = 0, otraCerrada = 0;
    VentanaActualizacion acciones()
    {
        // The braces fill the callbacks by position, so this order has to follow the members of
        // VentanaActualizacion. The lambdas hold a pointer to this object, which must outlive the
        // returned value.
        return {[this] { ++otraCerrada; }, [this] { ++enProceso; }, [this] { ++ocultada; }, [this] { ++cerrada; }};
    }
};

// Servicio de actualizaciones en 127.0.0.1 con certificado de una autoridad de
// la prueba, y la clave pública del editor en la carpeta del programa.
class ActualizacionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any update code runs, because DirectorioTemporal() has to resolve inside the
        // test folder and not in the real temporary folder of the machine.
        qputenv("TMPDIR", m_carpeta.ruta().toUtf8());
        m_carpeta.escribir(QStringLiteral("raiz.pem"), m_autoridad.pem());
        m_carpeta.escribir(QStringLiteral("editor.pem"), m_editor.publicaPem());
        // The server certificate is signed by the test's own authority, so the client must be told
        // to accept that root. A server outside it is treated as no connection at all.
        GrabarIni(kIni, ClavesRed::SeccionInternet, ClavesRed::CertificadoRaiz,
                  m_carpeta.ruta(QStringLiteral("raiz.pem")));
        GrabarIni(kIni, ClavesRed::SeccionInternet, ClavesRed::TiempoEspera, QStringLiteral("2"));
        // The address is stored with a final slash, yet the client page is later expected as
        // direccion() + "/clientes.html", with a single slash between the two parts.
        GrabarIni(kIni, ClavesRed::SeccionActualizaciones, ClavesRed::ServicioActualizacion,
                  m_servidor.direccion() + "/");
        m_programaEditor = std::make_unique<ProgramaConClaveEditor>(m_carpeta.ruta(QStringLiteral("programa")),
                                                                    m_editor.publicaPem());
        // Just the root answers from the start. The installer path gives 404 until a test
        // publishes it, which the failed download test relies on.
        m_servidor.servir("/", "servicio");
    }
    // The program folder object is released first, while the test folder that contains it and
    // TMPDIR are both still in place.
    void TearDown() override
    {
        m_programaEditor.reset();
        qunsetenv("TMPDIR");
    }

    QString descargado() const { return DirectorioTemporal() + QStringLiteral("zovkel.exe"); }
    // Builds the expected title with the error number inside: tituloFallo(404) gives "Actualizar
    // versión  (ID 404)". The two spaces before the bracket are part of the text compared.
    QString tituloFallo(int n) const
    {
        return QStringLiteral("Actualizar versión  (ID ") + QString::number(n) + QLatin1Char(')');
    }

    // Declared first so that it is destroyed last, after the objects that use paths inside it.
    CarpetaTemporal m_carpeta;
    GuionInstalado m_guion;
    EscritorioInstalado m_escritorio;
    // The order of these three members matters: the server certificate is signed with the
    // authority, and the server is built from that certificate. Members are initialised in
    // declaration order, so moving one up would use an object not yet built.
    CertificadoPrueba m_autoridad = CrearAutoridad(QStringLiteral("Autoridad de prueba"));
    CertificadoPrueba m_certificado = CrearCertificadoServidor(&m_autoridad);
    ServidorHttpsPrueba m_servidor{m_certificado};
    ClavePrueba m_editor;
    std::unique_ptr<ProgramaConClaveEditor> m_programaEditor;
    // Googletest builds a new fixture for each test, so this state starts fresh there, but it is
    // carried over between several calls inside one test.
    EstadoActualizacion m_estado;
    VentanaPrueba m_ventana;
};

TEST_F(ActualizacionTest, InstaladorFirmadoSeArrancaYSeCierraElPrograma)
{
    // An installer left over from an earlier update, in the per-user folder under TMPDIR. Its name
    // differs in case from zovkel.exe, and it must still be gone after the update.
    m_carpeta.escribir(QStringLiteral("velmora-") + QString::number(::getuid()) + "/ZovKel-viejo.EXE", "viejo");
    m_servidor.servir(kRuta, kInstalador);
    m_servidor.servir(kRuta + ".sig", m_editor.firmar(kInstalador));

    ActualizarAutomatica(m_estado, m_ventana.acciones());

    EXPECT_TRUE(m_guion->mensajes().empty());
    ASSERT_EQ(m_escritorio->iniciados.size(), 1u);
    EXPECT_EQ(m_escritorio->iniciados[0].programa, descargado());
    // Compares the bytes on disk with the bytes served, so a truncated or altered download would
    // show here even though the launch was recorded.
    EXPECT_EQ(leer(descargado()), kInstalador);
    EXPECT_TRUE(QFileInfo(descargado()).isExecutable());
    EXPECT_FALSE(QFile::exists(DirectorioTemporal() + QStringLiteral("ZovKel-viejo.EXE")));
    EXPECT_TRUE(m_estado.ActualizacionPendiente);
    EXPECT_TRUE(m_estado.CierreInterno);
    // The installer has already been started, so no program is left to launch on exit. The manual
    // path is the one that fills this field.
    EXPECT_TRUE(m_estado.ExeActualizacion.isEmpty());
    EXPECT_EQ(m_ventana.cerrada, 1);
    EXPECT_EQ(m_ventana.otraCerrada, 1);
    EXPECT_EQ(m_ventana.enProceso, 1);
    EXPECT_EQ(m_ventana.ocultada, 1);
}

// The installer is the same in the three cases and only the signature varies: not published, made
// with another key, or made with the right key over other content. In all of them the download
// must be deleted and nothing launched.
TEST_F(ActualizacionTest, InstaladorSinFirmaOConOtraSeBorraYNoSeArranca)
{
    ClavePrueba otro;
    struct Caso {
        QByteArray firma;
        int estadoFirma;
        // The number shown in the title. A missing signature reports the HTTP status, 404, while a
        // signature that arrives but does not match reports ErrorFirma.
        int id;
    } casos[] = {
        {QByteArray(), 404, 404},                                     // sin firma publicada
        {otro.firmar(kInstalador), 200, Actualizaciones::ErrorFirma}, // firmado por otro
        {m_editor.firmar("otro contenido"), 200, Actualizaciones::ErrorFirma},
    };
    m_servidor.servir(kRuta, kInstalador);
    for (const Caso &c : casos) {
        // Clears the previous case's message, so the size of 1 checked below counts this case
        // alone.
        m_guion->limpiar();
        m_servidor.servir(kRuta + ".sig", c.firma, c.estadoFirma);
        m_guion->responder(Respuesta::No);
        ActualizarAutomatica(m_estado, m_ventana.acciones());

        ASSERT_EQ(m_guion->mensajes().size(), 1u);
        // Kept in a local so that the reference taken from it stays valid for the rest of the loop
        // body, even if mensajes() returns a temporary.
        const auto mensajes = m_guion->mensajes();
        const auto &m = mensajes[0];
        EXPECT_EQ(m.titulo, tituloFallo(c.id));
        EXPECT_EQ(m.texto, QStringLiteral("No se ha podido descargar el fichero de actualización:  \"ZOVKEL.EXE\"\r\r"
                                          "¿Desea descargar la actualización desde nuestra página Web?\r\r"));
        EXPECT_EQ(m.icono, Icono::Pregunta);
        EXPECT_EQ(m.botones, Botones::SiNo);
        // Both the installer and its signature have to disappear, so a later run cannot find a
        // rejected file waiting in the folder.
        EXPECT_FALSE(QFile::exists(descargado()));
        EXPECT_FALSE(QFile::exists(descargado() + ".sig"));
    }
    EXPECT_TRUE(m_escritorio->iniciados.empty());
    // The answer was No, so the web page must not be opened either, and the program stays open
    // with nothing pending.
    EXPECT_TRUE(m_escritorio->abiertos.empty());
    EXPECT_FALSE(m_estado.ActualizacionPendiente);
    EXPECT_EQ(m_ventana.cerrada, 0);
}

TEST_F(ActualizacionTest, SinClaveDelEditorNadaEsValido)
{
    // The key is removed from both places, the program folder and ZOV.INI. The signature served is
    // genuine, so the rejection can come only from having no key to check it with.
    m_programaEditor->quitarClave();
    GrabarIni(kIni, ClavesRed::SeccionActualizaciones, ClavesRed::ClavePublicaEditor, QString());
    m_servidor.servir(kRuta, kInstalador);
    m_servidor.servir(kRuta + ".sig", m_editor.firmar(kInstalador));
    m_guion->responder(Respuesta::No);
    ActualizarAutomatica(m_estado, m_ventana.acciones());
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].titulo, tituloFallo(Actualizaciones::ErrorFirma));
    EXPECT_TRUE(m_escritorio->iniciados.empty());
}

TEST_F(ActualizacionTest, UnaClaveDeZovIniSinPermisoDeLaCarpetaDelProgramaNoValeNada)
{
    // Quien puede escribir ZOV.INI no puede dar por firmado lo que firme él.
    ClavePrueba otra;
    // This key really matches the signature served below. What is under test is whether a key
    // named in ZOV.INI counts at all.
    m_carpeta.escribir(QStringLiteral("otra.pem"), otra.publicaPem());
    GrabarIni(kIni, ClavesRed::SeccionActualizaciones, ClavesRed::ClavePublicaEditor,
              m_carpeta.ruta(QStringLiteral("otra.pem")));
    m_servidor.servir(kRuta, kInstalador);
    m_servidor.servir(kRuta + ".sig", otra.firmar(kInstalador));
    // The null entry leaves the permission unwritten, and the other three are written but do not
    // grant it. The value that does is "1", tried after the loop.
    for (const char *permiso : {static_cast<const char *>(nullptr), "", "0", "no"}) {
        if (permiso)
            m_programaEditor->permitirClaveAdicional(QString::fromLatin1(permiso));
        m_guion->limpiar();
        m_guion->responder(Respuesta::No);
        // A fresh state for each pass, so that nothing set by one refusal can influence the next.
        EstadoActualizacion estado;
        ActualizarAutomatica(estado, m_ventana.acciones());
        ASSERT_EQ(m_guion->mensajes().size(), 1u) << (permiso ? permiso : "sin VELMORA.INI");
        EXPECT_EQ(m_guion->mensajes()[0].titulo, tituloFallo(Actualizaciones::ErrorFirma));
        EXPECT_TRUE(m_escritorio->iniciados.empty());
        EXPECT_FALSE(QFile::exists(descargado()));
    }
    // La carpeta del programa lo permite: vale también la adicional.
    m_programaEditor->permitirClaveAdicional(QStringLiteral("1"));
    // Pero no si cualquiera puede cambiar esa configuración.
    const QString conf = m_carpeta.ruta(QStringLiteral("programa/VELMORA.INI"));
    // The permission already says "1", but the file is now writable by others, and that alone must
    // be enough to ignore it.
    QFile::setPermissions(conf, QFile::permissions(conf) | QFileDevice::WriteOther);
    m_guion->limpiar();
    m_guion->responder(Respuesta::No);
    EstadoActualizacion estado;
    ActualizarAutomatica(estado, m_ventana.acciones());
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].titulo, tituloFallo(Actualizaciones::ErrorFirma));
    // Takes away just the added bit and repeats the same update. It now succeeds, which shows that
    // the refusal above came from the file mode and not from the key or the signature.
    QFile::setPermissions(conf, QFile::permissions(conf) & ~QFileDevice::WriteOther);
    m_guion->limpiar();
    // No answer is queued here because no dialog is expected.
    ActualizarAutomatica(m_estado, m_ventana.acciones());
    EXPECT_TRUE(m_guion->mensajes().empty());
    EXPECT_EQ(m_escritorio->iniciados.size(), 1u);
}

TEST_F(ActualizacionTest, LaDescargaQuedaSoloParaSuDueno)
{
    m_servidor.servir(kRuta, kInstalador);
    m_servidor.servir(kRuta + ".sig", m_editor.firmar(kInstalador));
    ActualizarAutomatica(m_estado, m_ventana.acciones());
    ASSERT_TRUE(QFile::exists(descargado()));
    // The mask keeps the group and other bits and drops the owner's. Mode 0700 leaves nothing and
    // passes, whereas 0640 leaves ReadGroup and fails.
    for (const QString &f : {descargado(), descargado() + QStringLiteral(".sig")})
        EXPECT_EQ(QFile::permissions(f) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                           QFileDevice::WriteOther),
                  QFileDevice::Permissions())
            << f.toStdString();
}

TEST_F(ActualizacionTest, ClaveDelEditorEnUnaLineaDelAjuste)
{
    // With the folder key gone, the update can be accepted only through the key in the setting,
    // which in turn needs the permission written next.
    m_programaEditor->quitarClave();
    m_programaEditor->permitirClaveAdicional(QStringLiteral("1"));
    QByteArray pem = m_editor.publicaPem();
    // An INI value takes one line, so the line breaks of the PEM text become spaces. The reader
    // has to accept the key in that shape.
    pem.replace('\n', ' ');
    GrabarIni(kIni, ClavesRed::SeccionActualizaciones, ClavesRed::ClavePublicaEditor, QString::fromLatin1(pem));
    m_servidor.servir(kRuta, kInstalador);
    m_servidor.servir(kRuta + ".sig", m_editor.firmar(kInstalador));
    ActualizarAutomatica(m_estado, m_ventana.acciones());
    EXPECT_TRUE(m_guion->mensajes().empty());
    EXPECT_EQ(m_escritorio->iniciados.size(), 1u);
}

TEST_F(ActualizacionTest, DescargaFallidaSiAbreLaPaginaDeClientes)
{
    // Nothing is published at the installer path, so the download ends in 404, and the Yes answers
    // the offer to open the web page.
    m_guion->responder(Respuesta::Si);
    ActualizarAutomatica(m_estado, m_ventana.acciones());
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].titulo, tituloFallo(404));
    ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
    EXPECT_EQ(m_escritorio->abiertos[0].toString(), m_servidor.direccion() + QStringLiteral("/clientes.html"));
    // Opening the page counts as an update under way: the state is marked and the main window
    // closes, just as after launching an installer.
    EXPECT_TRUE(m_estado.ActualizacionPendiente);
    EXPECT_TRUE(m_estado.CierreInterno);
    EXPECT_EQ(m_ventana.cerrada, 1);
}

TEST_F(ActualizacionTest, SinConexionSoloElAviso)
{
    // With no authority passed in, this certificate does not chain to the root configured in
    // SetUp, so the server answers but the client must not accept it.
    CertificadoPrueba propio = CrearCertificadoServidor(nullptr);
    ServidorHttpsPrueba intruso(propio);
    // Two causes with one visible result: a server whose certificate is not accepted, and an empty
    // service address.
    for (const QString &servicio : {intruso.direccion(), QString()}) {
        m_guion->limpiar();
        GrabarIni(kIni, ClavesRed::SeccionActualizaciones, ClavesRed::ServicioActualizacion, servicio);
        ActualizarAutomatica(m_estado, m_ventana.acciones());
        ASSERT_EQ(m_guion->mensajes().size(), 1u);
        EXPECT_EQ(m_guion->mensajes()[0].texto,
                  QStringLiteral("Para acceder a esta opción el ordenador ha de estar conectado a Internet."));
        EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Información"));
    }
    // The connection is checked before the progress window is shown, so a failure at that point
    // never displays it.
    EXPECT_EQ(m_ventana.enProceso, 0);
    EXPECT_EQ(m_ventana.cerrada, 0);
    EXPECT_FALSE(m_estado.ActualizacionPendiente);
}

TEST_F(ActualizacionTest, PaqueteManualFirmadoHaceElPrograma)
{
    const QByteArray programa = "#!/bin/sh\necho actualizador\n";
    m_carpeta.escribir(QStringLiteral("ZovKEL.Zov"), PaquetePrueba(programa, m_editor.firmar(programa)));
    const QString ruta = m_carpeta.ruta(QStringLiteral("ZovKEL.Zov"));
    // A program from an earlier unpacking already sits at the destination and has to be replaced,
    // not kept.
    m_carpeta.escribir(QStringLiteral("ZovKEL.Zov.exe"), "programa anterior");

    QString hecho;
    // The path is typed text, so the spaces around it must be trimmed before the file is looked
    // up.
    ASSERT_TRUE(AceptarActualizacion(QStringLiteral("  ") + ruta + QStringLiteral(" "), hecho));
    EXPECT_TRUE(m_guion->mensajes().empty());
    EXPECT_EQ(hecho, ruta + QStringLiteral(".exe"));
    EXPECT_EQ(leer(hecho), programa);
    EXPECT_TRUE(QFileInfo(hecho).isExecutable());
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("PathActualizacionKEL")), hecho);
    // La próxima vez el diálogo abre con el paquete, sin ".exe".
    EXPECT_EQ(PaqueteInicialActualizacion(), ruta);

    // Nothing is launched yet. The path is recorded and the window is closed, and the launch waits
    // until IniciarActualizacionPendiente runs on exit.
    ActualizarVersion(hecho, m_estado, m_ventana.acciones());
    EXPECT_TRUE(m_estado.ActualizacionPendiente);
    EXPECT_EQ(m_estado.ExeActualizacion, hecho);
    EXPECT_TRUE(m_estado.CierreInterno);
    EXPECT_EQ(m_ventana.cerrada, 1);
    // The path of the running program is written to ZOV.INI under EjecutarEXE.
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("Actualizaciones"), QStringLiteral("EjecutarEXE")),
              QCoreApplication::applicationFilePath());

    // A la salida se comprueba otra vez la firma antes de arrancarlo.
    EXPECT_TRUE(IniciarActualizacionPendiente(m_estado));
    ASSERT_EQ(m_escritorio->iniciados.size(), 1u);
    EXPECT_EQ(m_escritorio->iniciados[0].programa, hecho);
}

TEST_F(ActualizacionTest, ProgramaCambiadoTrasDesempaquetarNoSeArranca)
{
    const QByteArray programa = "#!/bin/sh\necho actualizador\n";
    m_carpeta.escribir(QStringLiteral("ZOVKEL.ZOV"), PaquetePrueba(programa, m_editor.firmar(programa)));
    QString hecho;
    ASSERT_TRUE(AceptarActualizacion(m_carpeta.ruta(QStringLiteral("ZOVKEL.ZOV")), hecho));
    // Overwrites the program after its signature was accepted, so the check made while unpacking
    // no longer describes what is on disk.
    m_carpeta.escribir(QStringLiteral("ZOVKEL.ZOV.exe"), "#!/bin/sh\necho cambiado\n");
    // The state is filled in by hand instead of through ActualizarVersion, to test the check made
    // on exit by itself.
    m_estado.ActualizacionPendiente = true;
    m_estado.ExeActualizacion = hecho;
    EXPECT_FALSE(IniciarActualizacionPendiente(m_estado));
    EXPECT_TRUE(m_escritorio->iniciados.empty());
    EXPECT_FALSE(QFile::exists(hecho));
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
}

TEST_F(ActualizacionTest, PaquetesRechazados)
{
    const QByteArray programa = "#!/bin/sh\necho actualizador\n";
    ClavePrueba otro;
    // Its content and signature are correct, so it is rejected purely for its name. The accepted
    // packages in these tests have names that begin with ZOV, in any case.
    m_carpeta.escribir(QStringLiteral("Actualiza.Zov"), PaquetePrueba(programa, m_editor.firmar(programa)));
    m_carpeta.escribir(QStringLiteral("ZOVOTRO.ZOV"), PaquetePrueba(programa, otro.firmar(programa)));
    // A package without a signature is reported as damaged, not as badly signed, so its expected
    // message is the same as for the file that is not a package.
    m_carpeta.escribir(QStringLiteral("ZOVSIN.ZOV"), PaquetePrueba(programa, QByteArray()));
    m_carpeta.escribir(QStringLiteral("ZOVROTO.ZOV"), "esto no es un paquete");
    // A program left beside the package before the attempt. The rejection must remove it too, or
    // it could be taken for the result of this package.
    m_carpeta.escribir(QStringLiteral("ZOVOTRO.ZOV.exe"), "viejo sin comprobar");

    const QString sinNombre = QStringLiteral("No existe el fichero de actualización o el nombre es incorrecto.");
    const QString firma = QStringLiteral("El fichero de actualización no tiene una firma válida del editor y no se "
                                         "instalará.");
    const QString roto = QStringLiteral("El fichero de actualización está dañado o no es un paquete de actualización.");
    struct Caso {
        QString texto, mensaje;
    } casos[] = {
        {QString(), QStringLiteral("Se ha de informar el fichero de actualización.")},
        {QStringLiteral(" /a "), QStringLiteral("Se ha de informar el fichero de actualización.")},
        {m_carpeta.ruta(QStringLiteral("ZOVFALTA.ZOV")), QStringLiteral("No existe el fichero de actualización.")},
        {m_carpeta.ruta(QStringLiteral("Actualiza.Zov")), sinNombre},
        {m_carpeta.ruta(QStringLiteral("ZOVOTRO.ZOV")), firma},
        {m_carpeta.ruta(QStringLiteral("ZOVSIN.ZOV")), roto},
        {m_carpeta.ruta(QStringLiteral("ZOVROTO.ZOV")), roto},
    };
    for (const Caso &c : casos) {
        m_guion->limpiar();
        // Starts with a value so that the later check proves the function empties it on failure
        // and does not merely leave it alone.
        QString hecho = QStringLiteral("x");
        EXPECT_FALSE(AceptarActualizacion(c.texto, hecho)) << c.texto.toStdString();
        EXPECT_TRUE(hecho.isEmpty());
        ASSERT_EQ(m_guion->mensajes().size(), 1u) << c.texto.toStdString();
        EXPECT_EQ(m_guion->mensajes()[0].texto, c.mensaje);
        EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Información"));
        EXPECT_FALSE(QFile::exists(c.texto.trimmed() + QStringLiteral(".exe"))) << c.texto.toStdString();
    }
    // A rejected package must not be remembered: the setting stays empty and the dialog falls back
    // to its default name, ZovKEL.Zov.
    EXPECT_TRUE(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("PathActualizacionKEL")).isEmpty());
    EXPECT_TRUE(PaqueteInicialActualizacion().endsWith(QStringLiteral("/ZovKEL.Zov")));
}

} // namespace
