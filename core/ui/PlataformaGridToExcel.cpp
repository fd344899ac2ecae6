/*
 * Exports the model behind an on-screen grid: it collects the hidden columns and an optional
 * progress callback and hands them to the model version of GridToExcel(). A grid without a model
 * gives an empty text.
 */
#include "core/ui/PlataformaGridToExcel.h"

#include <QLabel>
#include <QTableView>

#include "core/plataforma/ExportarHoja.h"

QString GridToExcel(const QTableView &rejilla, const QString &titulo, const QString &nombreHoja, QLabel *progreso,
                    const QColor &colorCabecera)
{
    if (!rejilla.model())
        return {};
    QSet<int> ocultas;
    for (int c = 0; c < rejilla.model()->columnCount(); ++c)
        if (rejilla.isColumnHidden(c))
            ocultas.insert(c);
    std::function<void(const QString &)> aviso;
    if (progreso)
        aviso = [progreso](const QString &t) {
            // repaint() draws the new text at once, without waiting for the event loop.
            progreso->setText(t);
            progreso->repaint();
        };
    return GridToExcel(*rejilla.model(), titulo, nombreHoja, aviso, ocultas, colorCabecera);
}
