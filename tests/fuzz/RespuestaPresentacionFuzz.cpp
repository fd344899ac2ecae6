// Objetivo de fuzzing del tratamiento de la respuesta de la presentación
// directa (el justificante, los errores, una página que no es JSON) y de la
// lectura del texto de parámetros de la ventana de envío.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QString>

#include "core/Escritorio.h"
#include "filing/PresentacionDirecta.h"

namespace
{
// Una página de errores se abriría en el navegador: aquí no se abre nada.
class SinEscritorio final : public Escritorio
{
public:
    bool abrir(const QUrl &) override { return true; }
    bool iniciar(const QString &, const QStringList &) override { return true; }
    int ejecutarYEsperar(const QString &, const QStringList &, int) override { return 0; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool instalado = (instalarEscritorio(std::make_unique<SinEscritorio>()), true);
    (void)instalado;
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString zov, pdf;
    TratarRespuestaJSON(texto, zov, pdf);
    TieneJustificante(texto);
    AeatAvisoError(texto);
    LeerParametrosJSON(texto);
    return 0;
}
