#pragma once

class QTextDocument;
class QTextEdit;
class QWidget;
class QString;

// La impresión del texto enriquecido de las cartas y el ajuste de la
// impresora en curso (ImpresoraActual). Márgenes y medidas en twips (567 por
// centímetro), contados desde el borde del papel.

// Imprime todo el documento como un trabajo, página a página dentro de los
// márgenes (los mismos en cada página; un documento vacío da una página en
// blanco). La orientación no se usa: vale la de la impresora, que fija
// AjustarRTFImpresora. Un fallo de la impresora lanza ErrorVelmora.
void ImprimirRTF(const QTextDocument &documento, int orientacion, int izquierdo, int derecho, int superior,
                 int inferior);
void ImprimirRTF(const QTextEdit &caja, int orientacion, int izquierdo, int derecho, int superior, int inferior);

// Pone la orientación (1 vertical, 2 apaisada) en la impresora en curso, da
// el ancho y el alto imprimibles (papel menos márgenes) y hace que la caja
// parta sus líneas a ese ancho.
void AjustarRTFImpresora(QTextEdit &caja, int orientacion, int izquierdo, int derecho, int superior, int inferior,
                         int &ancho, int &alto);

// Doble cara (1 una cara, 2 por el lado largo, 3 por el corto) y orientación
// de los trabajos siguientes de la impresora en curso; los valores guardados
// de la impresora no cambian.
void ConfigurarOrientacionDuplex(QWidget *duenio, int duplex, int orientacion);

// Las propiedades de la impresora de ese nombre (el diálogo de impresoras);
// "No se ha podido seleccionar la impresora." si el sistema no la conoce.
void PropiedadesImpresora(QWidget *duenio, const QString &nombre);

// Ancho y alto del papel de la impresora en curso, en twips.
int AnchoPapelTwips();
int AltoPapelTwips();
