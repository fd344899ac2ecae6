#pragma once

#include <QString>

class VentanaMnt;

// Registra las ventanas relacionadas de un contribuyente en el registro de
// subventanas que usan las ventanas de sociedades y de no residentes: 0
// representantes, 101 ingreso o devolución, 102 rentas del 210. Las abre
// sobre la base del ejercicio con el código del Cmp(0) de la ventana dueña.
// Llamarla otra vez no hace daño.
void RegistrarSubfichas();

// La línea del dueño de una ventana relacionada, de las cajas de la ventana
// del contribuyente: la razón social (Cmp(1)) de una sociedad, o apellidos y
// nombre (Cmp(4), Cmp(5), Cmp(3)) de un no residente ("EntradaDatosNR").
QString LineaDueno(const VentanaMnt &dueno);
