#pragma once

#include <QByteArray>
#include <QTextFormat>

class QTextDocument;

// Lectura y escritura del texto enriquecido (RTF) de las cartas sobre un
// QTextDocument: fuentes, tamaños, negrita, cursiva y subrayado, colores,
// alineación, sangrías, tabuladores, saltos de página, pasajes protegidos,
// Windows-1252 y los escapes \u, e imágenes PNG y JPEG.
namespace Rtf
{

// Propiedad del formato de carácter que marca un pasaje protegido (\protect).
inline constexpr int kProtegido = QTextFormat::UserProperty + 1;

// Lee `datos` en `documento` (que se vacía antes). Las palabras de control
// que no conoce se saltan; una entrada dañada nunca rompe el programa: se
// queda lo que se pudo leer. Devuelve false si `datos` no empieza como un
// RTF ("{\rtf"); entonces el documento queda vacío.
bool Leer(const QByteArray &datos, QTextDocument &documento);

// El documento como RTF (Windows-1252, los demás caracteres como \u).
QByteArray Escribir(const QTextDocument &documento);

} // namespace Rtf
