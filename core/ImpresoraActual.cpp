/*
 * Keeps the shared printer, its queue name and the installed dialog in function-local statics,
 * each built on first use. The name is stored apart from the QPrinter, so it is still known when
 * Qt does not accept the queue.
 */
#include "core/ImpresoraActual.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace
{
std::function<bool(QPrinter &, QWidget *)> &dialogoInstalado()
{
    static std::function<bool(QPrinter &, QWidget *)> d;
    return d;
}

QString &nombreActual()
{
    static QString n = QPrinterInfo::defaultPrinterName();
    return n;
}
} // namespace

QPrinter &ImpresoraActual()
{
    static QPrinter impresora(QPrinter::HighResolution);
    return impresora;
}

void FijarImpresoraActual(const QString &nombre)
{
    QPrinter &p = ImpresoraActual();
    nombreActual() = nombre.isEmpty() ? QPrinterInfo::defaultPrinterName() : nombre;
    // An empty file name takes the printer out of print-to-file mode.
    p.setOutputFileName(QString());
    p.setPrinterName(nombreActual());
}

QString NombreImpresoraActual()
{
    return nombreActual();
}

bool DialogoImpresora(QPrinter &impresora, QWidget *padre)
{
    const bool elegida = dialogoInstalado() && dialogoInstalado()(impresora, padre);
    // A choice made on any other QPrinter leaves the current name alone.
    if (elegida && &impresora == &ImpresoraActual() && !impresora.printerName().isEmpty())
        nombreActual() = impresora.printerName();
    return elegida;
}

void instalarDialogoImpresora(std::function<bool(QPrinter &, QWidget *)> dialogo)
{
    dialogoInstalado() = std::move(dialogo);
}
