/*
 * Reads RTF bytes into a QTextDocument in a single pass. Lector keeps a stack with one state per
 * open group, whose destination decides whether characters become text, font names, colours,
 * picture data or nothing. Text gathers in m_pendiente and is inserted by volcar when the format
 * changes, or a group or paragraph ends; paragraph properties are applied when the paragraph
 * closes. Fonts and colours must be declared before the words that use them. Leer checks the
 * signature, then runs the pass with undo switched off.
 */
#include <QColor>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVector>
#include <vector>

#include "core/rtf/Rtf.h"
#include "core/rtf/RtfComun.h"

namespace
{

using namespace Rtf::Interno;

// Where the content of a group goes. Nested groups inherit it, so everything inside a skipped
// group is skipped too.
enum class Destino { Texto, Fuentes, Colores, Imagen, Saltar };

// Lo que cada grupo hereda del de fuera y restaura al cerrarse.
struct EstadoGrupo {
    Destino destino = Destino::Texto;
    QTextCharFormat car;
    QTextBlockFormat parrafo;
    int uc = 1;
};

// Límites para que una entrada dañada no agote la memoria.
constexpr int kMaxProfundidad = 512;
// Fits in an int with either sign, so the cast in controlar cannot overflow.
constexpr qint64 kMaxParametro = 1LL << 30;

class Lector
{
public:
    Lector(const QByteArray &datos, QTextDocument &doc) : m_d(datos), m_doc(doc), m_cursor(&doc) {}

    void leer()
    {
        // A base state below the document's own group, so est() has something to return from the
        // start. With {\rtf open the stack holds two.
        m_pila.push_back(EstadoGrupo{});
        const int n = m_d.size();
        while (m_i < n && !m_final) {
            const char c = m_d[m_i];
            if (c == '{') {
                ++m_i;
                abrirGrupo();
            } else if (c == '}') {
                ++m_i;
                cerrarGrupo();
            } else if (c == '\\') {
                ++m_i;
                controlar();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks only lay out the source; paragraphs come from \par.
                ++m_i;
            } else {
                ++m_i;
                caracterByte(static_cast<unsigned char>(c));
            }
        }
        // The input ended with groups still open: what was read so far is kept and the last
        // paragraph closed.
        if (!m_final)
            terminarDocumento();
    }

private:
    EstadoGrupo &est() { return m_pila.back(); }

    void abrirGrupo()
    {
        volcar();
        // Beyond the limit groups are only counted, and their content is read with the deepest
        // state. The count lets cerrarGrupo pair their braces without popping a state that belongs
        // to an outer group.
        if (m_pila.size() >= kMaxProfundidad) {
            ++m_gruposDeMas;
            return;
        }
        EstadoGrupo e = est();
        m_pila.push_back(e);
        m_primeraDelGrupo = true;
    }

    void cerrarGrupo()
    {
        if (m_gruposDeMas > 0) {
            --m_gruposDeMas;
            return;
        }
        if (m_pila.size() <= 1)
            return; // una llave de más: se ignora
        if (m_pila.size() == 2) {
            // La llave del grupo {\rtf1 ...}: el documento acaba aquí.
            terminarDocumento();
            return;
        }
        // Must happen before the pop: the outer state may have another format, and pending text
        // would otherwise be joined to what follows.
        volcar();
        const Destino d = est().destino;
        // A group nested inside a picture inherits the Imagen destination; only the outermost one
        // closes the picture.
        if (d == Destino::Imagen && (m_pila.size() < 2 || m_pila[m_pila.size() - 2].destino != Destino::Imagen))
            terminarImagen();
        // Accepts a last font name that lacks its closing semicolon.
        if (d == Destino::Fuentes && !m_nombreFuente.trimmed().isEmpty())
            cerrarFuente();
        m_pila.pop_back();
    }

    // Palabra o símbolo de control tras la barra.
    void controlar()
    {
        // The mark is used up by the first control after the brace. In {\*\word the asterisk takes
        // it, and m_asteriscoPendiente carries it on to the word.
        const bool primera = m_primeraDelGrupo;
        m_primeraDelGrupo = false;
        if (m_i >= m_d.size())
            return;
        const char c = m_d[m_i];
        if (!EsLetra(c)) {
            ++m_i;
            simbolo(c, primera);
            return;
        }
        const int ini = m_i;
        while (m_i < m_d.size() && EsLetra(m_d[m_i]) && m_i - ini < 32)
            ++m_i;
        const QByteArray palabra = m_d.mid(ini, m_i - ini);
        bool hayParam = false;
        qint64 param = 0;
        bool negativo = false;
        // A hyphen is a sign only when a digit follows; otherwise it is text.
        if (m_i < m_d.size() && m_d[m_i] == '-' && m_i + 1 < m_d.size() && EsDigito(m_d[m_i + 1])) {
            negativo = true;
            ++m_i;
        }
        int cifras = 0;
        while (m_i < m_d.size() && EsDigito(m_d[m_i])) {
            // Digits past the twelfth are consumed but not added, so param cannot overflow before
            // it is clamped.
            if (cifras++ < 12)
                param = param * 10 + (m_d[m_i] - '0');
            ++m_i;
        }
        if (cifras > 0) {
            hayParam = true;
            param = std::min(param, kMaxParametro);
            if (negativo)
                param = -param;
        }
        // One space belongs to the control word; a second one is already text.
        if (m_i < m_d.size() && m_d[m_i] == ' ')
            ++m_i;
        palabraControl(palabra, hayParam, static_cast<int>(param), primera);
    }

    void simbolo(char c, bool primera)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            caracterByte(static_cast<unsigned char>(c));
            break;
        case '\'': {
            int v = -1;
            if (m_i + 1 < m_d.size())
                v = ValorHex(m_d[m_i]) * 16 + ValorHex(m_d[m_i + 1]);
            // Both digits are checked again because the sum can hide a bad one: \'4g gives 4 * 16
            // - 1 = 63. When invalid, nothing is consumed and those characters are read as
            // ordinary ones.
            if (v >= 0 && ValorHex(m_d[m_i]) >= 0 && ValorHex(m_d[m_i + 1]) >= 0) {
                m_i += 2;
                caracterByte(static_cast<unsigned char>(v));
            }
            break;
        }
        case '*':
            if (primera)
                m_asteriscoPendiente = true;
            break;
        case '~':
            texto(QChar(QChar::Nbsp));
            break;
        case '_':
            texto(QChar(0x2011));
            break;
        case '\r':
        // A backslash before a line break is equivalent to \par.
        case '\n':
            terminarParrafo(false);
            break;
        default:
            break; // \- y los demás símbolos no se muestran
        }
    }

    void palabraControl(const QByteArray &w, bool hayParam, int p, bool primera)
    {
        const bool asterisco = m_asteriscoPendiente;
        // The asterisk applies to the very next word, whatever that word turns out to be.
        m_asteriscoPendiente = false;
        // This reference points into m_pila, so nothing called below may push or pop groups while
        // it is in use.
        EstadoGrupo &e = est();
        if (e.destino == Destino::Saltar)
            return;
        // Tested before the destinations below, so that a \* group inside a picture is skipped
        // instead of mixing its digits with the picture's.
        if ((primera || asterisco) && destinoAlPrincipio(w, asterisco))
            return;
        if (e.destino == Destino::Imagen) {
            propiedadImagen(w, hayParam, p);
            return;
        }
        if (e.destino == Destino::Fuentes) {
            if (w == "f")
                m_fuenteEnCurso = p;
            return;
        }
        if (e.destino == Destino::Colores) {
            if (w == "red")
                m_colorEnCurso.setRed(std::clamp(p, 0, 255));
            else if (w == "green")
                m_colorEnCurso.setGreen(std::clamp(p, 0, 255));
            else if (w == "blue")
                m_colorEnCurso.setBlue(std::clamp(p, 0, 255));
            // Tells an entry with components from an empty one, which cerrarGrupo never sees and
            // the semicolon resolves.
            m_colorDefinido = true;
            return;
        }
        // \b and \b1 switch on, \b0 switches off.
        const bool activo = !hayParam || p != 0;
        if (w == "par" || w == "sect") {
            terminarParrafo(false);
        } else if (w == "page") {
            terminarParrafo(true);
        } else if (w == "line") {
            texto(QChar(QChar::LineSeparator));
        } else if (w == "tab") {
            texto(QChar('\t'));
        } else if (w == "u" && hayParam) {
            // Negative values are the upper half of the 16-bit range: -1279 + 65536 = 64257,
            // U+FB01.
            texto(QChar(static_cast<char16_t>(p < 0 ? p + 65536 : p)));
            m_saltar = e.uc;
        } else if (w == "uc" && hayParam) {
            e.uc = std::clamp(p, 0, 10);
        } else if (w == "pard") {
            volcar();
            e.parrafo = QTextBlockFormat();
        } else if (w == "plain") {
            // Text already gathered keeps the old format; without this, later characters would be
            // added to it and take that format too.
            volcar();
            e.car = QTextCharFormat();
        } else if (w == "ql" || w == "qr" || w == "qc" || w == "qj") {
            // Alignment, margins and tabs only change the state here. terminarParrafo applies
            // them, so the values in force at \par rule the whole paragraph.
            e.parrafo.setAlignment(w == "ql"   ? Qt::AlignLeft
                                   : w == "qr" ? Qt::AlignRight
                                   : w == "qc" ? Qt::AlignHCenter
                                               : Qt::AlignJustify);
        } else if (w == "li") {
            e.parrafo.setLeftMargin(DesdeTwips(p));
        } else if (w == "ri") {
            e.parrafo.setRightMargin(DesdeTwips(p));
        } else if (w == "fi") {
            e.parrafo.setTextIndent(DesdeTwips(p));
        } else if (w == "tx" && hayParam) {
            auto tabs = e.parrafo.tabPositions();
            // Tabs past the 64th are ignored to bound the list.
            if (tabs.size() < 64)
                tabs.append(QTextOption::Tab(DesdeTwips(p), QTextOption::LeftTab));
            e.parrafo.setTabPositions(tabs);
        } else {
            formatoCaracter(w, hayParam, p, activo);
        }
    }

    void formatoCaracter(const QByteArray &w, bool hayParam, int p, bool activo)
    {
        // Changes are made on a copy and compared at the end, so a word that repeats the current
        // format does not split the run.
        QTextCharFormat f = est().car;
        if (w == "f" && hayParam) {
            const auto it = m_fuentes.constFind(p);
            // A number missing from the table leaves the current family as it was.
            if (it != m_fuentes.cend())
                f.setFontFamilies(QStringList{*it});
        } else if (w == "fs" && hayParam) {
            // Half points: \fs24 is 12 points. Zero, negative or excessive sizes are ignored.
            if (p > 0 && p <= 3276)
                f.setFontPointSize(p / 2.0);
        } else if (w == "b") {
            f.setFontWeight(activo ? QFont::Bold : QFont::Normal);
        } else if (w == "i") {
            f.setFontItalic(activo);
        } else if (w == "ul") {
            f.setFontUnderline(activo);
        } else if (w == "ulnone") {
            f.setFontUnderline(false);
        } else if (w == "cf" && hayParam) {
            // \cf0 and numbers outside the table return to the default colour.
            if (p > 0 && p < m_colores.size())
                f.setForeground(m_colores[p]);
            else
                f.clearForeground();
        } else if ((w == "highlight" || w == "cb") && hayParam) {
            if (p > 0 && p < m_colores.size())
                f.setBackground(m_colores[p]);
            else
                f.clearBackground();
        } else if (w == "protect") {
            if (activo)
                f.setProperty(Rtf::kProtegido, true);
            else
                f.clearProperty(Rtf::kProtegido);
        } else if (w == "emdash" || w == "endash" || w == "bullet" || w == "lquote" || w == "rquote" ||
                   w == "ldblquote" || w == "rdblquote") {
            static const QHash<QByteArray, char16_t> kSignos{{"emdash", 0x2014},    {"endash", 0x2013},
                                                             {"bullet", 0x2022},    {"lquote", 0x2018},
                                                             {"rquote", 0x2019},    {"ldblquote", 0x201C},
                                                             {"rdblquote", 0x201D}};
            // These words stand for a character and leave the format alone.
            texto(QChar(kSignos.value(w)));
            return;
        } else {
            return; // palabra desconocida o sin efecto aquí
        }
        if (f != est().car) {
            volcar();
            est().car = f;
        }
    }

    // Primera palabra de un grupo: puede abrir un destino.
    bool destinoAlPrincipio(const QByteArray &w, bool asterisco)
    {
        EstadoGrupo &e = est();
        if (w == "fonttbl") {
            e.destino = Destino::Fuentes;
        } else if (w == "colortbl") {
            e.destino = Destino::Colores;
            m_colores.clear();
            m_colorDefinido = false;
        } else if (w == "pict") {
            e.destino = Destino::Imagen;
            m_imagen = Imagen{};
        } else if (w == "shppict" || w == "fldrslt") {
            // Checked before the asterisk, because {\*\shppict would otherwise be skipped along
            // with its picture. The destination stays as inherited.
            return true; // su contenido se lee como texto
        } else if (asterisco || w == "stylesheet" || w == "info" || w == "header" || w == "footer" ||
                   w == "headerl" || w == "headerr" || w == "headerf" || w == "footerl" || w == "footerr" ||
                   w == "footerf" || w == "footnote" || w == "object" || w == "fldinst" || w == "nonshppict" ||
                   w == "pntext" || w == "listtable" || w == "listoverridetable" || w == "revtbl" ||
                   w == "xe" || w == "tc" || w == "bkmkstart" || w == "bkmkend") {
            // Includes any destination marked with \* that was not recognised above, and
            // \nonshppict, which repeats a picture already given by \shppict.
            e.destino = Destino::Saltar;
        } else {
            return false;
        }
        return true;
    }

    void propiedadImagen(const QByteArray &w, bool hayParam, int p)
    {
        if (w == "pngblip")
            m_imagen.formato = "png";
        else if (w == "jpegblip")
            m_imagen.formato = "jpg";
        else if (w == "picwgoal" && hayParam)
            m_imagen.ancho = p;
        else if (w == "pichgoal" && hayParam)
            m_imagen.alto = p;
        else if (w == "bin" && hayParam && p > 0) {
            // Exactly this many raw bytes are taken, at most what remains, so braces or
            // backslashes among them are not read as RTF.
            const int n = std::min<qint64>(p, m_d.size() - m_i);
            m_imagen.datos.append(m_d.mid(m_i, n));
            m_i += n;
        }
    }

    void caracterByte(unsigned char b)
    {
        EstadoGrupo &e = est();
        switch (e.destino) {
        case Destino::Saltar:
            return;
        case Destino::Fuentes:
            if (b == ';')
                cerrarFuente();
            else
                m_nombreFuente += QChar(CaracterDe1252(b));
            return;
        case Destino::Colores:
            if (b == ';') {
                // An empty entry is stored as an invalid colour to keep the numbering: in
                // ";\red255;" entry 0 is undefined and entry 1 is red.
                m_colores.append(m_colorDefinido ? m_colorEnCurso : QColor());
                // Components omitted in the next entry count as 0.
                m_colorEnCurso = QColor(0, 0, 0);
                m_colorDefinido = false;
            }
            return;
        case Destino::Imagen:
            // Only hexadecimal digits are kept, which drops the spaces between them.
            if (ValorHex(static_cast<char>(b)) >= 0 && m_imagen.hex.size() < m_d.size())
                m_imagen.hex.append(static_cast<char>(b));
            return;
        case Destino::Texto:
            break;
        }
        // An escaped byte such as \'80 also passes through here, so it counts as one substitute.
        if (m_saltar > 0) {
            --m_saltar;
            return;
        }
        texto(QChar(CaracterDe1252(b)));
    }

    void texto(QChar c)
    {
        // simbolo calls this whatever the destination is; outside text the character is dropped.
        if (est().destino != Destino::Texto)
            return;
        // The format is fixed by the first pending character, so whoever changes est().car must
        // call volcar first.
        if (m_pendiente.isEmpty())
            m_formatoPendiente = est().car;
        m_pendiente += c;
    }

    void volcar()
    {
        if (m_pendiente.isEmpty())
            return;
        m_cursor.insertText(m_pendiente, m_formatoPendiente);
        m_pendiente.clear();
    }

    void terminarParrafo(bool salto)
    {
        if (est().destino != Destino::Texto)
            return;
        volcar();
        QTextBlockFormat f = est().parrafo;
        // The break was requested by the \page that closed the previous paragraph, and in Qt it is
        // a property of the one after it.
        if (m_saltoAntes)
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_cursor.setBlockFormat(f);
        m_saltoAntes = salto;
        m_saltar = 0;
        if (m_final)
            return;
        // El último párrafo no se cierra con \par: tras él no hay otro.
        m_cursor.insertBlock(est().parrafo, est().car);
        m_cursor.setCharFormat(est().car);
    }

    // El último párrafo se cierra con el estado en curso, sin abrir otro.
    void terminarDocumento()
    {
        // If the input was cut inside a picture or table, terminarParrafo would return at its
        // first check and the last paragraph would lose its format. The document's own group is
        // kept.
        while (m_pila.size() > 2 && est().destino != Destino::Texto)
            m_pila.pop_back();
        // Set before the call, since it stops terminarParrafo from opening another block.
        m_final = true;
        terminarParrafo(false);
    }

    void cerrarFuente()
    {
        const QString nombre = m_nombreFuente.trimmed();
        // An entry without \f or without a name is discarded. A repeated number replaces the
        // earlier font.
        if (m_fuenteEnCurso >= 0 && !nombre.isEmpty() && m_fuentes.size() < 4096)
            m_fuentes.insert(m_fuenteEnCurso, nombre);
        m_nombreFuente.clear();
        m_fuenteEnCurso = -1;
    }

    void terminarImagen()
    {
        // Hexadecimal data takes precedence; bytes from \bin are used when there is none.
        QByteArray bytes = QByteArray::fromHex(m_imagen.hex);
        if (bytes.isEmpty())
            bytes = m_imagen.datos;
        if (m_imagen.formato.isEmpty() || bytes.isEmpty())
            return;
        QImage img;
        // Decoding proves the picture is readable and gives its size, but the original bytes are
        // what is stored, so writing it again does not re-encode it.
        if (!img.loadFromData(bytes))
            return;
        // Runs before the pop, so the parent is the second state from the top; a picture is
        // inserted only if that parent is text.
        if (m_pila.size() < 2 || m_pila[m_pila.size() - 2].destino != Destino::Texto)
            return;
        const QString nombre = QStringLiteral("rtf-imagen-%1").arg(++m_imagenes);
        m_doc.addResource(QTextDocument::ImageResource, QUrl(nombre), bytes);
        QTextImageFormat f;
        f.setName(nombre);
        // The requested size is in twips: \picwgoal1440 gives 72. Without it the pixel width is
        // used.
        f.setWidth(m_imagen.ancho > 0 ? DesdeTwips(m_imagen.ancho) : img.width());
        f.setHeight(m_imagen.alto > 0 ? DesdeTwips(m_imagen.alto) : img.height());
        m_cursor.insertImage(f);
    }

    // Picture being read. Sizes are in twips, with 0 meaning not given.
    struct Imagen {
        QByteArray formato, hex, datos;
        int ancho = 0, alto = 0;
    };

    // Held by reference: the bytes must outlive the reader.
    const QByteArray &m_d;
    QTextDocument &m_doc;
    QTextCursor m_cursor;
    int m_i = 0;
    std::vector<EstadoGrupo> m_pila;
    int m_gruposDeMas = 0;
    bool m_primeraDelGrupo = false;
    bool m_asteriscoPendiente = false;
    int m_saltar = 0;
    bool m_saltoAntes = false;
    bool m_final = false;
    QString m_pendiente;
    // Only meaningful while m_pendiente is not empty.
    QTextCharFormat m_formatoPendiente;
    QHash<int, QString> m_fuentes;
    int m_fuenteEnCurso = -1;
    QString m_nombreFuente;
    QVector<QColor> m_colores;
    QColor m_colorEnCurso{0, 0, 0};
    bool m_colorDefinido = false;
    Imagen m_imagen;
    int m_imagenes = 0;
};

} // namespace

bool Rtf::Leer(const QByteArray &datos, QTextDocument &documento)
{
    // Done before the check, so rejected data still leaves the document empty.
    documento.clear();
    if (!datos.startsWith("{\\rtf"))
        return false;
    // Loading is not recorded, so the user cannot undo it piece by piece; undo is enabled again
    // once the pass ends.
    documento.setUndoRedoEnabled(false);
    Lector l(datos, documento);
    l.leer();
    documento.setUndoRedoEnabled(true);
    return true;
}
