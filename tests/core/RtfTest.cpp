/*
 * Checks that RTF read into a QTextDocument keeps its text and formatting, and that writing it out
 * and reading it again gives the same document. The table-driven cases wrap a short body in a
 * common header, read it, flatten the result to text with Volcado and compare that dump before and
 * after the round trip. The remaining tests feed input that is not RTF, characters outside the
 * code page, and damaged or randomly altered documents. In those the main point is that reading
 * ends normally and what can be read is kept.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include "core/rtf/Rtf.h"

namespace
{

// Lo que se ve del documento, párrafo a párrafo y tramo a tramo.
QString Volcado(const QTextDocument &d)
{
    // Flattens the document into one line per paragraph so that two documents can be compared as
    // strings. Only the properties printed here take part; a difference in any other one goes
    // unnoticed.
    QString r;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat p = b.blockFormat();
        r += QStringLiteral("[al%1 li%2 ri%3 fi%4 salto%5 tabs").arg(int(p.alignment() & Qt::AlignHorizontal_Mask))
                 .arg(p.leftMargin()).arg(p.rightMargin()).arg(p.textIndent())
                 .arg(bool(p.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
        for (const auto &t : p.tabPositions())
            r += QLatin1Char(' ') + QString::number(t.position);
        r += QLatin1String("]");
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) {
                const QTextImageFormat im = f.toImageFormat();
                // The image is decoded again from the stored bytes, so the dump has both the size
                // given in the document and the real pixel size. Bytes that cannot be decoded show
                // up as 0x0.
                const QImage img =
                    QImage::fromData(d.resource(QTextDocument::ImageResource, QUrl(im.name())).toByteArray());
                r += QStringLiteral("{img %1x%2 %3x%4}").arg(im.width()).arg(im.height()).arg(img.width()).arg(img.height());
                continue;
            }
            // A colour is printed only if it was set, so "c h" means none and differs from
            // explicit black. The fragment text is the last arg() because a %1 inside it would
            // otherwise be replaced by a later call.
            r += QStringLiteral("{%1 %2 b%3 i%4 u%5 c%6 h%7 p%8 '%9'}")
                     .arg(f.fontFamilies().toStringList().value(0)).arg(f.fontPointSize())
                     .arg(f.fontWeight() >= QFont::Bold).arg(f.fontItalic()).arg(f.fontUnderline())
                     .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString())
                     .arg(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : QString())
                     .arg(f.boolProperty(Rtf::kProtegido)).arg(it.fragment().text());
        }
        r += QLatin1Char('\n');
    }
    return r;
}

QByteArray Imagen(const char *formato)
{
    // Encodes a 6x4 image in memory. The tests compare only its dimensions, so the losses of JPEG
    // do not matter.
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, formato);
    return b;
}

// The function shares its name with the Rtf namespace. That works because name lookup before ::
// ignores functions, so Rtf::Leer still finds the namespace.
QByteArray Rtf(const QByteArray &cuerpo)
{
    // The colour table opens with an empty entry, which takes index 0, so \cf1 is red and \cf2 is
    // green. The generator and info groups are there to be skipped without leaving text in the
    // document.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset0 Times New "
           "Roman;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
           "{\\*\\generator Escritor 1.0;}{\\info{\\author X}}\n" +
           cuerpo + "}";
}

QByteArray TresPaginas()
{
    QByteArray c;
    for (int i = 0; i < 3; ++i) {
        // \page goes only between sheets and has no \par before it, so the break itself has to
        // start the new paragraph.
        if (i)
            c += "\\page ";
        c += "Hoja " + QByteArray::number(i + 1) + "\\par Texto de la hoja";
    }
    return c;
}

struct CasoRtf {
    const char *nombre;
    QByteArray cuerpo;
    QString esperado; // parte del volcado que debe aparecer
};

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the raw bytes of the structure.
void PrintTo(const CasoRtf &c, std::ostream *os)
{
    *os << c.nombre;
}

class RtfIdaVuelta : public ::testing::TestWithParam<CasoRtf>
{
};

TEST_P(RtfIdaVuelta, LeeLoEsperadoYVuelveIgual)
{
    const CasoRtf &c = GetParam();
    QTextDocument doc;
    ASSERT_TRUE(Rtf::Leer(Rtf(c.cuerpo), doc));
    // The comparison is between two dumps, not between RTF bytes, so the writer is free to order
    // or spell its control words differently from the input.
    const QString antes = Volcado(doc);
    EXPECT_TRUE(antes.contains(c.esperado)) << antes.toStdString();
    QTextDocument otra;
    ASSERT_TRUE(Rtf::Leer(Rtf::Escribir(doc), otra));
    EXPECT_EQ(Volcado(otra), antes) << Rtf::Escribir(doc).constData();
}

INSTANTIATE_TEST_SUITE_P(
    Rasgos, RtfIdaVuelta,
    ::testing::Values(
        CasoRtf{"fuente", "\\f1\\fs28 Hola", "{Times New Roman 14 b0 i0 u0 c h p0 'Hola'}"},
        CasoRtf{"negrita", "a{\\b b}\\i c\\i0\\ul d\\ulnone e", "'a'}{ 0 b1 i0 u0 c h p0 'b'}"},
        CasoRtf{"subrayado", "\\ul d\\ulnone e", "{ 0 b0 i0 u1 c h p0 'd'}{ 0 b0 i0 u0 c h p0 'e'}"},
        CasoRtf{"colores", "\\cf1 rojo\\cf2\\highlight1 verde\\cf0 nada", "{ 0 b0 i0 u0 c#ff0000 h p0 'rojo'}{ 0 b0 i0 u0 c#008000 h#ff0000 p0 'verde'}"},
        CasoRtf{"alineacion", "\\qc centro\\par\\pard\\qr derecha\\par\\pard\\qj just", "[al4 li0"},
        CasoRtf{"sangrias", "\\li567\\ri283\\fi-283 sangrado", "[al1 li28.35 ri14.15 fi-14.15"},
        CasoRtf{"tabuladores", "\\tx1440\\tx2880 a\\tab b", "tabs 72 144]{ 0 b0 i0 u0 c h p0 'a\tb'}"},
        CasoRtf{"tres paginas", TresPaginas(), "salto1"},
        CasoRtf{"protegido", "Estimado {\\protect [NOMBRE]}:", "p1 '[NOMBRE]'"},
        CasoRtf{"ansi", "Espa\\'f1a 100\\'80", "'España 100€'"},
        CasoRtf{"unicode", "Espa\\u241?a 100\\uc2\\u8364??", "'España 100€'"},
        CasoRtf{"unicode fuera de 1252", "\\u8800?\\u-3913?", QString::fromUtf8("'≠\xEF\x82\xB7'")},
        CasoRtf{"escapes", "\\{llave\\} y \\\\ barra\\line nueva\\~fija",
                QString::fromUtf8("'{llave} y \\ barra\u2028nueva\u00A0fija'")},
        CasoRtf{"desconocidas", "\\zzz5 {\\*\\mioDestino oculto}\\expndtw10 visible", "'visible'"},
        CasoRtf{"png", "{\\pict\\pngblip\\picwgoal200\\pichgoal100 " + Imagen("PNG").toHex() + "}", "{img 10x5 6x4}"},
        CasoRtf{"jpeg", "{\\*\\shppict{\\pict\\jpegblip " + Imagen("JPEG").toHex() + "}}{\\nonshppict x}",
                "{img 6x4 6x4}"}),
    [](const auto &i) {
        // GoogleTest accepts only letters, digits and underscores here, so "tres paginas" becomes
        // "tres_paginas". The cast keeps isalnum away from negative char values, for which it is
        // undefined.
        std::string n = i.param.nombre;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(Rtf, NoEsRtfDejaVacio)
{
    QTextDocument doc;
    // The document starts with text to show that a rejected read also empties it.
    doc.setPlainText(QStringLiteral("algo"));
    EXPECT_FALSE(Rtf::Leer("Hola", doc));
    EXPECT_TRUE(doc.isEmpty());
}

TEST(Rtf, EscribeEn1252YLosDemasComoU)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    // ñ and € exist in Windows-1252 as F1 and 80 and are written as \'hh. ≠ does not, so it goes
    // out as its decimal code 8800 with ? as the substitute.
    c.insertText(QString::fromUtf8("ñ€≠"));
    const QByteArray r = Rtf::Escribir(doc);
    EXPECT_TRUE(r.contains("\\'f1\\'80\\u8800?")) << r.constData();
}

// Entradas dañadas: ninguna rompe el programa y lo legible se conserva.
TEST(Rtf, EntradasDanadas)
{
    // Each entry begins with {\rtf, so Leer must accept it however it goes on: cut escapes,
    // numbers too large for an integer, font and colour indices out of range, or \bin lengths
    // beyond the end of the data.
    const QByteArray malos[] = {
        "{\\rtf",
        "{\\rtf1 {{{{{{{{{{",
        "{\\rtf1 }}}}}}} texto",
        "{\\rtf1 \\'",
        "{\\rtf1 \\'zz\\'4",
        "{\\rtf1 \\u",
        "{\\rtf1 \\u99999999999999999999?",
        "{\\rtf1 \\uc99999\\u65 abc",
        "{\\rtf1 \\fs-99999999999 \\fs0 x\\fs99999999 y",
        "{\\rtf1 {\\colortbl \\red999\\green-5;}\\cf999 \\cf-1 z",
        "{\\rtf1 {\\fonttbl{\\f-1 ;}{\\f5}}\\f5\\f-1 z",
        "{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a zz}",
        "{\\rtf1 {\\pict\\jpegblip\\bin999999999 ab}}",
        "{\\rtf1 {\\pict\\bin5",
        "{\\rtf1 \\tx1\\tx2\\tx3\\tx4\\page\\page\\page\\par\\sect",
        "{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz123456789012345678901234567890",
        "{\\rtf1 \\*\\* \\\\ \\",
    };
    for (const QByteArray &m : malos) {
        QTextDocument doc;
        EXPECT_TRUE(Rtf::Leer(m, doc)) << m.constData();
        QTextDocument otra;
        Rtf::Leer(Rtf::Escribir(doc), otra);
        // Whatever text was recovered must survive writing and rereading, even if the markup
        // around it was broken.
        EXPECT_EQ(otra.toPlainText(), doc.toPlainText()) << m.constData();
    }
    QTextDocument hondo;
    // A reader that called itself once per group would exhaust the stack at this depth.
    Rtf::Leer("{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}'), hondo);
    EXPECT_EQ(hondo.toPlainText(), QStringLiteral("x"));
}

// Un corpus de documentos buenos destrozados al azar (semilla fija).
TEST(Rtf, CorpusDestrozadoNoRompe)
{
    const QByteArray base =
        Rtf("\\qc\\f1\\fs28\\b T\\'edtulo\\b0\\par\\pard\\li567\\tx1440 {\\protect [NOMBRE]}\\tab \\u8364?\\page "
            "{\\pict\\pngblip\\picwgoal200 " +
            Imagen("PNG").toHex() + "}\\cf1 fin");
    // The fixed seed repeats the same 400 documents on each run, so a failure can be reproduced.
    QRandomGenerator azar(2026);
    for (int n = 0; n < 400; ++n) {
        QByteArray m = base;
        const int cambios = 1 + azar.bounded(8);
        // Truncating at position 0 empties the array, and with no bytes left there is no valid
        // position to draw.
        for (int k = 0; k < cambios && !m.isEmpty(); ++k) {
            const int pos = azar.bounded(m.size());
            switch (azar.bounded(4)) {
            case 0:
                m[pos] = static_cast<char>(azar.bounded(256));
                break;
            case 1:
                m.remove(pos, azar.bounded(20));
                break;
            case 2:
                // The literal has 17 characters, so bounded(17) picks one of them and never the
                // terminator. Keep the number in step if the literal changes.
                m.insert(pos, "{\\*\\x}\\'\\u-\\bin9{"[azar.bounded(17)]);
                break;
            default:
                m.truncate(pos);
                break;
            }
        }
        QTextDocument doc;
        // The first six bytes are replaced by an intact {\rtf1, since a damaged signature would be
        // turned down at once and the rest never parsed.
        Rtf::Leer("{\\rtf1" + m.mid(6), doc);
        QTextDocument otra;
        Rtf::Leer(Rtf::Escribir(doc), otra);
    }
    // No result is compared: reaching this point for all 400 documents is the check.
    SUCCEED();
}

} // namespace
