#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/CarpetaTemporal.h"
#include "core/Ini.h"

namespace {

const QString kIni = QStringLiteral("ZOV.INI");

QByteArray contenido(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Ini : public ::testing::Test {
protected:
    // Escribe ZOV.INI en la carpeta de configuración de la prueba.
    void fichero(const QByteArray &bytes) { m_tmp.escribir(QStringLiteral("config/ZOV.INI"), bytes); }
    QString ruta() const { return RutaIni(kIni); }

    CarpetaTemporal m_tmp;
};

TEST_F(Ini, ValorLargoCortadoA249ConLeerIniYEnteroConLeerIniLargo)
{
    const QString largo = QString(300, QLatin1Char('x')).replace(0, 1, QStringLiteral("A"));
    ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("PathInternet"), largo));
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("PathInternet")), largo.left(249));
    EXPECT_EQ(LeerIniLargo(kIni, QStringLiteral("General"), QStringLiteral("PathInternet")), largo);
}

TEST_F(Ini, BlancosQuitadosAlGrabarYAlLeer)
{
    ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("PathDatos"), QStringLiteral("  /datos/  ")));
    EXPECT_EQ(contenido(ruta()), QByteArray("[General]\r\nPathDatos=/datos/\r\n"));

    fichero("[General]\r\nA=valor   \r\nVacia=\r\nB =  con blancos \t\r\n");
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("A")), QStringLiteral("valor"));
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("B")), QStringLiteral("con blancos"));
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("Vacia")), QString());
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("NoEsta")), QString());
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("NoEsta"), QStringLiteral("A")), QString());
}

TEST_F(Ini, SeccionYClaveSinDistinguirMayusculas)
{
    fichero("[GENERAL]\r\nCOLOR2026=2\r\n");
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("general"), QStringLiteral("Color2026")), QStringLiteral("2"));
    // Grabar con otra forma reemplaza la misma clave, sin duplicarla.
    ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("color2026"), QStringLiteral("3")));
    EXPECT_EQ(contenido(ruta()), QByteArray("[GENERAL]\r\ncolor2026=3\r\n"));
}

TEST_F(Ini, GrabarConservaLasDemasSeccionesYLineas)
{
    const QByteArray antes = "; comentario de otra aplicacion\r\n[Editor]\r\nMargenIzq=10\r\n\r\n"
                             "[General]\r\nPathDatos=/d/\r\nlinea suelta\r\n\r\n[Otra]\r\nX=1\r\n";
    fichero(antes);
    ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("UltimoCodigoKEL"), QStringLiteral("A01")));
    ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("Editor"), QStringLiteral("MargenIzq"), QStringLiteral("12")));
    ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("Nueva"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(contenido(ruta()),
              QByteArray("; comentario de otra aplicacion\r\n[Editor]\r\nMargenIzq=12\r\n\r\n"
                         "[General]\r\nPathDatos=/d/\r\nlinea suelta\r\nUltimoCodigoKEL=A01\r\n\r\n[Otra]\r\nX=1\r\n"
                         "\r\n[Nueva]\r\nK=v\r\n"));
}

TEST_F(Ini, FinesDeLineaDeCualquierTipo)
{
    const QByteArray casos[] = {
        "[General]\rA=1\rB=2\r[Otra]\rA=9\r",
        "[General]\nA=1\nB=2\n[Otra]\nA=9",
        "[General]\r\nA=1\nB=2\r[Otra]\r\nA=9\n",
    };
    for (const QByteArray &c : casos) {
        fichero(c);
        EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("A")), QStringLiteral("1")) << c.constData();
        EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("B")), QStringLiteral("2")) << c.constData();
        EXPECT_EQ(LeerIni(kIni, QStringLiteral("Otra"), QStringLiteral("A")), QStringLiteral("9")) << c.constData();
        ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("B"), QStringLiteral("3")));
        EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("B")), QStringLiteral("3")) << c.constData();
        EXPECT_EQ(LeerIni(kIni, QStringLiteral("Otra"), QStringLiteral("A")), QStringLiteral("9")) << c.constData();
    }
}

TEST_F(Ini, LineasRarasNoRompenLaLectura)
{
    // Una línea sin "=", una sección sin cerrar y una clave antes de toda sección.
    fichero("Suelta=0\r\n[General\r\nA=no\r\n[General]\r\nClave\r\nClave=bien\r\n=sin clave\r\n");
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("Clave")), QStringLiteral("bien"));
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("Suelta")), QString());
    EXPECT_EQ(LeerIni(kIni, QString(), QString()), QString());
}

TEST_F(Ini, FicheroQueNoEsTextoSeLeeVacioYNoSeReescribe)
{
    const QByteArray basura("[General]\r\nA=1\r\n\0\0\xff\x01binario", 25);
    fichero(basura);
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("A")), QString());
    EXPECT_FALSE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("A"), QStringLiteral("2")));
    EXPECT_EQ(contenido(ruta()), basura);
}

TEST_F(Ini, FicheroQueFaltaSeLeeVacioYSeCreaAlGrabar)
{
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("PathAplicacion")), QString());
    ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("PathAplicacion"), QStringLiteral("/opt/zov/")));
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("general"), QStringLiteral("pathaplicacion")), QStringLiteral("/opt/zov/"));
    // Guarda la contraseña de las bases de datos: sólo para su dueño.
    EXPECT_EQ(QFile::permissions(ruta()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                             QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(Ini, SaltoDeLineaEnElValorNoMeteLineasAjenas)
{
    fichero("[General]\r\nA=1\r\n");
    const QString malos[] = {QStringLiteral("x\r\n[Otra]\r\nB=2"), QStringLiteral("x\nB=2"), QStringLiteral("x\rB=2")};
    for (const QString &v : malos)
        EXPECT_FALSE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("A"), v));
    EXPECT_FALSE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("A=B"), QStringLiteral("1")));
    EXPECT_EQ(contenido(ruta()), QByteArray("[General]\r\nA=1\r\n"));
}

TEST_F(Ini, EscrituraFallidaEnCarpetaDeSoloLecturaDejaElFichero)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root escribe en carpetas de sólo lectura";
    const QString carpeta = m_tmp.ruta(QStringLiteral("ro/"));
    m_tmp.escribir(QStringLiteral("ro/otro.ini"), "[General]\r\nA=1\r\n");
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(GrabarIni(carpeta + QStringLiteral("otro.ini"), QStringLiteral("General"), QStringLiteral("A"),
                           QStringLiteral("2")));
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(contenido(carpeta + QStringLiteral("otro.ini")), QByteArray("[General]\r\nA=1\r\n"));
}

TEST_F(Ini, EscrituraQueNoCabeDevuelveFalseYDejaElFichero)
{
    // Un límite de tamaño de fichero hace fallar la escritura también como root.
    const QByteArray antes = "[General]\r\nA=1\r\n" + QByteArray(200, ';') + "\r\n";
    fichero(antes);
    struct rlimit anterior {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &anterior), 0);
    auto senal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit corto = anterior;
    corto.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &corto), 0);
    const bool ok = GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("A"), QStringLiteral("2"));
    ::setrlimit(RLIMIT_FSIZE, &anterior);
    std::signal(SIGXFSZ, senal);
    EXPECT_FALSE(ok);
    EXPECT_EQ(contenido(ruta()), antes);
    EXPECT_EQ(QDir(QFileInfo(ruta()).absolutePath()).entryList(QDir::Files), QStringList{kIni});
}

TEST_F(Ini, CualquierRutaSeLeeComoSeGrabo)
{
    // Una carpeta con letras que no están en Windows-1252: el fichero pasa a UTF-8.
    const QString ruta = QDir::homePath() + QStringLiteral("/Łódź ș/Datos/");
    ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("PathDatos"), ruta));
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("PathDatos")), ruta);
    EXPECT_EQ(contenido(this->ruta()), QByteArray("[General]\r\nPathDatos=") + ruta.toUtf8() + "\r\n");
    // Lo que cabe en 1252 se escribe en 1252, salvo unos bytes que leídos como UTF-8 dirían otra cosa.
    ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("PathDatos"), QStringLiteral("/año/")));
    EXPECT_EQ(contenido(this->ruta()), QByteArray("[General]\r\nPathDatos=/a\xf1o/\r\n"));
    const QString pareceUtf8 = QString::fromUtf8("/Ã±/"); // en 1252 son los bytes UTF-8 de "ñ"
    ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("PathDatos"), pareceUtf8));
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("PathDatos")), pareceUtf8);
}

TEST_F(Ini, SeLeeUtf8ConOSinMarcaYSiNoWindows1252)
{
    const std::pair<QByteArray, QString> casos[] = {
        {"[General]\r\nA=a\xc3\xb1o\r\n", QStringLiteral("año")},
        {"\xef\xbb\xbf[General]\r\nA=\xc5\x81\xc3\xb3"
         "d\xc5\xba\r\n",
         QStringLiteral("Łódź")},
        {"[General]\r\nA=a\xf1o \x80\r\n", QStringLiteral("año €")},
        {"\xef\xbb\xbf[General]\r\nA=a\xf1o\r\n", QStringLiteral("año")},
    };
    for (const auto &[bytes, valor] : casos) {
        fichero(bytes);
        EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("A")), valor) << bytes.toHex().constData();
    }
}

TEST_F(Ini, CaracteresDeControlNoSeGraban)
{
    fichero("[General]\r\nA=1\r\n");
    const QString conControl[] = {QStringLiteral("x") + QChar(0) + QStringLiteral("y"), QStringLiteral("x\ty"),
                                  QStringLiteral("x\x01"), QStringLiteral("\x7f"), QString(QChar(0x85))};
    for (const QString &c : conControl) {
        EXPECT_FALSE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("A"), c))
            << c.toUtf8().toHex().constData();
        EXPECT_FALSE(GrabarIni(kIni, QStringLiteral("General"), c, QStringLiteral("1")));
        EXPECT_FALSE(GrabarIni(kIni, c, QStringLiteral("A"), QStringLiteral("1")));
    }
    EXPECT_EQ(contenido(ruta()), QByteArray("[General]\r\nA=1\r\n"));
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("A")), QStringLiteral("1"));
}

TEST_F(Ini, TemporalDeUnaEscrituraInterrumpidaSeBorraEnLaSiguiente)
{
    fichero("[General]\r\nA=1\r\n");
    const QString carpeta = QFileInfo(ruta()).absolutePath() + QLatin1Char('/');
    // Un proceso que ya no existe (más allá del pid máximo) y este mismo.
    m_tmp.escribir(QStringLiteral("config/ZOV.INI.99999999.tmp"), "[General]\r\nA=a medias");
    m_tmp.escribir(QStringLiteral("config/ZOV.INI.%1.tmp").arg(::getpid()), "[Gene");
    m_tmp.escribir(QStringLiteral("config/OTRO.INI.99999999.tmp"), "ajeno");
    ASSERT_TRUE(GrabarIni(kIni, QStringLiteral("General"), QStringLiteral("A"), QStringLiteral("2")));
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), (QStringList{QStringLiteral("OTRO.INI.99999999.tmp"), kIni}));
    EXPECT_EQ(LeerIni(kIni, QStringLiteral("General"), QStringLiteral("A")), QStringLiteral("2"));
}

} // namespace
