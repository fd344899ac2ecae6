#pragma once

#include <functional>
#include <QString>

class QWidget;
class VentanaMnt;

// Las ventanas que abren las de sociedades y no residentes y que dan otras
// partes del programa: las ventanas relacionadas de un contribuyente
// (representantes, datos de ingreso o devolución, rentas del 210), el plan
// contable de la sociedad y la exportación del código al servicio de
// soporte. Cada una se registra aquí al montar el programa; mientras no hay
// ninguna registrada, la pestaña u opción que la abre queda deshabilitada.

// Con qué se abre una ventana relacionada.
struct LlamadaSubventana {
    // La ventana del contribuyente: su Cmp(0) es el código del dueño.
    VentanaMnt *dueno = nullptr;
    // El código del dueño (recortado) y su línea para LbCod ("  código - nombre").
    QString codigo;
    QString lineaDueno;
    // "" para una sociedad, "NR" para un no residente (o el Tag de la ventana dueña).
    QString tag;
    // El número de la subventana como texto (el de su pestaña en los no residentes).
    QString parametros;
    // El texto de su LbDesde: "ED" cuando la pide la línea de órdenes.
    QString desde;
    // Deja pendiente en el dueño la subventana de ese número (0 a 2) y vacía su
    // Tag; la ventana dueña la abre en cuanto se cierre esta.
    std::function<void(int)> pedirSubventana;
};

using AbridorSubventana = std::function<void(const LlamadaSubventana &)>;

// Números de las ventanas relacionadas (FormularioPorCodigo).
inline constexpr int kSubRepresentantes = 0;
inline constexpr int kSubIngresoDev = 101;
inline constexpr int kSubTipoRenta210 = 102;

// Registra (o quita, con un abridor vacío) la ventana relacionada del número
// (0 representantes, 101 ingreso o devolución, 102 rentas del 210).
void RegistrarSubventana(int numero, AbridorSubventana abridor);
// La ventana relacionada del número: 0 y 100 representantes, 101 y 102; vacía
// para cualquier otro número o si no está registrada.
AbridorSubventana FormularioPorCodigo(int numero);

// El plan contable de la sociedad actual (PGC), modal.
void RegistrarPlanContable(std::function<void(QWidget *dueno)> abrir);
const std::function<void(QWidget *)> &PlanContable();
// ExportarCodigoKel: exporta el código de Cmp(0) de la ventana; enseña su panel
// "PcExportar" mientras trabaja.
void RegistrarExportarCodigo(std::function<void(VentanaMnt &ventana)> exportar);
const std::function<void(VentanaMnt &)> &ExportarCodigoKel();

// Quita todas (las pruebas empiezan sin ninguna).
void QuitarSubventanas();
