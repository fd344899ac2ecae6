/*
 * These tests cover sending mail, exporting grids to .xlsx, answers about the system, and starting
 * programs. In the mail and export tests, fixtures install doubles for the desktop and the
 * dialogs; the code under test runs against them, and the test then reads which programs,
 * addresses and messages were recorded. The tests that launch programs install no double and start
 * real ones. Exported workbooks are checked by opening them as ZIP archives and searching their
 * XML parts.
 */
#include <zip.h>

#include <QFile>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/plataforma/Correo.h"
#include "core/Escritorio.h"
#include "core/plataforma/ExportarHoja.h"
#include "core/plataforma/Sistema.h"
#include "core/ui/PlataformaGridToExcel.h"
#include "support/EscritorioFalso.h"
#include "common/ImprimirQString.h"

namespace
{

// The code always follows the text in brackets. Codes without a text of their own, such as 7 or
// 27, give just " [7]" or " [27]", with the leading space, so the number still reaches the user.
TEST(TextoErrorMAPITest, TextosYCodigos)
{
    EXPECT_EQ(TextoErrorMAPI(2), QStringLiteral("Fallo enviando correo [2]"));
    EXPECT_EQ(TextoErrorMAPI(7), QStringLiteral(" [7]"));
    EXPECT_EQ(TextoErrorMAPI(26), QStringLiteral("No soportado [26]"));
    EXPECT_EQ(TextoErrorMAPI(27), QStringLiteral(" [27]"));
    EXPECT_EQ(TextoErrorMAPI(998), QStringLiteral("Parámetro incorrecto [998]"));
    EXPECT_EQ(TextoErrorMAPI(999), QStringLiteral("No existe la librería [999]"));
    EXPECT_EQ(TextoErrorMAPI(0), QStringLiteral(" [0]"));
}

// Both doubles live as long as one test, so no record passes from one test to the next and no real
// mail program or dialog opens.
class CorreoTest : public ::testing::Test
{
protected:
    CarpetaTemporal m_carpeta;
    GuionInstalado m_guion;
    EscritorioInstalado m_escritorio;
};

TEST_F(CorreoTest, XdgEmailRecibeCadaParteComoArgumento)
{
    m_carpeta.escribir(QStringLiteral("informe.txt"), "x");
    // The leading number sets the role: 1 becomes a plain recipient and 2 becomes --cc. The second
    // entry leaves its middle field empty, and its last field is used as the address.
    EnviarCorreo({{m_carpeta.ruta(QStringLiteral("informe.txt")), QStringLiteral("informe.txt")}},
                 {{1, QStringLiteral("soporte@zov.test"), {}}, {2, {}, QStringLiteral("copia@zov.test")}},
                 QStringLiteral("De Oficina; rm -rf (Informar de un problema)"), QStringLiteral("Línea 1\rLínea 2"));
    ASSERT_EQ(m_escritorio->ejecutados.size(), 1u);
    EXPECT_EQ(m_escritorio->ejecutados[0].programa, QStringLiteral("xdg-email"));
    // The whole list is compared because its order and its splitting matter. The subject with ";
    // rm -rf" has to remain one argument, \r in the body becomes \n, and the plain recipient comes
    // last.
    EXPECT_EQ(m_escritorio->ejecutados[0].argumentos,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"),
                           QStringLiteral("De Oficina; rm -rf (Informar de un problema)"), QStringLiteral("--body"),
                           QStringLiteral("Línea 1\nLínea 2"), QStringLiteral("--attach"),
                           m_carpeta.ruta(QStringLiteral("informe.txt")), QStringLiteral("--cc"),
                           QStringLiteral("copia@zov.test"), QStringLiteral("soporte@zov.test")}));
    EXPECT_TRUE(m_guion->mensajes().empty());
}

TEST_F(CorreoTest, SinXdgEmailSeAbreMailtoCodificado)
{
    // -1 is the code for a program that could not be started, as the EscritorioTest cases below
    // show. It is what sends EnviarCorreo on to the mailto address.
    m_escritorio->codigoSalida = -1;
    EnviarCorreo({}, {{1, QStringLiteral("soporte@zov.test"), {}}}, QStringLiteral("Asunto & más"),
                 QStringLiteral("a=b\rc"));
    ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
    // & and = must be escaped as %26 and %3D, or they would split the query into extra fields. á
    // is encoded as its UTF-8 bytes %C3%A1, and \r becomes a full line break, %0D%0A, unlike the
    // \n given to xdg-email.
    EXPECT_EQ(m_escritorio->abiertos[0].toEncoded(),
              QByteArray("mailto:soporte@zov.test?subject=Asunto%20%26%20m%C3%A1s&body=a%3Db%0D%0Ac"));
    EXPECT_TRUE(m_guion->mensajes().empty());

    // codigoSalida is still -1, so now both routes fail, and only then does the user see a
    // message.
    m_escritorio->abrirResponde = false;
    EnviarCorreo({}, {}, QStringLiteral("x"), QStringLiteral("y"));
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("No existe la librería [999]"));
}

TEST_F(CorreoTest, FallosDelCorreoSeMuestran)
{
    // The second address would be read by xdg-email as an option, and the third would slip in an
    // extra header through its line break. Both are rejected while the program's exit code is set
    // to 0, so the error can only come from checking the input.
    struct Caso {
        QList<AdjuntoCorreo> adjuntos;
        QList<DestinatarioCorreo> destinatarios;
        int salida;
        QString texto;
        // Tells whether xdg-email has to be started. Only the last case gets that far and fails
        // through its exit code, 4; the others must stop earlier.
        bool ejecuta;
    } casos[] = {
        {{{m_carpeta.ruta(QStringLiteral("falta.txt")), {}}},
         {},
         0,
         QStringLiteral("Fichero adjunto no encontrado [11]"),
         false},
        {{},
         {{1, QStringLiteral("--attach=/etc/passwd"), {}}},
         0,
         QStringLiteral("Destinatarios incorrectos [25]"),
         false},
        {{},
         {{1, QStringLiteral("a@b.test\nBcc: c@d.test"), {}}},
         0,
         QStringLiteral("Destinatarios incorrectos [25]"),
         false},
        {{}, {}, 4, QStringLiteral("Fallo enviando correo [2]"), true},
    };
    for (const Caso &c : casos) {
        // The doubles accumulate their records, so they are emptied each round to make the counts
        // refer to one case.
        m_guion->limpiar();
        m_escritorio->ejecutados.clear();
        m_escritorio->codigoSalida = c.salida;
        EnviarCorreo(c.adjuntos, c.destinatarios, QStringLiteral("s"), QStringLiteral("b"));
        ASSERT_EQ(m_guion->mensajes().size(), 1u) << c.texto.toStdString();
        EXPECT_EQ(m_guion->mensajes()[0].texto, c.texto);
        EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Información"));
        EXPECT_EQ(m_escritorio->ejecutados.size(), c.ejecuta ? 1u : 0u);
    }
}

// Una parte del .xlsx (es un ZIP) como texto.
QByteArray parteXlsx(const QString &ruta, const char *parte)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    // Stays empty when the part is not in the archive. An empty result also satisfies a check that
    // some text is absent, so callers should look for a text that must be present as well.
    QByteArray r;
    zip_stat_t st;
    if (zip_stat(z, parte, 0, &st) == 0) {
        zip_file_t *f = zip_fopen(z, parte, 0);
        // st.size is the uncompressed size, so the buffer holds the whole part before zip_fread
        // fills it.
        r.resize(static_cast<qsizetype>(st.size));
        zip_fread(f, r.data(), st.size);
        zip_fclose(f);
    }
    // Closes the archive without writing anything back, which is enough after reading.
    zip_discard(z);
    return r;
}

class GridToExcelTest : public ::testing::Test
{
protected:
    // GridToExcel receives no output path. TMPDIR steers its temporary file into the folder of
    // this test.
    void SetUp() override { qputenv("TMPDIR", m_carpeta.ruta().toUtf8()); }
    // The environment belongs to the whole process, so leaving the variable set would point later
    // tests at a folder that is no longer theirs.
    void TearDown() override { qunsetenv("TMPDIR"); }
    CarpetaTemporal m_carpeta;
    GuionInstalado m_guion;
    EscritorioInstalado m_escritorio;
};

TEST_F(GridToExcelTest, SoloLasColumnasVisiblesSinHuecos)
{
    QStandardItemModel m(2, 3);
    m.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Oculta"), QStringLiteral("Importe")});
    m.setData(m.index(0, 0), QStringLiteral("A001"));
    m.setData(m.index(0, 1), QStringLiteral("secreto"));
    m.setData(m.index(0, 2), 1234.5);
    m.setData(m.index(1, 0), QStringLiteral("B002"));
    m.setData(m.index(1, 2), 7);
    QStringList progreso;
    // The final {1} is the list of hidden columns, counted from 0, so "Oculta" and its "secreto"
    // must not reach the file.
    const QString ruta = GridToExcel(m, QStringLiteral("Lista de empresas"), QStringLiteral("Empresas"),
                                     [&](const QString &t) { progreso << t; }, {1});
    ASSERT_FALSE(ruta.isEmpty());
    ASSERT_EQ(m_escritorio->abiertos.size(), 1u);
    EXPECT_EQ(m_escritorio->abiertos[0], QUrl::fromLocalFile(ruta));

    const QByteArray hoja = parteXlsx(ruta, "xl/worksheets/sheet1.xml");
    const QByteArray textos = parteXlsx(ruta, "xl/sharedStrings.xml");
    // The title was passed as "Lista de empresas" and is written in capitals, while the column
    // headers keep their case.
    EXPECT_TRUE(textos.contains("LISTA DE EMPRESAS"));
    EXPECT_TRUE(textos.contains("Código"));
    EXPECT_TRUE(textos.contains("Importe"));
    EXPECT_FALSE(textos.contains("Oculta"));
    EXPECT_FALSE(textos.contains("secreto"));
    // Cabecera en la fila 3, datos desde la 4, dos columnas juntas.
    for (const char *celda : {"r=\"A1\"", "r=\"A3\"", "r=\"B3\"", "r=\"A4\"", "r=\"B4\"", "r=\"A5\"", "r=\"B5\""})
        EXPECT_TRUE(hoja.contains(celda)) << celda;
    // Importe is column 2 of the model and would land in C. With column 1 left out it moves to B,
    // so nothing may appear in C.
    EXPECT_FALSE(hoja.contains("r=\"C3\""));
    // The amount has to be stored as a number with a decimal point. As a shared string it would
    // show up here only as an index.
    EXPECT_TRUE(hoja.contains("<v>1234.5</v>"));
    EXPECT_TRUE(parteXlsx(ruta, "xl/workbook.xml").contains("name=\"Empresas\""));
    EXPECT_EQ(progreso.first(), QStringLiteral(" Traspasando ... A001"));
    // Four notices match two rows with two visible columns each.
    EXPECT_EQ(progreso.size(), 4);
    EXPECT_TRUE(m_guion->mensajes().empty());
}

TEST_F(GridToExcelTest, SinFilasAvisaYNoEscribe)
{
    // The model has columns but no rows, so it is the row count that decides whether there is
    // anything to export.
    QStandardItemModel m(0, 2);
    EXPECT_TRUE(GridToExcel(m, QStringLiteral("t"), {}).isEmpty());
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("No hay datos para exportar a excel."));
    EXPECT_TRUE(m_escritorio->abiertos.empty());
}

TEST_F(GridToExcelTest, LaRejillaDejaFueraSusColumnasOcultas)
{
    QStandardItemModel m(1, 3);
    m.setHorizontalHeaderLabels({QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("Tres")});
    m.setData(m.index(0, 2), QStringLiteral("último"));
    QTableView vista;
    vista.setModel(&m);
    // Hiding belongs to the view and not to the model, so this overload has to work out the list
    // of excluded columns from the QTableView itself.
    vista.setColumnHidden(0, true);
    QLabel aviso;
    const QString ruta = GridToExcel(vista, {}, {}, &aviso);
    const QByteArray textos = parteXlsx(ruta, "xl/sharedStrings.xml");
    EXPECT_FALSE(textos.contains("Uno"));
    EXPECT_TRUE(textos.contains("Dos"));
    EXPECT_TRUE(textos.contains("Tres"));
    // The sheet name was passed empty, and "Hoja1" takes its place.
    EXPECT_TRUE(parteXlsx(ruta, "xl/workbook.xml").contains("name=\"Hoja1\""));
    // The label keeps the text of the last notice, which is the last visible cell of the only row.
    EXPECT_EQ(aviso.text(), QStringLiteral(" Traspasando ... último"));
}

TEST(SistemaTest, RespuestasDeUnEscritorioActual)
{
    GuionInstalado guion;
    EXPECT_EQ(VersionWindowsNum(), QStringLiteral("10,0"));
    EXPECT_TRUE(RequiereWindows(10));
    EXPECT_TRUE(guion->mensajes().empty());
    // Version 10 meets a requirement of 10 without any message. Asking for 11 gives false and also
    // tells the user, so callers need no message of their own.
    EXPECT_FALSE(RequiereWindows(11));
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto,
              QStringLiteral("Para acceder a esta opción la versión instalada de Windows a de ser la 11 o superior."));
    EXPECT_GE(VersionInternetExplorer(), 9);
    QString nombre, version;
    EXPECT_TRUE(WebView2_Instalado(nombre, version));
    EXPECT_FALSE(nombre.isEmpty());
    EXPECT_EQ(VersionNetFramework(), QStringLiteral("No se encontró versión de .NET Framework 4 o superior."));
}

TEST(EscritorioTest, ProgramasConListaDeArgumentosYSuCodigo)
{
    CarpetaTemporal carpeta;
    // Only a shell would create this file. Passed as a single argument, "a; touch ..." is simply
    // printed by echo, and the file stays absent.
    const QString marca = carpeta.ruta(QStringLiteral("marca"));
    // Cada argumento llega tal cual: nada lo interpreta como orden.
    EXPECT_EQ(escritorio().ejecutarYEsperar(QStringLiteral("/bin/echo"), {QStringLiteral("a; touch ") + marca}), 0);
    EXPECT_FALSE(QFile::exists(marca));
    // Here the shell is the program asked for, which shows that its exit code comes back
    // unchanged.
    EXPECT_EQ(
        escritorio().ejecutarYEsperar(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}), 3);
    // -1 stands for two failures: a program that cannot be started, and one that outlives its
    // limit, like the 5 second sleep below with 100 ms allowed.
    EXPECT_EQ(escritorio().ejecutarYEsperar(carpeta.ruta(QStringLiteral("no-existe")), {}), -1);
    EXPECT_EQ(escritorio().ejecutarYEsperar(QStringLiteral("/bin/sleep"), {QStringLiteral("5")}, 100), -1);
}

TEST(EscritorioTest, SoloSeAbrenEsquemasConocidos)
{
    // The scheme decides: web, mail and file addresses pass, and other schemes do not. An empty
    // address has no scheme and is refused too.
    struct Caso {
        const char *direccion;
        bool permitida;
    } casos[] = {
        {"https://www.zov.test/clientes.html", true},
        {"http://www.zov.test", true},
        {"mailto:soporte@zov.test", true},
        {"file:///tmp/informe.pdf", true},
        {"javascript:alert(1)", false},
        {"ftp://zov.test/x", false},
        {"smb://servidor/recurso", false},
        {"", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DireccionPermitida(QUrl(QString::fromLatin1(c.direccion))), c.permitida) << c.direccion;
}

TEST(SistemaTest, NombreOrdenador)
{
    // Both names are trimmed before use. A blank computer name gives way to the user name, and
    // when both are blank a fixed text is returned, so the result is never empty.
    EXPECT_EQ(NombreOrdenadorDe(QStringLiteral(" equipo1 "), QStringLiteral("ana")), QStringLiteral("equipo1"));
    EXPECT_EQ(NombreOrdenadorDe(QStringLiteral("  "), QStringLiteral(" ana ")), QStringLiteral("ana"));
    EXPECT_EQ(NombreOrdenadorDe({}, {}), QStringLiteral("SinIdentificacion"));
    EXPECT_FALSE(NombreOrdenador().isEmpty());
}

} // namespace
