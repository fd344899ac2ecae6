// El fichero de configuración (ZOV.INI): lectura de un fichero cualquiera y
// escritura de una clave en él.
#include "ComunFuzz.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>

#include "core/Ini.h"

namespace
{

QString Texto(FuzzedDataProvider &datos)
{
    return QString::fromUtf8(QByteArray::fromStdString(datos.ConsumeRandomLengthString(40)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("XDG_CONFIG_HOME", CarpetaFuzz().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider datos(data, size);
    const QString seccion = Texto(datos), clave = Texto(datos), valor = Texto(datos);
    const std::string resto = datos.ConsumeRemainingBytesAsString();
    const QString ini = QStringLiteral("ZOV.INI");
    {
        QFile f(RutaIni(ini));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(resto.data(), static_cast<qint64>(resto.size()));
    }
    LeerIni(ini, seccion, clave);
    LeerIniLargo(ini, QStringLiteral("General"), QStringLiteral("PathDatos"));
    if (GrabarIni(ini, seccion, clave, valor)) {
        // Lo que se da por grabado se lee igual (salvo las comillas, que la lectura quita).
        const QString v = valor.trimmed();
        const bool comillas = v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''));
        if (!comillas && v.size() <= 249 && !v.endsWith(QLatin1Char('\t')))
            FUZZ_COMPROBAR(LeerIni(ini, seccion, clave) == v);
    }
    return 0;
}
