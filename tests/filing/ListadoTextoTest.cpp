/*
 * Checks the text listing of a printed form, from placing one field on a line to the bytes that
 * reach a printer queue. IPresentarvalor1 is tried on its own with a table of fields. The fixture
 * then builds a form of two sheets, points a SalidaImpreso at it and hands it to
 * RutinasSalida::OpTexto, while GuionInstalado supplies the answers to the dialogs. Those answers
 * have to be queued before the call, in the order of the questions. The tests that read a queue
 * need a CUPS daemon of their own and skip without one.
 */
#include <gtest/gtest.h>

#include <QPrinter>

#include "core/DialogosGuion.h"
#include "core/ImpresoraActual.h"
#include "core/base/Texto1252.h"
#include "filing/ListadoTexto.h"
#include "filing/SalidaImpreso.h"
#include "filing/support/CupsPrueba.h"
#include "officialforms/support/FormularioPrueba.h"

namespace
{

// Width, row and column are narrowed to 16, 8 and 8 bits, so a test value has to fit: 99 does, but
// a row of 256 would wrap to 0.
CampoImpreso Campo(char tipo, int numCar, int fila, int columna, double nume, const QString &alfa = QString())
{
    CampoImpreso c;
    c.TipoCampo = QLatin1Char(tipo);
    c.TipoDiseno = c.TipoCampo;
    c.NumCar = static_cast<std::int16_t>(numCar);
    c.IFila = static_cast<std::uint8_t>(fila);
    c.IColumna = static_cast<std::uint8_t>(columna);
    c.ValorNume = nume;
    c.ValorAlfa = alfa;
    return c;
}

TEST(ListadoTexto, CadaCampoEnSuFilaYColumna)
{
    struct Caso {
        CampoImpreso campo;
        QString linea; // la línea 2 tras colocarlo sobre "xxxxxxxxxx" y blancos
    };
    // Ten marks and 70 blanks make the 80 columns. The marks show what a field covered: width 4 at
    // column 2 keeps the first x, overwrites four and keeps the other five.
    const QString base = QStringLiteral("xxxxxxxxxx") + QString(70, QLatin1Char(' '));
    const Caso casos[] = {
        {Campo('N', 10, 2, 1, 1234.5), QStringLiteral("  1.234,50") + QString(70, QLatin1Char(' '))},
        // Un número más largo que su sitio sale como asteriscos, nunca recortado.
        {Campo('N', 5, 2, 1, 1234.5), QStringLiteral("*****xxxxx") + QString(70, QLatin1Char(' '))},
        {Campo('n', 3, 2, 3, 7), QStringLiteral("xx  7xxxxx") + QString(70, QLatin1Char(' '))},
        {Campo('A', 4, 2, 2, 0, QStringLiteral("ESPAÑA")), QStringLiteral("xESPAxxxxx") + QString(70, QLatin1Char(' '))},
        {Campo('A', 6, 2, 1, 0, QStringLiteral("AB")), QStringLiteral("AB    xxxx") + QString(70, QLatin1Char(' '))},
        {Campo('A', 10, 2, 76, 0, QStringLiteral("FINAL DE LINEA")), base.left(75) + QStringLiteral("FINAL")},
        {Campo('A', 5, 0, 3, 0, QStringLiteral("NADA")), base},
        {Campo('A', 5, 2, 0, 0, QStringLiteral("NADA")), base},
        {Campo('A', 5, 99, 1, 0, QStringLiteral("NADA")), base},
    };
    for (const Caso &c : casos) {
        // Rows count from 1, so row 2 is lineas[1]. Row 0, column 0 and row 99 fall outside and
        // must leave the line as it was.
        QStringList lineas{QString(80, QLatin1Char(' ')), base, QString(80, QLatin1Char(' '))};
        CampoImpreso campo = c.campo;
        IPresentarvalor1(campo, lineas);
        EXPECT_EQ(lineas[1], c.linea);
        // A field that runs past the edge is cut, not appended: from column 76 only 5 of its 10
        // characters fit, and the line stays at 80.
        EXPECT_EQ(lineas[1].size(), 80);
    }
    EXPECT_TRUE(ImpresoraLocal(QStringLiteral("LPT1:")));
    EXPECT_FALSE(ImpresoraLocal(QStringLiteral("\\\\SERVIDOR\\Matricial")));
}

// Un impreso de dos hojas con un campo en cada una.
class ListadoCups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.modelo = QStringLiteral("202");
        f.tipoDiseno = QStringLiteral("1");
        // The sheet is the first argument here and in f.c. Positions are set before abrir, the
        // values after it.
        FilaPosicion &a = f.campo(1, 0, "A", QString(), 20);
        a.IFila = 3;
        a.IColumna = 5;
        FilaPosicion &b = f.campo(2, 0, "N", QString(), 12);
        // The far corner of the sheet: 12 characters from column 69 end exactly at column 80.
        b.IFila = 72;
        b.IColumna = 69;
        ASSERT_TRUE(f.abrir(QStringLiteral("1")));
        f.c(1, 0).ValorAlfa = QStringLiteral("PEÑA S.L.");
        f.c(2, 0).ValorNume = -25.5;
        // Borrowed pointer: f keeps the form, and being declared before s it is also destroyed
        // after it.
        s.impreso = f.impreso.get();
        s.modelo = f.modelo;
        s.tipo = QStringLiteral("1");
        s.hoja = 2;
    }
    FormularioPrueba f;
    SalidaImpreso s;
    GuionInstalado guion;
};

TEST_F(ListadoCups, ElListadoEnCrudoLlevaSetentaYDosLineasPorHojaEnCp850)
{
    CupsPrueba cups;
    if (!cups.error().isEmpty())
        GTEST_SKIP() << "Sin cupsd propio: " << cups.error().toStdString();
    FijarImpresoraActual(cups.cola());
    guion->responder(Respuesta::No); // no es de matriz: se sigue con ella
    guion->responder(Respuesta::No); // cuadrar: seguir sin volver a preguntar
    RutinasSalida().OpTexto(s, QStringLiteral("C"));
    const QByteArray salida = cups.salida();
    ASSERT_EQ(guion->mensajes().size(), 2u);
    EXPECT_EQ(guion->mensajes()[1].titulo, QStringLiteral("Cuadrar el Impreso"));
    QList<QByteArray> lineas = salida.split('\n');
    // Splitting at the line feed leaves an empty piece after the last line, hence 2 * 72 + 1 =
    // 145.
    ASSERT_EQ(lineas.size(), 2 * 72 + 1) << cups.registro().constData();
    EXPECT_TRUE(lineas.last().isEmpty());
    lineas.removeLast();
    for (const QByteArray &l : lineas) {
        ASSERT_TRUE(l.endsWith('\r'));
        // 80 columns plus the carriage return. Counting bytes works even with the Ñ because code
        // page 850 uses one byte per character.
        EXPECT_EQ(l.size(), 81);
    }
    EXPECT_EQ(lineas[2].mid(4, 20), aCp850(QStringLiteral("PEÑA S.L.          ")) + ' ');
    EXPECT_EQ(static_cast<unsigned char>(lineas[2][6]), 0xA5); // Ñ en la 850
    // The second sheet starts at index 72, so its row 72 is 72 + 71 = 143. Column 69 is offset 68.
    EXPECT_EQ(lineas[72 + 71].mid(68, 12), QByteArray("      -25,50"));
}

TEST_F(ListadoCups, HojaAHojaSetentaLineasYCancelarTerminaConSaltoDePagina)
{
    CupsPrueba cups;
    if (!cups.error().isEmpty())
        GTEST_SKIP() << "Sin cupsd propio: " << cups.error().toStdString();
    FijarImpresoraActual(cups.cola());
    guion->responder(Respuesta::No);
    // Cancels at the second question, the one about squaring the paper, when three lines have
    // already been sent.
    guion->responder(Respuesta::Cancelar);
    s.hoja = 1;
    RutinasSalida().OpTexto(s, QStringLiteral("H"));
    const QByteArray salida = cups.salida();
    // Las tres primeras líneas (la tercera con el campo) y el salto de página.
    EXPECT_EQ(salida.count("\r\n"), 3);
    EXPECT_TRUE(salida.endsWith("\r\n\f")) << salida.constData();

    guion->limpiar();
    guion->responder(Respuesta::No);
    guion->responder(Respuesta::No);
    RutinasSalida().OpTexto(s, QStringLiteral("H"));
    EXPECT_EQ(cups.salida().count("\r\n"), 3 + 70);
}

TEST_F(ListadoCups, CancelarLaPreguntaDeLaImpresoraNoImprime)
{
    // One answer is enough: cancelling the first question must keep the second from being asked.
    guion->responder(Respuesta::Cancelar);
    RutinasSalida().OpTexto(s, QStringLiteral("C"));
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_TRUE(guion->mensajes()[0].texto.contains(QStringLiteral("La impresora por defecto no es del tipo matricial. ")));
}

} // namespace
