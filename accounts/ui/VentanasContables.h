#pragma once

// Registra las ventanas de la contabilidad: el plan contable (la pestaña
// "P.G.C." de la ventana de sociedades) y los límites de los balances (las
// opciones de listados de la ventana principal).
void RegistrarVentanasContables();
