// El traductor de Jet SQL a SQLite: instrucciones y criterios de búsqueda.
#include "ComunFuzz.h"

#include "core/ErrorVelmora.h"
#include "core/storage/JetSql.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString jet = QString::fromUtf8(BytesFuzz(data, size));
    const auto monedas = [](const QStringList &) {
        return QStringList{QStringLiteral("Importe"), QStringLiteral("Base")};
    };
    try {
        translateJetSql(jet, monedas);
    } catch (const ErrorVelmora &) {
        // Un error claro es una respuesta válida.
    }
    try {
        translateJetCriterion(jet, {QStringLiteral("Nombre"), QStringLiteral("Codigo")});
    } catch (const ErrorVelmora &) {
    }
    return 0;
}
