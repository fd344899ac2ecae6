#pragma once

#include "records/AccesoContribuyentesBD.h"

// Los contribuyentes del programa para los diálogos de códigos: la base
// general abierta y, como buscador, BrwLlamada de tipo "EntradaDatos" con los
// cuatro textos vacíos.
AccesoContribuyentesBD &ContribuyentesPrograma();
