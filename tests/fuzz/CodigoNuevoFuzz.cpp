// Objetivo de fuzzing de lo que llega de fuera al cambiar, duplicar y
// traspasar códigos: el código tecleado o pegado (pasado a mayúsculas y
// comprobado) y la hoja y el número de campo de una fila guardada del año
// pasado, que pasan por el mapa de las cuentas anuales.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QString>

#include "accounts/CambioCodigo.h"
#include "accounts/CuentasAnualesAnterior.h"
#include "records/OperacionesContribuyente.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString codigo =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)).trimmed().toUpper();
    if (CodigoValido(codigo)) {
        if (codigo.isEmpty() || codigo.size() > 9)
            std::abort();
        for (QChar c : codigo)
            if (!CaracterCodigoValido(c))
                std::abort();
    }
    if (size >= 8) {
        std::int32_t hoja = 0, campo = 0;
        std::memcpy(&hoja, data, 4);
        std::memcpy(&campo, data + 4, 4);
        for (const QString &modelo : {QStringLiteral("050E"), QStringLiteral("051E")})
            if (const auto nuevo = CampoCuentasAnuales(modelo, hoja, campo))
                if (*nuevo < campo || *nuevo > campo + 6 || campo < 0 || campo > 255)
                    std::abort();
    }
    return 0;
}
