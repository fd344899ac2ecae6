// El impreso pequeño de las pruebas del motor de impresos.
#include "officialforms/support/FormularioPrueba.cpp"
