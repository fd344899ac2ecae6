/*
 * Turns a QTextDocument into RTF bytes. The blocks are walked once to build the body, and each
 * fragment registers the fonts and colours it uses, receiving the number to write. The header with
 * both tables is put together afterwards and placed in front of the body. Text goes out as plain
 * ASCII with escapes, and pictures as hexadecimal digits.
 */
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <QVector>

#include "core/rtf/Rtf.h"
#include "core/rtf/RtfComun.h"

namespace
{

using namespace Rtf::Interno;

QString Familia(const QTextCharFormat &f)
{
    // The first family in the list, or an empty string if the format names none.
    return f.fontFamilies().toStringList().value(0);
}

class Escritor
{
public:
    explicit Escritor(const QTextDocument &doc) : m_doc(doc) {}

    QByteArray escribir()
    {
        // The body must be built before the header, because fragmento fills m_fuentes and
        // m_colores as it goes.
        QByteArray cuerpo;
        bool primero = true;
        for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
            const QTextBlockFormat pf = b.blockFormat();
            // The separator is written before each block except the first, so no empty paragraph
            // is left at the end. A page break belongs to the block that follows it, hence \page
            // here in place of \par.
            if (!primero)
                cuerpo += pf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore ? "\\page\n" : "\\par\n";
            primero = false;
            cuerpo += parrafo(pf);
            for (auto it = b.begin(); !it.atEnd(); ++it)
                cuerpo += fragmento(it.fragment());
        }
        QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fuentes.size(); ++i)
            r += "{\\f" + QByteArray::number(i) + "\\fnil " + texto(m_fuentes[i]) + ";}";
        // \deff0 points at font 0, so the table needs that entry even when no fragment named a
        // family.
        if (m_fuentes.isEmpty())
            r += "{\\f0\\fnil " + texto(m_doc.defaultFont().family()) + ";}";
        // The lone semicolon is entry 0, the automatic colour; real colours therefore start at 1,
        // as indiceColor returns them.
        r += "}\n{\\colortbl ;";
        for (const QColor &c : m_colores)
            r += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                 QByteArray::number(c.blue()) + ";";
        r += "}\n" + cuerpo + "}\n";
        return r;
    }

private:
    static QByteArray parrafo(const QTextBlockFormat &f)
    {
        // \pard clears what the previous paragraph set, so only properties present in this block
        // need writing. Left alignment is the default and needs no word.
        QByteArray r = "\\pard";
        switch (f.alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignRight:
            r += "\\qr";
            break;
        case Qt::AlignHCenter:
            r += "\\qc";
            break;
        case Qt::AlignJustify:
            r += "\\qj";
            break;
        default:
            break;
        }
        // A margin of 36 points becomes \li720.
        if (f.hasProperty(QTextFormat::BlockLeftMargin))
            r += "\\li" + QByteArray::number(ATwips(f.leftMargin()));
        if (f.hasProperty(QTextFormat::BlockRightMargin))
            r += "\\ri" + QByteArray::number(ATwips(f.rightMargin()));
        if (f.hasProperty(QTextFormat::TextIndent))
            r += "\\fi" + QByteArray::number(ATwips(f.textIndent()));
        for (const QTextOption::Tab &t : f.tabPositions())
            r += "\\tx" + QByteArray::number(ATwips(t.position));
        return r + ' ';
    }

    QByteArray fragmento(const QTextFragment &frag)
    {
        const QTextCharFormat f = frag.charFormat();
        // Equal pictures in a row share one fragment with one character each, so its length is the
        // number of pictures.
        if (f.isImageFormat())
            return imagenes(f.toImageFormat(), frag.length());
        // Sin fuente propia, el tramo lleva la del documento.
        QByteArray r = "{";
        if (const QString familia = Familia(f); !familia.isEmpty())
            r += "\\f" + QByteArray::number(indiceFuente(familia));
        // \fs counts half points: 10.5 points is written as \fs21.
        if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
            r += "\\fs" + QByteArray::number(std::lround(f.fontPointSize() * 2));
        if (f.fontWeight() >= QFont::Bold)
            r += "\\b";
        if (f.fontItalic())
            r += "\\i";
        if (f.fontUnderline())
            r += "\\ul";
        if (f.hasProperty(QTextFormat::ForegroundBrush))
            r += "\\cf" + QByteArray::number(indiceColor(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush))
            r += "\\highlight" + QByteArray::number(indiceColor(f.background().color()));
        if (f.boolProperty(Rtf::kProtegido))
            r += "\\protect";
        // The space ends the last control word and is not text. With no word written, r is just
        // "{" and a space would show up in the document.
        if (r.size() > 1)
            r += ' ';
        return r + texto(frag.text()) + '}';
    }

    QByteArray imagenes(const QTextImageFormat &f, int cuantas)
    {
        const QVariant recurso = m_doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QByteArray bytes = recurso.toByteArray();
        // The resource may hold the encoded file or a decoded QImage; the latter is encoded as PNG
        // here.
        if (recurso.userType() == QMetaType::QImage) {
            QBuffer b(&bytes);
            b.open(QIODevice::WriteOnly);
            recurso.value<QImage>().save(&b, "PNG");
        }
        // The type is taken from the leading bytes, FF D8 for JPEG or 89 "PNG"; a picture in
        // another format is left out.
        const bool jpeg = bytes.startsWith("\xFF\xD8");
        if (bytes.isEmpty() || (!jpeg && !bytes.startsWith("\x89PNG")))
            return QByteArray();
        QByteArray una = "{\\pict" + QByteArray(jpeg ? "\\jpegblip" : "\\pngblip");
        if (f.width() > 0)
            una += "\\picwgoal" + QByteArray::number(ATwips(f.width()));
        if (f.height() > 0)
            una += "\\pichgoal" + QByteArray::number(ATwips(f.height()));
        una += '\n';
        const QByteArray hex = bytes.toHex();
        // Line breaks inside the digits are ignored on reading; each line carries 64 bytes.
        for (int i = 0; i < hex.size(); i += 128)
            una += hex.mid(i, 128) + '\n';
        una += '}';
        return una.repeated(cuantas);
    }

    static QByteArray texto(const QString &t)
    {
        QByteArray r;
        r.reserve(t.size());
        for (QChar q : t) {
            const char16_t c = q.unicode();
            // These three characters are RTF syntax and need a backslash to count as text.
            if (c == '\\' || c == '{' || c == '}') {
                r += '\\';
                r += static_cast<char>(c);
            } else if (c == '\t') {
                r += "\\tab ";
            } else if (c == QChar::LineSeparator) {
                r += "\\line ";
            } else if (c == QChar::Nbsp) {
                r += "\\~";
            } else if (c == QChar::ObjectReplacementCharacter) {
                // una imagen sin formato de imagen: no se escribe
            } else if (c >= 0x20 && c < 0x80) {
                // Must come after the tests above, as the backslash and braces also lie in this
                // range.
                r += static_cast<char>(c);
            } else if (const int b = ByteDe1252(c); b >= 0x80) {
                // For example, é is written as \'e9 and the euro sign as \'80.
                r += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            } else if (c >= 0x80 || c < 0x20) {
                r += "\\u" + QByteArray::number(static_cast<short>(c)) + '?';
            }
        }
        return r;
    }

    int indiceFuente(const QString &familia)
    {
        int i = m_fuentes.indexOf(familia);
        if (i < 0) {
            // Entries are only appended, since the position is the \f number already written in
            // the body.
            i = m_fuentes.size();
            m_fuentes.append(familia);
        }
        return i;
    }

    int indiceColor(const QColor &c)
    {
        // Compared as opaque RGB, so colours differing only in transparency share an entry. The
        // first one stored returns 1.
        const QColor rgb = c.toRgb();
        for (int i = 0; i < m_colores.size(); ++i)
            if (m_colores[i].rgb() == rgb.rgb())
                return i + 1;
        m_colores.append(rgb);
        return m_colores.size();
    }

    const QTextDocument &m_doc;
    QStringList m_fuentes;
    QVector<QColor> m_colores;
};

} // namespace

QByteArray Rtf::Escribir(const QTextDocument &documento)
{
    return Escritor(documento).escribir();
}
