#pragma once

// Registra las ventanas de la presentación directa ("Certificados",
// "PresentacionDir" y "KelJSON") con su nombre, para que las abran las
// rutinas de filing/PresentacionDirecta.
void RegistrarVentanasPresentacion();
