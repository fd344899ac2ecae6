#pragma once

// Lo que comparten los objetivos de libFuzzer de esta carpeta.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

// Una QGuiApplication en la plataforma offscreen, una sola vez.
inline void IniciarQtFuzz()
{
    static int argc = 1;
    static char nombre[] = "fuzz";
    static char *argv[] = {nombre, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// Los objetivos que usan Qt con su plataforma (fuentes, páginas) la arrancan
// al empezar con esta línea.
#define FUZZ_INICIAR_QT                                                                                                \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                                               \
    {                                                                                                                  \
        IniciarQtFuzz();                                                                                               \
        return 0;                                                                                                      \
    }

// Carpeta temporal del proceso, que se borra al salir.
inline const QString &CarpetaFuzz()
{
    static QTemporaryDir dir;
    static const QString ruta = dir.path() + QLatin1Char('/');
    return ruta;
}

// Los bytes de la entrada.
inline QByteArray BytesFuzz(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Una propiedad que no se cumple es un fallo: se dice cuál y se aborta, para
// que libFuzzer guarde la entrada.
#define FUZZ_COMPROBAR(cond)                                                                                           \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "%s:%d: no se cumple %s\n", __FILE__, __LINE__, #cond);                               \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
