/*
 * Exports one company code to the support service and checks the uploaded bytes, the result code
 * and the messages shown. The fixture opens the test databases, writes the connection settings to
 * the ini file and adds company S1, all before the export runs because the export depends on them.
 * A test then sets the local server's reply, calls ExportarCodigoSoporte with a function that
 * returns the note, and compares what the server received and what the scripted dialogs recorded.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "accounts/ExportacionSoporte.h"
#include "accounts/FicheroTraspaso.h"
#include "accounts/TraspasoCodigos.h"
#include "common/BasesPrueba.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/base/Texto1252.h"
#include "core/plataforma/ConfiguracionRed.h"
#include "core/support/PruebasTls.h"

namespace
{

// The note holds line breaks, a double space and a bar. It has to fit on one header line, so the
// breaks must be replaced and the rest kept.
const QString kNota = QStringLiteral("PERSONA:  Ana\r\nTELEFONO: 600\r\nEl 200 no cuadra | nada");
const QByteArray kRuta = "/exportar/subir";

// El servicio de soporte en 127.0.0.1, con un certificado de una autoridad de
// la prueba que es la única raíz de confianza.
class ExportacionSoporte : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here also skips the test body, so no test runs on databases that did not
        // open.
        ASSERT_TRUE(bases.abrir());
        bases.carpeta().escribir(QStringLiteral("raiz.pem"), autoridad.pem());
        const QString ini = Estado().FicheroIni;
        GrabarIni(ini, ClavesRed::SeccionInternet, ClavesRed::CertificadoRaiz,
                  bases.carpeta().ruta(QStringLiteral("raiz.pem")));
        GrabarIni(ini, ClavesRed::SeccionInternet, ClavesRed::TiempoEspera, QStringLiteral("2"));
        GrabarIni(ini, ClavesRed::SeccionInternet, ClavesRed::WebZov, servidor.direccion() + QStringLiteral("/"));
        GrabarIni(ini, ClavesSoporte::Seccion, ClavesSoporte::DireccionExportacion,
                  servidor.direccion() + QString::fromLatin1(kRuta));
        GrabarIni(ini, ClavesSoporte::Seccion, ClavesSoporte::CorreoSoporte, QStringLiteral("soporte@ejemplo.es"));
        // The accents and the comma show up in the upload name: "Asesoría, López" becomes
        // ASESOR%CDA++L%D3PEZ, in upper case, with the comma turned into a second space and Í and
        // Ó sent as their Windows-1252 bytes.
        Estado().NombreEmpresaUsuaria = QStringLiteral("Asesoría, López");
        BasesPrueba::fila(BDGeneral(), QStringLiteral("Contribuyentes"),
                          {{QStringLiteral("Codigo"), QStringLiteral("S1")},
                           {QStringLiteral("Apellido1"), QStringLiteral("Sociedad")},
                           {QStringLiteral("Apl4"), 1}});
    }
    // The application state is shared by the whole process, so the name must not reach later
    // tests.
    void TearDown() override { Estado().NombreEmpresaUsuaria.clear(); }

    // Los bytes que se envían: el fichero del código con la nota en la cabecera.
    QByteArray esperado()
    {
        return aWindows1252(
            ContenidoFicheroTraspaso(BDGeneral(), BDEjercicio(), QStringLiteral("S1"), NotaCabeceraSoporte(kNota)));
    }
    QStringList mensajes()
    {
        QStringList r;
        for (const auto &m : guion->mensajes())
            r << m.titulo + QStringLiteral(": ") + m.texto;
        return r;
    }

    BasesPrueba bases;
    GuionInstalado guion;
    // The order of these three members matters: the authority signs the certificate and the server
    // is built with it, and members are initialised as declared.
    CertificadoPrueba autoridad = CrearAutoridad(QStringLiteral("Autoridad de prueba"));
    CertificadoPrueba certificado = CrearCertificadoServidor(&autoridad);
    ServidorHttpsPrueba servidor{certificado};
};

} // namespace

TEST_F(ExportacionSoporte, LlegaElFicheroConLaNotaEnLaLinea4)
{
    const QByteArray cuerpo = esperado();
    // The reply repeats the size of the body, so the expected bytes have to be built first.
    servidor.servir(kRuta + "?codigocli=ASESOR%CDA++L%D3PEZ_S1.KEL",
                    "OK " + QByteArray::number(cuerpo.size()) + "\r\n");
    EXPECT_EQ(ExportarCodigoSoporte(QStringLiteral("S1"), [] { return kNota; }), 1);
    // Stops here when nothing arrived, because back() needs a non-empty list.
    ASSERT_FALSE(servidor.recibidas().empty());
    const auto &p = servidor.recibidas().back();
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.cuerpo, cuerpo);
    const QStringList lineas = desdeWindows1252(p.cuerpo).split(QStringLiteral("\r\n"));
    // Index 3 is the fourth line. Each CRLF of the note arrives as "¬", after the version prefix.
    EXPECT_EQ(lineas.value(3),
              QStringLiteral("Incidencia=Versión 1.03¬¬PERSONA:  Ana¬TELEFONO: 600¬El 200 no cuadra | nada"));
    QString error;
    const auto leido = LeerFicheroTraspaso(desdeWindows1252(p.cuerpo), QStringLiteral("S1"), error);
    ASSERT_TRUE(leido) << qPrintable(error);
    EXPECT_EQ(leido->nota, NotaCabeceraSoporte(kNota));
    EXPECT_EQ(mensajes(),
              QStringList{QStringLiteral("Información: La exportación del código ha finalizado correctamente.")});
    EXPECT_TRUE(QDir(DirectorioTemporal()).entryList({QStringLiteral("*.KEL")}).isEmpty());
}

TEST_F(ExportacionSoporte, SinAcuseDeLosBytesEsUnFallo)
{
    struct Caso {
        QByteArray respuesta;
        int estado;
    };
    // In turn: no byte count, a count that does not match, an empty reply and an HTTP error.
    for (const Caso &c : {Caso{"OK", 200}, Caso{"OK 12", 200}, Caso{"", 200}, Caso{"OK", 500}}) {
        guion->limpiar();
        servidor.servir(kRuta + "?codigocli=ASESOR%CDA++L%D3PEZ_S1.KEL", c.respuesta, c.estado);
        EXPECT_EQ(ExportarCodigoSoporte(QStringLiteral("S1"), [] { return kNota; }), ResultadoSoporte::SinConfirmar);
        ASSERT_EQ(mensajes().size(), 1);
        EXPECT_TRUE(
            mensajes()[0].startsWith(QStringLiteral("Información (-9999): Hay una incidencia al exportar el código.")))
            << qPrintable(mensajes()[0]);
        EXPECT_TRUE(mensajes()[0].endsWith(QStringLiteral("soporte@ejemplo.es")));
    }
    EXPECT_TRUE(QDir(DirectorioTemporal()).entryList({QStringLiteral("*.KEL")}).isEmpty());
}

TEST_F(ExportacionSoporte, CancelarLaNotaNoEnviaNada)
{
    // A null note stands for cancelling.
    EXPECT_EQ(ExportarCodigoSoporte(QStringLiteral("S1"), [] { return QString(); }), ResultadoSoporte::NoEnviado);
    EXPECT_TRUE(mensajes().isEmpty());
    // Sólo la prueba de conexión: ningún POST.
    for (const auto &p : servidor.recibidas())
        EXPECT_NE(p.metodo, "POST");
    // With no company name the fixed text takes its place, and "s1" is raised to "S1".
    EXPECT_EQ(NombreSubidaSoporte(QString(), QStringLiteral("s1")), QStringLiteral("CLIENTE DESCONOCIDO_S1.KEL"));
}
