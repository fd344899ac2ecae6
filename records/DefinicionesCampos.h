#pragma once

#include <QList>
#include <optional>

#include "records/DefinicionCampo.h"

// Las tablas de campos de las cinco ventanas de entrada: "EntradaDatos"
// (sociedades), "EntradaDatosNR" (no residentes), "Representantes",
// "TipoRenta210" e "IngresoDev". Ninguna para otro nombre.
std::optional<QList<DefinicionCampo>> CamposDeVentana(const QString &ventana);
