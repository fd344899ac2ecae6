#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

// Lo que el programa pide al escritorio: abrir páginas, documentos y correo
// con el programa que el usuario tiene para ellos, y ejecutar otros programas.
// Los programas se lanzan siempre con una lista de argumentos (QProcess),
// nunca con una línea de órdenes. Las pruebas instalan uno falso que anota.
class Escritorio
{
public:
    virtual ~Escritorio() = default;
    // Abre la dirección (http, https, mailto o fichero local) con el programa
    // del escritorio; false si el escritorio no la puede abrir o el esquema no
    // es uno de esos cuatro.
    virtual bool abrir(const QUrl &direccion) = 0;
    // Ejecuta el programa y espera a que termine, sin límite de tiempo cuando
    // `esperaMs` es negativo. Devuelve su código de salida, o -1 si no arrancó,
    // se colgó o no terminó a tiempo (en ese caso se le mata).
    virtual int ejecutarYEsperar(const QString &programa, const QStringList &argumentos, int esperaMs = -1) = 0;
    // Arranca el programa aparte, sin esperarlo; false si no arrancó.
    virtual bool iniciar(const QString &programa, const QStringList &argumentos) = 0;
};

// El servicio del proceso (por defecto el real: QDesktopServices y QProcess).
Escritorio &escritorio();
// Instala otro servicio y devuelve el anterior; nullptr vuelve al real.
std::unique_ptr<Escritorio> instalarEscritorio(std::unique_ptr<Escritorio> e);

// Cierto si la dirección es de un esquema que el programa abre: http, https,
// mailto o un fichero local.
bool EsquemaPermitido(const QUrl &direccion);

// Pone el reloj de arena mientras vive (sólo si hay interfaz gráfica).
class CursorEspera
{
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;

private:
    bool m_puesto = false;
};
