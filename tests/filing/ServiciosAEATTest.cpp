/*
 * Runs the tax agency validation and filing calls against local HTTPS servers and checks the
 * request sent, the files written, the documents opened and the messages shown. The fixture writes
 * the server address and root certificate into the INI settings, so the code under test reaches
 * the local server through its ordinary configuration. A test prepares a response with servir,
 * makes the call, then reads the recorders. The dispatch table test swaps in a recording service
 * instead and needs no network.
 */
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/plataforma/ConfiguracionRed.h"
#include "core/support/EscritorioFalso.h"
#include "core/support/PruebasTls.h"
#include "filing/Archivos.h"
#include "filing/ServiciosAEAT.h"

namespace
{

const QString kIni = QStringLiteral("ZOV.INI");

// La declaración de la prueba (Windows-1252): un blanco, una "é", signos que
// se codifican, un tabulador y un salto de línea.
const QByteArray kDeclaracion = "A \xe9&+\t\r\n<1>%";
// The blank becomes a plus sign, and é becomes the single byte %E9 because encoding starts from
// Windows-1252; UTF-8 would have given two bytes. Here the tab survives as %09.
const QByteArray kFicForm202 = "A+%E9%26%2B%09%3C1%3E%25"; // sin CR LF
const QByteArray kFicForm200 = "A+%E9%26%2B%3C1%3E%25";    // sin CR LF ni tabulador
// In the JSON request each character is written as a backslash, u and four lowercase hex digits,
// so A is 0041 and é is 00e9. The tab and the line break are left out, as in the form for model
// 200.
const QByteArray kF01 = "\\u0041\\u0020\\u00e9\\u0026\\u002b\\u003c\\u0031\\u003e\\u0025";
const QByteArray kPdf = QByteArray("%PDF-1.4\n\x81\x8d\x8f\x90\x9d\x00\xff\n%%EOF", 28);

// A file that cannot be opened gives the same empty array as an empty file, so tests that expect
// no file at all look at respuestas() instead.
QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Los servicios de la AEAT en 127.0.0.1, con certificado de una autoridad de
// la prueba que es la única raíz de confianza; la carpeta temporal es la de
// la prueba.
class ServiciosAEATTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt takes its temporary directory from TMPDIR on Unix. The last character, the trailing
        // slash, is cut off, and this must happen before anything asks for DirectorioTemporal().
        qputenv("TMPDIR", m_carpeta.ruta().chopped(1).toUtf8());
        m_carpeta.escribir(QStringLiteral("raiz.pem"), m_autoridad.pem());
        m_carpeta.escribir(QStringLiteral("salida/200.LAS"), kDeclaracion);
        GrabarIni(kIni, ClavesRed::SeccionInternet, ClavesRed::CertificadoRaiz,
                  m_carpeta.ruta(QStringLiteral("raiz.pem")));
        // A short wait lets the silent server case reach its timeout message without holding up
        // the run.
        GrabarIni(kIni, ClavesRed::SeccionInternet, ClavesRed::TiempoEspera, QStringLiteral("1"));
        apuntarA(m_servidor.direccion());
    }
    void TearDown() override { qunsetenv("TMPDIR"); }

    // Los tres servidores de la AEAT en la dirección dada ("https://servidor").
    void apuntarA(const QString &direccion)
    {
        const QString servidor = direccion.mid(8);
        // All three keys get the same host, so the request arrives at the chosen test server
        // whichever of them a service uses. Tests may call this again midway to redirect later
        // calls.
        for (const QString &clave : {ClavesAEAT::Servidor1, ClavesAEAT::Servidor2, ClavesAEAT::ServidorPruebas})
            GrabarIni(kIni, ClavesRed::SeccionInternet, clave, servidor);
    }

    QString declaracion() const { return m_carpeta.ruta(QStringLiteral("salida/200.LAS")); }
    QString temporal(const QString &nombre) const { return DirectorioTemporal() + nombre; }
    // Los ficheros de respuesta que hay en la carpeta temporal.
    QStringList respuestas() const { return QDir(DirectorioTemporal()).entryList(QDir::Files | QDir::Hidden); }
    // Returns the texts in recorded order. Comparing the whole list therefore checks the number of
    // messages and their order as well as the wording.
    QStringList textosMensajes()
    {
        QStringList r;
        for (const auto &m : m_guion->mensajes())
            r << m.texto;
        return r;
    }

    CarpetaTemporal m_carpeta;
    GuionInstalado m_guion;
    EscritorioInstalado m_escritorio;
    // These three members depend on each other in declaration order: the authority signs the
    // server certificate, and the server is built with that certificate. Reordering them would use
    // an object before it is constructed.
    CertificadoPrueba m_autoridad = CrearAutoridad(QStringLiteral("Autoridad de prueba"));
    CertificadoPrueba m_certificado = CrearCertificadoServidor(&m_autoridad);
    ServidorHttpsPrueba m_servidor{m_certificado};
};

// With validation requested the body has no SINVL field. The declaration goes as FIC, and the
// reply is recognised as a PDF, saved under the model number and opened exactly once.
TEST_F(ServiciosAEATTest, ValidacionDeFormularioEnviaElCuerpoExactoYAbreElPdf)
{
    m_servidor.servir("/wlpl/PFTW-PICW/ServVali", "  " + kPdf + "  ");
    ValidacionAEATServVali(QStringLiteral("202"), declaracion(), true, QStringLiteral("ES"));

    ASSERT_EQ(m_servidor.recibidas().size(), 1u);
    const auto &p = m_servidor.recibidas()[0];
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.cabecera("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(p.cuerpo, "MOD=202&EJF=2026&FIC=" + kFicForm202 + "&IDI=ES");
    // El PDF llega byte a byte (también los que Windows-1252 no define), sin
    // los blancos de los extremos.
    EXPECT_EQ(leer(temporal(QStringLiteral("202.pdf"))), kPdf);
    ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
    EXPECT_EQ(m_escritorio->abiertos[0].toLocalFile(), temporal(QStringLiteral("202.pdf")));
    EXPECT_TRUE(m_guion->mensajes().empty());
}

// Passing false adds "&SINVL=" with no value at the end of the body. The call takes no model
// argument, yet the request carries MOD=200, and the tab of the declaration is dropped where the
// form for 202 keeps it.
TEST_F(ServiciosAEATTest, ValidacionDelModelo200SinValidarYRespuestaDeErrores)
{
    // "%pdf" en minúsculas no es un PDF: va a la página de errores.
    m_servidor.servir("/wlpl/PFTW-PICW/ServVali", "%pdf <html>Errores</html>");
    ValidacionAEAT(declaracion(), false, QStringLiteral("ES"));

    ASSERT_EQ(m_servidor.recibidas().size(), 1u);
    EXPECT_EQ(m_servidor.recibidas()[0].cuerpo, "MOD=200&EJF=2025&FIC=" + kFicForm200 + "&IDI=ES&SINVL=");
    EXPECT_EQ(leer(temporal(QStringLiteral("Errores.html"))), "%pdf <html>Errores</html>");
    // Checks the complete folder listing, so a PDF saved by mistake beside the error page would
    // also fail the test.
    EXPECT_EQ(respuestas(), QStringList{QStringLiteral("Errores.html")});
    ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
    EXPECT_EQ(m_escritorio->abiertos[0].toLocalFile(), temporal(QStringLiteral("Errores.html")));
}

TEST_F(ServiciosAEATTest, ValidacionJsonEnviaElCuerpoEnSuOrdenYEscribeElPdf)
{
    // The reply holds both "pdf" and "PDF" with different content. The file must match the
    // lowercase entry, which shows that the key is looked up with its exact case.
    m_servidor.servir("/wlpl/PFTW-PICW/ServValiDos",
                      "{\"respuesta\":{\"pdf\":[\"" + Base64Encode(kPdf).toLatin1() + "\"],\"PDF\":[\"AAAA\"]}}");
    EXPECT_EQ(ValidacionAEATServValiDos(QStringLiteral("200"), declaracion(), QStringLiteral("ES"), false, false),
              QStringLiteral("PDF"));
    ASSERT_EQ(m_servidor.recibidas().size(), 1u);
    const auto &p = m_servidor.recibidas()[0];
    EXPECT_EQ(p.cabecera("Content-Type"), "application/json;charset=UTF-8");
    // The body is compared as text, so the field order and the absence of blanks are part of what
    // is checked, not just the JSON values.
    EXPECT_EQ(p.cuerpo,
              "{\"MODELO\":\"200\",\"EJERCICIO\":\"2025\",\"PERIODO\":\"0A\",\"F01\":\"" + kF01 + "\",\"IDI\":\"ES\"}");
    // The extension is spelled "Pdf" here and "pdf" in the form service; on a case-sensitive file
    // system these are different files.
    EXPECT_EQ(leer(temporal(QStringLiteral("200.Pdf"))), kPdf);
    ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
    EXPECT_EQ(m_escritorio->abiertos[0].toLocalFile(), temporal(QStringLiteral("200.Pdf")));

    // Con borrador la petición lleva SINVL; sólo validar no abre nada.
    EXPECT_EQ(ValidacionAEATServValiDos(QStringLiteral("200"), declaracion(), QStringLiteral("ES"), true, true),
              QStringLiteral("PDF"));
    EXPECT_TRUE(m_servidor.recibidas()[1].cuerpo.endsWith(",\"IDI\":\"ES\",\"SINVL\":\"\"}"));
    // The count is still the one left by the first call, so the second call has opened nothing.
    EXPECT_EQ(m_escritorio->abiertos.size(), 1u);
}

TEST_F(ServiciosAEATTest, ValidacionJsonConErroresLosListaEnLaPagina)
{
    // La respuesta en UTF-8 o, si el servidor no lo usa, en Windows-1252: la
    // página se escribe en Windows-1252.
    for (const QByteArray &enie : {QByteArray("\xc3\xb1"), QByteArray("\xf1")}) {
        // The desktop recorder is shared by both rounds and has to start empty for the later count
        // of one to refer to the current round.
        m_escritorio->abiertos.clear();
        // The raw literal is closed before the ñ and reopened after it, because escapes are not
        // interpreted inside raw strings and the byte must be inserted as it is: two bytes in the
        // first round, one in the second.
        m_servidor.servir("/wlpl/PFTW-PICW/ServValiDos",
                          R"({"respuesta":{"errores":["Casilla 00500 < 0 & mal","Falta el a)" + enie +
                              R"(o"],"avisos":["x"]}})");
        EXPECT_EQ(ValidacionAEATServValiDos(QStringLiteral("200"), declaracion(), QStringLiteral("ES"), false, false),
                  QStringLiteral("HTM"));
        const QByteArray pagina = leer(temporal(QStringLiteral("Errores.Html")));
        // The error text is escaped for HTML, so "<" and "&" become entities, and ñ ends up as the
        // single byte F1 in both rounds.
        EXPECT_EQ(pagina, "<html>\r\n<style>body {font-family: courier;}</style>\r\n<body>\r\n<br><br>\r\n"
                          "<br>***  ERRORES  ***<br><br>Casilla 00500 &lt; 0 &amp; mal<br>Falta el a\xf1o<br><br>"
                          "<br>***  AVISOS  ***<br><br>\r\n<br><br>\r\n</body>\r\n</html>\r\n");
        EXPECT_EQ(respuestas(), QStringList{QStringLiteral("Errores.Html")});
        ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
    }
}

// Three different replies end alike: result ERR, no file and nothing opened. They are valid JSON
// without a useful key, text that does not parse, and a "pdf" entry containing an asterisk, which
// is outside the Base64 alphabet.
TEST_F(ServiciosAEATTest, RespuestasJsonSinNadaUtil)
{
    struct Caso {
        QByteArray respuesta;
        QString mensaje;
    };
    const QString vacia = QStringLiteral(
        "La AEAT no ha dado ninguna respuesta.\r\nEl fichero de respuesta está vacio o sin variables de contenido.");
    const Caso casos[] = {
        {"{\"respuesta\":{\"otra\":1}}", vacia},
        // No es JSON: el error 10001 y la incidencia.
        {"{\"respuesta\" \"pdf\": }",
         QStringLiteral("Se ha detectado alguna incidencia en el fichero JSON de respuesta de la AEAT.")},
        // El PDF no es Base64.
        {"{\"respuesta\":{\"pdf\":[\"A*==\"]}}",
         QStringLiteral("Se ha detectado alguna incidencia en el fichero JSON de respuesta de la AEAT.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.respuesta.toStdString());
        m_guion->limpiar();
        m_servidor.servir("/wlpl/PFTW-PICW/ServValiDos", c.respuesta);
        EXPECT_EQ(ValidacionAEATServValiDos(QStringLiteral("200"), declaracion(), QStringLiteral("ES"), false, false),
                  QStringLiteral("ERR"));
        // Looks for the expected text among all the messages, since a case may show others besides
        // it; a failure prints the complete list.
        EXPECT_TRUE(textosMensajes().contains(c.mensaje)) << textosMensajes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(respuestas().isEmpty());
        EXPECT_TRUE(m_escritorio->abiertos.empty());
    }
}

TEST_F(ServiciosAEATTest, RespuestaCorrectaDaSusLineasYLaDireccionDelPdf)
{
    const QString ruta = temporal(QStringLiteral("correcta.txt"));
    QString url;
    // Calls the reply handler directly, without a server. It writes one line per field to the
    // given file and returns the PDF address through its last argument.
    ASSERT_TRUE(TratarRespuestaJSONServValiDos(
        QStringLiteral(R"({"respuesta":{"correcta":{"csv":"ABC123","importe":1.5,"avisos":["a1","a2"],)"
                       R"("advertencias":[],"urlPdf":"https://www2/x.pdf"}}})"),
        ruta, url));
    // Fields keep the order of the reply instead of being sorted by name. The number 1.5 is
    // written with a decimal comma, each array element is followed by "||" so two give "a1||a2||",
    // and an empty array leaves nothing after the equals sign.
    EXPECT_EQ(leer(ruta),
              "csv=ABC123\r\nimporte=1,5\r\navisos=a1||a2||\r\nadvertencias=\r\nurlPdf=https://www2/x.pdf\r\n");
    EXPECT_EQ(url, QStringLiteral("https://www2/x.pdf"));
}

// Cada fallo de la red avisa con su motivo y no deja ningún fichero.
TEST_F(ServiciosAEATTest, FallosDeLaRedAvisanYNoEscribenNada)
{
    CertificadoPrueba otraAutoridad = CrearAutoridad(QStringLiteral("Autoridad ajena"));
    // Signed by an authority that is not in the configured root file, so the connection has to be
    // rejected during the TLS handshake.
    CertificadoPrueba ajeno = CrearCertificadoServidor(&otraAutoridad);
    ServidorHttpsPrueba desconocido(ajeno);
    ServidorMudo mudo;
    // Both servers offer good replies on both paths. In the certificate case the content would be
    // acceptable, which leaves the certificate as the sole reason for failing.
    for (ServidorHttpsPrueba *s : {&m_servidor, &desconocido}) {
        s->servir("/wlpl/PFTW-PICW/ServVali", kPdf);
        s->servir("/wlpl/PFTW-PICW/ServValiDos", "{\"respuesta\":{\"pdf\":[\"AAAA\"]}}");
    }
    struct Caso {
        const char *nombre;
        std::function<void()> preparar;
        QString motivo;
    };
    const Caso casos[] = {
        {"servidor mudo", [&] { apuntarA(mudo.direccion()); },
         QStringLiteral("Se ha agotado el tiempo de espera sin que el servidor contestara.")},
        {"estado 500",
         [&] {
             m_servidor.servir("/wlpl/PFTW-PICW/ServVali", kPdf, 500);
             m_servidor.servir("/wlpl/PFTW-PICW/ServValiDos", "{\"respuesta\":{\"pdf\":[\"AAAA\"]}}", 500);
         },
         QStringLiteral("El servidor ha contestado con el estado HTTP 500.")},
        {"respuesta cortada",
         [&] {
             m_servidor.servirCortado("/wlpl/PFTW-PICW/ServVali", kPdf);
             m_servidor.servirCortado("/wlpl/PFTW-PICW/ServValiDos", "{\"respuesta\":{\"pdf\":[\"AAAA\"]}}");
         },
         QStringLiteral("La respuesta ha llegado incompleta.")},
        {"certificado ajeno", [&] { apuntarA(desconocido.direccion()); },
         QStringLiteral("El certificado del servidor no es de confianza: no se ha enviado nada.")},
        {"respuesta vacía",
         [&] {
             // A reply made only of blanks counts as empty once its ends are trimmed, so the form
             // service gives the plain message without a reason.
             m_servidor.servir("/wlpl/PFTW-PICW/ServVali", "   ");
             m_servidor.servir("/wlpl/PFTW-PICW/ServValiDos", "");
         },
         QString()},
    };
    const QString sinRespuesta = QStringLiteral("La AEAT no ha dado ninguna respuesta.");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Returns to the normal server before each preparation, because the silent and foreign
        // certificate cases change the settings and would otherwise affect the next one.
        apuntarA(m_servidor.direccion());
        c.preparar();
        m_guion->limpiar();
        ValidacionAEATServVali(QStringLiteral("193"), declaracion(), true, QStringLiteral("ES"));
        // The form service shows exactly one message: the general sentence, then a line break and
        // the reason if there is one.
        EXPECT_EQ(textosMensajes(),
                  QStringList{c.motivo.isEmpty() ? sinRespuesta : sinRespuesta + QStringLiteral("\r\n") + c.motivo});

        m_guion->limpiar();
        EXPECT_EQ(ValidacionAEATServValiDos(QStringLiteral("200"), declaracion(), QStringLiteral("ES"), false, false),
                  QStringLiteral("ERR"));
        // The JSON service reports in separate messages, the reason first and the general sentence
        // last. The check for an empty list must come before front() and back() are used.
        const QStringList m = textosMensajes();
        ASSERT_FALSE(m.isEmpty());
        EXPECT_TRUE(m.back().startsWith(sinRespuesta));
        // Status 500 is exempt because its first message shows the server's reply instead of the
        // reason; ElEstadoHttpVaEnElTituloDelAvisoJson checks that form. Converting the name to
        // std::string compares characters, not pointers.
        if (!c.motivo.isEmpty() && std::string(c.nombre) != "estado 500")
            EXPECT_EQ(m.front(), c.motivo);

        EXPECT_TRUE(respuestas().isEmpty()) << respuestas().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(m_escritorio->abiertos.empty());
    }
}

TEST_F(ServiciosAEATTest, UnaRedireccionAOtroServidorNoRecibeLaDeclaracion)
{
    // The second server uses the same certificate as the first, so TLS would not stop a client
    // that followed the redirect. Zero requests there means the redirect itself was not followed.
    ServidorHttpsPrueba otro(m_certificado);
    otro.servir("/robado", kPdf);
    m_servidor.redirigir("/wlpl/PFTW-PICW/ServVali", otro.direccion().toLatin1() + "/robado");
    ValidacionAEATServVali(QStringLiteral("202"), declaracion(), true, QStringLiteral("ES"));
    EXPECT_EQ(otro.peticiones(), 0);
    // Status 307 tells a client to repeat the same method and body at the new address. Here it is
    // reported like any other failed status, and nothing is written.
    EXPECT_EQ(textosMensajes(),
              QStringList{QStringLiteral(
                  "La AEAT no ha dado ninguna respuesta.\r\nEl servidor ha contestado con el estado HTTP 307.")});
    EXPECT_TRUE(respuestas().isEmpty());
}

TEST_F(ServiciosAEATTest, ElEstadoHttpVaEnElTituloDelAvisoJson)
{
    m_servidor.servir("/wlpl/PFTW-PICW/ServValiDos", "Servicio no disponible", 500);
    EXPECT_EQ(ValidacionAEATServValiDos(QStringLiteral("200"), declaracion(), QStringLiteral("ES"), false, false),
              QStringLiteral("ERR"));
    const auto m = m_guion->mensajes();
    // The size is asserted first because both positions are read afterwards. The status goes in
    // the title of the first message, the reply body in its text, and the general notice comes
    // second.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].titulo, QStringLiteral("Acceso HTTP - ZovJSON Status: 500"));
    EXPECT_EQ(m[0].texto, QStringLiteral("Respuesta del envío JSON:\r\n\r\nServicio no disponible"));
    EXPECT_EQ(m[1].titulo, QStringLiteral("Información - Respuesta JSON"));
}

// Servicios que sólo anotan lo que el reparto les pide.
class ServiciosAnotados final : public ServiciosAEAT
{
public:
    // Keeps a reference to the caller's list, not a copy, so that list must outlive this object.
    explicit ServiciosAnotados(QStringList &anotado) : m_anotado(anotado) {}
    void abrirPagina(const QString &d) override { m_anotado << QStringLiteral("página ") + d; }
    void validarServVali(const QString &m, const QString &f, bool v, const QString &i) override
    {
        // The recorded line follows the argument order of this call, with the model before the
        // file: "valida 202 F sí ES". In presentacionDirecta the file comes first, giving "directa
        // F 202 1.234,56 0A".
        m_anotado << QStringLiteral("valida %1 %2 %3 %4").arg(m, f, v ? QStringLiteral("sí") : QStringLiteral("no"), i);
    }
    void presentacionDirecta(const QString &f, const QString &m, const QString &imp, const QString &per) override
    {
        m_anotado << QStringLiteral("directa %1 %2 %3 %4").arg(f, m, imp, per);
    }

private:
    QStringList &m_anotado;
};

// Walks a table of model, mode and mark, and expects at most one recorded action per row. A mark
// of "1" takes 202 and 200 to direct filing ahead of the mode, while "0" behaves like an empty
// mark. The mode can also change the host: 210 goes to www2 with mode 0 and to www1 with mode 5.
// An empty expected text, as for 193 with mode 1, means that nothing must be called.
TEST(RepartoAEATTest, CadaModeloYModoVaASuSitio)
{
    CarpetaTemporal carpeta; // ajustes vacíos: los servidores por omisión
    const QString uno = QStringLiteral("página https://www1.agenciatributaria.gob.es");
    const QString dos = QStringLiteral("página https://www2.agenciatributaria.gob.es");
    struct Caso {
        const char *modelo;
        int modo;
        const char *marca;
        QString esperado;
    };
    const Caso casos[] = {
        {"202", 2, "", QStringLiteral("valida 202 F sí ES")},
        {"202", 1, "", uno + QStringLiteral("/wlpl/OVME-SOCI/202/V3/CONT/index.zul")},
        {"202", 1, "1", QStringLiteral("directa F 202 1.234,56 0A")},
        {"202", 2, "1", QStringLiteral("directa F 202 1.234,56 0A")},
        {"200", 0, "", uno + QStringLiteral("/wlpl/FWSO-FW25/CONT/index.zul")},
        {"200", 0, "1", QStringLiteral("directa F 200 1.234,56 0A")},
        {"200", 0, "0", uno + QStringLiteral("/wlpl/FWSO-FW25/CONT/index.zul")},
        {"210", 0, "", dos + QStringLiteral("/wlpl/OV17-M210/index.zul")},
        {"210", 5, "", uno + QStringLiteral("/wlpl/OV17-M210/index.zul")},
        {"123", 5, "", uno + QStringLiteral("/wlpl/OVME-COMN/123/E2024/index.zul")},
        {"193", 0, "", QStringLiteral("valida 193 F sí ES")},
        {"193", 4, "", uno + QStringLiteral("/wlpl/PAIN-M193/E2024/index.zul")},
        {"193", 1, "", QString()},
        {"050", 3, "", uno + QStringLiteral("/wlpl/FWSO-FW25/CONT/index.zul")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " " + std::to_string(c.modo) + " " + c.marca);
        QStringList anotado;
        // Holds on to the service that was installed before, so it can be put back after the call.
        auto anterior = instalarServiciosAEAT(std::make_unique<ServiciosAnotados>(anotado));
        QString marca = QString::fromLatin1(c.marca);
        ConectarAEAT(QStringLiteral("F"), QLatin1String(c.modelo), c.modo, QStringLiteral("1.234,56"),
                     QStringLiteral("0A"), &marca);
        // Restores the earlier service while the list still exists, since the recorder refers to
        // it. Without this, later tests in the same process would call the recorder in place of
        // the real service.
        instalarServiciosAEAT(std::move(anterior));
        EXPECT_EQ(anotado, c.esperado.isEmpty() ? QStringList() : QStringList{c.esperado});
        // La petición de presentación directa se consume.
        EXPECT_NE(marca, QStringLiteral("1"));
    }
}

// Uses the service that is really installed, with no dialog available to choose a certificate. The
// mark is cleared even though the filing does not go ahead, so the request is not repeated by a
// later call with the same variable.
TEST_F(ServiciosAEATTest, LaPresentacionDirectaSinDialogoDeSalidaNoEnviaNada)
{
    QString marca = QStringLiteral("1");
    ConectarAEAT(declaracion(), QStringLiteral("200"), 0, QStringLiteral("1.234,56"), QStringLiteral("0A"), &marca);
    EXPECT_TRUE(marca.isEmpty());
    EXPECT_EQ(textosMensajes(),
              QStringList{QStringLiteral("Para realizar la presentación directa debe elegir un certificado.")});
    EXPECT_EQ(m_servidor.peticiones(), 0);
    EXPECT_TRUE(m_escritorio->abiertos.empty());
}

TEST_F(ServiciosAEATTest, SoloSeAbrenDireccionesHttpsDeLosServidoresDeLaAEAT)
{
    const QString propio = m_servidor.direccion();
    struct Caso {
        QString direccion;
        bool permitida;
    };
    // The first two rows are accepted: an address on the configured host and port, and the same
    // one with its scheme in capitals. The rest differ in one respect each, such as plain http,
    // another port, a user name before the host, or a host that merely begins with an official
    // name. A prefix comparison would let that last one through.
    const Caso casos[] = {
        {propio + QStringLiteral("/pdf/x.pdf"), true},
        {QStringLiteral("HTTPS://") + propio.mid(8) + QStringLiteral("/y"), true},
        {QStringLiteral("http://") + propio.mid(8) + QStringLiteral("/x.pdf"), false},
        {QStringLiteral("https://127.0.0.1:1/x.pdf"), false}, // otro puerto
        {QStringLiteral("https://www1.agenciatributaria.gob.es.malo.es/x"), false},
        {QStringLiteral("https://usuario@") + propio.mid(8) + QStringLiteral("/x"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("javascript:alert(1)"), false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DireccionDeLaAEAT(c.direccion), c.permitida) << c.direccion.toStdString();
    EXPECT_FALSE(AbrirDireccionAEAT(QStringLiteral("https://otro.es/x.pdf")));
    // Checked between the two calls, so the single opening counted at the end can only come from
    // the accepted address.
    EXPECT_TRUE(m_escritorio->abiertos.empty());
    EXPECT_TRUE(AbrirDireccionAEAT(propio + QStringLiteral("/x.pdf")));
    ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
}

} // namespace
