#pragma once

#include <QFont>
#include <QTextOption>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/informes/DisenoInforme.h"

class QPainter;

// Un elemento ya colocado en el papel (twips desde la esquina de la hoja).
// Las etiquetas guardan "%p", "%P" y "%%" sin resolver hasta que se pintan o se exportan.
struct ElementoPagina {
    TipoControl tipo = TipoControl::Etiqueta;
    QRect rect;
    QString texto;
    bool marcasDePagina = false;             // etiqueta con marcas por resolver (un valor de los datos nunca se toca)
    std::optional<double> numero;            // valor numérico de un cuadro de texto, para la hoja de cálculo
    const ControlInforme *control = nullptr; // estilo: fuente, colores, bordes, forma, imagen
};

// Una sección impresa en una página.
struct BandaPagina {
    TipoSeccion tipo = TipoSeccion::Detalle;
    QString seccion;
    int y = 0, alto = 0;
    std::vector<ElementoPagina> elementos;
};

struct PaginaInforme {
    std::vector<BandaPagina> bandas;
};

// Las páginas de un informe compuesto. Guarda una copia del diseño, de modo
// que sigue siendo válida aunque el informe cambie o se destruya.
class PaginasInforme
{
public:
    PaginasInforme() = default;
    PaginasInforme(std::shared_ptr<const DisenoInforme> diseno, std::vector<PaginaInforme> paginas);
    // Unas páginas sueltas de un informe de `total` páginas, la primera de ellas la `primera` (desde 0).
    PaginasInforme(std::shared_ptr<const DisenoInforme> diseno, std::vector<PaginaInforme> paginas, int primera,
                   int total);

    int paginas() const { return int(m_paginas.size()); }
    const PaginaInforme &pagina(int i) const { return m_paginas[size_t(i)]; }
    const DisenoInforme &diseno() const { return *m_diseno; }
    QSize papel() const { return m_diseno->papel; }
    QString titulo() const { return m_diseno->titulo; }

    // Texto del elemento con "%p" y "%P" de la página `i` (desde 0) resueltos.
    QString texto(int i, const ElementoPagina &e) const;
    // Los textos de la página, de arriba abajo y de izquierda a derecha.
    QStringList textos(int i) const;

    // Pinta la página `i`. El pintor ha de estar en twips con el origen en la
    // esquina de la hoja (el llamador pone la escala del dispositivo).
    void pintar(QPainter &p, int i) const;
    // Imagen de la página a `escala` píxeles por twip (1/15 da la pantalla al 100 %).
    QImage imagen(int i, double escala) const;

private:
    std::shared_ptr<const DisenoInforme> m_diseno;
    std::vector<PaginaInforme> m_paginas;
    int m_primera = 0, m_total = -1; // páginas sueltas de uno mayor
    std::unordered_map<const ControlInforme *, QFont> m_fuentes; // una por control, hecha una vez
};

// Fuente de Qt de una fuente de informe, en twips (1 punto = 20 twips).
QFont FuenteQt(const FuenteInforme &f);

// Cómo se parte en líneas el texto de un control: por las palabras; en uno
// que crece, una palabra que no cabe a lo ancho se parte donde haga falta.
QTextOption OpcionesTextoControl(const ControlInforme &c);

// El alto, en twips, que necesita `texto` en el ancho útil del control.
int AltoTextoControl(const ControlInforme &c, const QFont &fuente, const QString &texto);
