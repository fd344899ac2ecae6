/*
 * Turns a thrown ErrorVelmora into a dialog and a numeric answer that tells the caller how to go
 * on. ConReintento runs a step and passes its error to TratarError, which picks the dialog from
 * the TipoError class. Only a lock answered with Reintentar leads to another attempt; the other
 * answers end the loop.
 */
#include "core/TratarError.h"

#include "core/Dialogos.h"
#include "core/RelojArena.h"

namespace {

std::function<void(const DatosError &)> &ventanaError()
{
    // Built on first use, so a window can be installed even during static initialisation; the
    // returned reference lets the installer replace it.
    static std::function<void(const DatosError &)> v;
    return v;
}

} // namespace

void instalarVentanaError(std::function<void(const DatosError &)> ventana)
{
    ventanaError() = std::move(ventana);
}

int TratarError(const QString &modulo, const QString &rutina, const ErrorVelmora &error, const QString &fichero)
{
    PunteroNormal();

    const QString nombre = fichero.isEmpty() ? QStringLiteral("Fichero") : fichero;
    switch (TipoError(error.numero())) {
    case 1: {
        Mensaje m{nombre + QStringLiteral(" bloqueado(a) en estos momentos."), QStringLiteral("Información"),
                  Icono::Pregunta, Botones::ReintentarCancelar, {}};
        return dialogos().mensaje(m) == Respuesta::Reintentar ? RespuestaError::Reintentar
                                                               : RespuestaError::Abandonar;
    }
    case 2: {
        const QString texto =
            nombre + QStringLiteral(" está defectuosa o el formato de la base de datos es incorrecto.") +
            QStringLiteral("\r\r") +
            QStringLiteral("Salga de la aplicación y ejecute el programa de reparación de bases de datos de Zov "
                           "(opción \"Análisis de Bases de Datos\"). Si el problema persiste, anote el error y "
                           "póngase en contacto con Zov Informática.");
        MsgInformacion(texto);
        return RespuestaError::Defectuosa;
    }
    default: {
        DatosError d{modulo, rutina, fichero, error.numero(), error.descripcion()};
        // Calling an empty std::function would throw, hence the plain message when no window is
        // installed.
        if (ventanaError()) {
            ventanaError()(d);
        } else {
            QString texto = QStringLiteral("Se ha detectado algún problema en:\r\r") + modulo + QStringLiteral(" - ") +
                            rutina + QStringLiteral("\rNº Error: ") + QString::number(error.numero()) +
                            QStringLiteral("\r") +
                            (fichero.isEmpty() ? QString() : QStringLiteral("Fichero: ") + fichero + QStringLiteral("\r")) +
                            error.descripcion();
            MsgInformacion(texto);
        }
        return RespuestaError::Mostrado;
    }
    }
}

ResultadoPaso ConReintento(const QString &modulo, const QString &rutina, const QString &fichero,
                           const std::function<void()> &paso)
{
    for (;;) {
        try {
            // Each retry runs the whole step again, so it must tolerate repetition. Exceptions
            // other than ErrorVelmora pass through to the caller.
            paso();
            return {};
        } catch (const ErrorVelmora &e) {
            const int r = TratarError(modulo, rutina, e, fichero);
            // Locked twice, answered Reintentar and then Cancelar: the step runs twice and the
            // result is {false, 1}. Test `ok`, because `respuesta` is 0 both on success and after
            // Mostrado.
            if (r != RespuestaError::Reintentar)
                return {false, r};
        }
    }
}
