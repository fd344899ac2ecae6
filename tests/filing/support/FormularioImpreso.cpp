// El impreso pequeño de prueba de las pruebas del motor de impresos.
#include "officialforms/support/FormularioPrueba.cpp"
