#pragma once

#include <QDialog>

#include "core/informes/Informe.h"
#include "core/informes/ModeloPaginasInforme.h"

class QComboBox;
class QLabel;
class QListView;
class QPrinter;
class QScrollArea;

// Ventana modal de vista previa de un informe: las páginas, su lista, el zoom,
// la impresión (con el diálogo de impresora) y la exportación a los formatos
// del informe. Toma el tamaño y el lugar de la ventana del informe.
class VistaPreviaInforme final : public QDialog
{
    Q_OBJECT
public:
    // Compone el informe; lanza ErrorVelmora como Informe::componer.
    explicit VistaPreviaInforme(const Informe &informe, QWidget *padre = nullptr);

    const ModeloPaginasInforme &modelo() const { return *m_modelo; }
    int paginaActual() const { return m_pagina; }
    void irAPagina(int pagina);

    // Imprime todas las páginas; con `conDialogo`, pide antes la impresora y
    // las páginas (cancelar no imprime). Sin él, en la impresora predeterminada.
    // false si se cancela o falla (el fallo se avisa).
    bool imprimir(bool conDialogo = true);
    // Pide el fichero y exporta en el formato que corresponde a su extensión
    // (el primero de la lista si no es de ninguno); false si se cancela o falla.
    bool exportar();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void pintarPagina();
    double escala() const;

    std::vector<FormatoExportacion> m_formatos;
    ModeloPaginasInforme *m_modelo;
    QListView *m_lista;
    QScrollArea *m_area;
    QLabel *m_hoja;
    QLabel *m_rotulo;
    QComboBox *m_zoom;
    int m_pagina = 0;
};

// Muestra la vista previa modal del informe.
void MostrarInforme(const Informe &informe, QWidget *padre = nullptr);

// Imprime todas las páginas. Con `conDialogo` muestra antes el diálogo de la
// impresora (cancelarlo no imprime nada y devuelve false). Sin impresora dada,
// usa la predeterminada del sistema. Lanza ErrorVelmora si no puede componer.
bool ImprimirInforme(const Informe &informe, bool conDialogo, QPrinter *impresora = nullptr, QWidget *padre = nullptr);

// Exporta las páginas a un fichero elegido por el usuario (diálogo de guardar
// de dialogos()); false si se cancela o falla (el fallo se avisa).
bool ExportarPaginasInforme(const PaginasInforme &paginas, const std::vector<FormatoExportacion> &formatos);

// La carpeta en que se abre el cuadro de exportar: la de la última exportación
// (ajuste "CarpetaExportacion"), si no la de documentos del usuario, si no su
// carpeta personal; nunca la del programa.
QString CarpetaExportacion();
