#pragma once

// Registra la ventana de las cartas (Utilidades, "Documentos y Actas").
void RegistrarVentanasCartas();
