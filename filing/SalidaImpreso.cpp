/*
 * Holds two pieces of shared state for the output dialog: the output now in progress and the
 * installed set of routines. SalidaEnMarcha sets the first and puts back the earlier pointer when
 * destroyed, so nested outputs unwind in order; callers reach the second through rutinasSalida().
 */
#include "filing/SalidaImpreso.h"

#include "core/Dialogos.h"
#include "filing/PresentacionDirecta.h"
#include "officialforms/Impreso.h"

namespace
{
SalidaImpreso *g_enCurso = nullptr;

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

// GenerarFichero y GenerarFicheroPeriodo: FicherosDeclaracion.cpp.

// GenerarTelematica_05x: Deposito.cpp.

QString RutinasSalida::ElegirCertificado(SalidaImpreso &)
{
    return ElegirCertificadoPresentador();
}

SalidaImpreso *SalidaEnCurso()
{
    return g_enCurso;
}

SalidaEnMarcha::SalidaEnMarcha(SalidaImpreso &s) : m_anterior(g_enCurso)
{
    g_enCurso = &s;
}

SalidaEnMarcha::~SalidaEnMarcha()
{
    g_enCurso = m_anterior;
}

RutinasSalida &rutinasSalida()
{
    return *instaladas();
}

std::unique_ptr<RutinasSalida> instalarRutinasSalida(std::unique_ptr<RutinasSalida> r)
{
    if (!r)
        r = std::make_unique<RutinasSalida>();
    // After the swap, r owns the previous set, which goes back to the caller. References obtained
    // earlier from rutinasSalida() point into that object and last only as long as the caller
    // keeps it.
    instaladas().swap(r);
    return r;
}

void OpcionTodaviaNoDisponible()
{
    MsgInformacion(QStringLiteral("Esta opción todavía no está disponible en esta edición."));
}

void AnotarEnvio(const QString &, const QString &, const QString &, const QString &) {}
