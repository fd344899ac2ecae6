#pragma once

#include <QString>
#include <vector>

// La ayuda de los campos (el panel junto al editor) y los documentos de ayuda
// de cada modelo en la carpeta del año del programa.

// Alto del panel en twips: con más de 4 trozos al partir por CR LF,
// (trozos - 1) × 225 + 575; si no, 1200.
int AlturaAyuda(const QString &texto);
// Ancho del texto en twips: 115 por carácter de la línea más larga (sin
// blancos alrededor), sin contar el último trozo; 0 da el ancho de la
// ventana menos 4000.
int AnchoAyuda(const QString &texto, int anchoVentana);

// Un documento de ayuda: "AYU" + modelo + número (01 a 07) + un carácter +
// título hasta el primer "." + extensión PDF o HTM.
struct DocumentoAyuda {
    int numero = 0; // 1 a 7
    QString titulo;
    QString ruta;
};

// Los documentos de ayuda del modelo en la carpeta, por número; de dos con el
// mismo número queda el último en orden de nombre. Los ficheros que no siguen
// la forma (un número fuera de 01 a 07 entre ellos) se pasan por alto.
std::vector<DocumentoAyuda> DocumentosAyuda(const QString &carpetaAno, const QString &modelo);
