#pragma once

#include <QDate>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/informes/DisenoInforme.h"
#include "core/informes/OrigenDatos.h"
#include "core/informes/PaginasInforme.h"

// Formatos en que se puede exportar un informe desde la vista previa.
enum class TipoExportacion { Html, Texto, Hoja, Rtf, Pdf };

struct FormatoExportacion {
    QString clave;
    TipoExportacion tipo = TipoExportacion::Html;
    QString descripcion; // lo que muestra el diálogo de guardar
    QString filtro;      // "*.htm"
    QString plantilla;   // HTML: página con "<!--MSDBRPT_Template_Title-->" y "<!--MSDBRPT_Template_Body-->"
};

// Tamaño y lugar de la ventana de vista previa, en twips. Sin posición, la
// ventana queda donde la ponga el sistema.
struct VentanaInforme {
    int alto = 0;
    int ancho = 0;
    std::optional<QPoint> posicion;
};

// Un informe listo para mostrar: su diseño (que los listados retocan antes de
// mostrarlo), el origen de sus datos, sus formatos de exportación y su ventana.
class Informe
{
public:
    explicit Informe(DisenoInforme diseno);
    // Lee el diseño de un fichero; lanza ErrorVelmora como DisenoInforme::cargar.
    static Informe cargar(const QString &fichero);

    DisenoInforme &diseno() { return m_diseno; }
    const DisenoInforme &diseno() const { return m_diseno; }
    // El título (caption) del informe.
    QString titulo() const { return m_diseno.titulo; }
    void ponerTitulo(const QString &titulo) { m_diseno.titulo = titulo; }
    // Secciones y controles por nombre, sin distinguir mayúsculas; nullptr si faltan.
    SeccionInforme *seccion(const QString &nombre) { return m_diseno.seccion(nombre); }
    ControlInforme *control(const QString &seccion, const QString &control)
    {
        return m_diseno.control(seccion, control);
    }

    // El origen de los datos; no pasa a ser del informe y ha de vivir mientras se compone.
    void ponerOrigen(const OrigenDatos *origen) { m_origen = origen; }
    const OrigenDatos *origen() const { return m_origen; }
    // El reloj que da la fecha de "%D" (el del sistema si no se pone otro).
    void ponerReloj(std::function<QDate()> reloj) { m_reloj = std::move(reloj); }

    // Formatos de exportación: de entrada, "HTML" y "Texto"; los listados añaden los suyos.
    std::vector<FormatoExportacion> &formatosExportacion() { return m_formatos; }
    const std::vector<FormatoExportacion> &formatosExportacion() const { return m_formatos; }

    VentanaInforme &ventana() { return m_ventana; }
    const VentanaInforme &ventana() const { return m_ventana; }

    // Compone las páginas con los datos del origen (sin origen, como si no
    // tuviera filas). Lanza ErrorVelmora (3265) con un mensaje en español
    // cuando un control o un grupo nombra una columna que los datos no tienen.
    PaginasInforme componer() const;
    // Lo mismo de página en página, para imprimir o exportar sin tener todas
    // en memoria: `pagina` recibe cada una sola (su número y el total de
    // páginas, que se cuentan antes si no se dan, ya puestos para "%p" y "%P").
    // Devuelve el total.
    int componerPorPaginas(const std::function<void(const PaginasInforme &)> &pagina, int total = -1) const;
    int contarPaginas() const;

private:
    DisenoInforme m_diseno;
    const OrigenDatos *m_origen = nullptr;
    std::function<QDate()> m_reloj;
    std::vector<FormatoExportacion> m_formatos;
    VentanaInforme m_ventana;
};

// La plantilla HTML que usan las exportaciones a HTML (líneas unidas con CR LF).
QString PlantillaHtmlInforme();
