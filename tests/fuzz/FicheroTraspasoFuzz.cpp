// Objetivo de libFuzzer del lector de ficheros de traspaso de códigos: el
// fichero entero como llega de fuera, en Windows-1252, y el escape de sus
// textos de ida y vuelta.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "accounts/FicheroTraspaso.h"
#include "core/base/Texto1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = desdeWindows1252(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));
    QString error;
    const auto leido = LeerFicheroTraspaso(texto, QStringLiteral("A1"), error);
    if (leido == std::nullopt && error.isEmpty())
        __builtin_trap(); // un fichero rechazado siempre dice por qué
    if (DesencriptarASC(EncriptarASC(texto)) != texto || DesescaparTexto(EscaparTexto(texto)) != texto)
        __builtin_trap();
    return 0;
}
