#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Lo que el programa pide al sistema de impresión (CUPS): trabajos en crudo
// para las impresoras de matriz y la lista de trabajos en cola. Las pruebas
// instalan un origen de trabajos propio.

// Un trabajo de la cola.
struct TrabajoCola {
    int numero = 0;
    QString impresora, maquina, usuario, documento, tipoDatos;
    quint32 estado = 0; // código de estado de la cola (0 en cola, 16 listando...)
    int prioridad = 0, posicion = 0, paginas = 0, impresas = 0;
    QDateTime enviado;
};

class OrigenTrabajos
{
public:
    virtual ~OrigenTrabajos() = default;
    // Los trabajos de la impresora en el orden de la cola; nada si no se puede leer la impresora.
    virtual std::optional<std::vector<TrabajoCola>> trabajos(const QString &impresora) = 0;
};

// El origen en uso (por omisión, el de CUPS) y su cambio (nullptr vuelve a CUPS).
OrigenTrabajos &origenTrabajos();
std::unique_ptr<OrigenTrabajos> instalarOrigenTrabajos(std::unique_ptr<OrigenTrabajos> o);

// El código de estado de la cola que corresponde a un estado de trabajo de CUPS (IPP 3 a 9).
quint32 EstadoDesdeCups(int estadoIpp);

// Un trabajo en crudo (CUPS_FORMAT_RAW) abierto en una impresora.
class TrabajoCrudo
{
public:
    ~TrabajoCrudo();
    // Crea el trabajo y empieza su documento; false si la impresora no lo acepta.
    bool abrir(const QString &documento, const QString &impresora);
    bool escribir(const QByteArray &datos);
    // Termina el documento (el trabajo sale); false si CUPS no lo acepta.
    bool cerrar();
    bool abierto() const { return m_trabajo > 0; }

private:
    QString m_impresora;
    int m_trabajo = 0;
};

// Cierto si la cola es de una impresora de esta máquina (file, usb,
// parallel, serial): el trabajo no hace falta cerrarlo para cuadrar el papel.
bool ColaLocal(const QString &impresora);

// Manda un fichero (un PDF) a la impresora para que lo imprima el sistema,
// ajustado a la página; false si la impresora no lo acepta.
bool ImprimirFicheroCups(const QString &impresora, const QString &fichero, const QString &titulo);
