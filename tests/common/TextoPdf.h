#pragma once

#include <QString>

#include "core/informes/Informe.h"

// El texto de las páginas del informe en PDF (pdftotext -layout); guarda el
// PDF en `pdf` y, si está puesta VELMORA_PDF_LISTADOS=<carpeta>, deja allí
// una copia para mirarla.
QString TextoPdf(const Informe &informe, const QString &pdf);
