#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRectF>
#include <QPainter>
#include <QString>
#include <QVector>
#include <optional>
#include <vector>

#include "officialforms/HojasImpreso.h"

// Textos de los valores y su dibujo sobre la imagen de una hoja o en la
// impresora. Las posiciones van en twips; en una imagen un píxel son 15 twips.

// Tintas: azul para los valores, rojo para los importes negativos.
inline const QColor kTintaAzul{0, 0, 255};
inline const QColor kTintaRoja{255, 0, 0};

// Dónde se dibuja: una imagen (la de la hoja en pantalla, o la del diálogo de
// impresión) o la impresora (también un QPdfWriter). En la impresora nada se
// borra y todo sale en azul.
struct DestinoImpreso {
    QPainter *pintor = nullptr;
    bool impresora = false;
};

// La fuente de la imagen de la hoja: "MS Sans Serif" 8 (Liberation Sans).
QFont FuenteHoja();

// El texto que muestra un campo según su tipo, recortado. Un campo en el que
// el diálogo de impresión dejó un rótulo ("PRIMERA", "NIF"...) vuelve a su
// tipo "n" al darlo.
QString IFormatoValor(CampoImpreso &campo);

// Pone la tinta del campo: roja si es un importe ("N", "P") negativo, azul si no.
void IColorValor(QPainter &pintor, const CampoImpreso &campo);

// Dibuja el texto del campo en su sitio más el desplazamiento (x, y en twips).
// La escala (siempre 0) no cambia nada.
void IPintarCampo(const DestinoImpreso &destino, CampoImpreso &campo, int x, int y, int escala = 0);

// Rellena de blanco la caja del campo (15 twips más ancha y 15 más alta por arriba).
void IBorrarCampo(QPainter &pintor, const CampoImpreso &campo, int x, int y);

// Borra (en una imagen, con borrar = -1), entinta y dibuja cada campo de la
// hoja hasta el primer hueco vacío; deja la tinta azul.
void IPintarHoja(const DestinoImpreso &destino, HojaImpreso &hoja, int x, int y, int escala = 0, int borrar = -1);

// Lo dibujado en la imagen de la hoja en pantalla: el texto y la tinta de cada
// hueco, para redibujar sólo los campos que cambian, y los rectángulos (en
// píxeles de la imagen) que hay que repintar. `pintor` va sobre la imagen
// mientras se dibuja; las medidas de la fuente se toman una vez.
struct DibujoHoja {
    QPainter *pintor = nullptr;
    int x = 0, y = 0;
    QVector<QRect> sucios;

    // La imagen se ha cargado de nuevo: no hay nada dibujado.
    void olvidar() { m_pintado.clear(); }

private:
    friend void IRedibujarCampo(DibujoHoja &d, int hueco, CampoImpreso &campo);
    friend void IPintarHoja(DibujoHoja &d, HojaImpreso &hoja);
    struct Pintado {
        // El valor del que salió lo dibujado: si no cambia, el texto tampoco.
        QChar tipo;
        double nume = 0.0;
        QString alfa;
        QString texto;
        QRgb tinta = 0;
        bool hecho = false;
    };
    std::vector<Pintado> m_pintado; // por hueco
    std::optional<QFontMetricsF> m_medidas;
    const QFontMetricsF &medidas();
};

// Borra, entinta y dibuja el campo del hueco si su texto o su tinta no son ya
// los dibujados, y apunta su rectángulo en `sucios`.
void IRedibujarCampo(DibujoHoja &d, int hueco, CampoImpreso &campo);
// Toda la hoja, como IPintarHoja en una imagen, apuntando lo dibujado.
void IPintarHoja(DibujoHoja &d, HojaImpreso &hoja);

// La imagen de la hoja escalada al rectángulo `destino` del dispositivo del
// pintor, con los valores de la hoja dibujados encima por IPintarHoja en la
// escala de la imagen (en un PDF quedan como texto). No borra nada.
void IPintarHojaEscalada(QPainter &pintor, const QImage &imagen, HojaImpreso &hoja, const QRectF &destino);
