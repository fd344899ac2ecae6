/*
 * Checks how a form field becomes visible text and then pixels: value formatting by type letter,
 * date punctuation, splitting text into lines, and drawing a sheet. The text checks compare tables
 * of input and expected output. The drawing checks build fields with one shared helper, paint them
 * on a small image filled with black, and count pixels of a given colour inside rectangles. Black
 * is the background so that an erased box can be told from an untouched one.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "officialforms/DividirTextoLineas.h"
#include "officialforms/FormatearFecha.h"
#include "officialforms/PintarHoja.h"

namespace
{

// Places the field at 1500, 1500 with a size of 1500 by 240. At 15 units per pixel that is x 100
// to 200 and y 100 to 116, the numbers the pixel rectangles below rely on. Changing the box means
// changing those rectangles too.
CampoImpreso Campo(char tipo, double nume, const QString &alfa = QString())
{
    CampoImpreso c;
    c.TipoCampo = QLatin1Char(tipo);
    // Both types start equal; a test that wants a label in a numeric field changes TipoCampo
    // afterwards.
    c.TipoDiseno = c.TipoCampo;
    c.ValorNume = nume;
    c.ValorAlfa = alfa;
    c.PCurrX = 1500;
    c.PCurrY = 1500;
    c.PAncho = 1500;
    c.PAlto = 240;
    return c;
}

// Blank or not is settled by the rounded value: 0.004 in an N field gives nothing, 0.005 gives
// 0,01, and -0.004 must not appear as -0,00. D differs from N in showing zero and in leaving out
// the thousands point.
TEST(FormatoValor, TextoPorTipo)
{
    const struct {
        char tipo;
        double nume;
        const char *alfa;
        const char *esperado;
    } casos[] = {{'N', 1234567.891, "", "1.234.567,89"},
                 {'N', -5, "", "-5,00"},
                 {'N', 0.004, "", ""},
                 {'N', 0.005, "", "0,01"},
                 {'N', -0.004, "", ""},
                 {'P', 12.5, "", "12,50"},
                 {'D', 0, "", "0,00"},
                 {'D', 1234.5, "", "1234,50"},
                 {'X', 1.5, "", "1,500"},
                 {'n', 0, "", ""},
                 {'n', 2025, "", "2025"},
                 {'n', 0.4, "", ""},
                 {'F', 0, "010125", "01-01-25"},
                 {'F', 0, "12/5/25", "12/5/25"},
                 {'A', 0, "  texto  ", "texto"},
                 {'L', 99, "x", ""}};
    for (const auto &k : casos) {
        CampoImpreso c = Campo(k.tipo, k.nume, QString::fromLatin1(k.alfa));
        EXPECT_EQ(IFormatoValor(c), QString::fromLatin1(k.esperado)) << k.tipo << " " << k.nume;
    }
}

// IFormatoValor changes the field it is given. The first call shows the label and puts TipoCampo
// back to the design type, so a second call on the same field gives the number 3.
TEST(FormatoValor, UnRotuloSeMuestraUnaVezYElCampoVuelveASerNumerico)
{
    CampoImpreso c = Campo('n', 3, QStringLiteral("RECTIFICACION"));
    c.TipoCampo = QLatin1Char('A');
    EXPECT_EQ(IFormatoValor(c), QStringLiteral("RECTIFICACION"));
    EXPECT_EQ(c.TipoCampo, QLatin1Char('n'));
    EXPECT_EQ(IFormatoValor(c), QStringLiteral("3"));

    // With a trailing blank the label is shown trimmed, but the field stays as text.
    CampoImpreso conBlanco = Campo('n', 1, QStringLiteral("PRIMERA "));
    conBlanco.TipoCampo = QLatin1Char('A');
    EXPECT_EQ(IFormatoValor(conBlanco), QStringLiteral("PRIMERA"));
    EXPECT_EQ(conBlanco.TipoCampo, QLatin1Char('A'));

    // Un campo de texto del diseño que dice "NIF" sigue siendo de texto.
    CampoImpreso texto = Campo('A', 0, QStringLiteral("NIF"));
    EXPECT_EQ(IFormatoValor(texto), QStringLiteral("NIF"));
    EXPECT_EQ(texto.TipoCampo, QLatin1Char('A'));
}

// An odd count of digits is read as a day without its leading zero: 10125 becomes 01-01-25 and
// 5032026 becomes 05-03-2026. One digit, nine digits or any other character leave the text as it
// was, apart from outer blanks.
TEST(FormatearFecha, Digitos)
{
    const struct {
        const char *entrada, *salida;
    } casos[] = {{"101", "01-01"},           {"0503", "05-03"},          {"10125", "01-01-25"},  {"050326", "05-03-26"},
                 {"5032026", "05-03-2026"},  {"05032026", "05-03-2026"}, {"12/5/25", "12/5/25"}, {"5", "5"},
                 {"123456789", "123456789"}, {"ab12", "ab12"},           {"  0503  ", "05-03"},  {"", ""},
                 {"05.03", "05.03"}};
    for (const auto &k : casos)
        EXPECT_EQ(FormatearFecha(QString::fromLatin1(k.entrada)), QString::fromLatin1(k.salida)) << k.entrada;
}

TEST(DividirTextoLineas, PartePorPalabras)
{
    const MedidorTexto medir = [](const QString &t) { return t.size() * 100.0; }; // 40 caracteres caben
    // Runs of blanks shrink to one, commas disappear and each word keeps a blank after it, which
    // is why the expected lines end in a space.
    const QStringList r = DividirTextoLineas(
        medir, QStringLiteral("Construcciones   Hermanos, Pérez y Asociados del Norte, S.A."), 2000, 2);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], QStringLiteral("Construcciones "));
    EXPECT_EQ(r[1], QStringLiteral("Hermanos Pérez y Asociados del Norte S.A. "));
    EXPECT_EQ(r[2], QString());
    EXPECT_EQ(DividirTextoLineas(medir, QStringLiteral(" , "), 2000, 2), (QStringList{QString(), QString()}));
    // A width of zero leaves the text whole on the first line instead of breaking at each word.
    EXPECT_EQ(DividirTextoLineas(medir, QStringLiteral("a b"), 0, 2), (QStringList{QStringLiteral("a b"), QString()}));
}

TEST(DividirTextoLineas, ConLaFuenteDeLaVentanaPrincipal)
{
    // A range is checked, not an exact width, because font metrics vary between systems.
    const MedidorTexto medir = MedidorVentanaPrincipal();
    EXPECT_GT(medir(QStringLiteral("Texto de prueba")), 600);
    EXPECT_LT(medir(QStringLiteral("Texto de prueba")), 2000);
}

// Both edges of the rectangle are included, and it must lie inside the image. The predicate's bool
// adds 0 or 1 to the count.
int Pixeles(const QImage &im, const QRect &zona, bool (*prueba)(QColor))
{
    int n = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            n += prueba(im.pixelColor(x, y));
    return n;
}

// The colour tests use wide thresholds because smoothed glyph edges blend with the background;
// paler edge pixels are simply not counted.
bool Azul(QColor c)
{
    return c.blue() > 150 && c.red() < 120 && c.green() < 120;
}
bool Rojo(QColor c)
{
    return c.red() > 150 && c.blue() < 120 && c.green() < 120;
}
bool Negro(QColor c)
{
    return c.red() < 50 && c.blue() < 50 && c.green() < 50;
}

TEST(PintarHoja, ImporteNegativoEnRojoYAlineadoALaDerecha)
{
    HojaImpreso hoja;
    hoja[0] = Campo('N', -5);
    hoja[1] = Campo('A', 0, QStringLiteral("Hola"));
    // 3000 is pixel 200, clear of the first field's box.
    hoja[1].PCurrY = 3000;
    QImage im(400, 400, QImage::Format_RGB32);
    im.fill(Qt::black);
    QPainter p(&im);
    p.setFont(FuenteHoja());
    // The last argument, -1, asks for the box to be erased before the text is drawn; the next test
    // passes 0 and the black stays.
    IPintarHoja({&p, false}, hoja, 0, 0, 0, -1);
    // Must be read before the painter ends. The red used for the negative amount must not remain
    // in the pen.
    EXPECT_EQ(p.pen().color(), kTintaAzul);
    p.end();
    // Caja del campo 0: x 100..200 px, y 100..116 px; borrada en blanco.
    EXPECT_EQ(Pixeles(im, QRect(QPoint(101, 100), QPoint(199, 115)), Negro), 0);
    EXPECT_GT(Pixeles(im, QRect(QPoint(150, 99), QPoint(200, 116)), Rojo), 0);
    EXPECT_EQ(Pixeles(im, QRect(QPoint(100, 99), QPoint(140, 116)), Rojo), 0); // pegado a la derecha
    // El texto, azul, a la izquierda de su caja.
    EXPECT_GT(Pixeles(im, QRect(QPoint(100, 199), QPoint(140, 216)), Azul), 0);
}

TEST(PintarHoja, SinBorrarSobreimprime)
{
    HojaImpreso hoja;
    hoja[0] = Campo('N', 1);
    QImage im(400, 400, QImage::Format_RGB32);
    im.fill(Qt::black);
    QPainter p(&im);
    p.setFont(FuenteHoja());
    IPintarHoja({&p, false}, hoja, 0, 0, 0, 0);
    p.end();
    EXPECT_GT(Pixeles(im, QRect(QPoint(101, 100), QPoint(199, 115)), Negro), 0);
}

TEST(PintarHoja, EnLaImpresoraTodoEnAzulSinBorrar)
{
    HojaImpreso hoja;
    hoja[0] = Campo('N', -5);
    QImage im(400, 400, QImage::Format_RGB32);
    im.setDotsPerMeterX(3780); // 96 ppp: un twip son 1/15 de punto, como en pantalla
    im.setDotsPerMeterY(3780);
    im.fill(Qt::black);
    QPainter p(&im);
    p.setFont(FuenteHoja());
    // Same field and same -1 as on screen, but with the printer flag set: the erase request has no
    // effect and the negative amount is not red.
    IPintarHoja({&p, true}, hoja, 0, 0, 0, -1);
    p.end();
    EXPECT_GT(Pixeles(im, QRect(QPoint(101, 100), QPoint(199, 115)), Negro), 0);
    EXPECT_EQ(Pixeles(im, QRect(QPoint(90, 90), QPoint(210, 130)), Rojo), 0);
    EXPECT_GT(Pixeles(im, QRect(QPoint(150, 99), QPoint(200, 118)), Azul), 0);
}

} // namespace
