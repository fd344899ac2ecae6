#pragma once

#include <QString>

// Los selectores de carpeta y de fichero y la pregunta de salida. Pasan por
// los diálogos del programa (core/Dialogos.h) y contestan en el estado de la
// aplicación, como las ventanas a las que sustituyen.

// SelecDir: elegir una carpeta. `titulo` vacío da "Seleccionar un directorio";
// `inicio` es la carpeta donde empieza (si no existe, la carpeta actual); el
// patrón de ficheros se acepta por compatibilidad y no filtra nada al elegir
// carpeta. Contesta en RetornoDialogo la carpeta elegida, o vacío si se cancela.
void SelecDir(const QString &titulo, const QString &inicio, const QString &patron = QStringLiteral("*.*"));

// SelecDirFichero: elegir un fichero. Contesta en RetornoDialogo la carpeta
// (sin "/" final salvo la raíz) + ";" + el nombre del fichero, o vacío.
void SelecDirFichero(const QString &titulo, const QString &inicio, const QString &patron);

// ZovSalir: "¿ Desea salir de la aplicación ?". Deja en RetornoTexto "No"
// cuando se contesta No (o Esc) y el texto vacío cuando se contesta Sí.
void ZovSalir();
