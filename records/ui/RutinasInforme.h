#pragma once

#include <QColor>
#include <QSize>

#include "core/informes/Informe.h"

// Rutinas comunes de las ventanas de informe: mismo tamaño y lugar, colores de
// la combinación en curso y los dos formatos de exportación añadidos.

// Los colores de la combinación en curso que usa ColorearInforme.
struct ColoresInforme {
    QColor ColorFondo, ColorFondo2, ColorFondo3, ColorLetra2, ColorLetra3, ColorBorde, ColorResalte;
};

// Alto = pantalla − 800 twips; ancho 13000 twips (17500 con `ancho`). Sólo en
// una pantalla de más de 8000 twips de alto se centra la ventana, más los
// desplazamientos; en otra más pequeña queda donde la ponga el sistema.
// `pantalla` en twips; la otra forma toma la pantalla principal (15 twips por píxel).
void SituarInforme(Informe &informe, QSize pantalla, int arriba, int izquierda, bool ancho);
void SituarInforme(Informe &informe, int arriba, int izquierda, bool ancho);

// Colorea las secciones "Pagina", "Detalle", "PiePagina", "Grupo1" y "Grupo11"
// del esquema común de los diseños; lo que el informe no tiene se pasa por alto.
void ColorearInforme(Informe &informe, const ColoresInforme &colores);

// Añade "RptXls" (hoja de cálculo) y "RptDoc" (documento de texto enriquecido)
// a los formatos de exportación del informe.
void RptFormatosExportacion(Informe &informe);
