#pragma once

#include <QPalette>
#include <QSize>

class QWidget;

// Da a una ventana el aspecto común al cargarse: el icono de la ventana
// principal, su sitio en la pantalla (PosicionFormulario, en twips) y los
// colores del esquema en uso: borde de las figuras ColorBorde, letra de las
// etiquetas ColorLetra, fondo de los botones ColorFondo (con `fondo`), letra
// de los botones "Ms Sans Serif" de 10 puntos (con `fuente`), la lista de
// valores "LsCmp" con letra ColorLetra2 y el marco "ShCmp" rectangular con
// borde ColorBorde. No cambia el tamaño ni informa de nada.
void PresentarFormulario(QWidget *ventana, int desplArriba, int desplIzquierda, bool fuente, bool fondo);

// Pone un color del control (la letra, si no se dice otro) para cuando está
// activo; deshabilitado conserva el gris del estilo.
void PonerColor(QWidget *w, const QColor &c, QPalette::ColorRole rol = QPalette::WindowText);

// Tamaño en twips de la pantalla de la ventana (la principal si no tiene).
QSize TamanoPantallaTwips(const QWidget *ventana = nullptr);

// Centra la ventana cuando la pantalla mide más de 8.000 twips de alto
// (la ventana de error y la de colores se colocan así).
void CentrarEnPantallaGrande(QWidget *ventana);

// Tamaño en twips de una ventana.
QSize TamanoVentanaTwips(const QWidget *ventana);
