/*
 * Checks the direct filing of a return with the AEAT, from the confirmation window to the stored
 * receipt. ConectarAEAT takes a file already written, asks for confirmation, then for the
 * certificate password, posts the JSON and interprets the answer. The main fixture runs this
 * against a local HTTPS server with client certificates made for the test, and reads the outcome
 * from recorded requests, dialogs, opened documents and files. Windows hand back their result
 * through the shared Estado().RetornoDialogo, so tests that depend on it reset or preset it. The
 * remaining tests cover the parameter and JSON functions and the windows one by one.
 */
#include <openssl/objects.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/VentanasRegistradas.h"
#include "core/plataforma/Certificados.h"
#include "core/plataforma/ConfiguracionRed.h"
#include "core/support/EscritorioFalso.h"
#include "core/support/PruebasTls.h"
#include "filing/PresentacionDirecta.h"
#include "filing/SalidaImpreso.h"
#include "filing/ServiciosAEAT.h"
#include "filing/ui/Certificados.h"
#include "filing/ui/Imprimir.h"
#include "filing/ui/KelJSON.h"
#include "filing/ui/PresentacionDir.h"
#include "filing/ui/VentanasPresentacion.h"

namespace
{

const QString kIni = QStringLiteral("ZOV.INI");
const QByteArray kRuta = "/wlpl/PFTW-PICW/PresBasicaDos";
// The title identifies a certificate throughout: it is what the list shows, what the caller asks
// for and what the server reports as the client.
const QString kTitularAes = QStringLiteral("APELLIDOS NOMBRE - 12345678Z");
const QString kTitularRc2 = QStringLiteral("12345678Z NOMBRE APELLIDOS (R: B12345678)");
// A later test searches files, requests and messages for these two passwords, so they have to be
// strings that could not turn up there by chance.
const QString kClaveAes = QStringLiteral("Clave-AES-9f3k");
const QString kClaveRc2 = QStringLiteral("Clave-RC2-7q2w");

// La declaración (Windows-1252): dos registros con CR LF, un tabulador, una
// comilla, una barra inversa y una "é".
const QByteArray kDeclaracion = "<T2000>A\tB\"C\\D\xe9\r\nFIN</T2000>\r\n";
// Lo que va en "F01": sin los CR LF, lo demás escapado como JSON.
const QByteArray kF01 = "<T2000>A\\tB\\\"C\\\\D\xc3\xa9"
                        "FIN</T2000>";

QByteArray leer(const QString &ruta)
{
    // A missing file and an empty one both give an empty array, so tests that care about the
    // difference ask QFile::exists.
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray justificante(const QString &servidor)
{
    // A complete receipt. The address of the PDF is on the server passed in, so the test can
    // compare it with the one the desktop was asked to open.
    return "{\"respuesta\":{\"correcta\":{\"Modelo\":\"200\",\"CSV\":\"ABCD1234EFGH5678\",\"Expediente\":"
           "\"202520012345678\",\"Fecha\":\"25-07-2026\",\"Hora\":\"10:15\",\"avisos\":[\"Aviso 1\"],"
           "\"urlpdf\":\"" +
           servidor.toUtf8() + "/pdf/justificante.pdf\"}}}";
}

// Los mensajes de la Qt que se escriban durante la prueba (registro y errores).
QStringList &mensajesQt()
{
    // Qt takes a plain function as message handler, with no room for captured state, so the list
    // lives in a static shared by the handler and the tests.
    static QStringList m;
    return m;
}

void anotarMensajeQt(QtMsgType, const QMessageLogContext &, const QString &m)
{
    // Stores the message and passes it on to nobody, so Qt messages are not printed while this
    // handler is installed.
    mensajesQt() << m;
}

// La presentación directa entera contra un servidor HTTPS de 127.0.0.1 que
// sólo habla con certificados de cliente de la autoridad de la prueba (que
// es también la única raíz en la que confía el programa). La confirmación
// contesta lo previsto y guarda su Tag; la ventana de envío es la de verdad.
class PresentacionDirectaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sends the temporary files of the program into the folder of the test. The path ends in a
        // slash, which chopped(1) removes.
        qputenv("TMPDIR", m_carpeta.ruta().chopped(1).toUtf8());
        // The certificate list is remembered for the session, so one left by an earlier test has
        // to be dropped first.
        OlvidarListaCertificados();
        m_carpeta.escribir(QStringLiteral("raiz.pem"), m_autoridad.pem());
        m_carpeta.escribir(QStringLiteral("salida/B1234.200"), kDeclaracion);
        GrabarIni(kIni, ClavesRed::SeccionInternet, ClavesRed::CertificadoRaiz,
                  m_carpeta.ruta(QStringLiteral("raiz.pem")));
        // Keeps the wait short for the server that does not answer; with a long one that case
        // would hold up the whole run.
        GrabarIni(kIni, ClavesRed::SeccionInternet, ClavesRed::TiempoEspera, QStringLiteral("1"));
        GrabarIni(kIni, ClavesRed::SeccionInternet, ClavesRed::WebZov, m_web.direccion());
        GrabarIni(kIni, ClavesRed::SeccionInternet, ClavesAEAT::Servidor1, m_servidor.direccion().mid(8));
        GrabarIni(kIni, ClavesRed::SeccionCertificados, ClavesRed::CarpetaCertificados,
                  m_carpeta.ruta(QStringLiteral("certificados")));
        // One certificate per encryption, AES-256 here and the older 40-bit RC2 next, both issued
        // by the authority of the test. The file names matter too: actual.p12 sorts before
        // antiguo.pfx, and the passwords are given in that order.
        guardar(QStringLiteral("actual.p12"), kTitularAes, kClaveAes, NID_aes_256_cbc, &m_autoridad);
        guardar(QStringLiteral("antiguo.pfx"), kTitularRc2, kClaveRc2, NID_pbe_WithSHA1And40BitRC2_CBC, &m_autoridad);

        listar({kClaveAes, kClaveRc2});

        // The real windows are registered first and the confirmation is then replaced. In the
        // opposite order the real one would take its place again and wait for a user.
        RegistrarVentanasPresentacion();
        registrarVentana(VentanasPresentacion::PresentacionDir, [this](const LlamadaVentana &l) {
            m_confirmaciones << l.tag;
            // Read at the time of the call, so a test may change the answer between filings. An
            // empty text confirms, Cancel gives up, and any other text is the NRC.
            Estado().RetornoDialogo = m_respuestaConfirmacion;
        });
        KelJSON::segundosEsperaPdf = 0;
        // Emptied before the handler goes in, so the list holds just the messages of this test.
        mensajesQt().clear();
        m_gestorAnterior = qInstallMessageHandler(anotarMensajeQt);
    }
    void TearDown() override
    {
        // The previous handler comes back before the rest is taken down. The registered
        // confirmation captures this object, so it must not outlive it.
        qInstallMessageHandler(m_gestorAnterior);
        quitarVentanasRegistradas();
        qunsetenv("TMPDIR");
    }

    void guardar(const QString &fichero, const QString &titular, const QString &clave, int nid,
                 const CertificadoPrueba *emisor)
    {
        // With a null issuer the certificate is not signed by the authority, and the server will
        // not accept it. The nid selects the encryption of the PKCS#12 file.
        const CertificadoPrueba c = CrearCertificadoPersonal(titular, emisor);
        m_carpeta.escribir(QStringLiteral("certificados/") + fichero, CrearPkcs12(c, clave.toUtf8(), nid));
    }

    // Los certificados de la carpeta, como los lista el selector en la
    // sesión (una contraseña por fichero, en el orden de sus nombres).
    void listar(const QStringList &claves)
    {
        // The order is forget, queue, list: without forgetting, the remembered list would be used
        // and the queued passwords would stay for a later question. The final limpiar keeps these
        // questions out of what the tests count.
        OlvidarListaCertificados();
        for (const QString &c : claves)
            m_guion->responderTexto(c);
        ListaCertificados();
        m_guion->limpiar();
    }

    // Presenta el fichero del modelo como lo hace el escritor al pulsar
    // "&Presentación Directa" en el diálogo de salida.
    void presentar(const QString &modelo, const QString &periodo, const QString &tipo, const QString &certificado)
    {
        // This object is registered as the output in progress by SalidaEnMarcha and lasts until
        // the end of the call. ConectarAEAT is not given it, only a pointer to one of its fields,
        // so the rest of the data is reached through that registration.
        SalidaImpreso s;
        s.Tag = QStringLiteral("EB1234");
        s.nifPresentador = QStringLiteral("12345678Z");
        s.nombrePresentador = QStringLiteral("APELLIDOS \"NOMBRE\"");
        // The name is passed with a blank after it, and the certificate must be found all the
        // same.
        s.certificado = certificado + QLatin1Char(' ');
        s.tipoDeclaracion = tipo;
        s.presentacionDirecta = QStringLiteral("1");
        s.setVisible = [this](bool v) { m_visible << v; };
        const SalidaEnMarcha enMarcha(s);
        // Cleared so that an OK from the previous filing cannot be taken for the result of this
        // one.
        Estado().RetornoDialogo.clear();
        ConectarAEAT(m_carpeta.ruta(QStringLiteral("salida/B1234.200")), modelo, modelo == QLatin1String("200") ? 0 : 1,
                     QStringLiteral("1.234,56"), periodo, &s.presentacionDirecta);
        // It goes in as 1 through the pointer and must come back empty, whatever the outcome of
        // the filing.
        EXPECT_TRUE(s.presentacionDirecta.isEmpty());
    }

    QString temporal(const QString &nombre) const { return DirectorioTemporal() + nombre; }
    std::vector<ServidorHttpsPrueba::Peticion> envios() const
    {
        // The server goes on adding requests during the test, so this count is cumulative. Callers
        // compare it with the count before the filing or expect the total.
        std::vector<ServidorHttpsPrueba::Peticion> r;
        for (const auto &p : m_servidor.recibidas())
            if (p.ruta == kRuta)
                r.push_back(p);
        return r;
    }
    // El texto o el título de cada mensaje mostrado.
    QStringList mensajes(QString DialogosGuion::Registro::*parte)
    {
        // The pointer to member chooses which field of each record is collected, so textos and
        // titulos share this loop.
        QStringList r;
        for (const auto &m : m_guion->mensajes())
            r << m.*parte;
        return r;
    }
    QStringList textos() { return mensajes(&DialogosGuion::Registro::texto); }
    QStringList titulos() { return mensajes(&DialogosGuion::Registro::titulo); }

    CarpetaTemporal m_carpeta;
    GuionInstalado m_guion;
    EscritorioInstalado m_escritorio;
    // The declaration order is needed here: the authority signs the server certificate and both
    // are used to build the servers, so each must exist before the next.
    CertificadoPrueba m_autoridad = CrearAutoridad(QStringLiteral("Autoridad de prueba"));
    CertificadoPrueba m_certificado = CrearCertificadoServidor(&m_autoridad);
    // Given the authority, this server demands a client certificate signed by it. The one below is
    // built without an authority and stands for the other web address in the settings.
    ServidorHttpsPrueba m_servidor{m_certificado, &m_autoridad};
    ServidorHttpsPrueba m_web{m_certificado};
    QStringList m_confirmaciones;
    QString m_respuestaConfirmacion;
    QList<bool> m_visible;
    QtMessageHandler m_gestorAnterior = nullptr;
};

TEST_F(PresentacionDirectaTest, LosDosCifradosPresentanLaPeticionExactaYGuardanElJustificante)
{
    const struct {
        const char *modelo, *periodo, *tipo;
        QString titular, clave, nrc, confirmacion;
        QByteArray cabeza;
    } casos[] = {
        {"200", "0A", " R", kTitularAes, kClaveAes, QString(),
         QStringLiteral("2025\r\n200\r\n0A\r\n1.234,56\r\n R\r\n"),
         "{\"MODELO\":\"200\",\"EJERCICIO\":\"2025\",\"PERIODO\":\"0A\",\"NRC\":\"\""},
        {"202", "1P", "I", kTitularRc2, kClaveRc2, QStringLiteral("NRC0001"),
         QStringLiteral("2026\r\n202\r\n1P\r\n1.234,56\r\nIngreso en cuenta\r\n?"),
         "{\"MODELO\":\"202\",\"EJERCICIO\":\"2026\",\"PERIODO\":\"1P\",\"NRC\":\"NRC0001\""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.modelo);
        m_guion->limpiar();
        m_confirmaciones.clear();
        m_visible.clear();
        m_escritorio->abiertos.clear();
        // The requests of the earlier case are still recorded, so the new one is recognised as
        // antes + 1.
        const size_t antes = envios().size();
        m_servidor.servir(kRuta, justificante(m_servidor.direccion()));
        m_respuestaConfirmacion = c.nrc;
        // Queued before the filing, since the dialog is answered from the script while
        // ConectarAEAT is running.
        m_guion->responderTexto(c.clave);
        presentar(QLatin1String(c.modelo), QLatin1String(c.periodo), QLatin1String(c.tipo), c.titular);

        EXPECT_EQ(m_confirmaciones, QStringList{c.confirmacion});
        // Exactly one call, with false: the output dialog is hidden once and not shown again from
        // here.
        EXPECT_EQ(m_visible, QList<bool>{false}); // el diálogo de salida, oculto
        ASSERT_EQ(envios().size(), antes + 1);
        const auto p = envios().back();
        EXPECT_EQ(p.metodo, "POST");
        EXPECT_EQ(p.cabecera("Content-Type"), "application/json");
        EXPECT_EQ(p.cliente, c.titular); // el certificado del presentador
        // The whole body is compared, so field order and escaping count too. The quotes in the
        // name of the presenter must arrive escaped, like those in the file.
        EXPECT_EQ(p.cuerpo, c.cabeza + ",\"IDI\":\"ES\",\"F01\":\"" + kF01 +
                                "\",\"FIR\":\"FirmaBasica\",\"FIRNIF\":\"12345678Z\","
                                "\"FIRNOMBRE\":\"APELLIDOS \\\"NOMBRE\\\"\"}");

        const QString lineas = QStringLiteral("Modelo=200\r\nCSV=ABCD1234EFGH5678\r\nExpediente=202520012345678\r\n"
                                              "Fecha=25-07-2026\r\nHora=10:15\r\navisos=Aviso 1||\r\nurlpdf=") +
                               m_servidor.direccion() + QStringLiteral("/pdf/justificante.pdf\r\n");
        // The receipt is stored as one name=value line per field, in the order received. A list
        // becomes a single line with || after each element, hence avisos=Aviso 1||.
        EXPECT_EQ(QString::fromLatin1(leer(temporal(kFicheroRespuestaJSON))), lineas);
        EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("OK"));
        EXPECT_TRUE(textos().contains(
            QStringLiteral("La AEAT ha recibido la declaración. Datos del justificante:\r\n\r\n") + lineas));
        ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
        EXPECT_EQ(m_escritorio->abiertos[0].toString(),
                  m_servidor.direccion() + QStringLiteral("/pdf/justificante.pdf"));
    }
}

// El escritor del 200, como lo arranca el diálogo de salida: deja el tipo de
// declaración y pasa el fichero al reparto de la AEAT.
class EscritorPrueba final : public RutinasSalida
{
public:
    explicit EscritorPrueba(QString fichero) : m_fichero(std::move(fichero)) {}
    // Takes the place of the writer that the output dialog starts. The file was already written by
    // SetUp, so it just sets the type and goes straight to ConectarAEAT with the caller's own
    // flag.
    void GenerarFichero(SalidaImpreso &s, const QString &modelo, const QString &, const QString &, int, int) override
    {
        s.tipoDeclaracion = QStringLiteral(" U");
        ConectarAEAT(m_fichero, modelo, 0, QStringLiteral("1.234,56"), QStringLiteral("0A"), &s.presentacionDirecta);
    }

private:
    QString m_fichero;
};

TEST_F(PresentacionDirectaTest, DesdeElDialogoDeSalidaQueQuedaOcultoMientras)
{
    Estado().PathAplicacion = m_carpeta.ruta(QStringLiteral("prog/"));
    QDir().mkpath(Estado().carpetaAno());
    // The previous routines are handed back and kept, because the replacement is global and has to
    // be undone.
    auto anteriores =
        instalarRutinasSalida(std::make_unique<EscritorPrueba>(m_carpeta.ruta(QStringLiteral("salida/B1234.200"))));
    m_servidor.servir(kRuta, justificante(m_servidor.direccion()));
    m_guion->responderTexto(kClaveAes);
    Imprimir w;
    // Starts as true so that the check further down also fails if the confirmation is never asked
    // for.
    bool visibleAlConfirmar = true;
    // Replaces the confirmation of SetUp with one that also notes whether the output dialog can be
    // seen at that moment.
    registrarVentana(VentanasPresentacion::PresentacionDir, [&](const LlamadaVentana &l) {
        m_confirmaciones << l.tag;
        visibleAlConfirmar = w.isVisible();
        Estado().RetornoDialogo.clear();
    });
    w.setTag(QStringLiteral("EB1234"));
    w.setParametros(QStringLiteral("A,200,E,31"));
    w.cargar();
    w.show();
    // Waits for activation up to 50 turns of 5 ms, 250 ms in all, letting Qt handle its events
    // meanwhile.
    for (int i = 0; i < 50 && !w.activada(); ++i)
        QTest::qWait(5);
    w.findChild<QLineEdit *>(QStringLiteral("Cmp1"))->setText(m_carpeta.ruta(QStringLiteral("salida/")));
    w.findChild<QLineEdit *>(QStringLiteral("Cmp2"))->setText(QStringLiteral("12345678Z"));
    w.findChild<QLineEdit *>(QStringLiteral("Cmp3"))->setText(QStringLiteral("APELLIDOS NOMBRE"));
    w.findChild<QLineEdit *>(QStringLiteral("Cmp4"))->setText(kTitularAes);
    // Button 3 is the direct filing. The four fields must be filled in before it, as the folder,
    // the presenter and the certificate are taken from them.
    w.CmOp_Click(3);
    // Put back before the checks: an ASSERT that fails leaves the test at once, and the
    // replacement would stay for the tests that follow.
    instalarRutinasSalida(std::move(anteriores));

    EXPECT_EQ(m_confirmaciones,
              QStringList{QStringLiteral("2025\r\n200\r\n0A\r\n1.234,56\r\nDomiciliación bancaria\r\n")});
    EXPECT_FALSE(visibleAlConfirmar);
    ASSERT_EQ(envios().size(), 1u);
    EXPECT_TRUE(envios()[0].cuerpo.endsWith("\"FIRNIF\":\"12345678Z\",\"FIRNOMBRE\":\"APELLIDOS NOMBRE\"}"));
    EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("OK"));
    EXPECT_FALSE(w.isVisible());
    // Nothing may remain registered as output in progress once the dialog has finished.
    EXPECT_EQ(SalidaEnCurso(), nullptr);
}

TEST_F(PresentacionDirectaTest, UnaRespuestaDeErroresLosEnsenaYNoDaPorPresentada)
{
    m_servidor.servir(kRuta, "{\"respuesta\":{\"errores\":[\"E01 NIF del presentador\",\"E02 Casilla <01>\"],"
                             "\"codigo\":\"KO\"}}");
    m_guion->responderTexto(kClaveAes);
    presentar(QStringLiteral("200"), QStringLiteral("0A"), QStringLiteral(" I"), kTitularAes);

    // Errors go to a file of their own, the response name plus a suffix, so that a file with the
    // plain name cannot be mistaken for a receipt.
    const QString errores = temporal(kFicheroRespuestaJSON + kSufijoErroresJSON);
    // Each name gets a heading, and the elements of a list follow it one per line. The codigo is a
    // plain text and not a list, so just its heading appears.
    EXPECT_EQ(leer(errores), "\r\n***  ERRORES  ***\r\nE01 NIF del presentador\r\nE02 Casilla <01>\r\n\r\n"
                             "\r\n***  CODIGO  ***\r\n");
    EXPECT_FALSE(QFile::exists(temporal(kFicheroRespuestaJSON)));
    EXPECT_TRUE(textos().contains(QStringLiteral("Se han detectado errores y se han guardado en el fichero:\r\n\r\n") +
                                  errores));
    ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
    EXPECT_EQ(m_escritorio->abiertos[0].toLocalFile(), errores);
    EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("Cancel"));
}

TEST_F(PresentacionDirectaTest, ContrasenaMalaCanceladaOConfirmacionCanceladaNoEnvianNada)
{
    const struct {
        const char *caso;
        // No value stands for cancelling the password dialog, which differs from typing a wrong
        // password.
        std::optional<QString> clave;
        QString confirmacion;
        QString aviso;
    } casos[] = {
        {"contraseña mala", QStringLiteral("no-es-esta"), QString(),
         QStringLiteral("La contraseña del certificado no es correcta.")},
        {"contraseña cancelada", std::nullopt, QString(), QString()},
        {"confirmación cancelada", kClaveAes, QStringLiteral("Cancel"), QString()},
    };
    // The server would accept a filing, so the absence of requests below comes from the program
    // having stopped earlier.
    m_servidor.servir(kRuta, justificante(m_servidor.direccion()));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Una sesión en la que aún no se ha abierto la lista de certificados:
        // la contraseña se pide igualmente una sola vez.
        OlvidarListaCertificados();
        m_guion->limpiar();
        m_respuestaConfirmacion = c.confirmacion;
        m_guion->responderTexto(c.clave);
        presentar(QStringLiteral("200"), QStringLiteral("0A"), QStringLiteral(" D"), kTitularAes);
        EXPECT_TRUE(envios().empty());
        EXPECT_FALSE(QFile::exists(temporal(kFicheroRespuestaJSON)));
        // The cases stop at different points, so the check asks for no more than that none of them
        // ends as filed.
        EXPECT_NE(Estado().RetornoDialogo, QStringLiteral("OK"));
        if (!c.aviso.isEmpty()) {
            EXPECT_TRUE(textos().contains(c.aviso));
        }
        // The empty confirmation serves here as the sign that the filing went on to the password.
        // The third case stops before it, and its queued password stays unused.
        if (c.confirmacion.isEmpty()) { // el certificado no se pudo usar: se dice
            EXPECT_TRUE(titulos().contains(QStringLiteral("Presentación directa")));
        } else { // cancelado antes de pedir la contraseña
            EXPECT_TRUE(m_guion->registros().empty());
        }
        // La contraseña se pide una vez, oculta.
        int pedidas = 0;
        // Messages and questions share the same record, so the text questions are picked out by
        // type before counting.
        for (const auto &r : m_guion->registros())
            if (r.tipo == DialogosGuion::Tipo::Texto) {
                ++pedidas;
                EXPECT_TRUE(r.oculto);
            }
        EXPECT_EQ(pedidas, c.confirmacion.isEmpty() ? 1 : 0);
    }
}

TEST_F(PresentacionDirectaTest, LaContrasenaNoLlegaANingunFicheroNiRegistro)
{
    // Una presentación buena, una rechazada por el servidor y una con error.
    m_servidor.servir(kRuta, justificante(m_servidor.direccion()));
    m_guion->responderTexto(kClaveAes);
    presentar(QStringLiteral("200"), QStringLiteral("0A"), QStringLiteral(" U"), kTitularAes);
    ASSERT_EQ(Estado().RetornoDialogo, QStringLiteral("OK"));
    // The second filing is answered with status 500, so the error path, which also writes
    // messages, is searched as well.
    m_servidor.servir(kRuta, "Servicio no disponible", 500);
    m_guion->responderTexto(kClaveRc2);
    presentar(QStringLiteral("202"), QStringLiteral("2P"), QStringLiteral("D"), kTitularRc2);
    // Both requests reached the server, so both passwords were really used to open their
    // certificates before the search begins.
    ASSERT_EQ(envios().size(), 2u);

    // The third entry is the first password as UTF-16, two bytes per character, the way a QString
    // holds it. A dump of the string in memory would escape a search for UTF-8 alone.
    const QList<QByteArray> claves = {
        kClaveAes.toUtf8(), kClaveRc2.toUtf8(),
        QByteArray(reinterpret_cast<const char *>(kClaveAes.utf16()), kClaveAes.size() * 2)};
    int ficheros = 0;
    // TMPDIR points inside this folder, so the walk covers the temporary files too, hidden ones
    // included.
    QDirIterator it(m_carpeta.ruta(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        ++ficheros;
        const QByteArray contenido = leer(ruta);
        for (const QByteArray &c : claves)
            EXPECT_FALSE(contenido.contains(c)) << ruta.toStdString();
    }
    EXPECT_GE(ficheros, 4); // ZOV.INI, la respuesta, los certificados, la declaración
    for (const auto &p : m_servidor.recibidas())
        for (const QByteArray &c : claves)
            EXPECT_FALSE(p.cabeceras.contains(c) || p.cuerpo.contains(c));
    // The script has not been cleared between the two filings, so the dialogs of both are
    // examined.
    for (const auto &r : m_guion->registros())
        EXPECT_FALSE(r.texto.contains(kClaveAes) || r.texto.contains(kClaveRc2) || r.titulo.contains(kClaveAes));
    for (const QString &m : mensajesQt())
        EXPECT_FALSE(m.contains(kClaveAes) || m.contains(kClaveRc2)) << m.toStdString();
}

TEST_F(PresentacionDirectaTest, CadaFalloSeDiceYNadaQuedaPorPresentado)
{
    ServidorMudo mudo;
    const struct {
        const char *caso;
        QByteArray cuerpo;
        // Also chooses the kind of failure: 200 and 500 are served as real statuses, 0 uses the
        // certificate from another issuer and -1 goes to the server that does not answer.
        int estado;
        // Left empty when no particular text is checked. It also separates the HTML page, which is
        // opened, from the broken JSON, which leaves the same file but is not.
        QString mensaje; // un mensaje que ha de salir
        QString fichero; // el fichero que ha de quedar en la carpeta temporal
    } casos[] = {
        {"estado 500", "Servicio no disponible", 500,
         QStringLiteral("Respuesta del envío JSON:\r\n\r\nServicio no disponible"), QString()},
        {"página HTML", "<!DOCTYPE HTML><html><body>Error</body></html>", 200,
         QStringLiteral("Se han detectado errores y se han guardado en el fichero:\r\n\r\n") +
             temporal(kErrorRespuestaJSON),
         kErrorRespuestaJSON},
        {"no es JSON", "respuesta rota", 200, QString(), kErrorRespuestaJSON},
        {"sin justificante", "{\"respuesta\":{\"correcta\":{\"Modelo\":\"200\",\"Fecha\":\"25-07-2026\"}}}", 200,
         QString(), kFicheroRespuestaJSON},
        {"ni correcta ni errores", "{\"respuesta\":{\"otra\":1}}", 200,
         QStringLiteral("Respuesta del Servicio de la AEAT:\r\n\r\n{\"respuesta\":{\"otra\":1}}"), QString()},
        {"certificado ajeno", {}, 0, QString(), QString()},
        {"servidor mudo",
         {},
         -1,
         QStringLiteral("Se ha agotado el tiempo de espera sin que el servidor contestara."),
         QString()},
    };
    // Un certificado que la autoridad del servidor no firmó.
    guardar(QStringLiteral("ajeno.p12"), QStringLiteral("AJENO PEPE - 00000000T"), kClaveAes, NID_aes_256_cbc, nullptr);
    // Three passwords now, in the order of the file names: actual.p12, ajeno.p12, antiguo.pfx. The
    // new file falls in the middle, so its password must too.
    listar({kClaveAes, kClaveAes, kClaveRc2});
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        m_guion->limpiar();
        m_escritorio->abiertos.clear();
        // Both files are removed before each case, since the check below would take one left by
        // the previous case for a new one.
        for (const QString &f : {kErrorRespuestaJSON, kFicheroRespuestaJSON})
            QFile::remove(temporal(f));
        QString titular = kTitularAes;
        if (c.estado == 0)
            titular = QStringLiteral("AJENO PEPE - 00000000T");
        // This changes the stored setting and it is not put back within the loop, so the case has
        // to stay the last of the table.
        if (c.estado == -1)
            GrabarIni(kIni, ClavesRed::SeccionInternet, ClavesAEAT::Servidor1, mudo.direccion().mid(8));
        else
            m_servidor.servir(kRuta, c.cuerpo, c.estado);
        m_guion->responderTexto(kClaveAes);
        presentar(QStringLiteral("200"), QStringLiteral("0A"), QStringLiteral(" U"), titular);

        // Even a well-formed answer under correcta ends as Cancel when it lacks the CSV, although
        // its file is kept.
        EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("Cancel"));
        EXPECT_FALSE(m_guion->mensajes().empty());
        if (!c.mensaje.isEmpty()) {
            EXPECT_TRUE(textos().contains(c.mensaje)) << textos().join(QLatin1Char('|')).toStdString();
        }
        // Checks both directions at once: the expected file must exist and the other must not.
        // With an empty name neither may exist.
        for (const QString &f : {kErrorRespuestaJSON, kFicheroRespuestaJSON})
            EXPECT_EQ(QFile::exists(temporal(f)), f == c.fichero) << f.toStdString();
        // In these three cases there is no usable response to store, so the general notice comes
        // out in addition to any specific one.
        if (c.estado == 500 || c.estado == 0 || c.estado == -1) {
            EXPECT_TRUE(textos().contains(
                QStringLiteral("La AEAT no ha dado ninguna respuesta.\r\nEl fichero de respuesta está vacio.")));
        }
        if (c.estado == 0) {
            // Refusing the certificate breaks the connection itself, and that error must be
            // reported once, not repeated.
            EXPECT_EQ(titulos().filter(QStringLiteral("ZovJSON Error: ")).size(), 1);
        }
        // Sólo la página HTML se abre (en el navegador, como fichero local).
        EXPECT_EQ(m_escritorio->abiertos.size(), c.fichero == kErrorRespuestaJSON && c.mensaje.size() ? 1u : 0u);
    }
}

TEST(KelJSONParametrosTest, LeeLosTrozosPorSusTresLetras)
{
    // The pieces are separated by ¬ and recognised by their first three characters, in either
    // case, as /o= shows. The separator has no escape: the ¬ inside the data ends the piece, so
    // {"a":"¬" is read as {"a":" and the rest is lost.
    const ParametrosJSON p = LeerParametrosJSON(QStringLiteral(" /o=HTTP ¬/C=Ana - 1¬/U=https://a/b¬/F=/t/r.Kel¬"
                                                               "/D={\"a\":\"¬\"¬/8=si¬/R=si¬/K=x¬/Q=nada"));
    EXPECT_EQ(p.transporte, QStringLiteral("HTTP"));
    EXPECT_EQ(p.certificado, QStringLiteral("Ana - 1"));
    EXPECT_EQ(p.direccion, QStringLiteral("https://a/b"));
    EXPECT_EQ(p.fichero, QStringLiteral("/t/r.Kel"));
    EXPECT_EQ(p.datos, QStringLiteral("{\"a\":\""));
    EXPECT_TRUE(p.utf8);          // "si" en minúsculas vale para /8=
    EXPECT_FALSE(p.verRespuesta); // pero no para /R=
    // The writer uses the same marks and separator as the reader, in the order transport,
    // certificate, address, file and data.
    EXPECT_EQ(ParametrosKelJSON(QStringLiteral("C"), QStringLiteral("U"), QStringLiteral("F"), QStringLiteral("D")),
              QStringLiteral("/O=HTTP¬/C=C¬/U=U¬/F=F¬/D=D"));
}

TEST(PresentacionDirectaDatosTest, FormaDePagoEjercicioYPeriodo)
{
    const struct {
        // The tag has one line each for year, model, period, amount and payment, and then a ? if
        // an NRC is needed. Model 200 gets 2025 and the others here 2026. A period of one digit
        // gains a T, so 1 becomes 1T, while 01 and 2P stay. A type with no description for its
        // model, such as R in the 200, goes through as it is.
        const char *modelo, *periodo, *tipo, *tag;
    } casos[] = {
        {"200", "0A", " U", "2025\r\n200\r\n0A\r\n9\r\nDomiciliación bancaria\r\n"},
        {"200", "0A", " R", "2025\r\n200\r\n0A\r\n9\r\n R\r\n"},
        {"202", "2P", "I", "2026\r\n202\r\n2P\r\n9\r\nIngreso en cuenta\r\n?"},
        {"202", "3P", "N", "2026\r\n202\r\n3P\r\n9\r\nNegativa\r\n"},
        {"123", "1", "G", "2026\r\n123\r\n1T\r\n9\r\nIngreso (Cuenta corriente tributaria)\r\n"},
        {"123", "01", "C", "2026\r\n123\r\n01\r\n9\r\nCompensación\r\n"},
        {"210", "0A", "B", "2026\r\n210\r\n0A\r\n9\r\nResultado a deducir\r\n"},
        {"210", "0A", "D ", "2026\r\n210\r\n0A\r\n9\r\nDevolución\r\n"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(DatosPresentacionDir(QLatin1String(c.modelo), QStringLiteral("9"), QLatin1String(c.periodo),
                                       QLatin1String(c.tipo)),
                  QString::fromUtf8(c.tag))
            << c.modelo << c.tipo;
    EXPECT_EQ(CadenaJson(QStringLiteral("a\"\\/\x01\x1f\tñ€")), QStringLiteral("\"a\\\"\\\\/\\u0001\\u001f\\tñ€\""));
}

TEST(PresentacionDirectaDatosTest, RespuestasMalasNoRompenNiDanJustificante)
{
    GuionInstalado guion;
    CarpetaTemporal carpeta;
    // Handling a response can write files, so these go to a folder that disappears with the test.
    qputenv("TMPDIR", carpeta.ruta().chopped(1).toUtf8());
    // From no text at all to the right structure with a wrong type inside. The last one has both
    // fields but an empty CSV, which does not count as a receipt.
    const char *malas[] = {"",
                           "{",
                           "[1,2]",
                           "{\"respuesta\":[]}",
                           "{\"respuesta\":{\"correcta\":[1]}}",
                           "{\"respuesta\":{\"correcta\":{\"CSV\":{\"x\":1},\"Fecha\":\"1\"}}}",
                           "{\"respuesta\":{\"correcta\":{\"avisos\":\"no es lista\"}}}",
                           "{\"respuesta\":{\"errores\":\"no es lista\"}}",
                           "{\"respuesta\":{\"correcta\":{\"CSV\":\"\",\"Fecha\":\"1\"}}}"};
    for (const char *m : malas) {
        QString zov, pdf;
        // The two results are not looked at. What matters is that the call returns for each of
        // these texts.
        TratarRespuestaJSON(QString::fromUtf8(m), zov, pdf);
        EXPECT_FALSE(TieneJustificante(QString::fromUtf8(m))) << m;
    }
    // The names are not fixed to one spelling: csv in lower case and FechaPresentacion are
    // accepted as well as CSV and Fecha.
    EXPECT_TRUE(TieneJustificante(QStringLiteral("{\"respuesta\":{\"correcta\":{\"csv\":\"X\",\"FechaPresentacion\":"
                                                 "\"1\"}}}")));
    qunsetenv("TMPDIR");
}

// ------------------------------------------------------------ ventanas

template <class V> void esperarActivacion(V &w)
{
    w.cargar();
    w.show();
    // Gives up after 100 turns of 5 ms, half a second. It also stops when the window is no longer
    // visible, since some close themselves on activation and would otherwise use up the whole
    // wait.
    for (int i = 0; i < 100 && !w.activada() && w.isVisible(); ++i)
        QTest::qWait(5);
}

TEST(CertificadosVentanaTest, ListaLosTitularesEnOrdenYElegidoRellenaElDialogo)
{
    CarpetaTemporal carpeta;
    GuionInstalado guion;
    OlvidarListaCertificados();
    GrabarIni(kIni, ClavesRed::SeccionCertificados, ClavesRed::CarpetaCertificados,
              carpeta.ruta(QStringLiteral("certificados")));
    // Three certificates are stored but two are expected in the list: the last one, whose title
    // has no identity number, is left out.
    const QString titulares[] = {QStringLiteral("ZAPATA LUIS - 11111111H"), kTitularRc2,
                                 QStringLiteral("AC FNMT Usuarios")};
    // The files are numbered in the order of the table, which is not the order of the titles. The
    // list must follow the titles, so the one that starts with a digit comes first.
    int n = 0;
    for (const QString &t : titulares)
        carpeta.escribir(QStringLiteral("certificados/%1.p12").arg(n++),
                         CrearPkcs12(CrearCertificadoPersonal(t), {}, NID_aes_256_cbc));

    Certificados w;
    esperarActivacion(w);
    QStringList lista;
    for (int i = 0; i < w.lista()->count(); ++i)
        lista << w.lista()->item(i)->text();
    EXPECT_EQ(lista, (QStringList{kTitularRc2, QStringLiteral("ZAPATA LUIS - 11111111H")}));
    EXPECT_EQ(w.lista()->currentRow(), 0);
    // Cancelar toma el resaltado, como Aceptar.
    Estado().RetornoDialogo.clear();
    w.lista()->setCurrentRow(1);
    w.CmOp_Click(0);
    EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("ZAPATA LUIS - 11111111H"));
    EXPECT_FALSE(w.isVisible());

    // Por el diálogo de salida: la ventana registrada y "Datos del certificado".
    RegistrarVentanasPresentacion();
    // Set up before ElegirCertificado, which blocks while its window is open. The function then
    // runs in the event loop of that window, waits for it to be active and presses Accept, or
    // gives up after 100 tries.
    QTimer::singleShot(0, [] {
        for (int i = 0; i < 100; ++i) {
            if (auto *c = qobject_cast<Certificados *>(QApplication::activeModalWidget()); c && c->activada()) {
                c->CmOp_Click(1);
                return;
            }
            QTest::qWait(5);
        }
    });
    SalidaImpreso s;
    // No row is chosen by hand, so the answer is the first one, which is highlighted from the
    // start.
    EXPECT_EQ(rutinasSalida().ElegirCertificado(s), kTitularRc2);
    QString nif, nombre;
    TrocearCertificado(kTitularRc2, nif, nombre);
    // When the title ends in a representation, (R: B12345678), that number is taken and not the
    // 12345678Z at its beginning.
    EXPECT_EQ(nif, QStringLiteral("B12345678"));
    // The registry is shared by the whole program, and this test has no fixture to empty it.
    quitarVentanasRegistradas();
}

TEST(CertificadosVentanaTest, SinCarpetaOVaciaLoDiceYNoResponde)
{
    CarpetaTemporal carpeta;
    QDir().mkpath(carpeta.ruta(QStringLiteral("vacia")));
    const struct {
        QString carpeta;
        QString motivo;
    } casos[] = {
        {QString(), QStringLiteral("ajuste Carpeta de la sección [Certificados]")},
        {carpeta.ruta(QStringLiteral("no-existe")), QStringLiteral("No existe la carpeta")},
        {carpeta.ruta(QStringLiteral("vacia")), QStringLiteral("no tiene ningún fichero .p12 o .pfx")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.motivo.toStdString());
        // A new script for each case, so the count of one message starts from zero.
        GuionInstalado guion;
        OlvidarListaCertificados();
        GrabarIni(kIni, ClavesRed::SeccionCertificados, ClavesRed::CarpetaCertificados, c.carpeta);
        // A known value put there beforehand: if the window closes without a choice, it must leave
        // the answer untouched.
        Estado().RetornoDialogo = QStringLiteral("lo de antes");
        Certificados w;
        esperarActivacion(w);
        // Nobody presses a button here: with nothing to list, the window closes by itself.
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("lo de antes"));
        ASSERT_EQ(guion->mensajes().size(), 1u);
        EXPECT_TRUE(guion->mensajes()[0].texto.startsWith(
            QStringLiteral("No se ha encontrado ningún certificado electrónico.\r\n\r\n")));
        EXPECT_TRUE(guion->mensajes()[0].texto.contains(c.motivo));
    }
}

TEST(PresentacionDirVentanaTest, PideElNrcSoloAlIngresoYContestaLoTecleado)
{
    GuionInstalado guion;
    {
        PresentacionDir w;
        // The ? on the last line is what makes the NRC box appear. The other fields come from the
        // lines above, in order, and Cmp(0) must be read-only.
        w.setTag(QStringLiteral("2026\r\n202\r\n1P\r\n1.234,56\r\nIngreso en cuenta\r\n?"));
        esperarActivacion(w);
        EXPECT_EQ(w.Cmp(4)->text(), QStringLiteral("Ingreso en cuenta"));
        EXPECT_TRUE(w.Cmp(0)->isReadOnly());
        ASSERT_TRUE(w.Cmp(5)->isVisibleTo(&w));
        // Accepting with the NRC still empty shows a message and leaves the window open, so the
        // user can go on typing.
        w.CmOp_Click(1);
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(guion->mensajes().size(), 1u);
        EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("Se ha de informar el valor del NCR."));
        w.Cmp(5)->setFocus();
        // Real key presses, so that the filter of the box takes part: the hyphen must not get in.
        QTest::keyClicks(w.Cmp(5), QStringLiteral("ab-12"));
        EXPECT_FALSE(w.Cmp(5)->text().contains(QLatin1Char('-')));
        w.Cmp(5)->setText(QStringLiteral("  NRC99  "));
        w.CmOp_Click(1);
        // The blanks around the NRC are removed before it is handed back.
        EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("NRC99"));
        EXPECT_FALSE(w.isVisible());
    }
    {
        PresentacionDir w;
        w.setTag(QStringLiteral("2025\r\n200\r\n0A\r\n1.234,56\r\n R\r\n"));
        esperarActivacion(w);
        EXPECT_FALSE(w.Cmp(5)->isVisibleTo(&w));
        w.CmOp_Click(1);
        // An empty answer means accepted without an NRC. The caller tells it apart from Cancel, so
        // the two must not be mixed up.
        EXPECT_EQ(Estado().RetornoDialogo, QString());
    }
    // Escape on the first turn and closing the window on the second must both count as cancelling.
    for (int cierre = 0; cierre < 2; ++cierre) {
        PresentacionDir w;
        w.setTag(QStringLiteral("2025\r\n200\r\n0A\r\n1.234,56\r\n R\r\n"));
        esperarActivacion(w);
        if (cierre)
            w.close();
        else
            QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("Cancel"));
    }
}

TEST(KelJSONVentanaTest, SinParametrosSinFicheroYOtroTransporteNoEnvianNada)
{
    CarpetaTemporal carpeta;
    // Each case stops for a different reason: no parameters, a blank file name, and a transport
    // other than HTTP. The last reports an empty response, as there is no file to read.
    const struct {
        QString tag, mensaje;
    } casos[] = {
        {QString(), QStringLiteral("No se ha informado ningún parámetro de entrada.")},
        {QStringLiteral("/O=HTTP¬/U=https://127.0.0.1:1/x¬/F= "),
         QStringLiteral("Falta informar el nombre del fichero para guardar los datos de la respuesta JSON.")},
        {QStringLiteral("/O=XML¬/U=https://127.0.0.1:1/x¬/F=") + carpeta.ruta(QStringLiteral("r.Kel")),
         QStringLiteral("La AEAT no ha dado ninguna respuesta.\r\nEl fichero de respuesta está vacio.")},
    };
    for (const auto &c : casos) {
        GuionInstalado guion;
        KelJSON w;
        w.setTag(c.tag);
        esperarActivacion(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("Cancel"));
        // Exactly one message, so the window ends at the first problem it finds and does not go on
        // to report others.
        ASSERT_EQ(guion->mensajes().size(), 1u) << c.mensaje.toStdString();
        EXPECT_EQ(guion->mensajes()[0].texto, c.mensaje);
        // Ninguna contraseña pedida: no se ha tocado ningún certificado.
        EXPECT_EQ(guion->registros().size(), 1u);
    }
}

} // namespace
