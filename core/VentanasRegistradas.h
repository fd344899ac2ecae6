#pragma once

#include <functional>
#include <optional>
#include <QString>

// Las ventanas de los otros subsistemas que abre la ventana principal. Cada
// subsistema registra la suya con su nombre al montar el programa; la opción
// de la ventana principal que abre una ventana no registrada queda
// deshabilitada con el aviso de que aún no está disponible.

// Nombres de las ventanas que abre la ventana principal.
namespace Ventana {
inline const QString EntradaDatos = QStringLiteral("EntradaDatos");
inline const QString EntradaDatosNR = QStringLiteral("EntradaDatosNR");
inline const QString ImpresosPan = QStringLiteral("ImpresosPan");
inline const QString AbrirFichasSociedad = QStringLiteral("AbrirFichasSociedad");
inline const QString ListadoSociedades = QStringLiteral("ListadoSociedades");
inline const QString ListadoResultado = QStringLiteral("ListadoResultado");
inline const QString LimitesSumasSaldos = QStringLiteral("LimitesSumasSaldos");
inline const QString LimitesSituaExplota = QStringLiteral("LimitesSituaExplota");
inline const QString TraspasoEjer = QStringLiteral("TraspasoEjer");
inline const QString SelDoc = QStringLiteral("SelDoc");
inline const QString TelEmail = QStringLiteral("TelEmail");
inline const QString CambiarDuplicarCodigo = QStringLiteral("CambiarDuplicarCodigo");
inline const QString TraspasarCodigos = QStringLiteral("TraspasarCodigos");
inline const QString Buscar = QStringLiteral("Buscar");
inline const QString ActualizarAutomatica = QStringLiteral("ActualizarAutomatica");
inline const QString ActualizarManual = QStringLiteral("ActualizarManual");
} // namespace Ventana

// Con qué se abre una ventana: su Tag, sus Parametros y, para las ventanas de
// sociedades y no residentes, el número de la subventana que han de abrir
// nada más abrirse (su HelpContextID).
struct LlamadaVentana {
    QString tag;
    QString parametros;
    std::optional<int> subventana;
};

using AbridorVentana = std::function<void(const LlamadaVentana &)>;

// Registra (o quita, con un abridor vacío) la ventana de ese nombre.
void registrarVentana(const QString &nombre, AbridorVentana abridor);
bool ventanaRegistrada(const QString &nombre);
// Abre la ventana (modal); false si no hay ninguna registrada con ese nombre.
bool abrirVentanaRegistrada(const QString &nombre, const LlamadaVentana &llamada);
// Quita todas (las pruebas empiezan sin ninguna).
void quitarVentanasRegistradas();
