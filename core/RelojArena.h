#pragma once

// El reloj de arena mientras dura una opción o un paso largo. El puntero del
// ratón muestra la espera mientras vive el objeto y vuelve a su forma anterior
// al destruirlo, salvo que antes se haya llamado a PunteroNormal (que lo
// devuelve a la normalidad del todo, como antes de un mensaje).
// Sin aplicación gráfica no hace nada.
class RelojArena {
public:
    RelojArena();
    ~RelojArena();
    RelojArena(const RelojArena &) = delete;
    RelojArena &operator=(const RelojArena &) = delete;

private:
    bool m_puesto = false;
    unsigned m_generacion = 0;
};

// Quita todos los relojes de arena puestos (también los puestos sin RelojArena):
// el puntero vuelve a ser el normal.
void PunteroNormal();

// Cierto mientras haya algún reloj de arena puesto.
bool HayRelojArena();
