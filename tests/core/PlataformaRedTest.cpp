/*
 * These tests run the HTTPS and FTP client functions against servers living inside the test
 * process. A test writes its settings to ZOV.INI, starts a server, calls the client, and then
 * checks both the client's answer and what the server saw. The two FTP servers wrap a raw socket
 * server that handles one connection on its own thread. Their records belong to that thread, so a
 * test may read them only through accessors that join it first, and only after the client call has
 * finished.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <thread>

#include <QElapsedTimer>
#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <gtest/gtest.h>

#include "common/CarpetaTemporal.h"
#include "core/Ini.h"
#include "core/plataforma/ConfiguracionRed.h"
#include "core/plataforma/Red.h"
#include "core/plataforma/TransferenciaFicheros.h"
#include "common/ImprimirQString.h"
#include "support/PruebasTls.h"

namespace
{

// ASSERT_TRUE returns from this helper only, not from the test that called it. A failed write
// therefore marks the test as failed but lets it carry on with the old setting.
void ajustar(const QString &seccion, const QString &clave, const QString &valor)
{
    ASSERT_TRUE(GrabarIni(QStringLiteral("ZOV.INI"), seccion, clave, valor));
}

// Un servidor HTTPS con certificado de una autoridad de la prueba, que el
// cliente recibe como su única raíz de confianza.
class RedTest : public ::testing::Test
{
protected:
    // The root certificate goes to disk and its path goes into the settings before any client
    // call. The wait of 2 is only a default, which a test can overwrite with a later call to
    // ajustar.
    void SetUp() override
    {
        m_carpeta.escribir(QStringLiteral("raiz.pem"), m_autoridad.pem());
        ajustar(ClavesRed::SeccionInternet, ClavesRed::CertificadoRaiz, m_carpeta.ruta(QStringLiteral("raiz.pem")));
        ajustar(ClavesRed::SeccionInternet, ClavesRed::TiempoEspera, QStringLiteral("2"));
        m_servidor.servir("/fichero.txt", "contenido descargado");
    }

    // The order of these members matters. They are built from top to bottom, m_certificado needs
    // the address of m_autoridad, and m_servidor needs m_certificado. Destruction runs in reverse,
    // so the server goes first.
    CarpetaTemporal m_carpeta;
    CertificadoPrueba m_autoridad = CrearAutoridad(QStringLiteral("Autoridad de prueba"));
    CertificadoPrueba m_certificado = CrearCertificadoServidor(&m_autoridad);
    ServidorHttpsPrueba m_servidor{m_certificado};
};

TEST_F(RedTest, ConServidorDeConfianzaHayConexionYSeDescarga)
{
    EXPECT_TRUE(HayConexionInternet(m_servidor.direccion()));
    // Cualquier respuesta del servidor prueba la conexión, también un 404.
    EXPECT_TRUE(HayConexionInternet(m_servidor.direccion() + QStringLiteral("/no-existe")));

    const QString destino = m_carpeta.ruta(QStringLiteral("bajado.txt"));
    // The last argument decides whether the file stays after the download: false keeps it, and
    // true, used in the next test, removes it.
    ASSERT_TRUE(DescargarFichero(m_servidor.direccion() + QStringLiteral("/fichero.txt"), destino, false));
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("contenido descargado"));
}

TEST_F(RedTest, DescargaConBorradoNoDejaFichero)
{
    const QString destino = m_carpeta.ruta(QStringLiteral("prueba.txt"));
    // The result is still true although no file remains, so it reports the transfer and not the
    // presence of the file.
    EXPECT_TRUE(DescargarFichero(m_servidor.direccion() + QStringLiteral("/fichero.txt"), destino, true));
    EXPECT_FALSE(QFile::exists(destino));
}

TEST_F(RedTest, DescargaRechazadaNoTocaElFicheroAnterior)
{
    // The old content has to survive a 404. A download that truncated the destination before
    // knowing the status would leave it empty or holding the error page.
    m_carpeta.escribir(QStringLiteral("bueno.txt"), "lo que había");
    const QString destino = m_carpeta.ruta(QStringLiteral("bueno.txt"));
    const ResultadoRed r =
        DescargarFicheroCodigo(m_servidor.direccion() + QStringLiteral("/no-existe"), destino, false);
    // Here codigo carries the HTTP status. When no answer arrives at all it carries a different
    // kind of number, as the 4 in the timeout test shows.
    EXPECT_EQ(r.codigo, 404);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("lo que había"));
}

TEST_F(RedTest, ServidorAutofirmadoNoEsDeConfianza)
{
    // With nullptr there is no issuing authority, so this certificate does not chain to the
    // raiz.pem configured in SetUp.
    CertificadoPrueba propio = CrearCertificadoServidor(nullptr);
    ServidorHttpsPrueba intruso(propio);
    intruso.servir("/fichero.txt", "falso");
    EXPECT_FALSE(HayConexionInternet(intruso.direccion()));
    const QString destino = m_carpeta.ruta(QStringLiteral("intruso.txt"));
    EXPECT_FALSE(DescargarFichero(intruso.direccion() + QStringLiteral("/fichero.txt"), destino, false));
    EXPECT_FALSE(QFile::exists(destino));
    // No request may reach the server: the client has to give up during the TLS handshake, before
    // it sends a path or any data.
    EXPECT_EQ(intruso.peticiones(), 0);
}

TEST_F(RedTest, SinRaizLegibleNoSeConfiaEnNadie)
{
    // falta.pem is never written. The server is the same one that the first test accepts, so an
    // unreadable root has to mean refusal and not a fallback to other roots.
    ajustar(ClavesRed::SeccionInternet, ClavesRed::CertificadoRaiz, m_carpeta.ruta(QStringLiteral("falta.pem")));
    EXPECT_FALSE(HayConexionInternet(m_servidor.direccion()));
}

TEST_F(RedTest, ServidorQueNoContestaAgotaLaEspera)
{
    // This replaces the 2 from SetUp, and the value is written with a decimal comma.
    ajustar(ClavesRed::SeccionInternet, ClavesRed::TiempoEspera, QStringLiteral("0,5"));
    ServidorMudo mudo;
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(HayConexionInternet(mudo.direccion()));
    const ResultadoRed r = DescargarFicheroCodigo(mudo.direccion() + QStringLiteral("/fichero.txt"),
                                                  m_carpeta.ruta(QStringLiteral("mudo.txt")), false);
    EXPECT_EQ(r.codigo, 4);
    // The clock covers both calls above. The limit is far larger than two short waits, so a slow
    // machine does not fail the test but a client that waits without end does.
    EXPECT_LT(reloj.elapsed(), 20000);
    EXPECT_FALSE(QFile::exists(m_carpeta.ruta(QStringLiteral("mudo.txt"))));
}

TEST_F(RedTest, SoloDireccionesHttps)
{
    QString http = m_servidor.direccion();
    http.replace(QStringLiteral("https:"), QStringLiteral("http:"));
    // The list covers a plain http address, an empty one, one without a host, and a local file
    // that libcurl could read if its file protocol were not ruled out.
    for (const QString &d : {http, QString(), QStringLiteral("https://"), QStringLiteral("file:///etc/passwd")})
        EXPECT_FALSE(HayConexionInternet(d)) << d.toStdString();
    EXPECT_EQ(m_servidor.peticiones(), 0);
}

// Waits up to 5 seconds. On a listening socket, readable means that a connection is pending. A
// hangup also counts as true, and the read that follows then returns 0. A timeout (0) and an error
// (-1) both give false.
bool esperarDatos(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 5000) > 0;
}

// Un servidor de prueba en 127.0.0.1 que atiende una sola conexión en su
// propio hilo (libcurl bloquea el de la prueba) con `atender`.
class ServidorDeUnaConexion
{
public:
    explicit ServidorDeUnaConexion(std::function<void(int)> atender)
    {
        m_escucha = ::socket(AF_INET, SOCK_STREAM, 0);
        // The braces zero the structure, so the port is 0 and the kernel picks a free one.
        // Parallel runs therefore do not fight over a fixed port.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_escucha, reinterpret_cast<sockaddr *>(&a), sizeof a);
        // getsockname reads back the port the kernel chose, in network byte order, and ntohs turns
        // it into the number the tests put in the address.
        socklen_t n = sizeof a;
        ::getsockname(m_escucha, reinterpret_cast<sockaddr *>(&a), &n);
        m_puerto = ntohs(a.sin_port);
        ::listen(m_escucha, 1);
        // The thread starts last, once the socket is listening and m_puerto is set. The function
        // is moved into the lambda because the constructor's parameter is gone by the time a
        // client connects.
        m_hilo = std::thread([this, atender = std::move(atender)] {
            // Without this wait accept would block for good when no client connects, and
            // terminar() would then hang on the join.
            if (!esperarDatos(m_escucha))
                return;
            const int s = ::accept(m_escucha, nullptr, nullptr);
            atender(s);
            ::close(s);
        });
    }
    ~ServidorDeUnaConexion()
    {
        // The join comes before the close because the thread still uses m_escucha. Destroying a
        // std::thread that is still joinable would also end the program.
        terminar();
        ::close(m_escucha);
    }
    int puerto() const { return m_puerto; }
    // Espera a que la conexión termine.
    void terminar()
    {
        // This check allows repeated calls: an accessor joins the thread first, and the destructor
        // calls terminar() again later.
        if (m_hilo.joinable())
            m_hilo.join();
    }

private:
    int m_escucha;
    int m_puerto = 0;
    std::thread m_hilo;
};

// Servidor FTP de prueba que no sabe TLS: anota cada orden recibida.
class FtpSinTls
{
public:
    int puerto() const { return m_servidor.puerto(); }
    // Las órdenes recibidas, cuando el cliente ya se fue.
    std::string ordenes()
    {
        // The join also makes the read below correct without a mutex, since the server thread is
        // the one that fills m_ordenes.
        m_servidor.terminar();
        return m_ordenes;
    }

private:
    void atender(int s)
    {
        auto enviar = [s](const char *t) { (void)::write(s, t, strlen(t)); };
        enviar("220 Prueba\r\n");
        std::string resto;
        // The session ends after 20 commands, 5 seconds of silence or a closed connection. The
        // counter advances per command and not per read, so the loop header has no increment.
        for (int i = 0; i < 20 && esperarDatos(s);) {
            char b[512];
            const ssize_t n = ::read(s, b, sizeof b);
            if (n <= 0)
                break;
            // TCP does not keep command boundaries, so bytes pile up here until a line is
            // complete. If "AUTH TLS\r\nUS" arrives, one command is taken out and "US" waits for
            // the next read.
            resto.append(b, static_cast<size_t>(n));
            size_t fin;
            while ((fin = resto.find("\r\n")) != std::string::npos && i < 20) {
                const std::string orden = resto.substr(0, fin);
                resto.erase(0, fin + 2);
                m_ordenes += orden + "\n";
                ++i;
                // rfind with position 0 can match only at the start, so this is a prefix test.
                // AUTH is refused, but USER and PASS would be accepted, so only the client's own
                // restraint keeps the credentials off the wire.
                if (orden.rfind("AUTH", 0) == 0)
                    enviar("502 Sin TLS\r\n");
                else if (orden.rfind("USER", 0) == 0)
                    enviar("331 Clave\r\n");
                else if (orden.rfind("QUIT", 0) == 0)
                    enviar("221 Adios\r\n");
                else
                    enviar("230 Dentro\r\n");
            }
        }
    }

    std::string m_ordenes;
    // This member must stay last. Its constructor starts the thread that writes m_ordenes, and its
    // destructor joins that thread before m_ordenes is destroyed.
    ServidorDeUnaConexion m_servidor{[this](int s) { atender(s); }};
};

TEST(TransferenciaFicherosTest, SinTlsNoSeEnvianLasCredenciales)
{
    CarpetaTemporal carpeta;
    FtpSinTls servidor;
    ajustar(ClavesRed::SeccionFtp, ClavesRed::ServidorFtp,
            QStringLiteral("127.0.0.1:") + QString::number(servidor.puerto()));
    ajustar(ClavesRed::SeccionFtp, ClavesRed::UsuarioFtp, QStringLiteral("soporte"));
    ajustar(ClavesRed::SeccionFtp, ClavesRed::ClaveFtp, QStringLiteral("ClaveSecreta"));
    ajustar(ClavesRed::SeccionInternet, ClavesRed::TiempoEspera, QStringLiteral("3"));
    // An unlikely starting value shows that a failed call leaves the output parameter untouched.
    std::int32_t tamano = -7;
    EXPECT_FALSE(FtpExisteFicheroWeb(QStringLiteral("subidas/ZOV.EXP"), tamano));
    EXPECT_EQ(tamano, -7);
    const std::string ordenes = servidor.ordenes();
    // Finding AUTH proves that the client connected and asked for TLS. Without it, the checks for
    // absent commands below would also pass for a client that never connected.
    EXPECT_NE(ordenes.find("AUTH"), std::string::npos) << ordenes;
    EXPECT_EQ(ordenes.find("USER"), std::string::npos) << ordenes;
    EXPECT_EQ(ordenes.find("PASS"), std::string::npos) << ordenes;
    EXPECT_EQ(ordenes.find("ClaveSecreta"), std::string::npos) << ordenes;
}

// Servidor FTP con TLS explícito (AUTH TLS) que sabe el tamaño de un solo
// fichero y anota la contraseña que recibe.
class FtpConTls
{
public:
    // The certificate and key are kept as PEM bytes and are ready before m_servidor, declared
    // last, starts its thread. The thread builds its own Qt objects from them.
    explicit FtpConTls(const CertificadoPrueba &certificado)
        : m_certificado(certificado.pem()), m_clave(certificado.clave->privadaPem())
    {
    }
    int puerto() const { return m_servidor.puerto(); }
    std::string clave()
    {
        m_servidor.terminar();
        return m_claveRecibida;
    }

private:
    void atender(int fd)
    {
        QSslSocket s;
        // QSslSocket closes its descriptor when destroyed, and ServidorDeUnaConexion closes fd
        // after this function returns. The dup gives each of them a descriptor of its own.
        s.setSocketDescriptor(::dup(fd));
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate(m_certificado, QSsl::Pem));
        conf.setPrivateKey(QSslKey(m_clave, QSsl::Ec, QSsl::Pem));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        s.setSslConfiguration(conf);
        auto enviar = [&s](const QByteArray &t) {
            // This thread runs no Qt event loop, so the reply has to be flushed and waited for
            // here.
            s.write(t + "\r\n");
            s.flush();
            s.waitForBytesWritten(2000);
        };
        enviar("220 Prueba");
        for (int i = 0; i < 30; ++i) {
            while (!s.canReadLine())
                if (!s.waitForReadyRead(5000))
                    return;
            const QByteArray orden = s.readLine().trimmed();
            const QByteArray verbo = orden.left(orden.indexOf(' ')).toUpper();
            if (verbo == "AUTH") {
                // The 234 reply has to leave unencrypted before the handshake starts, because the
                // client waits for it before sending its first TLS message.
                enviar("234 Adelante");
                s.startServerEncryption();
                // When the client rejects the certificate the handshake fails and the session ends
                // here, before any PASS command can arrive.
                if (!s.waitForEncrypted(5000))
                    return;
            } else if (verbo == "USER") {
                enviar("331 Clave");
            } else if (verbo == "PASS") {
                // Skips the five characters of "PASS ", so "PASS ClaveSecreta" is stored as
                // "ClaveSecreta".
                m_claveRecibida = orden.mid(5).toStdString();
                enviar("230 Dentro");
            } else if (verbo == "PWD") {
                enviar("257 \"/\"");
            } else if (verbo == "SIZE") {
                // Comparing only the end accepts the name with or without its folder. The 213
                // reply carries the size that the test expects back.
                enviar(orden.endsWith("ZOV.EXP") ? "213 1234" : "550 No existe");
            } else if (verbo == "QUIT") {
                enviar("221 Adios");
                return;
            } else if (verbo == "MDTM" || verbo == "EPSV" || verbo == "PASV") {
                enviar("550 No");
            } else {
                enviar("200 Hecho");
            }
        }
    }

    QByteArray m_certificado, m_clave;
    std::string m_claveRecibida;
    ServidorDeUnaConexion m_servidor{[this](int s) { atender(s); }};
};

TEST(TransferenciaFicherosTest, ConTlsDaElTamanoDelFichero)
{
    CarpetaTemporal carpeta;
    const CertificadoPrueba autoridad = CrearAutoridad(QStringLiteral("Autoridad FTP"));
    const CertificadoPrueba certificado = CrearCertificadoServidor(&autoridad);
    carpeta.escribir(QStringLiteral("raiz.pem"), autoridad.pem());
    ajustar(ClavesRed::SeccionInternet, ClavesRed::CertificadoRaiz, carpeta.ruta(QStringLiteral("raiz.pem")));
    ajustar(ClavesRed::SeccionInternet, ClavesRed::TiempoEspera, QStringLiteral("5"));
    ajustar(ClavesRed::SeccionFtp, ClavesRed::UsuarioFtp, QStringLiteral("soporte"));
    ajustar(ClavesRed::SeccionFtp, ClavesRed::ClaveFtp, QStringLiteral("ClaveSecreta"));
    // Each server handles a single connection, so every round needs a new one, and the new port
    // has to be saved in the settings again.
    for (const char *fichero : {"subidas/ZOV.EXP", "subidas/OTRO.EXP"}) {
        FtpConTls servidor(certificado);
        ajustar(ClavesRed::SeccionFtp, ClavesRed::ServidorFtp,
                QStringLiteral("127.0.0.1:") + QString::number(servidor.puerto()));
        std::int32_t tamano = -1;
        const bool existe = FtpExisteFicheroWeb(QString::fromLatin1(fichero), tamano);
        // This joins the server thread, so it has to come after the client call. It also shows
        // that the login succeeded in both rounds, so the false result for OTRO.EXP comes from the
        // missing file.
        EXPECT_EQ(servidor.clave(), "ClaveSecreta");
        if (std::string(fichero) == "subidas/ZOV.EXP") {
            EXPECT_TRUE(existe);
            EXPECT_EQ(tamano, 1234);
        } else {
            EXPECT_FALSE(existe);
        }
    }
    // Un servidor cuyo certificado no es de confianza no recibe la contraseña.
    const CertificadoPrueba propio = CrearCertificadoServidor(nullptr);
    FtpConTls intruso(propio);
    ajustar(ClavesRed::SeccionFtp, ClavesRed::ServidorFtp,
            QStringLiteral("127.0.0.1:") + QString::number(intruso.puerto()));
    std::int32_t tamano = -1;
    EXPECT_FALSE(FtpExisteFicheroWeb(QStringLiteral("subidas/ZOV.EXP"), tamano));
    EXPECT_EQ(intruso.clave(), "");
}

TEST(TransferenciaFicherosTest, CuentaDeLosAjustes)
{
    CarpetaTemporal carpeta;
    ajustar(ClavesRed::SeccionFtp, ClavesRed::ServidorFtp, QStringLiteral("ftp.ejemplo.test"));
    ajustar(ClavesRed::SeccionFtp, ClavesRed::UsuarioFtp, QStringLiteral("soporte"));
    ajustar(ClavesRed::SeccionFtp, ClavesRed::ClaveFtp, QStringLiteral("ClaveSecreta"));
    QString s, u, c;
    // The three output parameters are filled in the order server, user, password.
    DatosServidorFTP(s, u, c);
    EXPECT_EQ(s, QStringLiteral("ftp.ejemplo.test"));
    EXPECT_EQ(u, QStringLiteral("soporte"));
    EXPECT_EQ(c, QStringLiteral("ClaveSecreta"));
    // Un servidor de otro protocolo no se intenta.
    ajustar(ClavesRed::SeccionFtp, ClavesRed::ServidorFtp, QStringLiteral("http://127.0.0.1:9"));
    std::int32_t t = 0;
    EXPECT_FALSE(FtpExisteFicheroWeb(QStringLiteral("x"), t));
}

} // namespace
