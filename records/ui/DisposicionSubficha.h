#pragma once

#include <functional>
#include <Qt>
#include <QString>

class QGridLayout;
class QHBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;
class EtiquetaMnt;
class VentanaMnt;

// Lo que comparten las ventanas relacionadas de un contribuyente
// (representantes, ingreso y devolución, rentas del 210): los marcos y
// rejillas de sus cajas, los textos de sus opciones, la imagen del buscador y
// el cambio de pestaña de las ventanas del no residente.

// La fila de las tres pestañas del no residente (y el año a la derecha);
// pulsar una llama a `alPulsar` con su número.
QHBoxLayout *FilaPestanas(VentanaMnt *v, const std::function<void(int)> &alPulsar);
// La fila de abajo: las opciones que tiene la ventana y sus movimientos.
QHBoxLayout *FilaOpciones(VentanaMnt *v);
// Marca como activa la pestaña de la ventana (la de su Parametros, si la tiene).
void MarcarPestanaPropia(VentanaMnt *v);
// Cierto si la pestaña es la de la propia ventana (su Parametros).
bool EsPestanaPropia(const VentanaMnt *v, int pestana);

// El selector de municipios empezando por el texto de la caja; su respuesta
// se reparte en las cajas de la etiqueta ("REP", "210") y la caja vuelve a tener el foco.
void AbrirSelectorMunicipio(VentanaMnt *v, QLineEdit *caja, const QString &etiqueta);
// Los modificadores de una tecla que cuentan (mayúsculas, control y alt).
Qt::KeyboardModifiers ModificadoresTecla(Qt::KeyboardModifiers mods);

// Un marco con título (vacío: sin título) y su rejilla.
QGroupBox *MarcoCampos(QWidget *padre, const QString &titulo, QGridLayout **rejilla);
// Pone en la rejilla la etiqueta (si la hay) y la caja a su derecha, con el
// ancho de `caracteres` letras (0: lo que dé la rejilla).
void PonerCampo(QGridLayout *rejilla, int fila, int columna, const QString &etiqueta, QLineEdit *caja,
                int caracteres, int ocupa = 1);
// Los textos y las ayudas emergentes de las opciones, los movimientos y el año.
void TextosOpcionesSubficha(VentanaMnt *v);
// El título de la ventana con sus colores (fondo ColorResalte, letra ColorLetra3).
void ColorearTitulo(QLabel *titulo);
// La imagen del buscador ImBrw con el dibujo del esquema de colores; escondida.
EtiquetaMnt *CrearImBrw(VentanaMnt *v);
// Coloca ImBrw a `derechaTwips` de la derecha de la caja y 15 twips por encima, y la enseña.
void ColocarImBrw(QLabel *imBrw, QLineEdit *caja, int derechaTwips);
// El número de caja de Cmp del objeto; -1 si no es una caja.
int IndiceCaja(const VentanaMnt *v, const QObject *objeto);
// Si la caja con el foco tiene un texto distinto del que tenía al tomarlo,
// el registro queda con cambios (el foco aún no ha salido de ella).
void MarcarCambioEnCurso(VentanaMnt *v);
// Abre los registros de la ventana: los errores van a TratarError con la
// ventana, la rutina y el fichero; 99 repite. Falso si se abandona.
bool AbrirConReintento(VentanaMnt *v, const QString &rutina, const QString &fichero,
                       const std::function<void()> &abrir);
// La pregunta de salida de una ventana que no graba con RegGrabar: con
// cambios, "¿ Grabar antes de Salir ?" (Sí/No/Cancelar); Sí graba con
// `grabar`. Cierto si la ventana se puede cerrar.
bool PreguntarSalir(VentanaMnt *v, const std::function<bool()> &grabar);
