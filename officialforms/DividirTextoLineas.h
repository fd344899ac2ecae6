#pragma once

#include <functional>
#include <QFont>
#include <QStringList>

// Ancho de un texto en twips, medido con la fuente de una ventana.
using MedidorTexto = std::function<double(const QString &)>;

// Medidor con la fuente de la ventana principal ("MS Sans Serif" 8, que se
// sustituye por Liberation Sans) a 15 twips por píxel de 96 ppp, igual en
// cualquier pantalla.
MedidorTexto MedidorVentanaPrincipal();
MedidorTexto MedidorFuente(const QFont &fuente);

// Reparte un texto en `lineas` líneas de como mucho `ancho` twips: las comas
// pasan a blancos, cada línea acaba en un blanco y la última se lleva todo lo
// que no cupo. Devuelve lineas + 1 entradas (la última vacía); con un texto
// vacío, un ancho o unas líneas no positivos, dos: el texto y el vacío.
QStringList DividirTextoLineas(const MedidorTexto &medir, const QString &texto, double ancho, int lineas);
