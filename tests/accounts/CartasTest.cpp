/*
 * Checks form letters from the mark in square brackets to the printed page. The first tests feed
 * text and in-memory values straight to the combining functions; SelDocTest opens the window over
 * temporary databases and follows documents through creation, editing, listing to PDF and mailing;
 * RtfEditTest drives the editor alone. Dialog answers are queued in the installed script before
 * the call that asks for them. The printer and the Editor margin variables are shared by the
 * process, so a test has to set what it relies on.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include "accounts/Cartas.h"
#include "accounts/ui/RtfConfigPag.h"
#include "accounts/ui/RtfEdit.h"
#include "accounts/ui/SelDoc.h"
#include "common/BasesPrueba.h"
#include "common/PdfPrueba.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/ImpresoraActual.h"
#include "core/Ini.h"
#include "core/rtf/Rtf.h"
#include "core/ui/ImpresionRTF.h"
#include "core/RutinasGenerales.h"
#include "core/support/EscritorioFalso.h"

namespace
{

QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escribir(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta);
    // The assertion leaves just this helper, not the calling test. The file is closed when f goes
    // out of scope, so the data can be read on return.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

// Datos de un contribuyente de memoria para la combinación.
DatosCarta Datos(const QHash<QString, QVariant> &columnas, QStringList *faltan = nullptr)
{
    DatosCarta d;
    // The map is captured by value, so the result doesn't depend on the caller's table; a missing
    // column gives an invalid QVariant. The faltan list is held by pointer and must outlive the
    // result.
    d.campo = [columnas](const QString &c) { return columnas.value(c); };
    d.casilla = [](int n) { return QStringLiteral("<%1>").arg(n); };
    d.faltaCampo = [faltan](const QString &c) {
        if (faltan)
            *faltan << c;
    };
    return d;
}

TEST(CartasTest, CombinaCamposFechasYCasillasComoTexto)
{
    const QHash<QString, QVariant> fila = {{QStringLiteral("Nombre"), QStringLiteral("Ana")},
                                           {QStringLiteral("Apellido1"), QStringLiteral("Gil {\\}")},
                                           {QStringLiteral("Apellido2"), QVariant(QString())},
                                           {QStringLiteral("AñoNacimiento"), QStringLiteral("1970")},
                                           {QStringLiteral("EstadoCivil"), QStringLiteral("1-Soltera")}};
    const QStringList campos = ListaCamposCarta(fila.keys());
    // A fixed clock makes the dates exact: 12 January 2026 is a Monday, and 9:05:07 has to come
    // out padded as 09:05:07.
    const QDateTime ahora(QDate(2026, 1, 12), QTime(9, 5, 7));
    // Values are escaped as they go in: Gil {\} becomes Gil \{\\\}. The empty Apellido2 leaves the
    // blank before the comma. EstadoCivil drops its "1-" prefix. A box number is written with
    // three digits, so 007 calls casilla(7) while "12" and "x1" stay as typed.
    struct Caso {
        QByteArray entrada, salida;
    } casos[] = {
        {"[Nombre] y [Nombre]", "Ana y Ana"},
        {"[nombre]", "[nombre]"}, // otra forma de escribirlo no se cambia
        {"[Apellidos+Nombre]", "Gil \\{\\\\\\} , Ana"},
        {"[Nombre+Apellidos]", "Ana Gil \\{\\\\\\} "},
        {"[A\\'f1oNacimiento]", "1970"},
        {"[EstadoCivil]", "Soltera"},
        {"[dd-mm-aaaa] [dd-mm-aa] [HoraActual]", "12-01-2026 12-01-26 09:05:07"},
        {"[dddd, dd de mmmm del aaaa]", "lunes, 12 de enero del 2026"},
        {"[Casilla 007] [Casilla x1] [Casilla 12]", "<7> [Casilla x1] [Casilla 12]"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(CombinarCarta(c.entrada, campos, Datos(fila), ahora), c.salida) << c.entrada.constData();

    // Un valor con llaves y barra se lee en el documento tal cual está escrito.
    QTextDocument doc;
    ASSERT_TRUE(Rtf::Leer("{\\rtf1\\ansi " + CombinarCarta("[Apellido1]", campos, Datos(fila), ahora) + "}", doc));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Gil {\\}"));

    // Una columna que el registro no tiene se avisa y queda vacía.
    QStringList faltan;
    // The list offers Email but the row lacks it: the mark is replaced by nothing, and the name
    // reaches faltaCampo.
    EXPECT_EQ(CombinarCarta("[Email]", {QStringLiteral("Email")}, Datos(fila, &faltan), ahora), QByteArray());
    EXPECT_EQ(faltan, QStringList{QStringLiteral("Email")});
}

// Valores que en el texto enriquecido serían órdenes o caracteres de otra
// página de códigos: se leen tal como se escribieron.
TEST(CartasTest, ValoresConCaracteresDelTextoEnriquecido)
{
    // Unescaped, \par would break the paragraph, \'41 would read as A, and the closing braces
    // would end the document early. The Japanese text is outside Windows-1252 and needs Unicode
    // escapes.
    const QString valores[] = {QStringLiteral("{\\}"), QStringLiteral("\\par b"), QStringLiteral("\\'41"),
                               QStringLiteral("ñÁ€ œ"), QStringLiteral("日本"), QStringLiteral("}}{{\\rtf1")};
    for (const QString &v : valores) {
        QTextDocument doc;
        ASSERT_TRUE(Rtf::Leer("{\\rtf1\\ansi\\uc1 [" + TextoRtf(v) + "]}", doc));
        EXPECT_EQ(doc.toPlainText(), QLatin1Char('[') + v + QLatin1Char(']')) << v.toStdString();
    }
}

TEST(CartasTest, ListasYNombresDeDocumento)
{
    // Apl1, NifRepresentante and Notas are left out, while both name combinations and
    // NumCuentaCorriente are added although no column was passed for them. The result comes
    // sorted.
    const QStringList campos = ListaCamposCarta({QStringLiteral("Nombre"), QStringLiteral("Apl1"),
                                                 QStringLiteral("NifRepresentante"), QStringLiteral("Codigo"),
                                                 QStringLiteral("Notas")});
    EXPECT_EQ(campos, (QStringList{QStringLiteral("Apellidos+Nombre"), QStringLiteral("Codigo"),
                                   QStringLiteral("Nombre"), QStringLiteral("Nombre+Apellidos"),
                                   QStringLiteral("NumCuentaCorriente")}));
    EXPECT_EQ(NombreDocumento(QStringLiteral("Carta")), QStringLiteral("Carta.Mem"));
    EXPECT_EQ(NombreDocumento(QStringLiteral("carta.mem")), QStringLiteral("carta.mem"));

    CarpetaTemporal dir;
    const QString c = dir.ruta();
    Escribir(c + QStringLiteral("b.mem"), "x");
    Escribir(c + QStringLiteral("A.MEM"), "x");
    Escribir(c + QStringLiteral("c.txt"), "x");
    Escribir(c + QStringLiteral("solo.Mem"), "x");
    // A read-only document is left out of the list, as is the .txt file; .mem matches in upper or
    // lower case.
    QFile::setPermissions(c + QStringLiteral("solo.Mem"), QFile::ReadOwner);
    EXPECT_EQ(DocumentosCarta(c), (QStringList{QStringLiteral("A.MEM"), QStringLiteral("b.mem")}));
}

// Las bases de una instalación con dos contribuyentes, una casilla del 201 y
// la impresora en curso escribiendo PDF.
class SelDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            // The reference row goes in before abrir(), and the block ends the life of this handle
            // first.
            Database ref = m_b.referencia();
            // Ties box 7 of model 201E, type A, to sheet 1, field 7. The Liquidaciones row below
            // has the same coordinates, which is how [Casilla 007] reaches 1234.5 for A1; B2 has
            // no such row.
            BasesPrueba::fila(ref, QStringLiteral("Posiciones"),
                              {{QStringLiteral("Modelo"), QStringLiteral("201E")},
                               {QStringLiteral("Tipo"), QStringLiteral("A")},
                               {QStringLiteral("Hoja"), 1},
                               {QStringLiteral("TabCampo"), 7},
                               {QStringLiteral("IndexCampo"), 7},
                               {QStringLiteral("Casilla"), 7}});
        }
        ASSERT_TRUE(m_b.abrir());
        Estado().PathAplicacion = m_b.carpeta().ruta(QStringLiteral("prog")) + QLatin1Char('/');
        contribuyente(QStringLiteral("A1"), QStringLiteral("Alfa {\\} SL"), QStringLiteral("alfa@ejemplo.es"));
        contribuyente(QStringLiteral("B2"), QStringLiteral("Beta SA"), QStringLiteral("beta@ejemplo.es"));
        BasesPrueba::fila(BDEjercicio(), QStringLiteral("Liquidaciones"),
                          {{QStringLiteral("Codigo"), QStringLiteral("EA1")},
                           {QStringLiteral("Modelo"), QStringLiteral("201E")},
                           {QStringLiteral("Tipo"), QStringLiteral("A")},
                           {QStringLiteral("Hoja"), 1},
                           {QStringLiteral("IndexCampo"), 7},
                           {QStringLiteral("TipoCampo"), QStringLiteral("N")},
                           {QStringLiteral("ValorNume"), 1234.5}});
        // The current printer outlives a test, so its format, paper and orientation are set again
        // each time; the margin test measures positions on an A4 portrait page.
        QPrinter &p = ImpresoraActual();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageOrientation(QPageLayout::Portrait);
    }
    void contribuyente(const QString &codigo, const QString &nombre, const QString &email)
    {
        BasesPrueba::fila(BDGeneral(), QStringLiteral("Contribuyentes"),
                          {{QStringLiteral("Codigo"), codigo},
                           {QStringLiteral("Nif"), QStringLiteral("B12345678")},
                           {QStringLiteral("Apellido1"), nombre},
                           {QStringLiteral("Email"), email}});
    }
    // La ventana abierta y activada.
    void abrir(SelDoc &w)
    {
        // The spy has to exist before show(), or a signal sent earlier would go unseen.
        QSignalSpy activada(&w, &VentanaBase::primeraActivacionHecha);
        w.show();
        ASSERT_TRUE(activada.wait(5000));
    }
    void seleccionar(SelDoc &w, const QString &nombre)
    {
        // An exact, single match is required; a document written after the window opened appears
        // once CargarDocumentos has run.
        const auto items = w.lista()->findItems(nombre, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        w.lista()->setCurrentItem(items[0]);
    }
    QString pdf(const QString &codigo) const { return m_b.carpeta().ruta(codigo + QStringLiteral(".pdf")); }

    BasesPrueba m_b;
    GuionInstalado m_guion;
};

TEST_F(SelDocTest, NuevoDocumentoEditadoGuardadoYRecargadoIntacto)
{
    SelDoc w;
    abrir(w);
    ASSERT_EQ(w.lista()->item(0)->text(), QStringLiteral("{Nuevo Documento}"));
    QString abierto;
    // Replaces the opening of the editor, so EditarDocumento creates the file and just reports its
    // path.
    w.abrirEditor = [&](const QString &ruta) { abierto = ruta; };
    m_guion->responderTexto(QStringLiteral("Prueba"));
    w.lista()->setCurrentRow(0);
    w.EditarDocumento();
    const QString ruta = w.carpeta() + QStringLiteral("Prueba.Mem");
    EXPECT_EQ(abierto, ruta);
    EXPECT_EQ(Leer(ruta), QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082\\deftab708{\\fonttbl{\\f0\\froman"
                                     "\\fcharset0 Times New Roman;}}\\viewkind4\\uc1\\pard\\f0\\fs20\\par\\par}\r\n"));
    EXPECT_EQ(w.lista()->findItems(QStringLiteral("Prueba.Mem"), Qt::MatchExactly).size(), 1);

    // El editor: un campo de la lista y una casilla tecleada, y un pasaje bloqueado.
    RtfEdit ed;
    ed.ListaCampos = w.listaCampos();
    ed.setTag(ruta);
    QSignalSpy activada(&ed, &VentanaBase::primeraActivacionHecha);
    ed.show();
    ASSERT_TRUE(activada.wait(5000));
    QTest::keyClicks(ed.texto(), QStringLiteral("Estimado "));
    // 10 asks for the list of fields; the row is looked up by name because the list is sorted.
    ed.MostrarLista(10);
    ed.listaInsertar()->setCurrentRow(int(w.listaCampos().indexOf(QStringLiteral("Nombre"))));
    ed.InsertarSeleccion();
    QTest::keyClicks(ed.texto(), QStringLiteral(": fijo "));
    // The typed 7 is padded to [Casilla 007], the form the combination looks for.
    m_guion->responderTexto(QStringLiteral("7"));
    ed.OpCasillasEspeciales();
    const QString texto = ed.texto()->toPlainText();
    ASSERT_TRUE(texto.startsWith(QStringLiteral("Estimado [Nombre]: fijo [Casilla 007]"))) << texto.toStdString();
    QTextCursor c(ed.texto()->document());
    c.setPosition(int(texto.indexOf(QStringLiteral("fijo"))));
    c.setPosition(c.position() + 4, QTextCursor::KeepAnchor);
    ed.texto()->setTextCursor(c);
    ed.OpBloquear();
    // Escribir o borrar dentro del pasaje no cambia nada.
    c.setPosition(int(texto.indexOf(QStringLiteral("fijo"))) + 2);
    // The cursor stands two characters into the word, so that Backspace and Delete both touch a
    // blocked letter.
    ed.texto()->setTextCursor(c);
    QTest::keyClicks(ed.texto(), QStringLiteral("zz"));
    QTest::keyClick(ed.texto(), Qt::Key_Backspace);
    QTest::keyClick(ed.texto(), Qt::Key_Delete);
    EXPECT_EQ(ed.texto()->toPlainText(), texto);
    EXPECT_TRUE(ed.cambiado());
    ed.Guardar();
    EXPECT_FALSE(ed.cambiado());
    // Kept to compare byte for byte after loading and saving again: the round trip may not alter a
    // thing.
    const QByteArray primera = Leer(ruta);
    EXPECT_TRUE(primera.contains("[Casilla 007]"));

    RtfEdit otro;
    ASSERT_TRUE(otro.Cargar(ruta));
    EXPECT_EQ(otro.texto()->toPlainText(), texto);
    c = QTextCursor(otro.texto()->document());
    c.setPosition(int(texto.indexOf(QStringLiteral("fijo"))) + 2);
    otro.texto()->setTextCursor(c);
    otro.show();
    QTest::keyClicks(otro.texto(), QStringLiteral("zz"));
    EXPECT_EQ(otro.texto()->toPlainText(), texto); // el bloqueo sigue tras recargar
    otro.Guardar();
    EXPECT_EQ(Leer(ruta), primera);
}

TEST_F(SelDocTest, ListarParaDosContribuyentesYEnviarDosCorreos)
{
    SelDoc w;
    abrir(w);
    Escribir(w.carpeta() + QStringLiteral("Carta.Mem"),
             "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Empresa: [Apellido1]\\par "
             "Casilla: [Casilla 007]\\par}");
    w.CargarDocumentos();
    seleccionar(w, QStringLiteral("Carta.Mem"));
    QStringList tags;
    // Codes come back joined by bars. NOEXISTE has no record and has to be skipped without
    // stopping the list. The tag tells who asks: L for the listing, M for mail.
    w.pedirCodigos = [&](const QString &tag) {
        tags << tag;
        return QStringLiteral("A1|NOEXISTE|B2");
    };
    QStringList impresos;
    w.imprimir = [&](const QString &codigo, const QTextDocument &carta) {
        impresos << codigo;
        // Set before printing and per code; with a single name B2 would overwrite A1's PDF.
        ImpresoraActual().setOutputFileName(pdf(codigo));
        ImprimirRTF(carta, EditorOrientacion, EditorMargenIzq, EditorMargenDcho, EditorMargenSup, EditorMargenInf);
    };
    w.OpListar();
    EXPECT_EQ(impresos, (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
    const QString alfa = PdfPrueba::TextoPaginas(pdf(QStringLiteral("A1"))).join(QString());
    const QString beta = PdfPrueba::TextoPaginas(pdf(QStringLiteral("B2"))).join(QString());
    EXPECT_TRUE(alfa.contains(QStringLiteral("Empresa: Alfa {\\} SL"))) << alfa.toStdString();
    EXPECT_TRUE(alfa.contains(QStringLiteral("1.234,50"))) << alfa.toStdString();
    EXPECT_TRUE(beta.contains(QStringLiteral("Empresa: Beta SA"))) << beta.toStdString();
    EXPECT_FALSE(beta.contains(QStringLiteral("1.234,50")));
    ASSERT_FALSE(m_guion->mensajes().empty());
    EXPECT_EQ(m_guion->mensajes().back().texto,
              QStringLiteral("El listado del documento \"Carta.Mem\" ha finalizado."));

    EscritorioInstalado escritorio;
    w.OpEMail();
    EXPECT_EQ(tags, (QStringList{QStringLiteral("L"), QStringLiteral("M")}));
    ASSERT_EQ(escritorio->ejecutados.size(), 2u);
    const auto &primero = escritorio->ejecutados[0];
    EXPECT_EQ(primero.programa, QStringLiteral("xdg-email"));
    // The attachment is named after the code, A1.Mem, not after the document, so two recipients
    // don't share a file.
    const QString adjunto = DirectorioTemporal() + QStringLiteral("A1.Mem");
    EXPECT_EQ(primero.argumentos,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Envio de Carta.Mem"),
                           QStringLiteral("--body"), QStringLiteral("XXXXXXXX"), QStringLiteral("--attach"), adjunto,
                           QStringLiteral("mailto:alfa@ejemplo.es")}));
    // The attachment is the combined rich text, so the name is still escaped in it, unlike in the
    // PDF.
    EXPECT_TRUE(Leer(adjunto).contains("Empresa: Alfa \\{\\\\\\} SL"));
    EXPECT_EQ(escritorio->ejecutados[1].argumentos.last(), QStringLiteral("mailto:beta@ejemplo.es"));

    // Un correo que el programa rechaza se avisa y se sigue con el siguiente.
    m_guion->limpiar();
    // The recorded runs are not cleared, so the two failed mails bring the count from 2 to 4; each
    // leaves one message.
    escritorio->codigoSalida = 2;
    w.OpEMail();
    EXPECT_EQ(escritorio->ejecutados.size(), 4u);
    ASSERT_EQ(m_guion->mensajes().size(), 2u);
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("EnviarMail()"));
}

TEST_F(SelDocTest, MargenesGuardadosYUsadosEnLaImpresion)
{
    SelDoc w;
    abrir(w); // sin sección "Editor": vertical y 567 twips
    EXPECT_EQ(EditorOrientacion, 1);
    EXPECT_EQ(EditorMargenIzq, 567);
    RtfEdit ed;
    {
        // Margins are typed in millimetres and stored in twips at 56.7 per millimetre: 40 gives
        // 2268, 5 gives 283.5 rounded to 284, and an empty field counts as 0. Fields 0 to 3 are
        // left, right, top and bottom.
        RtfConfigPag d(&ed);
        EXPECT_TRUE(d.opcion(0)->isChecked());
        EXPECT_EQ(d.margen(0)->text(), QStringLiteral("10"));
        d.margen(0)->setText(QStringLiteral("40"));
        d.margen(1)->setText(QStringLiteral("5"));
        d.margen(2)->setText(QStringLiteral("30"));
        d.margen(3)->clear();
        d.GrabarMargenes();
    }
    EXPECT_EQ(LeerIni(Estado().FicheroIni, QStringLiteral("Editor"), QStringLiteral("MargenIzq")),
              QStringLiteral("2268"));
    EXPECT_EQ(LeerIni(Estado().FicheroIni, QStringLiteral("Editor"), QStringLiteral("MargenDcho")),
              QStringLiteral("284"));
    EXPECT_EQ(LeerIni(Estado().FicheroIni, QStringLiteral("Editor"), QStringLiteral("MargenInf")),
              QStringLiteral("0"));
    EXPECT_EQ(RtfConfigPag::Milimetros(284), 5);
    // Otra ventana de cartas vuelve a leerlos y la impresión los usa.
    EditorMargenIzq = 0;
    // The variable was zeroed so that 2268 can come from the ini file alone, not from what the
    // dialog left in memory.
    SelDoc otra;
    abrir(otra);
    EXPECT_EQ(EditorMargenIzq, 2268);
    Escribir(otra.carpeta() + QStringLiteral("M.Mem"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0 Hola}");
    otra.CargarDocumentos();
    seleccionar(otra, QStringLiteral("M.Mem"));
    otra.pedirCodigos = [](const QString &) { return QStringLiteral("A1"); };
    // imprimir is not replaced here, so the file name has to be set before OpListar prints.
    ImpresoraActual().setOutputFileName(pdf(QStringLiteral("margenes")));
    otra.OpListar();
    const auto palabras = PdfPrueba::PrimeraPalabra(pdf(QStringLiteral("margenes")));
    ASSERT_EQ(palabras.size(), 1);
    // Twenty twips make a point: 2268 is 113.4 points from the left edge. The top margin of 1701
    // twips (30 mm) is 85.05 points and is checked as a lower bound, with one point of slack.
    EXPECT_NEAR(palabras[0].left(), 2268 / 20.0, 1.5);
    EXPECT_GT(palabras[0].top(), 1701 / 20.0 - 1);
}

} // namespace

namespace
{

// El editor abierto sin documento, con un texto puesto.
class RtfEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No tag is set, so the editor starts without a document and Guardar asks for a path.
        m_ed.ListaCampos = ListaCamposCarta({QStringLiteral("AñoNacimiento"), QStringLiteral("Nombre")});
        QSignalSpy activada(&m_ed, &VentanaBase::primeraActivacionHecha);
        m_ed.show();
        ASSERT_TRUE(activada.wait(5000));
    }
    void seleccionar(int desde, int hasta)
    {
        // Equal positions give a plain cursor with no selection; otherwise the cursor ends at
        // hasta.
        QTextCursor c(m_ed.texto()->document());
        c.setPosition(desde);
        c.setPosition(hasta, QTextCursor::KeepAnchor);
        m_ed.texto()->setTextCursor(c);
    }
    CarpetaTemporal m_dir;
    // Declared before m_ed, so the script is still installed while the editor is destroyed.
    GuionInstalado m_guion;
    RtfEdit m_ed;
};

TEST_F(RtfEditTest, MarcasDeLasListasYCasillasEspeciales)
{
    // List 11 holds the dates and list 17 the boxes. Rows count from zero, so row 1 of the boxes
    // inserts 002.
    m_ed.MostrarLista(11);
    m_ed.listaInsertar()->setCurrentRow(3);
    m_ed.InsertarSeleccion();
    m_ed.MostrarLista(10);
    m_ed.listaInsertar()->setCurrentRow(int(m_ed.ListaCampos.indexOf(QStringLiteral("AñoNacimiento"))));
    m_ed.InsertarSeleccion();
    m_ed.MostrarLista(17);
    m_ed.listaInsertar()->setCurrentRow(1);
    m_ed.InsertarSeleccion();
    // 0 y 1000 se rechazan y se vuelve a preguntar; vacío termina sin nada.
    for (const char *t : {"0", "1000", "x", "42"})
        m_guion->responderTexto(QString::fromLatin1(t));
    m_ed.OpCasillasEspeciales();
    EXPECT_EQ(m_ed.texto()->toPlainText(),
              QStringLiteral("[dddd, dd de mmmm del aaaa][AñoNacimiento][Casilla 002][Casilla 042]"));
    EXPECT_EQ(m_guion->mensajes().size(), 3u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("El número de casilla no es correcto."));
    // Guardado, la "ñ" queda escapada como la busca la combinación.
    m_guion->responderRuta(m_dir.ruta(QStringLiteral("carta")));
    // The path given has no extension; the file saved is carta.RTF.
    m_ed.Guardar();
    EXPECT_TRUE(Leer(m_dir.ruta(QStringLiteral("carta.RTF"))).contains("[A\\'f1oNacimiento]"));
}

TEST_F(RtfEditTest, BuscarBloquearYSalir)
{
    m_ed.texto()->setPlainText(QStringLiteral("uno dos uno dos"));
    // La búsqueda empieza tras el cursor más la longitud del texto buscado.
    seleccionar(0, 0);
    // From position 0 the search starts at 0 + 3, so it skips the first "uno" and finds the one at
    // 8.
    m_guion->responderTexto(QStringLiteral("uno"));
    m_ed.Buscar();
    EXPECT_EQ(m_ed.texto()->textCursor().selectionStart(), 8);
    m_guion->responderTexto(QStringLiteral("tres"));
    m_ed.Buscar();
    EXPECT_EQ(m_guion->mensajes().back().texto, QStringLiteral("No se ha encontrado el valor a buscar."));

    // Sin selección, o sólo blancos, no se bloquea.
    seleccionar(3, 3);
    m_ed.OpBloquear();
    seleccionar(3, 4);
    m_ed.OpBloquear();
    EXPECT_EQ(m_guion->mensajes().back().texto, QStringLiteral("Los espacios no se pueden bloquear."));
    // Bloqueado "dos" y luego una selección mixta desbloqueada con No.
    seleccionar(4, 7);
    m_ed.OpBloquear();
    EXPECT_TRUE(m_ed.texto()->tocaProtegido(4, 7));
    // The selection from 0 to 7 takes in the free "uno" and the blocked "dos", so the editor asks;
    // No removes the block from the whole selection.
    m_guion->responder(Respuesta::No);
    seleccionar(0, 7);
    m_ed.OpBloquear();
    // 15 is the length of the text: no blocked passage is left anywhere.
    EXPECT_FALSE(m_ed.texto()->tocaProtegido(0, 15));

    // Salir con cambios y Cancelar deja el editor abierto con el texto.
    m_guion->responder(Respuesta::Cancelar);
    m_ed.Salir();
    EXPECT_TRUE(m_ed.isVisible());
    EXPECT_EQ(m_ed.texto()->toPlainText(), QStringLiteral("uno dos uno dos"));
    // No discards the changes and closes.
    m_guion->responder(Respuesta::No);
    m_ed.Salir();
    EXPECT_FALSE(m_ed.isVisible());
}

} // namespace
