#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "core/informes/Informe.h"

class QPrinter;
class QWidget;

// Los apartados de la ficha de un contribuyente (tipos de BuscarTipoSubFicha:
// 0 sociedad, 1 no residente, 10 representantes, 11 ingreso y devolución, 12
// tipos de renta del 210). Los diseños se leen la primera vez y quedan
// cargados, con los datos del último código de cada tipo, hasta LiberarSubFichas.

// El informe del apartado para el código, listo para mostrar o imprimir:
// datos de DatosSubFicha en las bases del programa, LbCodigo "Código  " +
// `texto`, LbEmpresa NombreEmpresaUsuaria, título "Ficha - " + LbTitulo y
// ColorearInforme. nullopt con un tipo que no existe. Lanza ErrorVelmora si
// falla el diseño o la base de datos. Los datos viven hasta la siguiente
// llamada del mismo tipo o LiberarSubFichas.
std::optional<Informe> PrepararSubFicha(int tipo, const QString &codigo, const QString &texto);

// ListarSubFicha: prepara el apartado y, con `vistaPrevia`, lo muestra
// (SituarInforme, RptFormatosExportacion, vista previa modal); sin ella lo
// imprime entero, antes con el diálogo de impresora si `dialogoImpresora`, en
// `impresora` si se da (la que eligió la ventana de la ficha). Un tipo que no
// existe no hace nada. Un error va a TratarError ("Rutinas Impreso",
// "ListarSubFicha()"): 99 repite el paso; otra respuesta libera los apartados
// y acaba sin mostrar ni imprimir. Cierto si se mostró o se imprimió.
bool ListarSubFicha(int tipo, const QString &codigo, const QString &texto, bool dialogoImpresora, bool vistaPrevia,
                    QPrinter *impresora = nullptr, QWidget *padre = nullptr);

// Descarga los diseños y los datos de los apartados.
void LiberarSubFichas();

// AbrirFichasSociedad: pide una o varias sociedades en el buscador
// ("EntradaDatos") y, por cada código elegido que existe (TbContribuyentes
// queda en él), llama a `abrirFicha` con el código y su Apellido1 (la ventana
// Ficha, que lo muestra modal). Sin elección no hace nada; un código que no
// existe se salta.
void AbrirFichasSociedad(const std::function<void(const QString &codigo, const QString &nombre)> &abrirFicha);
