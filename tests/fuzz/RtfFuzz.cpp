// Objetivo de fuzzing del lector de RTF de las cartas: leer, escribir lo
// leído y volver a leerlo.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include "core/rtf/Rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datos(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QTextDocument doc;
    if (Rtf::Leer(datos, doc)) {
        QTextDocument otra;
        Rtf::Leer(Rtf::Escribir(doc), otra);
    }
    return 0;
}
