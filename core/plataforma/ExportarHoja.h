#pragma once

#include <QColor>
#include <QSet>
#include <QString>
#include <functional>

class QAbstractItemModel;

// Exporta los datos de una rejilla a una hoja de cálculo (.xlsx, libxlsxwriter)
// y la abre con el programa de hojas de cálculo del escritorio:
//  - fila 1, columna A: el título en mayúsculas y negrita (si no está vacío);
//  - fila 3: el título de cada columna visible, en negrita sobre `colorCabecera`;
//  - desde la fila 4: cada fila de los datos, en orden, sólo las columnas
//    visibles, una junto a otra sin huecos. Los números van como números.
// Las columnas A a Z toman el ancho de su contenido. `progreso` (si se da)
// recibe " Traspasando ... " + cada valor escrito. Sin filas avisa "No hay datos
// para exportar a excel." y no escribe nada. Otros errores van a TratarError
// ("Rutinas Impreso", "GridToExcel()").
// Devuelve la ruta del fichero escrito (en la carpeta temporal), o vacío.
QString GridToExcel(const QAbstractItemModel &datos, const QString &titulo, const QString &nombreHoja,
                    const std::function<void(const QString &)> &progreso = {}, const QSet<int> &columnasOcultas = {},
                    const QColor &colorCabecera = QColor(0, 51, 102));
