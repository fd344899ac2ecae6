/*
 * Checks the reader of text layouts and the drawing of their sheets. LeerDiseno() turns a text and
 * its file name into a DisenoImpreso and adds each problem to a list of errors with file, line and
 * rule. One valid two-sheet layout, kBueno, is the base for most tests: it is read as it stands,
 * altered one piece at a time to provoke a given message, and drawn as an image. The rules tied to
 * particular models use short layouts of their own, because the model is taken from the file name.
 */
#include <QImage>
#include <gtest/gtest.h>

#include "officialforms/DisenoImpreso.h"

namespace
{

// Un diseño bueno de dos hojas; cada caso le cambia o le añade líneas.
const char *const kBueno = R"(# diseño de prueba
PAGINA 1 | Liquidación
ROTULO 300 1000 11300 300 | Liquidación
CAMPO 0 1 N 17 S 6000 1500 1800 240 1
  etiqueta: Base
  ayuda: La base.
CAMPO 1 2 N 17 S 6000 1900 1800 240 2
  etiqueta: Cuota
  formula: D=%01001N0,25
  ayuda: =99901001
CAMPO 2 3 A 25 N 6000 2300 4000 240 0
  formula: E=000,01001
CAMPO 3 4 A 25 N 6000 2700 4000 240 0
PAGINA 2 | Resultado
CAMPO 0 10 N 17 N 6000 1500 1800 240 3
  formula: F=+01001-01002
CAMPO 1 11 n 4 S 6000 1900 1800 240 0
  formula: E=012,01001,02010,02000
)";

// Keeps only the errors and drops the layout that was read. The default name makes the text model
// 999, type A.
std::vector<ErrorDiseno> Leer(const QString &texto, const QString &nombre = QStringLiteral("999E_A.dis"))
{
    std::vector<ErrorDiseno> e;
    LeerDiseno(texto, nombre, e);
    return e;
}

// Puts one message on each line, so that a test can split the result and compare a whole message,
// or search it for a fragment.
QString Mensajes(const std::vector<ErrorDiseno> &e)
{
    QStringList l;
    for (const ErrorDiseno &x : e)
        l << x.mensaje();
    return l.join(QLatin1Char('\n'));
}

TEST(DisenoImpreso, ElDisenoBuenoNoTieneErroresYDaSusFilas)
{
    std::vector<ErrorDiseno> e;
    const DisenoImpreso d = LeerDiseno(QString::fromUtf8(kBueno), QStringLiteral("999E_A.dis"), e);
    // When the list is not empty, the messages themselves are printed, which shows at once what
    // broke in the base layout that the other tests rely on.
    EXPECT_TRUE(e.empty()) << Mensajes(e).toStdString();
    EXPECT_EQ(d.modelo, "999");
    EXPECT_EQ(d.tipo, "A");
    EXPECT_EQ(d.numHojas(), 2);
    ASSERT_EQ(d.campos.size(), 6u);
    const CampoDiseno *c = d.campo(1, 2);
    // Stops the test here if the field is not found, since the lines below dereference the
    // pointer.
    ASSERT_NE(c, nullptr);
    // The row carries the model with its final E, while d.modelo holds the bare "999".
    EXPECT_EQ(c->fila.Modelo, "999E");
    // TabCampo is the slot, the first number after CAMPO; the index is the second. Field 2 of
    // sheet 1 sits in slot 1, because slots start at 0.
    EXPECT_EQ(c->fila.TabCampo, 1);
    EXPECT_EQ(c->fila.Calculo, "D=%01001N0,25");
    EXPECT_EQ(c->casilla, 2);
    EXPECT_TRUE(c->fila.Accesible);
    // Model 999, sheet 01 and field 002 joined together, the same form that the "ayuda: ="
    // references use.
    EXPECT_EQ(d.claveAyuda(*c), "99901002");
    EXPECT_EQ(d.hoja(2)->titulo, "Resultado");
}

// Cada fila rota da su mensaje con fichero, línea y regla.
TEST(DisenoImpreso, CadaFilaRotaDaSuMensaje)
{
    const struct {
        const char *quitar; // línea del diseño bueno que se cambia (vacío: se añade al final)
        // It may hold several lines. After the inserted CAMPO 255, the formula that followed field
        // 11 belongs to the new field, and an empty text leaves a blank line that keeps the
        // numbering of the rest.
        const char *poner;
        const char *esperado;
    } casos[] = {
        // hueco que falta
        {"CAMPO 1 11 n 4 S 6000 1900 1800 240 0", "CAMPO 2 11 n 4 S 6000 1900 1800 240 0",
         "999E_A.dis:17: hueco 2 sin el hueco 1: los huecos de la hoja 2 van seguidos desde 0"},
        // referencia a un campo que no existe
        {"  formula: F=+01001-01002", "  formula: F=+01001-01099",
         "999E_A.dis:16: la fórmula nombra el campo 99 de la hoja 1 (01099), que no existe"},
        // hoja que el diseño no tiene
        {"  formula: F=+01001-01002", "  formula: F=+01001-03002",
         "999E_A.dis:16: la fórmula nombra la hoja 3 (03002), que el diseño no tiene"},
        // índice por encima de 255
        {"CAMPO 1 11 n 4 S 6000 1900 1800 240 0", "CAMPO 1 256 n 4 S 6000 1900 1800 240 0",
         "999E_A.dis:17: IndexCampo 256 fuera de 0..255"},
        // texto partido en dos sin el hueco siguiente
        {"CAMPO 3 4 A 25 N 6000 2700 4000 240 0", "",
         "999E_A.dis:11: campo de 25 caracteres con E=000 sin el hueco 3, que recibe su segunda línea"},
        {"CAMPO 1 2 N 17 S 6000 1900 1800 240 2", "CAMPO 1 1 N 17 S 6000 1900 1800 240 2",
         "999E_A.dis:7: IndexCampo 1 repetido en la hoja 1 (ya en la línea 4)"},
        {"CAMPO 1 2 N 17 S 6000 1900 1800 240 2", "CAMPO 0 2 N 17 S 6000 1900 1800 240 2",
         "999E_A.dis:7: hueco 0 repetido en la hoja 1 (ya en la línea 4)"},
        {"CAMPO 1 11 n 4 S 6000 1900 1800 240 0",
         "CAMPO 1 11 n 4 S 6000 1900 1800 240 0\nCAMPO 255 12 n 4 S 9000 3000 1800 240 0",
         "999E_A.dis:18: hueco 255 fuera de 0..254"},
        {"PAGINA 2 | Resultado", "PAGINA 33 | Resultado", "999E_A.dis:14: hoja 33 fuera de 1..32"},
        {"CAMPO 1 11 n 4 S 6000 1900 1800 240 0", "CAMPO 1 11 Q 4 S 6000 1900 1800 240 0",
         "999E_A.dis:17: tipo \"Q\" que no es N, P, D, X, n, L, A ni F"},
        {"CAMPO 1 11 n 4 S 6000 1900 1800 240 0", "CAMPO 1 11 n 4 S 6000 1500 1800 240 0",
         "999E_A.dis:17: la caja toca o pisa la del campo 10 (línea 15)"},
        {"CAMPO 1 11 n 4 S 6000 1900 1800 240 0", "CAMPO 1 11 n 4 S 6000 16400 1800 240 0",
         "999E_A.dis:17: caja fuera de la zona de las cajas (x 300..11600, y 900..16500)"},
        {"  formula: E=012,01001,02010,02000", "  formula: E=012,01001,02010,02005",
         "999E_A.dis:18: la fórmula nombra el hueco 5 de la hoja 2 (02005), que no existe"},
        {"  formula: E=012,01001,02010,02000", "  formula: D=M",
         "999E_A.dis:18: valor por defecto \"D=M\" que no es un número en un campo de tipo n"},
        {"CAMPO 1 2 N 17 S 6000 1900 1800 240 2", "CAMPO 1 2 L 17 S 6000 1900 1800 240 2",
         "999E_A.dis:9: un campo de tipo L no guarda lo que da D="},
        {"  formula: E=012,01001,02010,02000", "  formula: E=099,01001X,01003",
         "999E_A.dis:18: E=099 lee el campo 26 de la hoja 12: el impreso tiene 2 hojas"},
        {"  ayuda: =99901001", "  ayuda: =99901003",
         "999E_A.dis:10: la ayuda \"=99901003\" remite a un campo de este modelo que no tiene ayuda propia"},
        {"  formula: F=+01001-01002", "  formula: F=+01001-0100x",
         "999E_A.dis:16: la fórmula tiene la referencia \"0100x\", que no es de cinco cifras"},
        {"ROTULO 300 1000 11300 300 | Liquidación", "ROTULO 300 1400 11300 300 | Liquidación",
         "999E_A.dis:3: el rótulo tapa la caja del campo 1 (línea 4)"},
        {"CAMPO 1 11 n 4 S 6000 1900 1800 240 0", "CAMPO 1 11 n 4 S 6000 1900 1800",
         "999E_A.dis:17: CAMPO <hueco> <índice> <tipo> <numcar> <S|N> <x> <y> <ancho> <alto> <casilla>"},
        {"", "  etiqueta: suelta\nCOSA 1", "999E_A.dis:20: línea que no se entiende (PAGINA, ROTULO, TEXTO o CAMPO)"},
        {"# diseño de prueba", "  ayuda: sin campo", "999E_A.dis:1: línea sangrada sin CAMPO antes"},
    };
    // Each case starts from a fresh copy of the valid layout, so changes do not pile up.
    for (const auto &k : casos) {
        QString t = QString::fromUtf8(kBueno);
        if (*k.quitar) {
            // Without this check, an edit to kBueno could leave the searched text missing;
            // replace() would then change nothing and the failure would look like a fault in the
            // rule.
            ASSERT_TRUE(t.contains(QString::fromUtf8(k.quitar))) << k.quitar;
            t.replace(QString::fromUtf8(k.quitar), QString::fromUtf8(k.poner));
        } else {
            t += QString::fromUtf8(k.poner) + QLatin1Char('\n');
        }
        const auto e = Leer(t);
        // The expected message must match a whole line, but others may come with it. Turning sheet
        // 2 into sheet 33, for example, also leaves formulas that name a sheet 2 no longer there.
        EXPECT_TRUE(Mensajes(e).split(QLatin1Char('\n')).contains(QString::fromUtf8(k.esperado)))
            << "esperado: " << k.esperado << "\nobtenido:\n"
            << Mensajes(e).toStdString();
    }
}

TEST(DisenoImpreso, ReglasDeCadaModelo)
{
    // 123 sin el resultado (1/27) ni la cuenta (1/30), y 1/12 numérico.
    const auto e123 = Leer(QStringLiteral("PAGINA 1 | Modelo 123\nCAMPO 0 12 N 17 S 6000 1500 1800 240 0\n"),
                           QStringLiteral("123E_1.dis"));
    const QString m = Mensajes(e123);
    // A field that exists with the wrong type is reported on its own line, here the second.
    EXPECT_TRUE(m.contains(QStringLiteral("123E_1.dis:2: campo que usa el programa en el modelo 123: el campo 12 de la "
                                          "hoja 1 ha de ser de texto (A o F)")))
        << m.toStdString();
    EXPECT_TRUE(m.contains(
        QStringLiteral("123E_1.dis:1: campo que usa el programa en el modelo 123: falta el campo 27 de la hoja 1")));
    EXPECT_TRUE(m.contains(QStringLiteral("falta el campo 30 de la hoja 1")));

    // 210: la fecha de devengo en tres campos numéricos seguidos.
    const auto e210 = Leer(QStringLiteral("PAGINA 1 | Hoja\nCAMPO 0 13 n 2 S 6000 1500 600 240 0\n"
                                          "CAMPO 1 14 A 2 S 6000 1900 600 240 0\n"),
                           QStringLiteral("210E_A.dis"));
    const QString m210 = Mensajes(e210);
    // Field 13 is valid and starts the date, so the two faults come from the rest of the group: 14
    // is text and 15 is missing. Both are reported in the same reading.
    EXPECT_TRUE(m210.contains(QStringLiteral("210E_A.dis:3: fecha (día, mes y año) en los campos 13, 14 y 15 de la "
                                             "hoja 1: el campo 14 de la hoja 1 ha de ser numérico (N, P, D, X o n)")))
        << m210.toStdString();
    EXPECT_TRUE(m210.contains(QStringLiteral(
        "fecha (día, mes y año) en los campos 13, 14 y 15 de la hoja 1: falta el campo 15 de la hoja 1")));

    // 200: los grupos de la hoja 2 con su paso.
    const auto e200 = Leer(QStringLiteral("PAGINA 2 | Administradores\n"), QStringLiteral("200E_A.dis"));
    // With a start of 8 and a step of 6, the first group takes up fields 8 to 13, so field 10 is
    // the third position in it.
    EXPECT_TRUE(Mensajes(e200).contains(QStringLiteral(
        "200E_A.dis:1: grupo de la hoja 2 que empieza en el campo 8 (paso 6): falta el campo 10 de la hoja 2")));

    // Un nombre de fichero que no es de un diseño.
    EXPECT_EQ(Mensajes(Leer(QStringLiteral(""), QStringLiteral("modelo.dis"))),
              "modelo.dis:0: el nombre ha de ser <modelo>E_<Tipo>.dis (123E_1.dis)");
}

// La imagen de la hoja: cada campo dentro de su marco, dibujado sobre blanco.
TEST(DisenoImpreso, ImagenConLosCamposDentroDeSusMarcos)
{
    std::vector<ErrorDiseno> e;
    const DisenoImpreso d = LeerDiseno(QString::fromUtf8(kBueno), QStringLiteral("999E_A.dis"), e);
    const QImage img = DibujarHojaDiseno(d, 1);
    EXPECT_EQ(img.size(), QSize(kAnchoImagenHoja, kAltoImagenHoja));
    // Model, E, type and two digits of sheet: 999, E, A and 01.
    EXPECT_EQ(NombreImagenHoja(d, 1), "999EA01.JPG");
    for (const CampoDiseno &c : d.campos) {
        // The layout lists the fields of both sheets together, and the coordinates of sheet 2 mean
        // nothing on the image of sheet 1.
        if (c.fila.Hoja != 1)
            continue;
        const QRect campo = RectanguloCampo(c.fila), marco = MarcoCampo(c.fila);
        // Shrinking the frame by one pixel on each side leaves out its border, so a field that
        // fits inside cannot cover the line.
        EXPECT_TRUE(marco.adjusted(1, 1, -1, -1).contains(campo));
        // The area erased for the field has to respect the same border, or clearing it would wipe
        // out part of the frame.
        EXPECT_TRUE(marco.adjusted(1, 1, -1, -1).contains(ZonaBorradaCampo(c.fila)));
        // QRect::right() is the last column inside the rectangle, hence the <=. The top and bottom
        // edges are followed pixel by pixel, so a gap in either line is noticed.
        for (int x = marco.left(); x <= marco.right(); ++x) {
            // qGray() goes from 0 for black to 255 for white. A value under 100 accepts a dark
            // line that is not pure black, but not the white background.
            EXPECT_LT(qGray(img.pixel(x, marco.top())), 100);
            EXPECT_LT(qGray(img.pixel(x, marco.bottom())), 100);
        }
    }
}

} // namespace
