#include <openssl/objects.h>

#include <gtest/gtest.h>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/Ini.h"
#include "core/plataforma/Certificados.h"
#include "core/plataforma/ConfiguracionRed.h"
#include "common/ImprimirQString.h"
#include "support/PruebasTls.h"

namespace
{

class CertificadosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OlvidarListaCertificados();
        ASSERT_TRUE(GrabarIni(QStringLiteral("ZOV.INI"), ClavesRed::SeccionCertificados, ClavesRed::CarpetaCertificados,
                              m_carpeta.ruta(QStringLiteral("certificados"))));
    }
    void guardar(const QString &fichero, const QString &nombre, const QByteArray &clave, int nid)
    {
        const CertificadoPrueba c = CrearCertificadoPersonal(nombre);
        const QByteArray p12 = CrearPkcs12(c, clave, nid);
        ASSERT_FALSE(p12.isEmpty());
        m_carpeta.escribir(QStringLiteral("certificados/") + fichero, p12);
    }

    CarpetaTemporal m_carpeta;
    GuionInstalado m_guion;
};

TEST_F(CertificadosTest, ListaLosFicherosAesYRc2ConSuContrasena)
{
    guardar(QStringLiteral("a-actual.p12"), QStringLiteral("APELLIDOS NOMBRE - 12345678Z"), "clave-aes",
            NID_aes_256_cbc);
    guardar(QStringLiteral("b-antiguo.PFX"), QStringLiteral("12345678Z NOMBRE APELLIDOS (R: B12345678)"), "clave-rc2",
            NID_pbe_WithSHA1And40BitRC2_CBC);
    m_carpeta.escribir(QStringLiteral("certificados/c-roto.p12"), "esto no es un PKCS#12");
    m_carpeta.escribir(QStringLiteral("certificados/notas.txt"), "nada");
    m_guion->responderTexto(QStringLiteral("clave-aes"));
    m_guion->responderTexto(QStringLiteral("clave-rc2"));

    EXPECT_EQ(ListaCertificados(), QStringLiteral("APELLIDOS NOMBRE - 12345678Z\r\n"
                                                  "12345678Z NOMBRE APELLIDOS (R: B12345678)\r\n"));
    int pedidas = 0;
    for (const auto &r : m_guion->registros()) {
        EXPECT_FALSE(r.texto.contains(QLatin1String("clave-")));
        if (r.tipo == DialogosGuion::Tipo::Texto) {
            ++pedidas;
            EXPECT_TRUE(r.oculto);
        }
    }
    EXPECT_EQ(pedidas, 2);
    // La contraseña no se guarda en la configuración.
    QFile ini(RutaIni(QStringLiteral("ZOV.INI")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("clave-"));

    // En la misma sesión los nombres no vuelven a pedir contraseña.
    m_guion->limpiar();
    EXPECT_EQ(ListaCertificados().count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(m_guion->registros().empty());
}

TEST_F(CertificadosTest, DejaFueraServidoresYAutoridades)
{
    guardar(QStringLiteral("1.p12"), QStringLiteral("WWW.EJEMPLO.COM"), {}, NID_aes_256_cbc);
    guardar(QStringLiteral("2.p12"), QStringLiteral("AC FNMT Usuarios"), {}, NID_aes_256_cbc);
    guardar(QStringLiteral("3.p12"), QStringLiteral("Prueba do_not_trust"), {}, NID_aes_256_cbc);
    guardar(QStringLiteral("4.p12"), QStringLiteral("APELLIDOS NOMBRE - 12345678Z"), {}, NID_aes_256_cbc);
    EXPECT_EQ(ListaCertificados(), QStringLiteral("APELLIDOS NOMBRE - 12345678Z\r\n"));
    // Sin contraseña no se pregunta nada.
    EXPECT_TRUE(m_guion->registros().empty());
}

TEST_F(CertificadosTest, ContrasenaMalaYCancelar)
{
    guardar(QStringLiteral("a.p12"), QStringLiteral("APELLIDOS NOMBRE - 12345678Z"), "buena", NID_aes_256_cbc);
    m_guion->responderTexto(QStringLiteral("mala"));
    m_guion->responderTexto(std::nullopt);
    EXPECT_EQ(ListaCertificados(), QString());
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("La contraseña del certificado no es correcta."));
}

TEST_F(CertificadosTest, SinCarpetaNoHayCertificados)
{
    ASSERT_TRUE(GrabarIni(QStringLiteral("ZOV.INI"), ClavesRed::SeccionCertificados, ClavesRed::CarpetaCertificados,
                          QString()));
    EXPECT_EQ(ListaCertificados(), QString());
}

TEST_F(CertificadosTest, AbrirDaCertificadoYClave)
{
    guardar(QStringLiteral("a.pfx"), QStringLiteral("APELLIDOS NOMBRE - 12345678Z"), "clave-rc2",
            NID_pbe_WithSHA1And40BitRC2_CBC);
    m_guion->responderTexto(QStringLiteral("clave-rc2"));
    CertificadoPersonal c;
    ASSERT_TRUE(AbrirCertificado(QStringLiteral("APELLIDOS NOMBRE - 12345678Z"), c));
    EXPECT_TRUE(c.certificadoPem.startsWith("-----BEGIN CERTIFICATE-----"));
    EXPECT_TRUE(c.clavePem.startsWith("-----BEGIN PRIVATE KEY-----"));
    EXPECT_FALSE(AbrirCertificado(QStringLiteral("OTRO - 1"), c));
}

TEST(TrocearCertificadoTest, Formas)
{
    struct Caso {
        const char *nombreVisible, *nif, *nombre;
    } casos[] = {
        {"APELLIDOS NOMBRE - 12345678Z", "12345678Z", "APELLIDOS NOMBRE"},
        {"12345678Z NOMBRE APELLIDOS (R: B12345678)", "B12345678", "NOMBRE APELLIDOS"},
        {"SIN FORMA CONOCIDA", "", ""},
        {"", "", ""},
    };
    for (const Caso &c : casos) {
        QString nif = QStringLiteral("x"), nombre = QStringLiteral("y");
        TrocearCertificado(QString::fromUtf8(c.nombreVisible), nif, nombre);
        EXPECT_EQ(nif, QString::fromUtf8(c.nif)) << c.nombreVisible;
        EXPECT_EQ(nombre, QString::fromUtf8(c.nombre)) << c.nombreVisible;
    }
}

} // namespace
