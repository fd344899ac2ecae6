/*
 * Keeps the one dialog service of the process and passes every message through it. actual() owns
 * the service, dialogos() lends it and instalarDialogos exchanges it. A silent service fills the
 * place whenever no other is given, so callers need no null check.
 */
#include "core/Dialogos.h"

namespace {

class DialogosMudos final : public Dialogos {
public:
    Respuesta mensaje(const Mensaje &m) override { return respuestaPorDefecto(m); }
    std::optional<QString> pedirTexto(const QString &, const QString &, const QString &, bool) override
    {
        return std::nullopt;
    }
    QString abrirFichero(const QString &, const QString &, const QString &) override { return {}; }
    QString guardarFichero(const QString &, const QString &, const QString &) override { return {}; }
    QString elegirCarpeta(const QString &, const QString &) override { return {}; }
    void pitido() override {}
};

// Returns the owning pointer by reference so that instalarDialogos can swap its contents; it is
// created on first use.
std::unique_ptr<Dialogos> &actual()
{
    static std::unique_ptr<Dialogos> d = std::make_unique<DialogosMudos>();
    return d;
}

} // namespace

Dialogos &dialogos()
{
    return *actual();
}

std::unique_ptr<Dialogos> instalarDialogos(std::unique_ptr<Dialogos> d)
{
    if (!d)
        d = std::make_unique<DialogosMudos>();
    // After the swap `d` holds the previous service; a caller that drops the result destroys it,
    // along with any reference obtained from dialogos().
    std::swap(actual(), d);
    return d;
}

Respuesta respuestaPorDefecto(const Mensaje &m)
{
    // An explicit default wins over the button set and is not checked against it.
    if (m.defecto)
        return *m.defecto;
    switch (m.botones) {
    case Botones::Aceptar:
    case Botones::AceptarCancelar: return Respuesta::Aceptar;
    case Botones::SiNo:
    case Botones::SiNoCancelar: return Respuesta::Si;
    case Botones::ReintentarCancelar: return Respuesta::Reintentar;
    case Botones::AbortarReintentarIgnorar: return Respuesta::Abortar;
    }
    return Respuesta::Aceptar;
}

void MsgInformacion(const QString &texto, const QString &titulo)
{
    dialogos().mensaje(Mensaje{texto, titulo, Icono::Informacion, Botones::Aceptar, {}});
}

bool Preguntar(const QString &texto, const QString &titulo, Respuesta defecto)
{
    return dialogos().mensaje(Mensaje{texto, titulo, Icono::Pregunta, Botones::SiNo, defecto}) == Respuesta::Si;
}

void Pitido()
{
    dialogos().pitido();
}
