#include "filing/SalidaImpreso.h"

#include "core/Dialogos.h"
#include "officialforms/Impreso.h"

namespace
{
std::unique_ptr<RutinasSalida> &instaladas()
{
    static std::unique_ptr<RutinasSalida> r = std::make_unique<RutinasSalida>();
    return r;
}
} // namespace

FuenteCamposFichero SalidaImpreso::fuenteCampos() const
{
    FuenteCamposFichero f;
    if (impreso) {
        f.hojas = &impreso->hojas();
        f.indices = &impreso->indicesCampo();
    }
    f.contribuyente = contribuyente;
    f.domiciliaPago = domiciliaPago;
    return f;
}

void RutinasSalida::GenerarFichero(SalidaImpreso &, const QString &, const QString &, const QString &, int, int)
{
    OpcionTodaviaNoDisponible();
}

void RutinasSalida::GenerarFicheroPeriodo(SalidaImpreso &, const QString &, const QString &, const QString &, int,
                                          const QString &, int)
{
    OpcionTodaviaNoDisponible();
}

void RutinasSalida::GenerarTelematica_05x(SalidaImpreso &, const QString &)
{
    OpcionTodaviaNoDisponible();
}

QString RutinasSalida::ElegirCertificado(SalidaImpreso &)
{
    OpcionTodaviaNoDisponible();
    return QString();
}

RutinasSalida &rutinasSalida()
{
    return *instaladas();
}

std::unique_ptr<RutinasSalida> instalarRutinasSalida(std::unique_ptr<RutinasSalida> r)
{
    if (!r)
        r = std::make_unique<RutinasSalida>();
    instaladas().swap(r);
    return r;
}

void OpcionTodaviaNoDisponible()
{
    MsgInformacion(QStringLiteral("Esta opción todavía no está disponible en esta edición."));
}

void AnotarEnvio(const QString &, const QString &, const QString &, const QString &) {}
