#pragma once

#include <cstdint>
#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

class QObject;

// Biblioteca general de rutinas pequeñas: ficheros y carpetas, programas y
// escritorio, textos. Las carpetas que devuelven terminan siempre en "/".

// --- Ficheros y carpetas ---

// El fichero entero, cada byte un carácter (Windows-1252). Lanza ErrorVelmora
// (53 fichero no encontrado, 75 error de acceso) para que lo trate quien llama.
QString LeerFichero(const QString &ruta);
// Escribe el texto (cada carácter un byte, Windows-1252) sin añadir nada. Se
// escribe en un temporal y se renombra: un fallo nunca deja el fichero a
// medias ni borra el anterior. Lanza ErrorVelmora si no se puede.
void GrabarFichero(const QString &ruta, const QString &texto);
// Cierto si el fichero se puede abrir para leer (o existe pero está en uso).
bool ExisteFichero(const QString &ruta);
// Crea cada nivel que falte de la carpeta; mensaje "Se ha producido un error
// al intentar crear el directorio:" y false si no puede.
bool CrearDirectorio(const QString &ruta);
// Carpeta temporal privada del usuario (modo 0700, dueño comprobado), con "/"
// final: la de TMPDIR (o /tmp) y, si otro la ocupa, una en la caché del
// usuario. Vacía si no se puede preparar ninguna.
QString DirectorioTemporal();
// DirectorioTemporal; si no hay ninguna, ErrorVelmora 75 con la explicación.
QString DirectorioTemporalOError();
// Cierto si hay carpeta temporal; si no, lo dice al usuario.
bool HayDirectorioTemporal();
// Deja un fichero de la carpeta temporal privada legible sólo por su dueño
// (0600, o 0700 si es ejecutable); falso si no se pudo.
bool FicheroSoloDelDueno(const QString &ruta);
// Bytes libres en el sistema de ficheros de la ruta, como número de 64 bits;
// -1 tras informar del error si la ruta no existe.
std::int64_t EspacioLibreEnDisco(const QString &ruta);
// Busca dentro de una carpeta un fichero por su nombre sin distinguir
// mayúsculas ("Kel26.Mdb" encuentra "KEL26.MDB"). Devuelve la ruta real si
// existe, o carpeta + nombre tal cual si no.
QString RutaSinMayusculas(const QString &carpeta, const QString &nombre);
// La carpeta terminada en "/" (una vacía sigue vacía).
QString ConBarra(const QString &carpeta);
// El texto sin las "/" del final (una dirección web o una carpeta).
QString SinBarraFinal(QString texto);

// Visor con el que se abre un fichero de texto: los de más de 63.999 bytes
// con el de documentos largos (el antiguo WRITE), los demás con el de textos
// (el antiguo NOTEPAD). En el escritorio de Linux los dos son el visor que el
// escritorio tenga asociado al fichero.
enum class VisorTexto { Bloc, Documentos };
inline constexpr std::int64_t kUmbralVisorTexto = 63999;
VisorTexto VisorParaTamano(std::int64_t bytes);
// Abre el fichero de texto con el visor del escritorio (xdg-open). Devuelve
// el número del proceso iniciado, o 0 si no se pudo iniciar; no muestra nada.
// El estilo de ventana no tiene efecto en Linux.
std::int64_t VerFicheroTexto(const QString &ruta, int estiloVentana = 1);

// --- Programas, ventanas y escritorio ---

// Inicia el programa con sus argumentos (nunca a través de un intérprete de
// órdenes) sin esperarlo. Devuelve el número del proceso, o 0 si no se pudo
// iniciar. `oculto` no tiene efecto en Linux (los programas de consola no
// abren ventana).
std::int64_t IniciarProceso(const QString &programa, const QStringList &argumentos, bool oculto = false);
// Inicia el programa y espera a que termine (con `esperarInactivo`, sólo a
// que haya arrancado), como mucho `limiteMs` milisegundos (0 o menos: sin
// límite). Cierto si terminó (o arrancó) a tiempo; false si no se pudo
// iniciar o se agotó el tiempo. Un programa que no termina a tiempo no se
// mata: sigue su curso. Bloquea la interfaz mientras espera.
bool EjecutarYEsperar(const QString &programa, const QStringList &argumentos, int limiteMs = 0,
                      bool esperarInactivo = false, bool oculto = false);
// Espera `segundos` con el reloj monótono (no salta a medianoche) mientras
// atiende los eventos pendientes de las ventanas.
void Esperar(double segundos);
// Trae al frente la ventana principal del programa cuyo título es `titulo`
// (exacto y, si no hay, el primero que empiece por él). En Linux sólo alcanza
// a las ventanas de este proceso: false si no hay ninguna.
bool ActivarAplicacion(const QString &titulo);
// Título de la ventana del programa de la suite fiscal de Zov del año.
inline const QString kTituloSuiteFiscal = QStringLiteral("Zov Fiscal 2026");
// Cierra el programa de la suite fiscal si está abierto. En Linux no se puede
// pedir a otro programa que termine su bucle de mensajes: responde false.
bool CerrarOtraAplicacion();
// Envía la tecla (con Mayúsculas o Control) al objeto, sin esperar a que se
// trate. Tab mueve el foco al campo siguiente y Mayúsculas + Tab al anterior.
// Sin destino, al objeto que tenga el foco.
void EnviarTecla(QObject *destino, int teclaQt, bool mayusculas = false, bool control = false);
// El foco al campo siguiente (Tab) o al anterior (Mayúsculas + Tab) de la
// ventana activa, o desde el campo `desde` si se da.
void MoverFoco(bool siguiente, QObject *desde = nullptr);

// La dirección que AbrirPagina abriría para el texto: sólo http, https,
// mailto y ficheros locales; vacía si no se permite.
QUrl UrlPermitida(const QString &texto);
// Abre una página web o un documento con el escritorio. Un texto vacío no
// hace nada; si no se puede abrir (o no es una dirección permitida) avisa
// "No se ha podido acceder a la página " + texto. Devuelve si se abrió.
bool AbrirPagina(const QString &texto);
// La dirección "mailto:" con cada parte codificada en porcentajes.
QUrl UrlCorreo(const QString &para, const QString &cc, const QString &cco, const QString &asunto,
               const QString &cuerpo);
// Abre el programa de correo del escritorio con el mensaje preparado. Cierto
// si el escritorio lo aceptó; no muestra nada.
bool AbrirCorreo(const QString &para, const QString &cc = QString(), const QString &cco = QString(),
                 const QString &asunto = QString(), const QString &cuerpo = QString());

// La rueda del ratón de la rejilla y del cuadro de búsqueda del buscador:
// cada giro llega al control y luego mueve una fila (`moverFila(+1)` hacia el
// usuario, `moverFila(-1)` hacia fuera). Sólo se reconocen los controles de
// nombre "DBGRID" y "TEXT1" (sin distinguir mayúsculas); los demás se ignoran.
void ActivarRuedaGrid(QObject *control, std::function<void(int)> moverFila);
// Quita la rueda puesta al control del mismo nombre.
void DesactivarRuedaGrid(QObject *control);

// --- Textos ---

// Trocea el texto por el separador; un texto vacío da 0 trozos.
int Trocear(const QString &texto, QChar separador, QStringList &trozos);
QStringList Trocear(const QString &texto, QChar separador);
// Cada aparición de `buscar` (sin distinguir mayúsculas) cambiada por
// `reemplazo`; la búsqueda sigue detrás del reemplazo puesto, que nunca se
// vuelve a buscar. Un texto de búsqueda vacío deja el texto igual.
QString Reemplazar(const QString &texto, const QString &buscar, const QString &reemplazo);
// Quita del texto cada aparición del carácter (distingue mayúsculas); cambia
// también el argumento.
QString BorrarCaracter(QString &texto, QChar caracter);
// Codificación de formulario para los servicios web sobre los bytes de
// Windows-1252: espacio "+", letras y dígitos ASCII tal cual, el resto "%XX".
QString CodificarURL(const QString &texto);

// --- Marcas de aplicación y avisos fijos ---

// Cierto si alguna de las columnas "Apl1" a "Apl5" distinta de `indice` vale 1.
// `leerCampo` da el valor de una columna de la fila de Contribuyentes.
bool UsadoEnOtraAplicacion(const std::function<QVariant(const QString &)> &leerCampo, int indice = 4);
bool UsadoEnOtraAplicacion(const QVariantMap &fila, int indice = 4);
// "La opción no está disponible en esta versión."
void OpcionNoDisponibleVersion();
// Aviso de que hay otra aplicación de Zov abierta, seguido del texto dado.
void AvisoAplicacionEnUso(const QString &texto);
// "No se encuentra en la partición de programas el fichero " + NOMBRE ...
void AvisoFaltaFichero(const QString &nombre);
