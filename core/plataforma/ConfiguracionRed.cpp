/*
 * Reads the network settings from the INI file and turns them into usable values: trimmed text,
 * addresses without a final slash, a wait in milliseconds and a TLS configuration. Nothing is
 * cached here, so each call asks for the setting again.
 */
#include "core/plataforma/ConfiguracionRed.h"

#include <QFile>

#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/base/FormatoEs.h"

QString AjusteRed(const QString &seccion, const QString &clave)
{
    return LeerIniLargo(Estado().FicheroIni, seccion, clave).trimmed();
}

QString DireccionWebZov()
{
    return SinBarraFinal(AjusteRed(ClavesRed::SeccionInternet, ClavesRed::WebZov));
}

QString DireccionServicioActualizacion()
{
    return SinBarraFinal(AjusteRed(ClavesRed::SeccionActualizaciones, ClavesRed::ServicioActualizacion));
}

int TiempoEsperaRedMs()
{
    constexpr int kDefecto = 30000;
    const auto segundos = LeerNumeroEs(AjusteRed(ClavesRed::SeccionInternet, ClavesRed::TiempoEspera));
    // Zero, negative values and anything over an hour give the default. 2.5 seconds become 2500
    // ms, and the upper limit, 3600000, fits easily in an int.
    if (!segundos || *segundos <= 0 || *segundos > 3600)
        return kDefecto;
    return static_cast<int>(*segundos * 1000);
}

QString RutaCertificadoRaiz()
{
    return AjusteRed(ClavesRed::SeccionInternet, ClavesRed::CertificadoRaiz);
}

QSslConfiguration ConfiguracionTls()
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    // Set explicitly so that it does not depend on the application's default configuration.
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    c.setProtocol(QSsl::SecureProtocols);
    const QString raiz = RutaCertificadoRaiz();
    if (!raiz.isEmpty()) {
        QList<QSslCertificate> raices;
        QFile f(raiz);
        if (f.open(QIODevice::ReadOnly))
            raices = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
        // Lista vacía también: sin raíces no se acepta ningún servidor.
        c.setCaCertificates(raices);
    }
    return c;
}
