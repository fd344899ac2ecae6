/*
 * Lays out rich text for the current printer and prints it, and adjusts that printer's settings.
 * AjustarRTFImpresora sets the orientation and wraps the editor to the printable width;
 * ImprimirRTF then reads the paper size from the same shared printer, so the orientation has to be
 * set before printing. Sizes travel in twips and become device units or pixels only at the point
 * of use.
 */
#include "core/ui/ImpresionRTF.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextEdit>
#include <cmath>
#include <memory>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/RelojArena.h"
#include "core/ImpresoraActual.h"

namespace
{
constexpr double kTwipsPorMm = 1440.0 / 25.4;

// Converts margins into printer units: at 600 dpi, 567 twips are 236.25 units.
QRectF RectanguloImpresion(QPrinter &p, int izq, int dcho, int sup, int inf)
{
    const double porTwip = p.resolution() / 1440.0;
    const double w = AnchoPapelTwips(), h = AltoPapelTwips();
    return QRectF(QPointF(izq * porTwip, sup * porTwip), QPointF((w - dcho) * porTwip, (h - inf) * porTwip));
}
} // namespace

int AnchoPapelTwips()
{
    // A4 paper, 210 mm wide, gives 11906 twips.
    return static_cast<int>(std::lround(ImpresoraActual().paperRect(QPrinter::Millimeter).width() * kTwipsPorMm));
}

int AltoPapelTwips()
{
    return static_cast<int>(std::lround(ImpresoraActual().paperRect(QPrinter::Millimeter).height() * kTwipsPorMm));
}

void ImprimirRTF(const QTextDocument &documento, int /*orientacion*/, int izquierdo, int derecho, int superior,
                 int inferior)
{
    QPrinter &impresora = ImpresoraActual();
    // Puts the painter's origin at the corner of the paper, from which the margins are measured,
    // and not at that of the printable area.
    impresora.setFullPage(true);
    const QRectF rect = RectanguloImpresion(impresora, izquierdo, derecho, superior, inferior);
    if (rect.width() < 1 || rect.height() < 1)
        throw ErrorVelmora(482, QStringLiteral("Los márgenes no dejan sitio en el papel."));
    // The layout changes below fall on a copy, so the caller's document keeps its own page size
    // and margin.
    std::unique_ptr<QTextDocument> copia(documento.clone());
    // Line breaks and page count must come from the printer's metrics, not the screen's.
    copia->documentLayout()->setPaintDevice(&impresora);
    // The document's own margin would add to those already taken off the rectangle.
    copia->setDocumentMargin(0);
    copia->setPageSize(rect.size());
    QPainter p;
    if (!p.begin(&impresora))
        throw ErrorVelmora(482, QStringLiteral("Error de impresora"));
    // Cada página avanza una altura del rectángulo: el bucle siempre termina.
    const int paginas = std::max(1, copia->pageCount());
    for (int i = 0; i < paginas; ++i) {
        // begin already opened the first page, so a new one is asked for only from the second on.
        if (i > 0 && !impresora.newPage()) {
            p.end();
            throw ErrorVelmora(482, QStringLiteral("Error de impresora"));
        }
        p.save();
        // The document is one tall strip, and this brings the slice for page i to the top margin.
        // With a height of 3000, page index 2 moves up 6000 and shows 6000 to 9000.
        p.translate(rect.left(), rect.top() - i * rect.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, i * rect.height(), rect.width(), rect.height());
        // Cuts off whatever belongs to neighbouring pages; the rectangle is in document
        // coordinates because the translation is already applied.
        p.setClipRect(ctx.clip);
        copia->documentLayout()->draw(&p, ctx);
        p.restore();
    }
    if (!p.end())
        throw ErrorVelmora(482, QStringLiteral("Error de impresora"));
}

void ImprimirRTF(const QTextEdit &caja, int orientacion, int izquierdo, int derecho, int superior, int inferior)
{
    ImprimirRTF(*caja.document(), orientacion, izquierdo, derecho, superior, inferior);
}

void AjustarRTFImpresora(QTextEdit &caja, int orientacion, int izquierdo, int derecho, int superior, int inferior,
                         int &ancho, int &alto)
{
    // Set before measuring, since turning the paper swaps its width and height.
    ImpresoraActual().setPageOrientation(orientacion == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    ancho = AnchoPapelTwips() - derecho - izquierdo;
    alto = AltoPapelTwips() - inferior - superior;
    caja.setLineWrapMode(QTextEdit::FixedPixelWidth);
    // The editor wraps in screen pixels: 9000 twips at 96 dpi are 600. The minimum of 1 covers
    // margins wider than the paper, though ancho itself then comes out negative.
    caja.setLineWrapColumnOrWidth(std::max(1, static_cast<int>(std::lround(ancho * caja.logicalDpiX() / 1440.0))));
}

void ConfigurarOrientacionDuplex(QWidget * /*duenio*/, int duplex, int orientacion)
{
    QPrinter &p = ImpresoraActual();
    p.setPageOrientation(orientacion == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Any value other than 2 or 3 prints on one side.
    p.setDuplex(duplex == 2   ? QPrinter::DuplexLongSide
                : duplex == 3 ? QPrinter::DuplexShortSide
                              : QPrinter::DuplexNone);
}

void PropiedadesImpresora(QWidget *duenio, const QString &nombre)
{
    PunteroNormal();
    if (nombre.isEmpty() || QPrinterInfo::printerInfo(nombre).isNull()) {
        MsgInformacion(QStringLiteral("No se ha podido seleccionar la impresora."));
        return;
    }
    QPrinter &actual = ImpresoraActual();
    // The current printer is used directly only if it has that name and is not printing to a file.
    // Otherwise the dialog gets a local printer, which is gone on return.
    if (actual.printerName() == nombre && actual.outputFileName().isEmpty()) {
        DialogoImpresora(actual, duenio);
        return;
    }
    QPrinter otra(QPrinter::HighResolution);
    otra.setPrinterName(nombre);
    DialogoImpresora(otra, duenio);
}
