/*
 * Sends composed pages to a paged device or PDF, and exports their texts as HTML, plain text, RTF
 * or a spreadsheet. Printing goes through enDispositivo(), which sets up the paper and scale and
 * hands the caller a function that draws one page. The text exports share filasDeTexto(), which
 * rebuilds rows from element positions, and each then places the texts in its own way: table
 * cells, character columns, tab stops or sheet columns. File output is written aside first and
 * replaces the destination as the last step, so an earlier failure leaves the old file in place.
 */
#include "core/informes/SalidaInforme.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <map>
#include <xlsxwriter.h>

#include "core/ErrorVelmora.h"
#include "core/base/Texto1252.h"

namespace
{

constexpr int kErrorAcceso = 75; // error de acceso a la ruta o el archivo
constexpr int kTolerancia = 60;  // twips: textos de una misma fila
constexpr int kTwipsPorCaracter = 120;

[[noreturn]] void noGuardado(const QString &fichero)
{
    throw ErrorVelmora(kErrorAcceso, QStringLiteral("No se ha podido guardar el fichero «%1».").arg(fichero));
}

bool esTexto(const ElementoPagina &e)
{
    return e.tipo == TipoControl::Etiqueta || e.tipo == TipoControl::Texto || e.tipo == TipoControl::Funcion;
}

bool esDePagina(const BandaPagina &b)
{
    return b.tipo == TipoSeccion::CabeceraPagina || b.tipo == TipoSeccion::PiePagina;
}

// Filas de textos de una banda: los de arriba antes, cada fila de izquierda a derecha.
std::vector<std::vector<const ElementoPagina *>> filasDeTexto(const BandaPagina &b)
{
    std::vector<const ElementoPagina *> textos;
    for (const ElementoPagina &e : b.elementos)
        if (esTexto(e))
            textos.push_back(&e);
    // The stable sort keeps the band's own order for texts at the same height.
    std::stable_sort(textos.begin(), textos.end(),
                     [](const ElementoPagina *x, const ElementoPagina *y) { return x->rect.top() < y->rect.top(); });
    std::vector<std::vector<const ElementoPagina *>> filas;
    int arriba = 0;
    for (const ElementoPagina *e : textos) {
        // The distance is measured from the first text of the row, not from the previous one, so
        // small steps do not add up: tops 0, 50 and 100 give one row with 0 and 50 and another
        // with 100.
        if (filas.empty() || e->rect.top() - arriba > kTolerancia) {
            filas.emplace_back();
            arriba = e->rect.top();
        }
        filas.back().push_back(e);
    }
    for (auto &f : filas)
        std::stable_sort(f.begin(), f.end(), [](const ElementoPagina *x, const ElementoPagina *y) {
            return x->rect.left() < y->rect.left();
        });
    return filas;
}

QString escaparHtml(const QString &t)
{
    QString r;
    r.reserve(t.size() + 8);
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u == '&')
            r += QLatin1String("&amp;");
        else if (u == '<')
            r += QLatin1String("&lt;");
        else if (u == '>')
            r += QLatin1String("&gt;");
        else if (u == '"')
            r += QLatin1String("&quot;");
        else if (u == '\r' || u == '\n')
            r += QLatin1String("<BR>");
        else if (u > 126 || u < 32)
            r += QStringLiteral("&#%1;").arg(int(u));
        else
            r += c;
    }
    return r;
}

QString alineacionHtml(const ElementoPagina &e)
{
    switch (e.control->alineacion) {
    case Alineacion::Derecha:
        return QStringLiteral(" ALIGN=\"RIGHT\"");
    case Alineacion::Centro:
        return QStringLiteral(" ALIGN=\"CENTER\"");
    default:
        return {};
    }
}

// Escribe un fichero entero o no lo toca.
void escribirFichero(const QString &fichero, const QByteArray &datos)
{
    QSaveFile f(fichero);
    // The checks run in order and stop at the first failure. Without a successful commit(),
    // QSaveFile discards its temporary file and the destination keeps its contents.
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        noGuardado(fichero);
}

QString escaparRtf(const QString &t)
{
    QString r;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}')
            r += QLatin1Char('\\') + QString(c);
        else if (u == '\r')
            continue;
        else if (u == '\n')
            r += QLatin1String("\\line ");
        else if (u > 127)
            r += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        else
            r += c;
    }
    return r;
}

void hoja(const PaginasInforme &paginas, const QString &fichero);

} // namespace

namespace
{

// Prepara el dispositivo para el papel y da `pintarPaginas` con el pintor ya
// en twips (el pintor pinta la página `i` de `paginas`, la `n`-ésima impresa).
template <typename F> void enDispositivo(const QSize &papel, QPagedPaintDevice &dispositivo, F pintarPaginas)
{
    // QPageSize takes the upright sheet and the orientation turns it, so the sides are swapped for
    // wide paper: 15840 x 12240 twips become 8.5 x 11 inches in landscape. The layout must be set
    // before the painter begins, as that already opens the first page.
    const bool horizontal = papel.width() > papel.height();
    const QSizeF pulgadas = horizontal ? QSizeF(papel.height() / 1440.0, papel.width() / 1440.0)
                                       : QSizeF(papel.width() / 1440.0, papel.height() / 1440.0);
    dispositivo.setPageLayout(QPageLayout(QPageSize(pulgadas, QPageSize::Inch),
                                          horizontal ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&dispositivo))
        throw ErrorVelmora(kErrorAcceso, QStringLiteral("No se ha podido empezar a imprimir el informe."));
    // Device units per twip: 1 at 1440 dpi, about 0.417 at 600 dpi.
    const double escala = dispositivo.logicalDpiX() / 1440.0;
    int n = 0;
    pintarPaginas([&](const PaginasInforme &paginas, int i) {
        // Counts printed pages, not page indexes: the first one uses the page that begin() opened,
        // even when the range starts further on, and no blank page is left at the end.
        if (n++ > 0)
            dispositivo.newPage();
        // Saving and restoring around each page keeps the scale from multiplying with that of the
        // page before.
        p.save();
        p.scale(escala, escala);
        paginas.pintar(p, i);
        p.restore();
    });
    p.end();
}

template <typename F> void pdfEn(const QString &fichero, const QString &titulo, F imprimir)
{
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly))
        noGuardado(fichero);
    {
        // The inner block destroys the writer before commit(), so the PDF is finished when the
        // file takes its place. If imprimir throws, commit() is not reached and the destination
        // stays as it was.
        QPdfWriter w(&f);
        w.setResolution(1440);
        w.setTitle(titulo);
        w.setCreator(QStringLiteral("Velmora"));
        imprimir(w);
    }
    if (!f.commit())
        noGuardado(fichero);
}

} // namespace

void ImprimirPaginas(const PaginasInforme &paginas, QPagedPaintDevice &dispositivo, int desde, int hasta)
{
    // Clamps the end to the last page. With no pages it becomes -1, so the loop from 0 draws
    // nothing.
    if (hasta < 0 || hasta >= paginas.paginas())
        hasta = paginas.paginas() - 1;
    enDispositivo(paginas.papel(), dispositivo, [&](const auto &pintar) {
        for (int i = desde; i <= hasta; ++i)
            pintar(paginas, i);
    });
}

int ImprimirInformePorPaginas(const Informe &informe, QPagedPaintDevice &dispositivo, int desde, int hasta,
                              int total)
{
    enDispositivo(informe.diseno().papel, dispositivo, [&](const auto &pintar) {
        int i = 0;
        // Composition runs to the end even when only a range is wanted: pages outside it are
        // counted in i but not drawn. Each call draws index 0 of the object it receives, while i
        // holds the position in the whole report. The value returned by the composition replaces
        // the total passed in.
        total = informe.componerPorPaginas(
            [&](const PaginasInforme &una) {
                if (i >= desde && (hasta < 0 || i <= hasta))
                    pintar(una, 0);
                ++i;
            },
            total);
    });
    return total;
}

void GuardarPdf(const PaginasInforme &paginas, const QString &fichero)
{
    pdfEn(fichero, paginas.titulo(), [&](QPdfWriter &w) { ImprimirPaginas(paginas, w); });
}

int GuardarPdf(const Informe &informe, const QString &fichero)
{
    int paginas = 0;
    pdfEn(fichero, informe.titulo(), [&](QPdfWriter &w) { paginas = ImprimirInformePorPaginas(informe, w); });
    return paginas;
}

QString TextoHtmlInforme(const PaginasInforme &paginas, const QString &plantilla)
{
    QString cuerpo;
    for (int i = 0; i < paginas.paginas(); ++i) {
        if (i > 0)
            cuerpo += QLatin1String("<HR>\r\n");
        cuerpo += QLatin1String("<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"2\">\r\n");
        for (const BandaPagina &b : paginas.pagina(i).bandas)
            for (const auto &fila : filasDeTexto(b)) {
                cuerpo += QLatin1String("<TR>");
                // Both values go in one arg() call, which substitutes them in a single pass.
                // Chained calls would also replace a "%1" or "%2" found inside a text.
                for (const ElementoPagina *e : fila)
                    cuerpo +=
                        QStringLiteral("<TD%1>%2</TD>").arg(alineacionHtml(*e), escaparHtml(paginas.texto(i, *e)));
                cuerpo += QLatin1String("</TR>\r\n");
            }
        cuerpo += QLatin1String("</TABLE>\r\n");
    }
    QString r = plantilla;
    // A template without one of the marks simply leaves that part out. The inserted values have
    // "<" escaped, so they cannot form a mark themselves.
    r.replace(QLatin1String("<!--MSDBRPT_Template_Title-->"), escaparHtml(paginas.titulo()));
    r.replace(QLatin1String("<!--MSDBRPT_Template_Body-->"), cuerpo);
    return r;
}

QString TextoPlanoInforme(const PaginasInforme &paginas)
{
    const int margen = paginas.diseno().margenIzquierdo;
    QString r;
    for (int i = 0; i < paginas.paginas(); ++i) {
        if (i > 0)
            r += QLatin1String("\r\n");
        for (const BandaPagina &b : paginas.pagina(i).bandas)
            for (const auto &fila : filasDeTexto(b)) {
                QString linea;
                for (const ElementoPagina *e : fila) {
                    // simplified() turns line breaks into spaces, so a row stays on one line.
                    // Empty texts take no space, but a row made only of them still writes a blank
                    // line.
                    const QString t = paginas.texto(i, *e).simplified();
                    if (t.isEmpty())
                        continue;
                    // Twips from the left margin become character columns: with margin 720, a left
                    // edge at 1920 gives column 10. Right-aligned text ends at its right edge: an
                    // edge at 4319 gives 29, so six characters start at column 23.
                    int columna = (e->rect.left() - margen) / kTwipsPorCaracter;
                    if (e->control->alineacion == Alineacion::Derecha)
                        columna = (e->rect.right() - margen) / kTwipsPorCaracter - int(t.size());
                    else if (e->control->alineacion == Alineacion::Centro)
                        columna = (e->rect.center().x() - margen) / kTwipsPorCaracter - int(t.size()) / 2;
                    // Keeps at least one space after the previous text when the two would touch or
                    // overlap, and brings a first text left of the margin to column 0. The padding
                    // below is therefore never negative.
                    columna = std::max<int>(columna, linea.isEmpty() ? 0 : int(linea.size()) + 1);
                    linea += QString(columna - linea.size(), QLatin1Char(' ')) + t;
                }
                r += linea + QLatin1String("\r\n");
            }
    }
    return r;
}

QByteArray TextoRtfInforme(const PaginasInforme &paginas)
{
    const DisenoInforme &d = paginas.diseno();
    std::map<QString, int> fuentes;
    // Fonts are numbered in order of first appearance; a repeated name keeps its number, as
    // emplace() does not overwrite. The same esTexto() filter applies below, so each font looked
    // up there is already in the table.
    for (int i = 0; i < paginas.paginas(); ++i)
        for (const BandaPagina &b : paginas.pagina(i).bandas)
            for (const ElementoPagina &e : b.elementos)
                if (esTexto(e))
                    fuentes.emplace(e.control->fuente.nombre, int(fuentes.size()));
    QString r = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    // \deff0 refers to font 0, so the table needs an entry even when the report has no texts.
    if (fuentes.empty())
        fuentes.emplace(QStringLiteral("Arial"), 0);
    for (const auto &[nombre, n] : fuentes)
        r += QStringLiteral("{\\f%1\\fswiss %2;}").arg(n).arg(escaparRtf(nombre));
    r += QStringLiteral("}\r\n\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\r\n")
             .arg(d.papel.width())
             .arg(d.papel.height())
             .arg(d.margenIzquierdo)
             .arg(d.margenDerecho)
             .arg(d.margenSuperior)
             .arg(d.margenInferior)
             .arg(d.papel.width() > d.papel.height() ? QStringLiteral("\\landscape") : QString());
    for (int i = 0; i < paginas.paginas(); ++i) {
        if (i > 0)
            r += QLatin1String("\\page\r\n");
        for (const BandaPagina &b : paginas.pagina(i).bandas)
            for (const auto &fila : filasDeTexto(b)) {
                QString tabs, texto;
                int ultimo = -1;
                for (const ElementoPagina *e : fila) {
                    const ControlInforme &c = *e->control;
                    int pos = e->rect.left() - d.margenIzquierdo;
                    QString clase;
                    if (c.alineacion == Alineacion::Derecha) {
                        pos = e->rect.right() - d.margenIzquierdo;
                        clase = QStringLiteral("\\tqr");
                    } else if (c.alineacion == Alineacion::Centro) {
                        pos = e->rect.center().x() - d.margenIzquierdo;
                        clase = QStringLiteral("\\tqc");
                    }
                    // Forces tab stops to increase, so that each \tab reaches the stop of its own
                    // text: two texts at 1440 get 1440 and 1441. A position left of the margin
                    // moves to 0 for the first text.
                    pos = std::max(pos, ultimo + 1);
                    ultimo = pos;
                    tabs += QStringLiteral("%1\\tx%2").arg(clase).arg(pos);
                    // \fs counts half points, so 8.25 points give 17. The text is the last
                    // argument, so a "%" in it is not taken for a placeholder, and the braces
                    // limit font and bold to this text.
                    texto += QStringLiteral("\\tab{\\f%1\\fs%2%3 %4}")
                                 .arg(fuentes[c.fuente.nombre])
                                 .arg(int(c.fuente.tamano * 2 + 0.5))
                                 .arg(c.fuente.negrita ? QStringLiteral("\\b") : QString())
                                 .arg(escaparRtf(paginas.texto(i, *e)));
                }
                // \pard clears the tab stops of the previous row, which would otherwise mix with
                // the ones set here.
                r += QStringLiteral("\\pard\\plain%1%2\\par\r\n").arg(tabs, texto);
            }
    }
    r += QLatin1String("}\r\n");
    // Font names and texts have been escaped to ASCII by escaparRtf(), so this conversion loses no
    // characters.
    return r.toLatin1();
}

namespace
{

// Columnas de la hoja: las del detalle (bordes izquierdos de sus textos que
// distan menos de 150 twips, con el tramo que cubren); cualquier otro texto va
// a la columna con la que más se solapa o, si no se solapa con ninguna, a la
// última que empieza a su izquierda.
class ColumnasHoja
{
public:
    explicit ColumnasHoja(const std::vector<const BandaPagina *> &bandas)
    {
        std::vector<QRect> textos;
        for (const BandaPagina *b : bandas)
            if (b->tipo == TipoSeccion::Detalle)
                for (const ElementoPagina &e : b->elementos)
                    if (esTexto(e))
                        textos.push_back(e.rect);
        if (textos.empty()) // sin detalle, las columnas de todos los textos
            for (const BandaPagina *b : bandas)
                for (const ElementoPagina &e : b->elementos)
                    if (esTexto(e))
                        textos.push_back(e.rect);
        std::sort(textos.begin(), textos.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
        for (const QRect &r : textos) {
            // The distance is taken from the column's first left edge: 100 and 200 share a column,
            // but 260 starts another, being 160 away. A distance of exactly 150 still joins.
            // Joining only widens the stretch to the right.
            if (m_tramos.empty() || r.left() - m_tramos.back().first > 150)
                m_tramos.emplace_back(r.left(), r.right());
            else
                m_tramos.back().second = std::max(m_tramos.back().second, r.right());
        }
    }

    int columna(const QRect &r) const
    {
        int mejor = -1;
        int solape = 0;
        for (size_t i = 0; i < m_tramos.size(); ++i) {
            // Width shared by both stretches, zero or less when they do not overlap. With columns
            // 0-1000 and 1200-2400, a text at 900-1900 shares 100 and 700 and goes to the second.
            // On a tie the leftmost wins.
            const int s = std::min(m_tramos[i].second, r.right()) - std::max(m_tramos[i].first, r.left());
            if (s > solape) {
                mejor = int(i);
                solape = s;
            }
        }
        if (mejor >= 0)
            return mejor;
        // Sin solape: la última columna que empieza a su izquierda.
        mejor = 0;
        // The stretches are sorted by left edge, so the last match is the nearest. A text to the
        // left of them all stays in column 0.
        for (size_t i = 0; i < m_tramos.size(); ++i)
            if (m_tramos[i].first <= r.left())
                mejor = int(i);
        return mejor;
    }

    int cuantas() const { return int(m_tramos.size()); }
    // Ancho del tramo en twips.
    int ancho(int i) const { return m_tramos[size_t(i)].second - m_tramos[size_t(i)].first; }

private:
    std::vector<std::pair<int, int>> m_tramos;
};

void hoja(const PaginasInforme &paginas, const QString &fichero)
{
    // Las cabeceras de página sólo de la primera hoja; los pies de página, ninguno.
    std::vector<const BandaPagina *> bandas;
    // Runs parallel to bandas: paginaDe[k] is the page of bandas[k], needed later to resolve the
    // page marks in its texts.
    std::vector<int> paginaDe;
    for (int i = 0; i < paginas.paginas(); ++i)
        for (const BandaPagina &b : paginas.pagina(i).bandas)
            if (!esDePagina(b) || (i == 0 && b.tipo == TipoSeccion::CabeceraPagina)) {
                bandas.push_back(&b);
                paginaDe.push_back(i);
            }
    const ColumnasHoja columnas(bandas);

    const QFileInfo destino(fichero);
    // Created in the destination's own folder so that the final rename stays within one file
    // system. Opening it reserves the name; it is then closed, as the library writes to it by
    // path.
    QTemporaryFile temporal(destino.absolutePath() + QStringLiteral("/.velmora-XXXXXX.xlsx"));
    if (!temporal.open())
        noGuardado(fichero);
    const QByteArray ruta = QFile::encodeName(temporal.fileName());
    temporal.close();

    lxw_workbook *libro = workbook_new(ruta.constData());
    if (!libro)
        noGuardado(fichero);
    lxw_worksheet *ws = workbook_add_worksheet(libro, "Informe");
    std::map<QString, lxw_format *> formatos;
    // Reuses one format per combination of bold, number format and alignment. Any further
    // attribute applied here must also enter the key, or controls that differ in it would share a
    // format. The workbook owns the formats.
    auto formato = [&](const ControlInforme &c, bool numero) {
        const QString clave =
            QStringLiteral("%1|%2|%3").arg(c.fuente.negrita).arg(numero ? c.formato : QString()).arg(int(c.alineacion));
        auto it = formatos.find(clave);
        if (it != formatos.end())
            return it->second;
        lxw_format *f = workbook_add_format(libro);
        if (c.fuente.negrita)
            format_set_bold(f);
        if (numero && !c.formato.isEmpty())
            format_set_num_format(f, c.formato.toUtf8().constData());
        if (c.alineacion == Alineacion::Derecha)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (c.alineacion == Alineacion::Centro)
            format_set_align(f, LXW_ALIGN_CENTER);
        formatos[clave] = f;
        return f;
    };
    lxw_row_t fila = 0;
    for (size_t k = 0; k < bandas.size(); ++k)
        for (const auto &textos : filasDeTexto(*bandas[k])) {
            int ultima = -1;
            for (const ElementoPagina *e : textos) {
                // Two texts of a row may fall in the same column; the second moves one to the
                // right, because writing to the same cell would replace the first. Such shifts can
                // go beyond the last calculated column.
                const int col = std::max(columnas.columna(e->rect), ultima + 1);
                ultima = col;
                // Numbers are stored as numeric cells with the control's format, so the sheet can
                // calculate with them; other texts are written with their page marks resolved.
                if (e->numero && e->tipo != TipoControl::Etiqueta)
                    worksheet_write_number(ws, fila, lxw_col_t(col), *e->numero, formato(*e->control, true));
                else
                    worksheet_write_string(ws, fila, lxw_col_t(col),
                                           paginas.texto(paginaDe[k], *e).toUtf8().constData(),
                                           formato(*e->control, false));
            }
            ++fila;
        }
    // Converts twips to the sheet's character widths, with a minimum of 4: 1650 twips give 15,
    // while 220 would give 2 and become 4.
    for (int col = 0; col < columnas.cuantas(); ++col)
        worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), std::max(4.0, columnas.ancho(col) / 110.0), nullptr);
    // This call writes the file and frees the workbook with its sheets and formats, so none of
    // them may be used afterwards, even when it fails.
    if (workbook_close(libro) != LXW_NO_ERROR) {
        QFile::remove(temporal.fileName());
        noGuardado(fichero);
    }
    // rename de POSIX sustituye el destino de una vez.
    if (std::rename(ruta.constData(), QFile::encodeName(destino.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporal.fileName());
        noGuardado(fichero);
    }
}

} // namespace

void ExportarInforme(const PaginasInforme &paginas, const FormatoExportacion &formato, const QString &fichero)
{
    switch (formato.tipo) {
    case TipoExportacion::Html:
        // An empty template is replaced by the default one.
        escribirFichero(
            fichero, TextoHtmlInforme(paginas, formato.plantilla.isEmpty() ? PlantillaHtmlInforme() : formato.plantilla)
                         .toLatin1());
        break;
    case TipoExportacion::Texto:
        escribirFichero(fichero, aWindows1252(TextoPlanoInforme(paginas)));
        break;
    case TipoExportacion::Rtf:
        escribirFichero(fichero, TextoRtfInforme(paginas));
        break;
    case TipoExportacion::Hoja:
        hoja(paginas, fichero);
        break;
    case TipoExportacion::Pdf:
        GuardarPdf(paginas, fichero);
        break;
    }
}
