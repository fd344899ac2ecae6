// Los ficheros de referencia de los selectores (municipios y provincias,
// países, administraciones y tipos de vía).
#include "ComunFuzz.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>

#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "records/ListaReferencia.h"

namespace
{

// Puts the given bytes, unchanged, in a file of the fuzzing folder, over whatever the previous
// input left there. If the file can't be opened the run aborts, because going on would test the
// old contents.
void Escribir(const QString &nombre, const std::string &bytes)
{
    QFile f(CarpetaFuzz() + nombre);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

} // namespace

FUZZ_INICIAR_QT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider datos(data, size);
    const Selector selector =
        datos.PickValueInArray({Selector::Municipio, Selector::Pais, Selector::Administracion, Selector::TipoVia});
    const QString etiqueta = datos.PickValueInArray({QStringLiteral("ENT"), QStringLiteral("NR"), QStringLiteral("REP"),
                                                     QStringLiteral("210"), QStringLiteral("X")});
    // The search text is taken before the file contents, because ConsumeRemainingBytesAsString
    // leaves nothing for later calls.
    const QString buscado = QString::fromUtf8(QByteArray::fromStdString(datos.ConsumeRandomLengthString(10)));
    switch (selector) {
    case Selector::Municipio:
        // Two files share this input: up to 2000 bytes go to the provinces and what is left goes
        // to the municipalities.
        Escribir(QStringLiteral("PROVINCIAS.TAB"), datos.ConsumeRandomLengthString(2000));
        Escribir(QStringLiteral("MUNICIPIOS.TAB"), datos.ConsumeRemainingBytesAsString());
        break;
    case Selector::Pais:
        Escribir(QStringLiteral("PAISES.TXT"), datos.ConsumeRemainingBytesAsString());
        break;
    case Selector::Administracion:
        Escribir(QStringLiteral("ADMON.TAB"), datos.ConsumeRemainingBytesAsString());
        break;
    case Selector::TipoVia:
        Escribir(QStringLiteral("TIPOVIA.TAB"), datos.ConsumeRemainingBytesAsString());
        break;
    }
    GuionInstalado guion;
    const ListaReferencia lista = ListaReferencia::Cargar(selector, CarpetaFuzz());
    FUZZ_COMPROBAR(lista.lineas().size() == lista.cantidad());
    // Twenty rows at most, which bounds the cost of an input that yields a long list.
    for (int i = 0; i < lista.cantidad() && i < 20; ++i) {
        if (selector == Selector::Municipio) {
            lista.SeleccionMunicipio(i);
            lista.Elegir(i, etiqueta);
            AsignarMunicipio(etiqueta);
        } else {
            lista.Elegir(i, etiqueta);
        }
    }
    const auto r = lista.Buscar(buscado, -1);
    // Only the upper end is checked. With an empty list cantidad() is 0, so linea has to be
    // negative to pass.
    FUZZ_COMPROBAR(r.linea < lista.cantidad());
    return 0;
}
