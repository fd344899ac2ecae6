/*
 * Turns a Qt item model into an .xlsx workbook in the temporary folder and asks the desktop to
 * open it. GridToExcel handles the empty case and the user messages, while escribir does the work
 * and reports failure by throwing ErrorVelmora. Inside escribir the first libxlsxwriter error is
 * kept and stops further writing, but the workbook is still closed before that error is thrown.
 */
#include "core/plataforma/ExportarHoja.h"

#include <algorithm>
#include <vector>

#include <xlsxwriter.h>

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QUrl>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/Escritorio.h"
#include "core/RelojArena.h"

namespace
{

// libxlsxwriter counts rows from zero, so 0, 2 and 3 are rows 1, 3 and 4 on screen.
constexpr int kFilaTitulo = 0;
constexpr int kFilaCabecera = 2;
constexpr int kPrimeraFila = 3;
constexpr int kColumnasAjustadas = 26; // A:Z

// Decides by the stored type, not by the text: a QString "12" stays text, and so does a bool,
// because neither type is listed.
bool esNumero(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Un nombre de hoja que Excel acepta: sin []:*?/\ y como mucho 31 caracteres.
QByteArray nombreHojaValido(const QString &nombre)
{
    QString n = nombre;
    for (QChar c : QStringLiteral("[]:*?/\\"))
        n.remove(c);
    // Cutting comes before trimming, so a space left at the cut is removed too. "Ventas 1/2"
    // becomes "Ventas 12", and a name made only of forbidden characters falls back to Hoja1.
    n = n.left(31).trimmed();
    return (n.isEmpty() ? QStringLiteral("Hoja1") : n).toUtf8();
}

void comprobar(lxw_error e)
{
    if (e != LXW_NO_ERROR)
        throw ErrorVelmora(75, QString::fromUtf8(lxw_strerror(e)));
}

QString escribir(const QAbstractItemModel &datos, const QString &titulo, const QString &nombreHoja,
                 const std::function<void(const QString &)> &progreso, const QSet<int> &ocultas, const QColor &color)
{
    // Maps sheet columns to model columns. With four columns and {1} hidden it holds 0, 2, 3, so
    // model column 2 lands in sheet column 1 and no gap is left.
    std::vector<int> visibles;
    for (int c = 0; c < datos.columnCount(); ++c)
        if (!ocultas.contains(c))
            visibles.push_back(c);

    const QString ruta = DirectorioTemporalOError() + QStringLiteral("Exportacion-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz")) +
                         QStringLiteral(".xlsx");
    const QByteArray rutaLocal = QFile::encodeName(ruta);
    lxw_workbook *libro = workbook_new(rutaLocal.constData());
    if (!libro)
        throw ErrorVelmora(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
    const QByteArray hoja = nombreHojaValido(nombreHoja);
    lxw_worksheet *ws = workbook_add_worksheet(libro, hoja.constData());
    lxw_format *cabecera = workbook_add_format(libro);
    format_set_bold(cabecera);
    // QColor::rgb() carries alpha in its top byte, and the mask leaves the RRGGBB value the
    // library expects; the default colour gives 0x003366.
    format_set_bg_color(cabecera, static_cast<lxw_color_t>(color.rgb() & 0xFFFFFF));
    format_set_font_color(cabecera, LXW_COLOR_WHITE);
    lxw_format *negrita = workbook_add_format(libro);
    format_set_bold(negrita);

    // Widths are counted in characters and start at 8, so narrow columns keep a readable minimum.
    std::vector<int> ancho(visibles.size(), 8);
    lxw_error error = LXW_NO_ERROR;
    for (size_t i = 0; i < visibles.size() && error == LXW_NO_ERROR; ++i) {
        const auto col = static_cast<lxw_col_t>(i);
        const QString caption = datos.headerData(visibles[i], Qt::Horizontal, Qt::DisplayRole).toString();
        error = worksheet_write_string(ws, kFilaCabecera, col, caption.toUtf8().constData(), cabecera);
        ancho[i] = std::max<int>(ancho[i], static_cast<int>(caption.size()));
        for (int f = 0; f < datos.rowCount() && error == LXW_NO_ERROR; ++f) {
            const QVariant v = datos.data(datos.index(f, visibles[i]), Qt::DisplayRole);
            const auto fila = static_cast<lxw_row_t>(kPrimeraFila + f);
            const QString texto = v.toString();
            // A number goes in as a double so that Excel can calculate with it. An empty text
            // writes no cell, yet progreso is still called for it.
            if (esNumero(v))
                error = worksheet_write_number(ws, fila, col, v.toDouble(), nullptr);
            else if (!texto.isEmpty())
                error = worksheet_write_string(ws, fila, col, texto.toUtf8().constData(), nullptr);
            ancho[i] = std::max<int>(ancho[i], static_cast<int>(texto.size()));
            if (progreso)
                progreso(QStringLiteral(" Traspasando ... ") + texto);
        }
    }
    // Two characters of margin are added and the width stops at 100: a longest text of 20 gives
    // 22, one of 150 gives 100.
    for (size_t i = 0; i < visibles.size() && i < kColumnasAjustadas && error == LXW_NO_ERROR; ++i)
        error = worksheet_set_column(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                                     std::min(ancho[i] + 2, 100), nullptr);
    if (error == LXW_NO_ERROR && !titulo.isEmpty())
        error = worksheet_write_string(ws, kFilaTitulo, 0, titulo.toUpper().toUtf8().constData(), negrita);
    // workbook_close writes the file and frees the workbook with its sheets and formats, so it
    // must run after a cell error too, and ws, cabecera and negrita are invalid from here on.
    const lxw_error cierre = workbook_close(libro);
    if (error != LXW_NO_ERROR || cierre != LXW_NO_ERROR) {
        // The partial file is removed first because comprobar throws. An earlier write error takes
        // precedence over the one from closing.
        QFile::remove(ruta);
        comprobar(error != LXW_NO_ERROR ? error : cierre);
    }
    FicheroSoloDelDueno(ruta);
    return ruta;
}

} // namespace

QString GridToExcel(const QAbstractItemModel &datos, const QString &titulo, const QString &nombreHoja,
                    const std::function<void(const QString &)> &progreso, const QSet<int> &columnasOcultas,
                    const QColor &colorCabecera)
{
    RelojArena espera;
    if (datos.rowCount() == 0) {
        MsgInformacion(QStringLiteral("No hay datos para exportar a excel."));
        return {};
    }
    try {
        const QString ruta = escribir(datos, titulo, nombreHoja, progreso, columnasOcultas, colorCabecera);
        // Failing to open the file only shows a message; the export itself succeeded, so its path
        // is still returned.
        if (!escritorio().abrir(QUrl::fromLocalFile(ruta)))
            MsgInformacion(QStringLiteral("No se ha podido acceder a la página ") + ruta);
        return ruta;
    } catch (const ErrorVelmora &e) {
        TratarError(QStringLiteral("Rutinas Impreso"), QStringLiteral("GridToExcel()"), e);
        return {};
    }
}
