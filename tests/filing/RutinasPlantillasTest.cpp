/*
 * Checks the template, INI and PDF routines by calling each one with small literal inputs and
 * comparing whole results. Pure text routines run entirely in memory, while the listing and INI
 * tests first build their files inside a CarpetaTemporal. The listing test also installs a message
 * recorder and a fake desktop, so that the program launch and the warnings can be inspected as
 * data. There the setup order matters: PathAplicacion and the template files must be in place
 * before ListarPDF225 runs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/support/EscritorioFalso.h"
#include "filing/RutinasPlantillas.h"

namespace
{

// Both routines stop before the final element. Joining a, empty, b, c drops the empty entry and
// never reaches c, giving "a\nb\n"; in the marking list "x#" is blanked, "y" has no mark, and "#z"
// survives only because it is last.
TEST(RutinasPlantillas, UnirYVaciarNoLeenLaUltima)
{
    EXPECT_EQ(UnirLineas({QStringLiteral("a"), QString(), QStringLiteral("b"), QStringLiteral("c")}),
              QStringLiteral("a\nb\n"));
    QStringList l{QStringLiteral("x#"), QStringLiteral("y"), QStringLiteral("#z")};
    VaciarLineasMarcadas(l, QStringLiteral("#"));
    EXPECT_EQ(l, (QStringList{QString(), QStringLiteral("y"), QStringLiteral("#z")}));
}

// One removal can leave its parent empty, hence the nesting. Removing hijo, whose sole content is
// "#", leaves padre with nothing inside, so padre and its leading tab go too; raiz stays because
// dato still holds 1.
TEST(RutinasPlantillas, LimpiarQuitaLosElementosVaciosEnDosPasadas)
{
    QString t = QStringLiteral("<raiz>\n\t<padre>\n<hijo>\n#\n</hijo>\n</padre>\n<dato>1</dato>\n<c>#</c>\n</raiz>\n");
    LimpiarEtiquetasVacias(t);
    EXPECT_EQ(t, QStringLiteral("<raiz>\n<dato>1</dato>\n</raiz>\n"));
}

// Each number in a value element is a zero-based index into the list. Index 0 inserts the text
// "3", which must not then be taken as index 3 and become "tres"; index 9 is beyond the five
// values, so the 9 stays as it was.
TEST(RutinasPlantillas, XfdfConValoresEscapadosYSinSegundaSustitucion)
{
    const QString plantilla = QStringLiteral("<field name=\"a\"><value>0</value></field>"
                                             "<field name=\"b\"><value>1</value></field>"
                                             "<field name=\"c\"><value>3</value></field>"
                                             "<field name=\"d\"><value>9</value></field>");
    const QString r = RellenarXfdf(plantilla, {QStringLiteral("3"), QStringLiteral("Peña & <Hijos>"),
                                               QStringLiteral("x"), QStringLiteral("tres"), QStringLiteral("fin")});
    EXPECT_EQ(r, QStringLiteral("<field name=\"a\"><value>3</value></field>"
                                "<field name=\"b\"><value>Peña &amp; &lt;Hijos&gt;</value></field>"
                                "<field name=\"c\"><value>tres</value></field>"
                                "<field name=\"d\"><value>9</value></field>"));
    EXPECT_EQ(NumerosPDF225(QStringLiteral("22502")), (QVector<int>{655, 7, 18, 0, 8, 10}));
    EXPECT_EQ(NumerosPDF225(QStringLiteral("22599")), (QVector<int>{1, 4, 18, -1, 1, 4}));
    EXPECT_EQ(CargarTablaCasillasA().size(), 172);
    EXPECT_EQ(CargarTablaCasillasC().value(5), 1005);
}

TEST(RutinasPlantillas, ListarPDF225EscribeElXfdfYArrancaElProgramaConSusArgumentos)
{
    CarpetaTemporal t;
    GuionInstalado guion;
    EscritorioInstalado escritorio;
    // The path keeps its trailing slash, matching the prog/ prefix of the files created below.
    Estado().PathAplicacion = t.ruta(QStringLiteral("prog/"));
    t.escribir(QStringLiteral("prog/2026/Mod22503.pdf"), "%PDF-1.4 en blanco");
    t.escribir(QStringLiteral("prog/2026/Guia22503.xfdf"), "<v>0</v>\n<v>1</v>\n");
    t.escribir(QStringLiteral("prog/ZovPdf"), "#!/bin/sh\n");
    // The file needs the execute bit for its owner, otherwise the system would refuse to run it as
    // a program.
    QFile::setPermissions(t.ruta(QStringLiteral("prog/ZovPdf")), QFile::ReadOwner | QFile::ExeOwner);
    ListarPDF225(QStringLiteral("22503"), {QStringLiteral("Año"), QStringLiteral("b"), QString()});
    const QString xfdf = QDir(DirectorioTemporal()).filePath(QStringLiteral("Mod22503.xfdf"));
    QFile f(xfdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Indexes 0 and 1 become "Año" and "b", read back as UTF-8; the output ends with one newline
    // more than the template.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("<v>Año</v>\n<v>b</v>\n\n"));
    EXPECT_TRUE(QFile::exists(QDir(DirectorioTemporal()).filePath(QStringLiteral("Mod22503.pdf"))));
    ASSERT_EQ(escritorio->iniciados.size(), 1u);
    // The output path and six numbers travel as a single argument joined by commas, so the list
    // has exactly one element.
    EXPECT_EQ(escritorio->iniciados[0].argumentos, QStringList{xfdf + QStringLiteral(",710,4,18,-1,3,4")});
    EXPECT_TRUE(guion->mensajes().empty());

    // There is no Mod22501.pdf in the folder, so this call must end in one warning. The recorder
    // was empty just before, which makes index 0 that warning.
    ListarPDF225(QStringLiteral("22501"), {});
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_TRUE(guion->mensajes()[0].texto.startsWith(QStringLiteral("No existe el fichero\r\r")));
}

TEST(RutinasPlantillas, SeccionesEnterasYValoresPorOmision)
{
    CarpetaTemporal t;
    t.escribir(QStringLiteral("P.INI"), "[Otra]\nx=1\n[General]\nUno=1\nVacia=\n; nota=9\nDos = dos\n");
    const QString ini = t.ruta(QStringLiteral("P.INI"));
    // A key that exists with nothing after the equals sign gets the default, just like a key that
    // is absent.
    EXPECT_EQ(LeerIniDefecto(ini, QStringLiteral("General"), QStringLiteral("Vacia"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(LeerIniDefecto(ini, QStringLiteral("General"), QStringLiteral("Falta"), QStringLiteral("d")),
              QStringLiteral("d"));
    // The preset pair shows what happens to old content: an unknown section leaves it alone,
    // whereas a found one replaces it, so the final count is 3 and not 4.
    ClavesIni claves{{QStringLiteral("antes"), QStringLiteral("x")}};
    LeerSeccionIni(ini, QStringLiteral("Ninguna"), claves);
    EXPECT_EQ(claves.size(), 1);
    // The section name matches regardless of case. The line starting with a semicolon is skipped,
    // blanks around the equals sign are trimmed, and "Vacia" is kept with an empty value, unlike
    // in LeerIniDefecto.
    LeerSeccionIni(ini, QStringLiteral("general"), claves);
    ASSERT_EQ(claves.size(), 3);
    EXPECT_EQ(claves[0], std::make_pair(QStringLiteral("Uno"), QStringLiteral("1")));
    EXPECT_EQ(claves[1].second, QString());
    EXPECT_EQ(claves[2], std::make_pair(QStringLiteral("Dos"), QStringLiteral("dos")));
}

} // namespace
