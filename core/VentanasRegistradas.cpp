/*
 * Keeps one process-wide table from window name to opening function, so a window can be opened
 * knowing only its name.
 */
#include "core/VentanasRegistradas.h"

#include <QHash>

namespace {

QHash<QString, AbridorVentana> &registro()
{
    static QHash<QString, AbridorVentana> r;
    return r;
}

} // namespace

void registrarVentana(const QString &nombre, AbridorVentana abridor)
{
    // Empty openers are never stored, which lets abrirVentanaRegistrada call what it finds without
    // testing it; registering a name again replaces its opener.
    if (abridor)
        registro().insert(nombre, std::move(abridor));
    else
        registro().remove(nombre);
}

bool ventanaRegistrada(const QString &nombre)
{
    return registro().contains(nombre);
}

bool abrirVentanaRegistrada(const QString &nombre, const LlamadaVentana &llamada)
{
    const auto it = registro().constFind(nombre);
    if (it == registro().constEnd())
        return false;
    const AbridorVentana a = it.value(); // copia: la ventana puede registrar otras
    a(llamada);
    return true;
}

void quitarVentanasRegistradas()
{
    registro().clear();
}
