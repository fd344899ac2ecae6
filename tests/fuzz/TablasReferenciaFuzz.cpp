// Lectura de las tablas de referencia (relación de municipios en CSV y
// casillas del 200 en TSV) con bytes cualquiera.
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "officialforms/TablasReferencia.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const char *nombre : {"/municipios-ine.csv", "/pgc-2007.csv", "/impresos/casillas-200.tsv"}) {
        QDir().mkpath(dir.path() + QStringLiteral("/impresos"));
        QFile f(dir.path() + QLatin1String(nombre));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    std::vector<ErrorDiseno> errores;
    (void)TextoMunicipios(dir.path() + QStringLiteral("/municipios-ine.csv"), errores);
    (void)LeerPlanContable(QDir(dir.path()), errores);
    return 0;
}
