#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QPainter;

// Códigos de barras y huella de los documentos: el símbolo PDF417 de las
// cuentas anuales, el Code 128 y la huella en base 32 del resumen MD5 de un
// fichero. Los símbolos se dibujan como imagen (con zint): no hace falta
// ninguna fuente de códigos de barras.

// --- PDF417 ---

// Errores de CodificarPDF417.
namespace ErrorPdf417
{
inline constexpr int Ninguno = 0;
inline constexpr int SinDatos = 1;
inline constexpr int DemasiadosDatos = 2;
inline constexpr int DemasiadasFilas = 3;
inline constexpr int NivelRebajado = 10;
} // namespace ErrorPdf417

// Palabras de datos que ocupan los datos (texto, bytes y números en sus
// modos de compactación), sin la de longitud ni las de corrección.
int PalabrasDatosPdf417(const QString &datos);

// El símbolo PDF417 de los datos como imagen (módulos de `escala` píxeles de
// ancho y filas de tres módulos de alto). `nivel`: corrección de errores (0 a
// 8; menor que 0, automático); `columnas`: columnas de datos (menor que 1,
// automático; más de 30 se toman 30); los dos vuelven con lo usado. `error`:
// ErrorPdf417 (con 1, 2 y 3 la imagen es nula). `filas`, si se da, recibe
// las filas del símbolo.
QImage CodificarPDF417(const QString &datos, int &nivel, int &columnas, int &error, int *filas = nullptr,
                       int escala = 2);

// Dibuja el símbolo PDF417 de los datos (nivel y columnas automáticos) en
// (x, y) del pintor; nada si no se puede codificar.
void Imagen2D(const QString &datos, QPainter &pintor, int x, int y);

// La fuente de códigos de barras no hace falta: el símbolo se dibuja. Se
// mantienen para el cuadro de salida de los modelos 050 y 051, sin efecto.
inline int CargarFuentePdf417()
{
    return 1;
}
inline void DescargarFuentePdf417() {}

// --- Code 128 ---

// El Code 128 (juego B) del texto: 10 píxeles de margen a la izquierda y 20 a
// la derecha, un píxel por módulo (por `escala`) y `alto` píxeles de alto.
// Los caracteres que no son del juego B (ASCII 32 a 126) se dejan fuera.
// Imagen nula si no queda ningún carácter que codificar.
QImage ImagenCode128(const QString &texto, int alto = 40, int escala = 1);

// --- Huella MD5 ---

// El resumen MD5 (RFC 1321) de los bytes, en 32 cifras hexadecimales mayúsculas.
QString MD5Bytes(const QByteArray &bytes);
// El de un texto (cada carácter un byte de Windows-1252).
QString MD5Texto(const QString &texto);
// El del fichero; lanza ErrorVelmora si no se puede leer.
QString MD5Fichero(const QString &ruta);
// Las 8 cifras binarias del byte, la más significativa primero.
QString ByteABinario(int valor);
// El símbolo de la huella de 5 cifras binarias (la primera vale 16).
QChar BitsASimbolo(const QString &bits);
// La huella de 26 símbolos de un resumen MD5 en hexadecimal.
QString HuellaDeMD5(const QString &md5Hex);
// La huella del fichero.
QString HuellaFichero(const QString &ruta);

// Rellena la plantilla (cambia "#TIPO#" por "Abreviado" en el 050, "Pyme" en
// el 051 y nada en los demás), la archiva en plantilla + ".ZIP" y devuelve el
// archivo en Base64. La plantilla ha de estar en la carpeta temporal.
QString GenerarHuella2D(const QString &plantilla, const QString &modelo);
