#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include "core/storage/Recordset.h"

class QLineEdit;
class QWidget;
class VentanaMnt;

// El enlace de las cajas Cmp con las columnas y el paso de valores entre el
// registro actual y la pantalla. Cada caja guarda su columna en la propiedad
// "DataField", su formato y lista en "Tag" y su número de ayuda en
// "HelpContextID"; las rutinas sólo trabajan con ellas.
inline constexpr const char *kPropiedadColumna = "DataField";
inline constexpr const char *kPropiedadAyuda = "HelpContextID";
// Lo más que se puede teclear en la caja (0 sin límite). Sólo limita lo que se
// teclea: el texto que ponen las rutinas (un importe con sus puntos de miles,
// un texto de la base más largo que el formato) se enseña entero y se graba sin cortar.
inline constexpr const char *kPropiedadLongitud = "MaxLength";

// Enlaza Cmp(indice): ayuda, columna, tag (formato + lista), colores y
// longitud máxima por la letra del formato.
void DefinirCampo(VentanaMnt *v, int ayuda, int indice, const QString &columna, const QString &formato,
                  const QString &lista);
// Enlaza todas las cajas de la ventana según su tabla de campos (creándolas si
// faltan). Una ventana sin tabla da "No existe deficición de campos.".
void DefinirCampos(VentanaMnt *v);
// Coloca y colorea una ventana de entrada; modo "E" las pestañas de
// sociedades, "R" las de no residentes.
void PresentarPantallaMnt(VentanaMnt *v, const QString &modo);
// La línea de ayuda del campo (siete blancos y el texto, con "|" como salto);
// vacía si no hay, y entonces el icono de información se esconde.
QString LeerAyudaCampo(VentanaMnt *v, const QString &indice);

// El texto de la caja para un valor de su columna (una letra desconocida no la toca).
void FicheroToCampo(QLineEdit *caja, const QVariant &valor);
enum class ResultadoCampo { Grabado, Ignorado, NoNumerico, NoGrabado };
// Escribe el texto de la caja en su columna del registro en edición. Una
// columna que no existe se ignora; un número que no se lee da NoNumerico sin
// tocar la columna; otro error va a TratarError (99 reintenta).
ResultadoCampo CampoToFichero(QLineEdit *caja, Recordset &rs);
// Forma del texto al dejar el foco (`miles` cierto) o al tomarlo: fechas
// normalizadas, números con o sin separador de miles.
void FormatearCampo(QLineEdit *caja, bool miles);
// Carga el registro actual en todas las cajas enlazadas (y, en las ventanas
// de contribuyentes, el código y las casillas de las aplicaciones).
void RegPresentar(VentanaMnt *v, const Recordset &rs);
// Cierto en "EntradaDatos" y "EntradaDatosNR".
bool EsVentanaContribuyente(const VentanaMnt *v);
void LimpiarCampos(VentanaMnt *v);
void HabilitarCampos(VentanaMnt *v, bool habilitado);
void HabilitarOpciones(VentanaMnt *v, bool habilitado);
// El número de registros entre paréntesis al final del título.
void PresentarNumRegistros(VentanaMnt *v, const Recordset &rs);
QString TituloConNumRegistros(const QString &titulo, int registros);
// La línea del dueño: dos blancos, el código y " - " y el nombre si lo hay.
QString TituloContribuyente(const QString &codigo, const QString &nombre);

// El color de fondo de una caja.
void PonerColorFondo(QWidget *caja, const QColor &color);
