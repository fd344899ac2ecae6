#pragma once

#include <QString>

#include "core/informes/Informe.h"
#include "core/informes/PaginasInforme.h"

class QPagedPaintDevice;

// Salidas de un informe compuesto. Las que escriben un fichero lo hacen en
// uno temporal que sólo sustituye al de destino cuando está completo; si algo
// falla lanzan ErrorVelmora (75) con un mensaje en español y el fichero que
// hubiera no se toca.

// Pinta las páginas [desde, hasta] (desde 0; -1 hasta la última) en un
// dispositivo paginado (QPdfWriter, QPrinter en página completa).
void ImprimirPaginas(const PaginasInforme &paginas, QPagedPaintDevice &dispositivo, int desde = 0, int hasta = -1);
// Copia en PDF de todas las páginas.
void GuardarPdf(const PaginasInforme &paginas, const QString &fichero);
// Lo mismo componiendo el informe de página en página: cada página se pinta
// y se suelta, sin tener el informe entero en memoria (`total`: las páginas,
// si ya se contaron). Devuelven el total de páginas.
int ImprimirInformePorPaginas(const Informe &informe, QPagedPaintDevice &dispositivo, int desde = 0, int hasta = -1,
                              int total = -1);
int GuardarPdf(const Informe &informe, const QString &fichero);

// Textos de las exportaciones.
// HTML: la plantilla con el título y el cuerpo en sus dos marcas; todo valor
// escapado (&, <, >, " y todo carácter no ASCII como referencia numérica).
QString TextoHtmlInforme(const PaginasInforme &paginas, const QString &plantilla);
// Texto plano: una línea por fila de controles, en columnas; CR LF.
QString TextoPlanoInforme(const PaginasInforme &paginas);
// RTF con una línea por fila de controles y tabuladores en sus posiciones.
QByteArray TextoRtfInforme(const PaginasInforme &paginas);

// Exporta en el formato dado: HTML (ASCII con referencias), texto
// (Windows-1252), hoja de cálculo (xlsx) o RTF.
void ExportarInforme(const PaginasInforme &paginas, const FormatoExportacion &formato, const QString &fichero);
