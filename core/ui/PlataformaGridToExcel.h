#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QTableView;

// GridToExcel (core/plataforma/ExportarHoja.h) de una rejilla en pantalla: sus
// columnas ocultas no se exportan y, si se da `progreso`, la etiqueta muestra
// cada valor que se escribe (quien llama guarda y repone su texto).
QString GridToExcel(const QTableView &rejilla, const QString &titulo, const QString &nombreHoja,
                    QLabel *progreso = nullptr, const QColor &colorCabecera = QColor(0, 51, 102));
