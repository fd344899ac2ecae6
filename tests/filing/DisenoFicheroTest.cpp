/*
 * Checks how a design file is loaded into DisenoFichero and how a set of text helpers cut strings.
 * kDiseno is the shared sample: Guardado turns it into the bytes of a saved file, one test loads
 * it by model number and another feeds shortened and altered copies of it to the loader. The tool
 * test runs a separate program and compares the files it writes. PathAplicacion is global state
 * and has to be set before CargarDisenoFichero looks for a file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/base/Texto1252.h"
#include "filing/DisenoFichero.h"

namespace
{

// Un diseño con una línea suelta delante, una hoja que acaba sin línea vacía
// antes de la siguiente, hojas desordenadas, una hoja vacía seguida de otra
// y la hoja 10 (cuya cabecera no debe confundirse con la de la hoja 1).
const char *const kDiseno = "comentario suelto\r\n"
                            "[Hoja 2]\r\n"
                            "K1=1,0,0,,A,5,,0,0,0,,,1,10,\r\n"
                            "K2=2,,,Cons,A,,HOLA,0,0,0,,,11,4,\r\n"
                            "[Hoja 1]\r\n"
                            "X=7,1,2,C001,N,3,,0,0,0,x,M,5,6,2\r\n"
                            "Y=8,,,,N,4,,,,,,,12,3,,sobra\r\n"
                            "\r\n"
                            "[Hoja 3]\r\n"
                            "\r\n"
                            "[Hoja 4]\r\n"
                            "W=4,0,0,,A,1,,0,1,0,,,1,3,\r\n"
                            "\r\n"
                            "[Hoja 10]\r\n"
                            "Z=9,0,0,,A,1,,0,0,0,,,00007,3,\r\n";

// Puts a readable section in front of the saved form, so two places look like [Hoja 1]. The loader
// has to take the saved one: row 0 of sheet 1 must come out with NumCampo 7, from X=7, and not 1,
// from the plain line A=1.
QByteArray Guardado(const char *diseno)
{
    return "linea basura\r\n[Hoja 1]\r\nA=1,0,0,,A,1,,0,0,0,,,1,1,\r\n" +
           aWindows1252(FicheroDisenoGuardado(QString::fromLatin1(diseno)));
}

// The macro must expand to a string literal, because the compiler joins it to the rest of the path
// inside QStringLiteral.
QString Herramienta()
{
    return QStringLiteral(VELMORA_PROGRAM_DIR "/../velmora_diseno");
}

} // namespace

TEST(DisenoFichero, CargaHojaAHojaDesdeLaCarpetaDelAnoSinDistinguirMayusculas)
{
    CarpetaTemporal t;
    GuionInstalado guion;
    Estado().PathAplicacion = t.ruta(QStringLiteral("prog/"));
    // The name ends in _PDF here, while NombreFicheroDiseno puts _Pdf after the number, so on a
    // file system that tells case apart the search has to ignore it.
    t.escribir(QStringLiteral("prog/2026/200_PDF"), Guardado(kDiseno));

    DisenoFichero d;
    d.dimensionar(1, 1);
    d.fila(1, 0).NumCampo = 99; // lo de un fichero anterior no queda
    ASSERT_TRUE(CargarDisenoFichero(QStringLiteral("200"), 35, 250, d));
    EXPECT_TRUE(guion->mensajes().empty());
    EXPECT_EQ(d.ultimaHoja(), 35);
    EXPECT_EQ(d.ultimaFila(), 250);

    // Index 0 is a filler, so that the index is the sheet number. Sheet 3 is empty but followed by
    // sheet 4, so it must give 0 and not take over the row W=4.
    const int filas[11] = {0, 2, 2, 0, 1, 0, 0, 0, 0, 0, 1};
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(d.filasUsadas(p), filas[p]) << "hoja " << p;

    // The row X=7,1,2,C001,N,3,,0,0,0,x,M,5,6,2 fills the members by position, counting from 0:
    // element 3 is CodigoOrigen, 5 IndexCampo, 12 Inicio, 13 Longitud and 14 HojaOrigen.
    const CampoDiseno &x = d.fila(1, 0);
    EXPECT_EQ(x.NumCampo, 7);
    EXPECT_EQ(x.Elemento1, 1);
    EXPECT_EQ(x.Elemento2, 2);
    EXPECT_EQ(x.CodigoOrigen, QStringLiteral("C001"));
    EXPECT_EQ(x.TipoDato, QStringLiteral("N"));
    EXPECT_EQ(x.IndexCampo, 3);
    EXPECT_EQ(x.Elemento10, QStringLiteral("x"));
    EXPECT_EQ(x.TextoMarca, QStringLiteral("M"));
    EXPECT_EQ(x.Inicio, 5);
    EXPECT_EQ(x.Longitud, 6);
    EXPECT_EQ(x.HojaOrigen, QStringLiteral("2"));
    const CampoDiseno &y = d.fila(1, 1); // elementos vacíos a 0; el decimosexto no cuenta
    EXPECT_EQ(y.NumCampo, 8);
    EXPECT_EQ(y.MaxCaracteres, 0);
    EXPECT_EQ(y.Omitir, 0);
    EXPECT_EQ(y.Inicio, 12);
    EXPECT_EQ(y.Longitud, 3);
    EXPECT_EQ(y.HojaOrigen, QString());
    // La última fila de la hoja 2 se conserva aunque no la siga una línea vacía.
    EXPECT_EQ(d.fila(2, 1).CodigoOrigen, QStringLiteral("Cons"));
    EXPECT_EQ(d.fila(2, 1).TextoFijo, QStringLiteral("HOLA"));
    EXPECT_EQ(d.fila(2, 1).Inicio, 11);
    EXPECT_EQ(d.fila(4, 0).Omitir, 1);
    EXPECT_EQ(d.fila(10, 0).NumCampo, 9);
    EXPECT_EQ(d.fila(10, 0).Inicio, 7); // con ceros delante
    // The load asked for 35 sheets, so 36 is the first number out of range.
    EXPECT_THROW(d.fila(36, 0), ErrorVelmora);
}

TEST(DisenoFichero, SinFicheroAvisaYNoCarga)
{
    CarpetaTemporal t;
    GuionInstalado guion;
    Estado().PathAplicacion = t.ruta(QStringLiteral("prog/"));
    DisenoFichero d;
    // A missing design gives false and one warning, not an exception; ErrorVelmora is the answer
    // to damaged text, as the next test shows.
    EXPECT_FALSE(CargarDisenoFichero(QStringLiteral("202"), 2, 190, d));
    ASSERT_EQ(guion->mensajes().size(), 1u);
    const auto &m = guion->mensajes()[0];
    EXPECT_EQ(m.texto, QStringLiteral("Faltan ficheros necesarios para efectuar el listado.\r\rReinstale la última "
                                      "versión de la aplicación."));
    EXPECT_TRUE(m.titulo.isEmpty());
    EXPECT_EQ(m.icono, Icono::Aviso);
    EXPECT_EQ(NombreFicheroDiseno(QStringLiteral("202")), QStringLiteral("202_Pdf"));
}

TEST(DisenoFichero, UnDisenoDanadoDaUnMensajeClaroConSuHojaYFila)
{
    // A complete row: the last comma opens an empty element, which makes the 15 that a row needs.
    // Cases that start with it have a good row 0, so a bad line after it is reported as row 1.
    const QString bueno = QStringLiteral("[Hoja 1]\nA=1,0,0,,A,1,,0,0,0,,,1,5,\n");
    // The loader is called with 3 sheets and 2 rows, which is why a third row is an error. The
    // first case has 12 elements instead of 15, and 40000 is more than a signed 16-bit number can
    // hold. Text with no section, or a section with no rows, does not count as damage.
    const struct {
        const char *caso;
        QString texto;
        const char *debe; // nullptr: se carga
    } casos[] = {
        {"cortado a media fila", QStringLiteral("[Hoja 1]\nA=1,0,0,,A,1,,0,0,0,,"),
         "(hoja 1, fila 0): la fila no tiene los 15"},
        {"elemento 0 no numérico", QStringLiteral("[Hoja 1]\nA=x,0,0,,A,1,,0,0,0,,,1,5,\n"), "el elemento 0"},
        {"elemento 0 vacío", QStringLiteral("[Hoja 1]\nA=,0,0,,A,1,,0,0,0,,,1,5,\n"), "el elemento 0"},
        {"número demasiado grande", QStringLiteral("[Hoja 1]\nA=1,0,0,,A,1,,0,0,0,,,40000,5,\n"), "el elemento 12"},
        {"número con signo", QStringLiteral("[Hoja 1]\nA=1,0,0,,A,-1,,0,0,0,,,1,5,\n"), "el elemento 5"},
        {"línea vacía entre filas", bueno + QStringLiteral("\nB=1,0,0,,A,1,,0,0,0,,,1,5,\n"),
         "(hoja 1, fila 1): hay una línea vacía"},
        {"línea sin igual", bueno + QStringLiteral("B\n"), "(hoja 1, fila 1): la línea no tiene"},
        {"demasiadas filas", bueno + QStringLiteral("B=1,0,0,,A,1,,0,0,0,,,1,5,\nC=1,0,0,,A,1,,0,0,0,,,1,5,\n"),
         "más de 2 filas"},
        {"basura sin secciones", QStringLiteral("\x01\x7f\xff garbage ]]]] [Hoja"), nullptr},
        {"vacío", QString(), nullptr},
        {"sección sin filas al final", QStringLiteral("[Hoja 1]\n"), nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        DisenoFichero d;
        try {
            CargarDisenoDeTexto(c.texto, QStringLiteral("200_pdf"), 3, 2, d);
            // Reached only when the load did not throw, so a case that expects a message fails
            // here; the catch block covers the opposite mix-up.
            EXPECT_EQ(c.debe, nullptr);
        } catch (const ErrorVelmora &e) {
            ASSERT_NE(c.debe, nullptr) << e.descripcion().toStdString();
            EXPECT_EQ(e.numero(), kErrorDisenoFichero);
            EXPECT_TRUE(
                e.descripcion().startsWith(QStringLiteral("El fichero de diseño 200_pdf está dañado o incompleto")))
                << e.descripcion().toStdString();
            EXPECT_TRUE(e.descripcion().contains(QString::fromUtf8(c.debe))) << e.descripcion().toStdString();
        }
    }
}

TEST(DisenoFichero, FicherosCortadosOAlteradosNuncaRompenLaCarga)
{
    CarpetaTemporal t;
    const QByteArray guardado = Guardado(kDiseno);
    const QString ruta = t.ruta(QStringLiteral("d"));
    // A load may succeed or throw ErrorVelmora with kErrorDisenoFichero. An exception of another
    // type would leave the lambda and fail the test.
    auto probar = [&](const QByteArray &bytes) {
        t.escribir(QStringLiteral("d"), bytes);
        DisenoFichero d;
        try {
            CargarDisenoDeFichero(ruta, QStringLiteral("200_pdf"), 10, 250, d);
        } catch (const ErrorVelmora &e) {
            EXPECT_EQ(e.numero(), kErrorDisenoFichero);
        }
    };
    // The limit is included, so the lengths go from an empty file to the whole one.
    for (int n = 0; n <= guardado.size(); ++n)
        probar(guardado.left(n));
    // A fixed seed gives the same 300 altered files on each run, so a failure can be repeated.
    QRandomGenerator azar(20);
    for (int i = 0; i < 300; ++i) {
        QByteArray b = guardado;
        for (int k = 0; k < 3; ++k)
            b[azar.bounded(b.size())] = static_cast<char>(azar.bounded(256));
        probar(b);
    }
}

TEST(DisenoFichero, LaHerramientaGuardaYDevuelveElTextoIgualYListaLasFilas)
{
    CarpetaTemporal t;
    // Saltos CR LF y LF sueltos, una "ñ" en Windows-1252 y un texto fijo con corchetes.
    const QByteArray plano = QByteArray(kDiseno) + "[Hoja 5]\nN=1,0,0,Cons,A,,A\xF1O [X],0,0,0,,,1,6,\n";
    t.escribir(QStringLiteral("200_pdf.txt"), plano);
    const QString guardado = t.ruta(QStringLiteral("200_pdf")), vuelta = t.ruta(QStringLiteral("vuelta.txt"));
    // guardar turns text into the saved form and texto turns it back. ASSERT is used because the
    // later steps read the files that these two runs write.
    ASSERT_EQ(
        QProcess::execute(Herramienta(), {QStringLiteral("guardar"), t.ruta(QStringLiteral("200_pdf.txt")), guardado}),
        0);
    ASSERT_EQ(QProcess::execute(Herramienta(), {QStringLiteral("texto"), guardado, vuelta}), 0);
    QFile g(guardado), v(vuelta);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll().count('\n'), 2); // cabecera y el diseño en una línea
    EXPECT_EQ(v.readAll(), plano);

    QProcess lista;
    lista.start(Herramienta(), {QStringLiteral("filas"), guardado, QStringLiteral("200")});
    ASSERT_TRUE(lista.waitForFinished());
    const QString salida = QString::fromUtf8(lista.readAllStandardOutput());
    EXPECT_EQ(lista.exitCode(), 0);
    EXPECT_TRUE(salida.contains(QStringLiteral("[Hoja 1] 2 filas"))) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[Hoja 5] 1 filas"))) << salida.toStdString();
    EXPECT_TRUE(
        salida.contains(QStringLiteral("origen \"C001\", tipo \"N\", índice 3, posición 5, longitud 6, de la hoja 2")))
        << salida.toStdString();

    // Un diseño dañado no se lista: la herramienta dice dónde y acaba con error.
    t.escribir(QStringLiteral("malo.txt"), "[Hoja 1]\nA=1,2\n");
    // This input is plain text, not the saved form, and filas still reads it. Its row A=1,2 has 2
    // of the 15 elements, so the complaint names sheet 1, row 0.
    QProcess malo;
    malo.start(Herramienta(), {QStringLiteral("filas"), t.ruta(QStringLiteral("malo.txt"))});
    ASSERT_TRUE(malo.waitForFinished());
    EXPECT_NE(malo.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(malo.readAllStandardError()).contains(QStringLiteral("hoja 1, fila 0")));
}

TEST(DisenoFichero, RutinasDeTexto)
{
    QStringList t{QStringLiteral("queda")};
    // Pieces are stored from index 1 on, so index 0 keeps its text, and the return value is the
    // new size: 1 kept plus a, empty, b and empty makes 5.
    EXPECT_EQ(TrocearCadena(QStringLiteral("a,,b,"), QLatin1Char(','), t, 1), 5);
    EXPECT_EQ(t,
              (QStringList{QStringLiteral("queda"), QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}));
    EXPECT_EQ(TrocearCadena(QStringLiteral("x,y,z"), QLatin1Char(','), t, 0), 3);
    // An empty text adds no piece, unlike QString::split, which would give one empty piece. The
    // list is cut to the 2 entries before the start index.
    EXPECT_EQ(TrocearCadena(QString(), QLatin1Char(','), t, 2), 2);
    EXPECT_EQ(t.size(), 2);

    // With no end mark the result runs to the end of the text. Blanks are trimmed but the line
    // break after hola stays.
    EXPECT_EQ(ExtraerEntre(QStringLiteral("xx[a]  hola\n  "), QStringLiteral("[a]"), QString()),
              QStringLiteral("hola\n"));
    EXPECT_EQ(ExtraerEntre(QStringLiteral("[a] uno [b] dos"), QStringLiteral("[a]"), QStringLiteral("[b]")),
              QStringLiteral("uno"));
    EXPECT_EQ(ExtraerEntre(QStringLiteral("nada"), QStringLiteral("[A]"), QString()), QString());

    QString tel = QStringLiteral("91-234-56");
    EXPECT_EQ(QuitarCaracter(tel, QLatin1Char('-')), QStringLiteral("9123456"));
    EXPECT_EQ(tel, QStringLiteral("9123456"));
    EXPECT_EQ(QuitarEspacios(QStringLiteral(" B 12 34 ")), QStringLiteral("B1234"));

    std::vector<std::pair<QString, QString>> filas;
    // The mark includes the closing bracket, so Hoja 1 cannot match Hoja 10. Reading stops at the
    // empty line, and a row is split at its first equals sign.
    LeerSeccionClaves(QStringLiteral("[Hoja 1]\nA=1\nB=x=y\n\n[Hoja 2]\n"), QStringLiteral("Hoja 1]\n"), filas);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[1].first, QStringLiteral("B"));
    EXPECT_EQ(filas[1].second, QStringLiteral("x=y"));
}
