#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "filing/CampoFichero.h"

class Impreso;

// Lo que el diálogo de salida (Imprimir) da a la rutina que arranca: sus
// parámetros de llamada, lo tecleado y marcado en él y las marcas que las
// rutinas ponen o leen mientras está abierto. Vive lo que vive el diálogo; las
// rutinas lo reciben por referencia.
struct SalidaImpreso {
    // De quien abre el diálogo: Tag = "E" + código; Parametros = Tipo,
    // modelo, moneda y hoja en curso separados por ",".
    QString Tag;
    QString Parametros;
    QString tipo, modelo, moneda = QStringLiteral("E");
    int hoja = 0;
    QString codigo() const { return Tag.mid(1); }

    int opcion = 0;              // la opción elegida, 0 a 4
    QString fichero;             // Cmp(0): nombre del fichero (sin carpeta)
    QString directorio;          // Cmp(1): carpeta de salida, con "/" final
    QString nifPresentador;      // Cmp(2)
    QString nombrePresentador;   // Cmp(3)
    QString certificado;         // Cmp(4): nombre visible del certificado
    bool domiciliaPago = false;  // ChDomiciliaPago
    bool verPorPantalla = false; // ChPantalla
    bool copiaAdicional = false; // ChCopia
    QString presentacionDirecta; // CmOp(3).Tag: "1" si el envío es una presentación directa
    QString tipoDeclaracion;     // TipoDeclaracion: lo deja el escritor del último fichero
    QString depositoCancelado;   // CmOp(0).Tag: "1" si se cancelaron los datos del depósito
    QStringList lsOrden;         // lista de valores del depósito
    QImage pcFondo;              // superficie de dibujo de los borradores
    // Visible: la presentación directa oculta el diálogo mientras muestra su ventana.
    std::function<void(bool)> setVisible;

    // El impreso abierto en la ventana del impreso y la fila de su contribuyente.
    Impreso *impreso = nullptr;
    std::function<QString(const QString &columna)> contribuyente;

    // Carpeta de salida + nombre del fichero.
    QString rutaSalida() const { return directorio + fichero; }
    // De dónde toma sus valores el formador de campos de los ficheros.
    FuenteCamposFichero fuenteCampos() const;
};

// El único punto por el que el diálogo de salida arranca las rutinas que
// hacen el trabajo. Cada método, mientras no se ha hecho su rutina, avisa
// "Esta opción todavía no está disponible en esta edición." y no hace nada
// más; quien la hace la pone en su método (o instala una clase derivada).
class RutinasSalida
{
public:
    virtual ~RutinasSalida() = default;
    // El fichero del 200, del 193 y de los demás modelos anuales.
    virtual void GenerarFichero(SalidaImpreso &s, const QString &modelo, const QString &moneda, const QString &copia,
                                int opcion, int boton);
    // El fichero del 202, 123 y 210 (Tipo: el periodo).
    virtual void GenerarFicheroPeriodo(SalidaImpreso &s, const QString &modelo, const QString &moneda,
                                       const QString &copia, int opcion, const QString &tipo, int boton);
    // El depósito de las cuentas anuales (050 a 054).
    virtual void GenerarTelematica_05x(SalidaImpreso &s, const QString &modelo);
    // El borrador sobre las imágenes de las hojas en la impresora en curso y el
    // borrador PDF en pantalla (filing/RutinasBorrador.cpp).
    virtual void OpBorrador(SalidaImpreso &s);
    virtual void OpBorradorPantalla(SalidaImpreso &s);
    // El listado de texto para impresoras de matriz ("C" papel continuo, "H" hoja
    // a hoja), en crudo por CUPS (filing/ListadoTexto.cpp).
    virtual void OpTexto(SalidaImpreso &s, const QString &papel);
    // El selector del certificado del presentador (la ventana "Certificados"):
    // su nombre visible, o vacío si no se eligió ninguno.
    virtual QString ElegirCertificado(SalidaImpreso &s);
};

// El diálogo de salida cuya rutina está en marcha (la presentación directa
// toma de él el presentador y lo oculta); nullptr fuera de ella.
SalidaImpreso *SalidaEnCurso();
// Hace de `s` la salida en curso mientras vive.
class SalidaEnMarcha
{
public:
    explicit SalidaEnMarcha(SalidaImpreso &s);
    ~SalidaEnMarcha();
    SalidaEnMarcha(const SalidaEnMarcha &) = delete;
    SalidaEnMarcha &operator=(const SalidaEnMarcha &) = delete;

private:
    SalidaImpreso *m_anterior;
};

// Las rutinas en uso (sin instalar ninguna, las de esta clase base).
RutinasSalida &rutinasSalida();
// Instala otras y devuelve las anteriores (las pruebas las restauran).
std::unique_ptr<RutinasSalida> instalarRutinasSalida(std::unique_ptr<RutinasSalida> r);

// "Esta opción todavía no está disponible en esta edición." (título "Información").
void OpcionTodaviaNoDisponible();

// Tras una presentación directa: (código, modelo, periodo, respuesta). No hace nada.
void AnotarEnvio(const QString &codigo, const QString &modelo, const QString &periodo, const QString &respuesta);
