#pragma once

#include <vector>
#include <QString>

// La tabla de opciones de la ventana principal: las etiquetas LbOp(i) con su
// texto, su estado de diseño y lo que hacen, y las entradas de los menús
// emergentes. La ventana principal se monta a partir de ella y la ventana de
// impresos toma de aquí el texto de la opción que la abrió.

enum class EstadoOpcion { Normal, Deshabilitada, Oculta };

enum class AccionOpcion {
    Entrada,         // LlamarOpcion("E" o "R")
    Impreso,         // AbrirImpreso: la ventana de impresos con el tag
    Ventana,         // una ventana registrada, con o sin comprobación de códigos
    Certificado,     // M_Certificados: comprobación de códigos y ventana de impresos
    OtraAplicacion,  // LanzarOtraAplicacion
    Utilidades,      // el menú emergente "Utilidades"
    TraspasoDatos,   // TraspasoDatos
    ExesAnteriores,  // BuscarExesAnteriores
    Actualizar,      // ActualizarAutomatica
    Web,             // AbrirPagina con la dirección web de Zov
    Correo,          // AbrirCorreo a la dirección de correo de Zov
};

// Grupos (títulos LbTit) de la ventana principal.
namespace Grupo {
inline constexpr int EntradaDatos = 0;
inline constexpr int Liquidaciones = 1;
inline constexpr int NoResidentes = 2;
inline constexpr int AccederA = 3;
inline constexpr int Cuentas = 5;
inline constexpr int Listados = 8;
inline constexpr int Memorias = 9;
inline constexpr int Otras = 10;
} // namespace Grupo

struct OpcionPrincipal {
    int indice;
    QString caption;
    EstadoOpcion estado;
    AccionOpcion accion;
    int grupo;              // título bajo el que se muestra
    QString ventana;        // ventana registrada que abre (Ventana, Entrada, Impreso...)
    QString tag;            // tag de la ventana o código del programa compañero
    bool compruebaCodigos = false;
    QString tooltip;        // texto de ayuda (programas compañeros: el título de su ventana)
};

enum class AccionMenu {
    Ventana,             // una ventana registrada
    Submenu,             // abre un submenú
    CambiarDirectorio,   // CambiarDirectorioDatos
    EjecutarExe,         // EjecutarExe(título, programa, "4," + base general)
    CambiarColor,        // CambiarColorApli
    AbrirManual,
    AbrirAyuda,
    AcercaDe,            // VerAcercaDe
    AnalizarBD,          // cerrar, analizar y volver a abrir las bases
    Nada,
};

struct EntradaMenu {
    QString menu;           // "MnUti", "MnCod", "MnBD"
    int indice;
    QString caption;
    EstadoOpcion estado;
    AccionMenu accion;
    QString ventana;        // ventana registrada, o submenú que abre
    QString tag;            // tag de la ventana; para EjecutarExe, el título del programa
    QString parametros;     // Parametros de la ventana; para EjecutarExe, el fichero del programa
    bool compruebaCodigos = false;
};

// Todas las etiquetas de opción, por índice.
const std::vector<OpcionPrincipal> &OpcionesPrincipal();
// La opción de ese índice, o nullptr.
const OpcionPrincipal *BuscarOpcion(int indice);
// El texto de la etiqueta LbOp(indice) (vacío si no existe).
QString CaptionOpcion(int indice);

// Las entradas de los menús "Utilidades", "Gestión de Códigos" y
// "Utilidades para Base de Datos", en su orden.
const std::vector<EntradaMenu> &EntradasMenu();

// Texto de ayuda de las opciones cuya ventana aún no está en esta edición.
QString AvisoNoDisponible();

// El título de la ventana principal, "Velmora 2025" (también el título de
// muchos mensajes de otras ventanas).
QString TituloPrincipal();
