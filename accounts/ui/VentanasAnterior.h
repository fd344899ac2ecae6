#pragma once

// Registra el traspaso del ejercicio anterior (TraspasoEjer, F2 de la ventana
// principal) y el cambio y la duplicación de códigos (CambiarDuplicarCodigo).
void RegistrarVentanasAnterior();
