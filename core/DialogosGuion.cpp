/*
 * Answers dialogs from queues instead of showing them. Each call is recorded first and then takes
 * the front of its queue. Messages, texts and paths have separate queues, so the order between
 * kinds is not checked, while the three file and folder dialogs share one.
 */
#include "core/DialogosGuion.h"

std::vector<DialogosGuion::Registro> DialogosGuion::mensajes() const
{
    std::vector<Registro> r;
    for (const auto &x : m_registros)
        if (x.tipo == Tipo::Mensaje)
            r.push_back(x);
    return r;
}

int DialogosGuion::pitidos() const
{
    int n = 0;
    for (const auto &x : m_registros)
        n += x.tipo == Tipo::Pitido;
    return n;
}

// The callback runs after recording and before the answer is taken, so it can still queue the
// reply to this same dialog. Its argument refers into m_registros, and recording another dialog
// may move it.
void DialogosGuion::anotar(Registro r)
{
    m_registros.push_back(r);
    if (alMostrar)
        alMostrar(m_registros.back());
}

Respuesta DialogosGuion::mensaje(const Mensaje &m)
{
    anotar({Tipo::Mensaje, m.texto, m.titulo, m.icono, m.botones, m.defecto, false});
    if (m_respuestas.empty())
        return respuestaPorDefecto(m);
    Respuesta r = m_respuestas.front();
    m_respuestas.pop_front();
    return r;
}

std::optional<QString> DialogosGuion::pedirTexto(const QString &texto, const QString &titulo,
                                                 const QString &, bool oculto)
{
    anotar({Tipo::Texto, texto, titulo, Icono::Ninguno, Botones::AceptarCancelar, {}, oculto});
    // An exhausted queue and a queued nullopt look the same to the caller: both mean cancelled.
    if (m_textos.empty())
        return std::nullopt;
    auto t = m_textos.front();
    m_textos.pop_front();
    return t;
}

QString DialogosGuion::siguienteRuta()
{
    if (m_rutas.empty())
        return {};
    QString r = m_rutas.front();
    m_rutas.pop_front();
    return r;
}

QString DialogosGuion::abrirFichero(const QString &titulo, const QString &carpeta, const QString &)
{
    // The starting folder is stored in the record's `texto`; the filter is not recorded.
    anotar({Tipo::AbrirFichero, carpeta, titulo, Icono::Ninguno, Botones::AceptarCancelar, {}, false});
    return siguienteRuta();
}

QString DialogosGuion::guardarFichero(const QString &titulo, const QString &inicial, const QString &)
{
    anotar({Tipo::GuardarFichero, inicial, titulo, Icono::Ninguno, Botones::AceptarCancelar, {}, false});
    return siguienteRuta();
}

QString DialogosGuion::elegirCarpeta(const QString &titulo, const QString &inicial)
{
    anotar({Tipo::Carpeta, inicial, titulo, Icono::Ninguno, Botones::AceptarCancelar, {}, false});
    return siguienteRuta();
}

void DialogosGuion::pitido()
{
    anotar({Tipo::Pitido, {}, {}, Icono::Ninguno, Botones::Aceptar, {}, false});
}

GuionInstalado::GuionInstalado()
{
    auto g = std::make_unique<DialogosGuion>();
    // The raw pointer is taken before ownership passes to the service slot, and is valid only
    // while the script exists.
    m_guion = g.get();
    m_anterior = instalarDialogos(std::move(g));
}

GuionInstalado::~GuionInstalado()
{
    // The script comes back as the unused result and is destroyed here. Nested instances must end
    // in reverse order to restore the right service.
    instalarDialogos(std::move(m_anterior));
}
