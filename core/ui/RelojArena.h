#pragma once

#include <QGuiApplication>

#include "core/Puntero.h"

// El reloj de arena mientras dura una opción o un paso largo. Al salir vuelve
// el puntero que hubiera (TratarError y los mensajes ya pueden haberlo quitado).
class RelojArena {
public:
    RelojArena() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RelojArena()
    {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    RelojArena(const RelojArena &) = delete;
    RelojArena &operator=(const RelojArena &) = delete;
};
