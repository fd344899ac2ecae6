#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/informes/Informe.h"

// Datos de prueba del motor de informes.

// La fecha fija del reloj de las pruebas: jueves, 5 de marzo de 2026.
QDate HoyInforme();

// Un origen con las columnas de la tabla de trabajo `Listados`; la fila i
// (desde 0) tiene el código "A" + i, la cuota (i + 1) * 100,25 y el líquido
// (i + 1) * 10. La razón social de la fila 0 es `nombrePrimera`.
std::unique_ptr<OrigenMemoria> OrigenListados(int filas, const QString &nombrePrimera = QStringLiteral("Primera SL"));

// El diseño de prueba tests/core/datos/InformeListados.json, con el reloj fijo.
Informe InformeListados(const OrigenDatos *origen);

// Páginas de texto de un PDF (pdftotext -layout), una por página.
QStringList PaginasDePdf(const QString &fichero);
