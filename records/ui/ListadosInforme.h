#pragma once

#include "core/informes/Informe.h"

class AccesoContribuyentes;
class QWidget;

// La lista de sociedades (RptSociedades) y la lista de resultados
// (RptResultado) de un intervalo de códigos pedido en LimitesCod, en la vista
// previa desde la que se imprimen o se exportan.

// Los dos diseños listos para mostrar con sus datos (que han de vivir tanto
// como el informe): título de la ventana el de LbTitulo, LbEmpresa (sólo la
// lista de sociedades lo tiene) con NombreEmpresaUsuaria, SituarInforme,
// ColorearInforme y RptFormatosExportacion. Lanzan ErrorVelmora si el diseño
// falta o no es válido.
Informe InformeSociedades(const OrigenDatos &datos);
Informe InformeResultado(const OrigenDatos &datos);

// ListadoSociedades: pide el intervalo y muestra la lista. Un error va a
// TratarError ("Rutinas Impreso", "ListadoSociedades()") y acaba el listado.
void ListadoSociedades(AccesoContribuyentes &contribuyentes, QWidget *padre = nullptr);
// ListadoResultado: pide el intervalo, llena Listados y muestra la lista; sin
// sociedades en el intervalo lo dice y acaba. Listados queda vacía al terminar.
// Un error va a TratarError ("Rutinas Impreso", "ListadoResultado()").
void ListadoResultado(AccesoContribuyentes &contribuyentes, QWidget *padre = nullptr);
