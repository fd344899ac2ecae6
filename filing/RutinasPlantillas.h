#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

// Rutinas de plantillas y ficheros del módulo de salida que ninguna ventana
// usa hoy: la limpieza de plantillas XML, las tablas de casillas, el relleno
// del PDF del Modelo 225 y la lectura de secciones enteras de la configuración.

// Las líneas de un texto cortado por sus saltos (la última, lo que sigue al
// último salto, no se lee nunca).
QStringList CortarLineas(const QString &texto);
// Las líneas no vacías hasta la penúltima, cada una con su salto.
QString UnirLineas(const QStringList &lineas);
// Vacía las líneas (hasta la penúltima) que llevan la marca.
void VaciarLineasMarcadas(QStringList &lineas, const QString &marca);
// Quita de una plantilla XML las líneas con "#", los tabuladores y, pasada a
// pasada, los elementos que quedan vacíos.
void LimpiarEtiquetasVacias(QString &texto);

// Las tablas de números de casilla (índices 0 a 171, 171 y 88); 0 donde no hay nada.
QVector<qint16> CargarTablaCasillasA();
QVector<qint16> CargarTablaCasillasB();
QVector<qint16> CargarTablaCasillasC();

// La plantilla XFDF rellena: cada elemento cuyo contenido es el número i
// (">i<") recibe el valor i, escapado para XML; un valor nunca se vuelve a
// sustituir. Se usan los valores 0 a la penúltima.
QString RellenarXfdf(const QString &plantilla, const QStringList &valores);
// Los seis números que acompañan a la clave del impreso.
QVector<int> NumerosPDF225(const QString &codigo);
// Rellena el XFDF del Modelo 225 (clave "22501"...) en el temporal y se lo
// da, con el PDF en blanco, al programa aparte "ZovPdf" de la carpeta del programa.
void ListarPDF225(const QString &codigo, const QStringList &valores);

// Una clave con su valor por omisión (si no hay nada, el valor por omisión).
QString LeerIniDefecto(const QString &fichero, const QString &seccion, const QString &clave,
                       const QString &defecto);
using ClavesIni = QVector<std::pair<QString, QString>>;
// Cada clave de la lista con su valor (vacío por omisión).
ClavesIni ValoresSeccionIni(const QStringList &nombres, const QString &fichero, const QString &seccion);
// Todas las claves de la sección con sus valores; sin ninguna, `claves` queda como estaba.
void LeerSeccionIni(const QString &fichero, const QString &seccion, ClavesIni &claves);
