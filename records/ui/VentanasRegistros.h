#pragma once

// Registra en la ventana principal las ventanas de este subsistema que abre
// ("Sociedades" y "No Residentes"). La llama el programa al arrancar, antes de
// mostrar la ventana principal; llamarla otra vez no hace daño.
void RegistrarVentanasRegistros();
