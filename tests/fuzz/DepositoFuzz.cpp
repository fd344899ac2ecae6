// Objetivo de fuzzing de lo que el depósito de cuentas lee de fuera: la
// plantilla XML del modelo (llenada con un impreso pequeño de valores hechos
// de los mismos bytes) y el "ERRORES.TXT" del cliente de los Registradores.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "core/base/Texto1252.h"
#include "filing/Deposito.h"
#include "officialforms/HojasImpreso.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)CamposErrores(bytes);
    (void)ConvertirFecha(desdeWindows1252(bytes.left(16)));

    HojasImpreso hojas;
    IndicesCampo indices;
    hojas.dimensionar(9);
    indices.dimensionar(9);
    const QString texto = desdeWindows1252(bytes.left(40));
    for (int h = 1; h <= 9; ++h) {
        for (int k = 0; k < 4; ++k) {
            CampoImpreso &c = hojas[h][static_cast<size_t>(k)];
            c.TipoCampo = k % 2 ? QLatin1Char('A') : QLatin1Char('N');
            c.ValorAlfa = texto.mid(k * 4, 12);
            c.ValorNume = size > static_cast<size_t>(k) ? static_cast<double>(data[k]) - 128.0 : 0.0;
            indices.fijar(h, k, static_cast<std::int16_t>(k));
        }
    }
    const QStringList valores = ValoresDeposito(QStringLiteral("050"), hojas, indices);
    const XmlDeposito xml = LlenarPlantilla(bytes, valores, QStringLiteral("CUENTAS"), hojas, indices);
    (void)xml.sinValor.size();
    return 0;
}
