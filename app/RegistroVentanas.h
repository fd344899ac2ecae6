#pragma once

// Registra en la ventana principal las ventanas de los demás subsistemas que
// ya forman parte del programa.
void RegistrarVentanasPrograma();
