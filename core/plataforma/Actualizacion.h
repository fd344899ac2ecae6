#pragma once

#include <QString>
#include <functional>

// Actualizaciones del programa: la automática (el instalador del servicio de
// actualizaciones) y la manual (un paquete ZOV...ZOV recibido por otro medio).
// Ningún instalador ni programa de actualización se ejecuta sin que su firma
// separada se compruebe antes con la clave pública del editor (Firma.h).
//
// Formato del paquete manual: un archivo ZIP con dos entradas,
//   "actualizador"      el programa de actualización;
//   "actualizador.sig"  su firma separada (la de Firma.h).
// El instalador automático se publica como "/version/2026/zovkel.exe" del
// servicio, con su firma en "/version/2026/zovkel.exe.sig".

// Estado de la ventana principal que tocan las actualizaciones.
struct EstadoActualizacion {
    bool ActualizacionPendiente = false;
    QString ExeActualizacion;
    bool CierreInterno = false;
};

// Lo que las actualizaciones piden a la ventana principal. Cualquiera puede faltar.
struct VentanaActualizacion {
    std::function<void()> CerrarOtraAplicacion; // cierra el programa de la suite fiscal
    std::function<void()> VerEnProceso;         // muestra "Actualizando ..."
    std::function<void()> OcultarEnProceso;
    std::function<void()> Cerrar; // cierra la ventana principal sin preguntar
};

namespace Actualizaciones
{
inline const QString Instalador = QStringLiteral("zovkel.exe");
inline const QString ExtensionFirma = QStringLiteral(".sig");
inline const QString EntradaPrograma = QStringLiteral("actualizador");
inline const QString EntradaFirma = QStringLiteral("actualizador.sig");
// Resultado de un instalador cuya firma no es la del editor.
inline constexpr int ErrorFirma = 9001;
} // namespace Actualizaciones

// La actualización automática: comprueba la conexión con el servicio, borra los
// instaladores viejos de la carpeta temporal, descarga el instalador y su firma,
// y sólo si la firma es buena lo arranca y cierra el programa. Si algo falla
// (también la firma, y entonces se borra lo descargado) pregunta si se quiere
// bajar desde la página de clientes.
void ActualizarAutomatica(EstadoActualizacion &estado, const VentanaActualizacion &ventana);

// Borra de `carpeta` los "zovkel*.exe" (y sus firmas). 0, o el número del error
// que impidió borrar alguno.
int BorrarInstaladoresAntiguos(const QString &carpeta);

// Deja pendiente el programa de actualización (ya comprobado) y cierra el programa.
void ActualizarVersion(const QString &programa, EstadoActualizacion &estado, const VentanaActualizacion &ventana);

// El texto con el que abre el diálogo manual: el último paquete usado (el
// ajuste [General] PathActualizacionKEL sin su ".exe" final) o, si no hay,
// la carpeta personal + "/ZovKEL.Zov".
QString PaqueteInicialActualizacion();

// Comprueba el paquete del texto dado y hace con él el programa de
// actualización (paquete + ".exe", y su firma paquete + ".exe.sig"). Avisa y
// da falso si el texto está vacío, el fichero no existe, el nombre no es
// ZOV...ZOV, o el paquete está dañado o sin firma válida. Con cierto, el
// programa queda en `programa` y en el ajuste PathActualizacionKEL.
bool AceptarActualizacion(const QString &texto, QString &programa);

// Saca el programa de actualización del paquete y lo escribe en paquete +
// ".exe" sólo si su firma es la del editor; falso (tras avisar) si el paquete
// está dañado o la firma no vale. Nunca deja un programa sin comprobar.
bool DesempaquetarActualizacion(const QString &paquete);

// Para la salida del programa: arranca ExeActualizacion (si hay una
// actualización pendiente y no está vacío) sólo tras comprobar otra vez su
// firma. Falso si no se arrancó nada.
bool IniciarActualizacionPendiente(const EstadoActualizacion &estado);
