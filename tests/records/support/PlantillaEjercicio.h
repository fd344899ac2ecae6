#pragma once

#include <QString>

#include "core/storage/Database.h"

class CarpetaTemporal;

// Una base del ejercicio de prueba: copia de la plantilla _KEL26.MDB que monta
// la compilación, abierta sin contraseña en la carpeta de la prueba.
Database AbrirCopiaPlantillaEjercicio(const CarpetaTemporal &dir);
// Guarda la imagen de la ventana en la carpeta de VELMORA_CAPTURAS (si está puesta).
void GuardarCaptura(class QWidget *ventana, const QString &nombre);
