/*
 * Draws PDF417 and Code 128 symbols with zint and computes MD5 fingerprints. For PDF417 it first
 * counts the codewords that the data will need, by splitting them into text, byte and number runs;
 * from that count come the correction level, columns and rows handed to zint, whose modules are
 * then painted on an image. The fingerprint goes from file to MD5, to bits, to a 32-symbol
 * alphabet. GenerarHuella2D takes another path: it completes a template, compresses it and returns
 * it in Base64.
 */
#include "filing/CodigosBarras.h"

#include <zint.h>

#include <cmath>
#include <memory>
#include <vector>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include "core/ErrorVelmora.h"
#include "core/RutinasGenerales.h"
#include "core/base/Texto1252.h"
#include "filing/Archivos.h"

namespace
{

// Lets the smart pointer release the zint symbol on every way out, including the early returns
// after a failed encoding.
struct BorrarSimbolo {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Simbolo = std::unique_ptr<zint_symbol, BorrarSimbolo>;

// zint packs eight modules per byte, lowest bit first: column 10 is bit 2 of byte 1.
bool modulo(const zint_symbol *s, int fila, int col)
{
    return (s->encoded_data[fila][col >> 3] >> (col & 7)) & 1;
}

// ------------------------------------------------ compactación PDF417

enum class Modo { Texto, Bytes, Numero };
struct Tramo {
    Modo modo;
    QByteArray datos;
};

// Tab, line feed, carriage return and printable ASCII are text, except the digits. The rest, such
// as accented letters in Windows-1252, goes as bytes.
Modo modoDe(quint8 c)
{
    if (c >= '0' && c <= '9')
        return Modo::Numero;
    if (c == 9 || c == 10 || c == 13 || (c >= 32 && c <= 126))
        return Modo::Texto;
    return Modo::Bytes;
}

// Joins neighbouring runs that have ended up with the same mode. It is needed after each round of
// mode changes, because the next decisions depend on the full length of each run.
void unir(std::vector<Tramo> &t)
{
    std::vector<Tramo> r;
    for (Tramo &x : t) {
        if (!r.empty() && r.back().modo == x.modo)
            r.back().datos += x.datos;
        else
            r.push_back(std::move(x));
    }
    t = std::move(r);
}

// Splits the data by mode and then absorbs the runs too short to be worth a mode change, first the
// numbers and then the text.
std::vector<Tramo> tramos(const QByteArray &b)
{
    std::vector<Tramo> t;
    for (const char c : b) {
        const Modo m = modoDe(static_cast<quint8>(c));
        if (!t.empty() && t.back().modo == m)
            t.back().datos += c;
        else
            t.push_back({m, QByteArray(1, c)});
    }
    const auto n = static_cast<int>(t.size());
    // The value returned outside the range is only a filler: the branches below look at a
    // neighbour only after checking that it exists.
    const auto modo = [&](int i) { return i >= 0 && i < n ? t[i].modo : Modo::Numero; };
    // Los tramos numéricos cortos se unen a sus vecinos.
    for (int i = 0; i < n; ++i) {
        if (t[i].modo != Modo::Numero)
            continue;
        const qsizetype l = t[i].datos.size();
        const bool hayAntes = i > 0, hayDespues = i + 1 < n;
        const Modo antes = modo(i - 1), despues = modo(i + 1);
        if (!hayAntes && hayDespues) {
            if (despues == Modo::Texto && l < 8)
                t[i].modo = Modo::Texto;
            else if (despues == Modo::Bytes && l == 1)
                t[i].modo = Modo::Bytes;
        } else if (hayAntes && !hayDespues) {
            // At the end after text, up to six digits are absorbed: "AB123456" becomes a single
            // text run, while with seven digits the number keeps its own.
            if (antes == Modo::Texto && l < 7)
                t[i].modo = Modo::Texto;
            else if (antes == Modo::Bytes && l == 1)
                t[i].modo = Modo::Bytes;
        } else if (hayAntes && hayDespues) {
            if (antes == Modo::Bytes && despues == Modo::Bytes && l < 4)
                t[i].modo = Modo::Bytes;
            else if (antes == Modo::Texto && despues == Modo::Bytes && l < 5)
                t[i].modo = Modo::Texto;
            else if (antes == Modo::Texto && despues == Modo::Texto && l < 8)
                t[i].modo = Modo::Texto;
        }
    }
    unir(t);
    // Los tramos de texto cortos entre bytes pasan a bytes (menos el primero).
    const auto m = static_cast<int>(t.size());
    for (int i = 1; i < m; ++i) {
        if (t[i].modo != Modo::Texto)
            continue;
        const qsizetype l = t[i].datos.size();
        const bool bytesAntes = t[i - 1].modo == Modo::Bytes;
        const bool bytesDespues = i + 1 < m && t[i + 1].modo == Modo::Bytes;
        // Between bytes, fewer than five characters are absorbed; with bytes on one side only,
        // fewer than three; in the last run, a single one. A run changed to bytes here already
        // counts as such for the next one.
        if ((bytesAntes && bytesDespues && l < 5) ||
            ((bytesAntes || bytesDespues) && !(bytesAntes && bytesDespues) && i + 1 < m && l < 3) ||
            (i + 1 == m && bytesAntes && l == 1))
            t[i].modo = Modo::Bytes;
    }
    unir(t);
    return t;
}

// Submodos de la compactación de texto.
enum class Sub { Mayusculas, Minusculas, Mixto, Puntuacion };

// A character may belong to several submodes: the space is in three, and the comma is in both the
// mixed and the punctuation sets.
bool enSub(Sub s, quint8 c)
{
    static const QByteArray mixto = QByteArray("0123456789&\r\t,:#-.$/+%*=^ ");
    static const QByteArray puntuacion = QByteArray(";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'");
    switch (s) {
    case Sub::Mayusculas:
        return (c >= 'A' && c <= 'Z') || c == ' ';
    case Sub::Minusculas:
        return (c >= 'a' && c <= 'z') || c == ' ';
    case Sub::Mixto:
        return mixto.contains(static_cast<char>(c));
    case Sub::Puntuacion:
        return puntuacion.contains(static_cast<char>(c));
    }
    return false;
}

// Valores (dos por palabra) de un tramo de texto, con cambios y fijaciones.
int valoresTexto(const QByteArray &b)
{
    // Only counts values and does not produce them. It starts in capitals: "Ab1" takes 1 for "A",
    // 2 for the change and "b", and 2 for the change and "1", that is 5 values or 3 codewords.
    Sub actual = Sub::Mayusculas;
    int v = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const auto c = static_cast<quint8>(b.at(i));
        // The 0 used after the last character belongs to no submode, so the last character can use
        // a change for one character only.
        const auto sig = i + 1 < b.size() ? static_cast<quint8>(b.at(i + 1)) : quint8(0);
        if (enSub(actual, c)) {
            ++v;
            continue;
        }
        const bool soloPuntuacion = !enSub(Sub::Mayusculas, c) && !enSub(Sub::Minusculas, c) && !enSub(Sub::Mixto, c);
        if (actual == Sub::Minusculas && enSub(Sub::Mayusculas, c) && !enSub(Sub::Mayusculas, sig)) {
            v += 2; // cambio a mayúsculas para un carácter
        } else if (soloPuntuacion && !enSub(Sub::Puntuacion, sig)) {
            v += 2; // cambio a puntuación para un carácter
        } else {
            const Sub destino = enSub(Sub::Mayusculas, c)   ? Sub::Mayusculas
                                : enSub(Sub::Minusculas, c) ? Sub::Minusculas
                                : enSub(Sub::Mixto, c)      ? Sub::Mixto
                                                            : Sub::Puntuacion;
            // The cost of moving depends on where it starts: from lower case to capitals takes two
            // values, from capitals to lower case only one. The character itself is added
            // afterwards.
            const bool desdePuntuacion = actual == Sub::Puntuacion;
            if (destino == Sub::Mayusculas)
                v += actual == Sub::Minusculas ? 2 : 1;
            else if (destino == Sub::Minusculas || destino == Sub::Mixto)
                v += desdePuntuacion ? 2 : 1;
            else
                v += actual == Sub::Mixto ? 1 : 2;
            v += 1;
            actual = destino;
        }
    }
    return v;
}

// Palabras de un grupo de cifras con un "1" delante, en base 900.
int palabrasNumero(qsizetype cifras)
{
    // 44 digits take 15 codewords and 6 digits take 3.
    return static_cast<int>(cifras / 3 + 1);
}

struct Tamano {
    int columnas = 0, filas = 0;
};

Tamano tamanoPdf417(int n, int nivel, int columnas)
{
    // Data words, one more for the length, and 2^(level + 1) for correction. With 40 data words at
    // level 2 that is 40 + 1 + 8 = 49, which without given columns results in 2 columns and 25
    // rows.
    const int t = n + 1 + (1 << (nivel + 1));
    Tamano r;
    if (columnas < 1) {
        const double c = (std::sqrt(204.0 * t + 4761.0) - 69.0) / (340.0 / 13.0);
        columnas = std::max(1, static_cast<int>(std::lround(c)));
    }
    r.columnas = std::min(30, columnas);
    // Rounds up so that all the words fit, with at least 3 rows.
    r.filas = std::max(3, (t + r.columnas - 1) / r.columnas);
    return r;
}

} // namespace

int PalabrasDatosPdf417(const QString &datos)
{
    const std::vector<Tramo> t = tramos(aWindows1252(datos));
    int n = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const qsizetype l = t[i].datos.size();
        switch (t[i].modo) {
        case Modo::Texto:
            // The symbol starts in text mode, so only a later text run pays for the change. There
            // are two values per word, and an odd one takes a whole word.
            n += (i > 0 ? 1 : 0) + (valoresTexto(t[i].datos) + 1) / 2;
            break;
        case Modo::Bytes:
            // A single byte takes two words. Otherwise, after the mode word, each six bytes take
            // five and the remainder one each: 14 bytes give 1 + 10 + 2 = 13.
            n += l == 1 ? 2 : static_cast<int>(1 + l / 6 * 5 + l % 6);
            break;
        case Modo::Numero:
            // Digits go in groups of 44: 50 digits take 1 + 15 + 3 = 19 words.
            n += 1 + static_cast<int>(l / 44) * palabrasNumero(44) + (l % 44 ? palabrasNumero(l % 44) : 0);
            break;
        }
    }
    return n;
}

// nivel and columnas work both ways: a negative level or columns below 1 ask for automatic values,
// and the ones used are returned. A null image means failure, but NivelRebajado may come with a
// valid image.
QImage CodificarPDF417(const QString &datos, int &nivel, int &columnas, int &error, int *filas, int escala)
{
    error = ErrorPdf417::Ninguno;
    if (datos.isEmpty()) {
        error = ErrorPdf417::SinDatos;
        return {};
    }
    const int n = PalabrasDatosPdf417(datos);
    if (nivel < 0)
        nivel = n <= 40 ? 2 : n <= 160 ? 3 : n <= 320 ? 4 : 5;
    nivel = std::min(nivel, 8);
    Tamano tam = tamanoPdf417(n, nivel, columnas);
    // Lowers the correction until the symbol holds fewer than 929 words. Sizes are recalculated
    // from the columns requested by the caller, so columnas must not be updated until the loop
    // ends.
    while (nivel > 0 && tam.columnas * tam.filas >= 929) {
        --nivel;
        error = ErrorPdf417::NivelRebajado;
        tam = tamanoPdf417(n, nivel, columnas);
    }
    columnas = tam.columnas;
    if (tam.columnas * tam.filas >= 929) {
        error = ErrorPdf417::DemasiadosDatos;
        return {};
    }
    if (tam.filas > 90) {
        error = ErrorPdf417::DemasiadasFilas;
        return {};
    }
    const QByteArray bytes = aWindows1252(datos);
    const auto codificar = [&](bool conFilas) {
        Simbolo s(ZBarcode_Create());
        s->symbology = BARCODE_PDF417;
        s->input_mode = DATA_MODE;
        s->option_1 = nivel;
        s->option_2 = tam.columnas;
        s->option_3 = conFilas ? tam.filas : 0;
        const int r = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                      static_cast<int>(bytes.size()));
        // Results below ZINT_ERROR are only warnings, so the symbol is kept.
        return r < ZINT_ERROR ? std::move(s) : Simbolo();
    };
    // Las filas calculadas; si zint necesita más, las que él diga.
    Simbolo s = codificar(true);
    if (!s)
        s = codificar(false);
    if (!s) {
        error = ErrorPdf417::DemasiadosDatos;
        return {};
    }
    // Reports the rows zint really used, which may differ from the calculated ones after the
    // second attempt.
    if (filas)
        *filas = s->rows;
    // Each module is three times as high as it is wide: with a scale of 2 it takes 2 by 6 pixels.
    const int alto = 3 * escala;
    QImage img(s->width * escala, s->rows * alto, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int f = 0; f < s->rows; ++f)
        for (int c = 0; c < s->width; ++c)
            if (modulo(s.get(), f, c))
                p.fillRect(c * escala, f * alto, escala, alto, Qt::black);
    return img;
}

// Uses automatic level and columns, and draws nothing if the data give no image.
void Imagen2D(const QString &datos, QPainter &pintor, int x, int y)
{
    int nivel = -1, columnas = 0, error = 0;
    const QImage img = CodificarPDF417(datos, nivel, columnas, error);
    if (!img.isNull())
        pintor.drawImage(x, y, img);
}

QImage ImagenCode128(const QString &texto, int alto, int escala)
{
    QByteArray b;
    // Characters outside printable ASCII are dropped from the bars; if none remain, the image is
    // null.
    for (const QChar c : texto)
        if (c.unicode() >= 32 && c.unicode() <= 126)
            b += static_cast<char>(c.unicode());
    if (b.isEmpty())
        return {};
    Simbolo s(ZBarcode_Create());
    s->symbology = BARCODE_CODE128B;
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(b.constData()), static_cast<int>(b.size())) >=
        ZINT_ERROR)
        return {};
    escala = std::max(1, escala);
    // Adds 30 modules of white, 10 on the left and 20 on the right. With a scale of 2 the first
    // bar starts at pixel 20.
    QImage img((s->width + 30) * escala, alto, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int c = 0; c < s->width; ++c)
        if (modulo(s.get(), 0, c))
            p.fillRect((10 + c) * escala, 0, escala, alto, Qt::black);
    return img;
}

QString MD5Bytes(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// The hash is taken over the Windows-1252 bytes, so another encoding would give a different result
// for accented text.
QString MD5Texto(const QString &texto)
{
    return MD5Bytes(aWindows1252(texto));
}

QString MD5Fichero(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorVelmora(NumError::FicheroNoEncontrado, QStringLiteral("No se encontró el archivo"));
    // Reads the file through the hash object, without loading it whole into memory.
    QCryptographicHash h(QCryptographicHash::Md5);
    if (!h.addData(&f))
        throw ErrorVelmora(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
    return QString::fromLatin1(h.result().toHex().toUpper());
}

QString ByteABinario(int valor)
{
    // Only the low 8 bits count, with leading zeros: 5 gives "00000101".
    return QString::number(valor & 0xFF, 2).rightJustified(8, QLatin1Char('0'));
}

QChar BitsASimbolo(const QString &bits)
{
    // The position in this alphabet is the value, so its order must not change. I, L, O and W are
    // absent. "10010" is 18 and gives "J"; text that is not a binary number from 0 to 31 gives a
    // null character.
    static const QString alfabeto = QStringLiteral("0123456789ABCDEFGHJKMNPQRSTUVXYZ");
    bool ok = false;
    const int v = bits.toInt(&ok, 2);
    return ok && v >= 0 && v < 32 ? alfabeto.at(v) : QChar();
}

QString HuellaDeMD5(const QString &md5Hex)
{
    const QByteArray bytes = QByteArray::fromHex(md5Hex.toLatin1());
    // Two leading zeros bring the 128 bits of an MD5 to 130, exactly 26 groups of five. Without
    // them the last three bits would be left out of the fingerprint.
    QString bits = QStringLiteral("00");
    for (const char b : bytes)
        bits += ByteABinario(static_cast<quint8>(b));
    QString r;
    for (qsizetype i = 0; i + 5 <= bits.size(); i += 5)
        r += BitsASimbolo(bits.mid(i, 5));
    return r;
}

QString HuellaFichero(const QString &ruta)
{
    return HuellaDeMD5(MD5Fichero(ruta));
}

QString GenerarHuella2D(const QString &plantilla, const QString &modelo)
{
    const QString tipo = modelo == QLatin1String("050")   ? QStringLiteral("Abreviado")
                         : modelo == QLatin1String("051") ? QStringLiteral("Pyme")
                                                          : QString();
    // The template is overwritten with the type already in place, so the mark is gone on a second
    // call with the same file. Models other than 050 and 051 leave that place empty.
    GrabarFichero(plantilla, LeerFichero(plantilla).replace(QStringLiteral("#TIPO#"), tipo));
    const QString archivo = plantilla + QStringLiteral(".ZIP");
    ComprimirFicheros(archivo, {QFileInfo(plantilla).fileName()}, true);
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorVelmora(NumError::FicheroNoEncontrado, QStringLiteral("No se encontró el archivo"));
    return Base64Encode(f.readAll());
}
