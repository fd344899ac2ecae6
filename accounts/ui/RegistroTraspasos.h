#pragma once

// Registra la ventana de traspaso de códigos en el menú de códigos de la
// ventana principal y la exportación de un código ("Exportar") en las
// ventanas de sociedades y de no residentes.
void RegistrarVentanasTraspasos();
