#pragma once

#include <memory>
#include <QString>
#include <QStringList>
#include <QUrl>

// Lo que el programa pide al escritorio: abrir un documento, una página o un
// correo con el programa que tenga el usuario, y ejecutar otros programas
// (siempre con una lista de argumentos, nunca con una línea de órdenes). Todo
// pasa por aquí para que las pruebas lo vean sin abrir nada.
class Escritorio {
public:
    virtual ~Escritorio() = default;
    // Abre la dirección con el programa del escritorio; false si no se puede
    // o si no es una dirección permitida (DireccionPermitida).
    virtual bool abrir(const QUrl &url) = 0;
    // Arranca el programa aparte, sin esperar a que termine.
    virtual bool iniciar(const QString &programa, const QStringList &argumentos) = 0;
    // Ejecuta el programa y espera a que termine, sin límite cuando `esperaMs`
    // es negativo. Devuelve su código de salida, o -1 si no arrancó, se colgó o
    // no terminó a tiempo (entonces se le mata).
    virtual int ejecutarYEsperar(const QString &programa, const QStringList &argumentos, int esperaMs = -1) = 0;
};

// El servicio del proceso (por omisión, el del escritorio real: QDesktopServices y QProcess).
Escritorio &escritorio();
// Instala otro servicio y devuelve el anterior (nullptr vuelve al real).
std::unique_ptr<Escritorio> instalarEscritorio(std::unique_ptr<Escritorio> e);

// Cierto si la dirección es de las que el programa abre: http y https con
// servidor, mailto, o un fichero de esta máquina.
bool DireccionPermitida(const QUrl &url);
