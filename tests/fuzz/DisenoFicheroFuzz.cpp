// Objetivo de fuzzing del lector de los diseños de los ficheros telemáticos:
// los bytes son un fichero de diseño guardado (su última línea, descodificada)
// o, si empiezan por "[", el diseño en texto. Un diseño dañado sólo puede dar
// ErrorVelmora; nunca un fallo de memoria ni otra excepción.
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "core/base/Texto1252.h"
#include "filing/DisenoFichero.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("200_pdf"));
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    DisenoFichero d;
    try {
        if (bytes.startsWith('['))
            CargarDisenoDeTexto(desdeWindows1252(bytes), QStringLiteral("200_pdf"), 35, 250, d);
        else
            CargarDisenoDeFichero(ruta, QStringLiteral("200_pdf"), 35, 250, d);
        for (int p = 1; p <= d.ultimaHoja(); ++p)
            (void)d.filasUsadas(p);
    } catch (const ErrorVelmora &) {
    }
    return 0;
}
