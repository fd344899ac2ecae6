#pragma once

#include <QByteArray>
#include <QSslServer>
#include <QString>
#include <QTcpServer>
#include <map>
#include <memory>
#include <vector>

// Utilidades de las pruebas de red y certificados: claves, autoridades de
// usar y tirar, firmas y un servidor HTTPS en 127.0.0.1.

struct evp_pkey_st;
struct x509_st;

// Una clave EC P-256 en memoria.
class ClavePrueba
{
public:
    ClavePrueba();
    ~ClavePrueba();
    ClavePrueba(const ClavePrueba &) = delete;
    ClavePrueba &operator=(const ClavePrueba &) = delete;
    evp_pkey_st *get() const { return m_clave; }
    QByteArray privadaPem() const;
    QByteArray publicaPem() const;
    // Firma (SHA-256) de los datos: la firma separada de una actualización.
    QByteArray firmar(const QByteArray &datos) const;

private:
    evp_pkey_st *m_clave;
};

// Un certificado X.509 firmado por `emisor` (o por sí mismo).
struct CertificadoPrueba {
    std::unique_ptr<ClavePrueba> clave;
    x509_st *x509 = nullptr;
    QByteArray pem() const;
    CertificadoPrueba() = default;
    CertificadoPrueba(CertificadoPrueba &&o) noexcept;
    ~CertificadoPrueba();
};

// Autoridad raíz de la prueba (CA:TRUE, autofirmada).
CertificadoPrueba CrearAutoridad(const QString &nombreComun);
// Certificado de servidor para 127.0.0.1 y localhost firmado por la autoridad;
// sin autoridad, autofirmado.
CertificadoPrueba CrearCertificadoServidor(const CertificadoPrueba *autoridad);
// Certificado personal con el nombre común dado, firmado por `emisor` (sin
// emisor, autofirmado).
CertificadoPrueba CrearCertificadoPersonal(const QString &nombreComun, const CertificadoPrueba *emisor = nullptr);

// Fichero PKCS#12 del certificado: `nidCifrado` cifra el certificado y la clave
// (NID_aes_256_cbc, o NID_pbe_WithSHA1And40BitRC2_CBC para uno antiguo).
QByteArray CrearPkcs12(const CertificadoPrueba &c, const QByteArray &contrasena, int nidCifrado);

// Servidor HTTPS de prueba: responde a cada ruta con su estado y su cuerpo
// (404 a las demás), cuenta las peticiones y guarda cada una entera. Con
// `autoridadClientes` sólo habla con quien presenta un certificado de cliente
// firmado por ella.
class ServidorHttpsPrueba
{
public:
    struct Peticion {
        QByteArray metodo, ruta, cabeceras, cuerpo;
        QString cliente; // nombre común del certificado de cliente, si lo hubo
        // El valor de una cabecera (sin distinguir mayúsculas en el nombre).
        QByteArray cabecera(const QByteArray &nombre) const;
    };

    explicit ServidorHttpsPrueba(const CertificadoPrueba &certificado,
                                 const CertificadoPrueba *autoridadClientes = nullptr);
    quint16 puerto() const { return m_servidor.serverPort(); }
    QString direccion() const { return QStringLiteral("https://127.0.0.1:") + QString::number(puerto()); }
    void servir(const QByteArray &ruta, const QByteArray &cuerpo, int estado = 200)
    {
        m_rutas[ruta] = {estado, cuerpo, false, {}};
    }
    // Contesta con una redirección (estado 307) a la dirección dada.
    void redirigir(const QByteArray &ruta, const QByteArray &destino) { m_rutas[ruta] = {307, {}, false, destino}; }
    // Anuncia el cuerpo entero pero sólo envía su primera mitad y cierra.
    void servirCortado(const QByteArray &ruta, const QByteArray &cuerpo) { m_rutas[ruta] = {200, cuerpo, true, {}}; }
    int peticiones() const { return m_peticiones; }
    const std::vector<Peticion> &recibidas() const { return m_recibidas; }

private:
    struct Respuesta {
        int estado;
        QByteArray cuerpo;
        bool cortada;
        QByteArray ubicacion;
    };
    QSslServer m_servidor;
    std::map<QByteArray, Respuesta> m_rutas;
    std::vector<Peticion> m_recibidas;
    int m_peticiones = 0;
};

// Servidor que acepta la conexión y nunca contesta.
class ServidorMudo
{
public:
    ServidorMudo();
    QString direccion() const
    {
        return QStringLiteral("https://127.0.0.1:") + QString::number(m_servidor.serverPort());
    }

private:
    QTcpServer m_servidor;
};
