// La instalación de prueba de la ventana del impreso, la misma de sus pruebas.
#include "officialforms/support/VentanaPrueba.cpp"
