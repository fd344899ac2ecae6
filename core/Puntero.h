#pragma once

#include <QGuiApplication>

// El puntero normal del ratón: quita todos los relojes de arena puestos (sin
// aplicación gráfica no hace nada).
inline void PunteroNormal()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
}
