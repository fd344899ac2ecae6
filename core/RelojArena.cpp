#include "core/RelojArena.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// Cuántos relojes hay puestos y cuántas veces se han quitado todos a la vez;
// un RelojArena sólo quita el suyo si nadie los ha quitado entretanto.
int g_puestos = 0;
unsigned g_generacion = 0;

bool hayAplicacionGrafica()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

RelojArena::RelojArena()
{
    if (!hayAplicacionGrafica())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++g_puestos;
    m_puesto = true;
    m_generacion = g_generacion;
}

RelojArena::~RelojArena()
{
    if (!m_puesto || m_generacion != g_generacion || !hayAplicacionGrafica())
        return;
    QGuiApplication::restoreOverrideCursor();
    --g_puestos;
}

void PunteroNormal()
{
    if (!hayAplicacionGrafica())
        return;
    for (; g_puestos > 0; --g_puestos)
        QGuiApplication::restoreOverrideCursor();
    // También los puestos a mano, fuera de un RelojArena.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    ++g_generacion;
}

bool HayRelojArena()
{
    return g_puestos > 0;
}
