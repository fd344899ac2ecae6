/*
 * Paints the draft of a form on a paged device, one sheet per page: the sheet's image with its
 * field values. HojasQueSalen first decides which sheets go out and finds their images, so a
 * missing file stops the job before the device is opened. ComponerBorrador then works on a copy of
 * the sheets, loads the images one by one and passes each to IPintarHojaEscalada. An image that
 * cannot be read is noticed only when its page is reached.
 */
#include "filing/BorradorSalida.h"

#include <QFileInfo>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <vector>

#include "core/ErrorVelmora.h"
#include "officialforms/PintarHoja.h"
#include "officialforms/PresentacionImpreso.h"

namespace
{

struct HojaBorrador {
    // Index into HojasImpreso, where the sheets are counted from 1.
    int hoja;
    QString imagen;
};

bool Es007(const PedidoBorrador &p)
{
    return p.modelo == QLatin1String("007");
}

// Las hojas que salen y la imagen de cada una; falta una imagen: ErrorVelmora 53.
std::vector<HojaBorrador> HojasQueSalen(const HojasImpreso &hojas, const PedidoBorrador &p)
{
    const QString variante = VarianteBorrador(p.modelo, p.tipo);
    std::vector<HojaBorrador> r;
    auto anadir = [&](int hoja, int numImagen) {
        // For model 050, variant 1 and image 3, the name in the error message is 050E103.JPG,
        // after the year folder.
        const QString ruta = RutaImagenHoja(p.carpetaAno, p.modelo, variante, numImagen);
        if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
            throw ErrorVelmora(53, QStringLiteral("No se ha encontrado el fichero ") + p.carpetaAno + p.modelo +
                                       QStringLiteral("E") + variante +
                                       QString::number(numImagen).rightJustified(2, QLatin1Char('0')) +
                                       QStringLiteral(".JPG"));
        r.push_back({hoja, ruta});
    };
    if (Es007(p) && p.soloHojaActual) {
        // A current sheet of 7 out of 5 becomes 5. The inner max keeps the limits in order when
        // there are no sheets, which yields sheet 1.
        anadir(std::clamp(p.hojaActual, 1, std::max(1, hojas.numHojas())), 1);
        return r;
    }
    for (int i = 1; i <= hojas.numHojas(); ++i) {
        // Every 007 sheet uses image 1 and goes out only if its field 2 has text; in the other
        // models each sheet has the image of its own number.
        if (Es007(p)) {
            if (!hojas[i][2].ValorAlfa.trimmed().isEmpty())
                anadir(i, 1);
        } else {
            anadir(i, i);
        }
    }
    return r;
}

QImage Cargar(const QString &ruta)
{
    QImage img(ruta);
    if (img.isNull())
        throw ErrorVelmora(481, QStringLiteral("La imagen ") + ruta + QStringLiteral(" no se puede leer."));
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QString VarianteBorrador(const QString &modelo, const QString &tipo)
{
    return tipo == QLatin1String("A") || modelo == QLatin1String("210") ? QStringLiteral("A") : QStringLiteral("1");
}

void RotulosHoja9(HojaImpreso &hoja)
{
    static const char *const kDeclaracion[] = {"PRIMERA", "ACTUALIZACION", "RECTIFICACION"};
    static const char *const kIdentificacion[] = {"DNI", "NIF", "NIE", "TIN", "PASAPORTE", "OTRO"};
    // Swaps a numeric code for its label: a 2 in field 6 becomes "NIF". A value that matches no
    // entry leaves the text as it was. The type changes to 'A' only if there is text and the field
    // is not empty.
    auto rotular = [&](int hueco, const char *const *textos, int cuantos) {
        CampoImpreso &c = hoja[static_cast<size_t>(hueco)];
        const double v = c.ValorNume;
        for (int k = 1; k <= cuantos; ++k)
            if (v == k)
                c.ValorAlfa = QLatin1String(textos[k - 1]);
        if (!c.ValorAlfa.isEmpty() && !c.vacio())
            c.TipoCampo = QLatin1Char('A');
    };
    rotular(2, kDeclaracion, 3);
    for (int hueco : {6, 15, 24, 33, 42, 51, 60, 67, 74, 81})
        rotular(hueco, kIdentificacion, 6);
}

void ComponerBorrador(const HojasImpreso &hojas, const PedidoBorrador &pedido, QPagedPaintDevice &dispositivo)
{
    const std::vector<HojaBorrador> salen = HojasQueSalen(hojas, pedido);
    if (salen.empty())
        return; // nada que imprimir (un 007 sin ninguna hoja rellena): no hay trabajo
    // RotulosHoja9 rewrites fields in place, so the caller's sheets are left with their codes.
    HojasImpreso copia = hojas;
    const bool cuentas = pedido.modelo == QLatin1String("050") || pedido.modelo == QLatin1String("051");
    QPainter p;
    if (!p.begin(&dispositivo))
        throw ErrorVelmora(482, QStringLiteral("Error de impresora"));
    // A twip is 1/1440 inch, so at 600 dpi each one is about 0.417 device units. Each axis has its
    // own factor because the resolutions may differ.
    const double porTwip = dispositivo.logicalDpiX() / 1440.0, porTwipY = dispositivo.logicalDpiY() / 1440.0;
    bool primera = true;
    bool rotulosPuestos = false;
    for (const HojaBorrador &h : salen) {
        // begin() already opens the first page, so a new one is requested only from the second
        // sheet on.
        if (!primera && !dispositivo.newPage()) {
            p.end();
            throw ErrorVelmora(482, QStringLiteral("Error de impresora"));
        }
        primera = false;
        QImage img = Cargar(h.imagen);
        HojaImpreso &hoja = copia[h.hoja];
        if (Es007(pedido) && pedido.soloHojaActual) {
            // La imagen en su tamaño (15 twips por píxel) desde la esquina, con los valores encima.
            IPintarHojaEscalada(p, img, hoja, QRectF(0, 0, img.width() * 15 * porTwip, img.height() * 15 * porTwipY));
            break;
        }
        if (cuentas && h.hoja == 9 && !rotulosPuestos) {
            rotulosPuestos = true;
            RotulosHoja9(hoja);
        }
        // The page size goes back to twips to set the margins: 60 on the left, top and bottom, and
        // 30 on the right. A page 11900 wide leaves 11810 for the sheet.
        const double ancho = dispositivo.width() / porTwip, alto = dispositivo.height() / porTwipY;
        IPintarHojaEscalada(p, img, hoja,
                            QRectF(60 * porTwip, 60 * porTwipY, (ancho - 90) * porTwip, (alto - 120) * porTwipY));
    }
    if (!p.end())
        throw ErrorVelmora(482, QStringLiteral("Error de impresora"));
}
