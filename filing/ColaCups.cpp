/*
 * Queries and feeds printers through CUPS on the default connection (CUPS_HTTP_DEFAULT). Job
 * listings go through a replaceable OrigenTrabajos held in one static pointer, so callers reach
 * either the CUPS reader or an installed substitute through origenTrabajos(). Raw output follows
 * abrir, escribir, cerrar: abrir creates the job and starts its document, escribir sends bytes
 * while a job number is held, and cerrar finishes the document. ColaLocal and ImprimirFicheroCups
 * are independent of both and keep no state.
 */
#include "filing/ColaCups.h"

#include <QFile>
#include <cups/cups.h>

namespace
{

class OrigenCups final : public OrigenTrabajos
{
public:
    // Looks the printer up first so that an unknown one gives nullopt, while a known printer with
    // nothing waiting gives an empty list. The 0 passed to cupsGetJobs2 asks for the jobs of all
    // users, not just the current one.
    std::optional<std::vector<TrabajoCola>> trabajos(const QString &impresora) override
    {
        const QByteArray nombre = impresora.toUtf8();
        cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nombre.constData(), nullptr);
        if (!dest)
            return std::nullopt;
        cupsFreeDests(1, dest);
        cups_job_t *lista = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &lista, nombre.constData(), 0, CUPS_WHICHJOBS_ACTIVE);
        std::vector<TrabajoCola> r;
        for (int i = 0; i < n; ++i) {
            const cups_job_t &j = lista[i];
            TrabajoCola t;
            t.numero = j.id;
            t.impresora = QString::fromUtf8(j.dest);
            t.usuario = QString::fromUtf8(j.user);
            t.documento = QString::fromUtf8(j.title);
            t.tipoDatos = QString::fromUtf8(j.format);
            t.estado = EstadoDesdeCups(j.state);
            t.prioridad = j.priority;
            t.posicion = i + 1;
            t.enviado = QDateTime::fromSecsSinceEpoch(j.creation_time);
            r.push_back(t);
        }
        cupsFreeJobs(n, lista);
        return r;
    }
};

std::unique_ptr<OrigenTrabajos> &instalado()
{
    static std::unique_ptr<OrigenTrabajos> o = std::make_unique<OrigenCups>();
    return o;
}

} // namespace

OrigenTrabajos &origenTrabajos()
{
    return *instalado();
}

// After the swap `o` holds the previous source, which goes back to the caller to be reinstalled
// later. References obtained earlier from origenTrabajos() still point to that previous object and
// die with it.
std::unique_ptr<OrigenTrabajos> instalarOrigenTrabajos(std::unique_ptr<OrigenTrabajos> o)
{
    if (!o)
        o = std::make_unique<OrigenCups>();
    instalado().swap(o);
    return o;
}

quint32 EstadoDesdeCups(int estadoIpp)
{
    switch (estadoIpp) {
    case IPP_JSTATE_PENDING:
        return 0; // en cola
    case IPP_JSTATE_HELD:
    case IPP_JSTATE_STOPPED:
        return 1; // en pausa
    case IPP_JSTATE_PROCESSING:
        return 16; // listando
    case IPP_JSTATE_CANCELED:
        return 4; // eliminando
    case IPP_JSTATE_ABORTED:
        return 2; // error
    case IPP_JSTATE_COMPLETED:
        return 128; // listado
    default:
        return 0xFFFF'FFFF;
    }
}

TrabajoCrudo::~TrabajoCrudo()
{
    if (abierto())
        cerrar();
}

bool TrabajoCrudo::abrir(const QString &documento, const QString &impresora)
{
    if (abierto())
        cerrar();
    m_impresora = impresora;
    const QByteArray cola = impresora.toUtf8(), titulo = documento.toUtf8();
    m_trabajo = cupsCreateJob(CUPS_HTTP_DEFAULT, cola.constData(), titulo.constData(), 0, nullptr);
    if (m_trabajo <= 0) {
        m_trabajo = 0;
        return false;
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, cola.constData(), m_trabajo, titulo.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        // The job already exists in the queue at this point, so it is cancelled rather than left
        // there without a document.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, cola.constData(), m_trabajo, 0);
        m_trabajo = 0;
        return false;
    }
    return true;
}

bool TrabajoCrudo::escribir(const QByteArray &datos)
{
    return abierto() &&
           cupsWriteRequestData(CUPS_HTTP_DEFAULT, datos.constData(), static_cast<size_t>(datos.size())) ==
               HTTP_STATUS_CONTINUE;
}

bool TrabajoCrudo::cerrar()
{
    if (!abierto())
        return false;
    // Cleared before asking CUPS to finish, so the object counts as closed even if that fails and
    // the destructor does not try again.
    m_trabajo = 0;
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, m_impresora.toUtf8().constData()) == IPP_STATUS_OK;
}

bool ColaLocal(const QString &impresora)
{
    const QByteArray nombre = impresora.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nombre.constData(), nullptr);
    if (!dest)
        return true;
    // The URI is copied out before cupsFreeDests releases the options it lives in. A printer
    // without "device-uri" gives an empty string, which counts as local at the end, as does an
    // unknown printer.
    const QString uri = QString::fromUtf8(cupsGetOption("device-uri", dest->num_options, dest->options));
    cupsFreeDests(1, dest);
    for (const char *local : {"file:", "usb:", "parallel:", "serial:"})
        if (uri.startsWith(QLatin1String(local)))
            return true;
    return uri.isEmpty();
}

bool ImprimirFicheroCups(const QString &impresora, const QString &fichero, const QString &titulo)
{
    cups_option_t *opciones = nullptr;
    const int n = cupsAddOption("fit-to-page", "true", 0, &opciones);
    const int trabajo = cupsPrintFile2(CUPS_HTTP_DEFAULT, impresora.toUtf8().constData(),
                                       QFile::encodeName(fichero).constData(), titulo.toUtf8().constData(), n, opciones);
    cupsFreeOptions(n, opciones);
    return trabajo > 0;
}
