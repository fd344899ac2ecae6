/*
 * Fills a form by hand, runs the program's output routines on it and compares the declaration file
 * they write with one built position by position. A test saves a design with diseno(), sets values
 * in a FormularioPrueba, wraps it with Salida() and calls PDFImprime32 (models 200 and 193) or
 * PDFImprime (202, 123 and 210); leer() then brings back the bytes. The fixture redirects folders,
 * ini settings and AEAT services, which are process-wide state, and puts the services back
 * afterwards. The closing tests use the designs in the program folder, and the last one goes
 * through the Imprimir dialog.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <map>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/base/Texto1252.h"
#include "filing/FicherosDeclaracion.h"
#include "filing/SalidaImpreso.h"
#include "filing/ServiciosAEAT.h"
#include "filing/ui/Imprimir.h"
#include "officialforms/support/FormularioPrueba.h"

namespace
{

// SetUp writes it to the ini under kClaveNifDesarrollador, and Aux expects it back in the header
// of the file.
const QString kNif = QStringLiteral("B99999999");

QString Blancos(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Un registro hecho a mano: blancos de su longitud y los textos en sus posiciones (desde 1).
QString Registro(int longitud, std::initializer_list<std::pair<int, QString>> textos)
{
    QString r = Blancos(longitud);
    // Positions count from 1 and QString counts from 0, hence pos - 1. Texts are laid in the order
    // given, so a later one covers an earlier one. A text has to end inside longitud:
    // QString::replace inserts it whole, so one that ran past the end would lengthen the record.
    for (const auto &[pos, t] : textos)
        r.replace(pos - 1, t.size(), t);
    return r;
}

// Un registro de página del 200: etiquetas y campos.
QString Pagina200(const char *codigo, int longitud, std::initializer_list<std::pair<int, QString>> textos = {})
{
    QString r = Registro(longitud, textos);
    const QString abre = QStringLiteral("<T200%1> ").arg(QLatin1String(codigo));
    const QString cierra = QStringLiteral("</T200%1>").arg(QLatin1String(codigo));
    // The tags go on after the texts and cover what is under them. With a five-character code the
    // opening tag and its trailing blank take 12 positions, so data starts at 13; the closing tag
    // takes the last 12, such as 616 to 627 in a record of 627.
    r.replace(0, abre.size(), abre);
    r.replace(longitud - cierra.size(), cierra.size(), cierra);
    return r;
}

// Un registro calculado del 200: ceros de la 13 a `ultimoCero` y el cierre que acaba en `fin`.
QString Calculado200(const char *codigo, int longitud, int ultimoCero, int fin,
                     std::initializer_list<std::pair<int, QString>> textos)
{
    QString r = Pagina200(codigo, longitud);
    // Clears the closing tag that Pagina200 has just put at the very end, since in this kind of
    // record it may have to end earlier.
    r.replace(longitud - 12, 12, Blancos(12));
    r.replace(12, ultimoCero - 12, QString(ultimoCero - 12, QLatin1Char('0')));
    // Index fin - 12 makes the tag end at position fin, counted from 1. With length 1146 and fin
    // 1145 it takes 1134 to 1145, and position 1146 stays blank. The code must have five
    // characters, or the replacement would change the length of the record.
    r.replace(fin - 12, 12, QStringLiteral("</T200%1>").arg(QLatin1String(codigo)));
    // Laid last, so that the amounts replace the zeros.
    for (const auto &[pos, t] : textos)
        r.replace(pos - 1, t.size(), t);
    return r;
}

// 5 + 78 + 9 + 213 + 6 gives 311 characters. With the 17 of the opening tag before it, this makes
// the 328 that the size checks and offsets below start from.
QString Aux()
{
    return QStringLiteral("<AUX>") + Blancos(78) + kNif + Blancos(213) + QStringLiteral("</AUX>");
}

// Servicios de la AEAT que sólo anotan.
class Anotados final : public ServiciosAEAT
{
public:
    // Keeps a reference, not a copy, so the list must outlive this object. The fixture sees to
    // that by putting the earlier services back in TearDown, while anotado still exists.
    explicit Anotados(QStringList &l) : m_l(l) {}
    void abrirPagina(const QString &d) override { m_l << QStringLiteral("página ") + d; }
    // The bool and the last text are dropped, so these tests do not notice a change in them.
    void validarServVali(const QString &m, const QString &f, bool, const QString &) override
    {
        m_l << QStringLiteral("valida %1 %2").arg(m, f);
    }
    void presentacionDirecta(const QString &f, const QString &m, const QString &imp, const QString &per) override
    {
        m_l << QStringLiteral("directa %1 %2 %3 %4").arg(f, m, imp, per);
    }

private:
    QStringList &m_l;
};

// Gives a test its own output folder, temporary folder, ini settings and recorded services.
// mensajes() holds what the program told the user and anotado what it asked of the AEAT services;
// tests look at both because a plain save ends with a message, while sending or validating leaves
// an entry in anotado.
class FicherosDeclaracionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(t.ruta(QStringLiteral("tmp")));
        QDir().mkpath(t.ruta(QStringLiteral("Salida")));
        // On Unix QDir::tempPath follows TMPDIR, so the folder is created first and named here
        // before the program asks for its temporary directory.
        qputenv("TMPDIR", t.ruta(QStringLiteral("tmp")).toUtf8());
        Estado().PathAplicacion = t.ruta(QStringLiteral("prog/"));
        // PathInternet is the folder where the declaration files go; the 193 test clears it to
        // check the other destination.
        GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QStringLiteral("PathInternet"), salida());
        GrabarIni(Estado().FicheroIni, QStringLiteral("General"), kClaveNifDesarrollador, kNif);
        // Installing returns the services in use until now, which are kept so that TearDown can
        // restore them.
        anterior = instalarServiciosAEAT(std::make_unique<Anotados>(anotado));
    }
    void TearDown() override
    {
        instalarServiciosAEAT(std::move(anterior));
        qunsetenv("TMPDIR");
    }

    // Ends in a slash, so tests can add the file name directly.
    QString salida() const { return t.ruta(QStringLiteral("Salida/")); }
    void diseno(const QString &nombre, const QString &texto)
    {
        // The program looks for designs in a folder named after the year, fixed here as 2026, and
        // expects the saved form in Windows-1252, not the plain text that tests pass in.
        t.escribir(QStringLiteral("prog/2026/") + nombre, aWindows1252(FicheroDisenoGuardado(texto)));
    }
    QByteArray leer(const QString &ruta)
    {
        QFile f(ruta);
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void. If the file
        // cannot be opened, the failure is noted and the test goes on with empty bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(ruta);
        return f.readAll();
    }
    QStringList mensajes()
    {
        QStringList r;
        for (const auto &m : guion->mensajes())
            r << m.texto;
        return r;
    }
    SalidaImpreso Salida(FormularioPrueba &f, const QString &fichero)
    {
        SalidaImpreso s;
        s.Tag = QStringLiteral("E") + f.codigo;
        s.fichero = fichero;
        // A plain pointer: the FormularioPrueba has to outlive the SalidaImpreso.
        s.impreso = f.impreso.get();
        // The key is looked up when the program asks for it, so a test may still change
        // contribuyente after this call. A key that is not in the map gives an empty text.
        s.contribuyente = [this](const QString &c) { return contribuyente.value(c); };
        return s;
    }

    CarpetaTemporal t;
    GuionInstalado guion;
    QStringList anotado;
    QMap<QString, QString> contribuyente;
    std::unique_ptr<ServiciosAEAT> anterior;
};

// ------------------------------------------------------------------ 200

const char *const kDiseno200 = "[Hoja 1]\n"
                               "a=1,0,0,bbbb,A,0,,0,0,0,,,13,1,\n"
                               "b=2,0,0,bbbb,A,0,,0,0,0,,,13,1,\n"
                               "c=3,0,0,,A,1,,0,0,0,,,13,10,\n"
                               "\n"
                               "[Hoja 10]\n"
                               "a=1,0,0,bbbb,A,0,,0,0,0,,,13,1,\n"
                               "b=2,0,0,bbbb,A,0,,0,0,0,,,13,1,\n"
                               "c=3,0,0,,N,5,,0,0,0,,,13,17,\n"
                               "\n"
                               "[Hoja 11]\n"
                               "a=1,0,0,bbbb,A,0,,0,0,0,,,13,1,\n"
                               "b=2,0,0,bbbb,A,0,,0,0,0,,,13,1,\n"
                               "c=3,0,0,,N,5,,0,0,0,,,13,17,\n"
                               "\n"
                               "[Hoja 17]\n"
                               "a=1,0,0,bbbb,A,0,,0,0,0,,,13,1,\n"
                               "b=2,0,0,bbbb,A,0,,0,0,0,,,13,1,\n"
                               "c=3,0,0,,N,90,,0,0,0,,,13,17,\n"
                               "\n"
                               "[Hoja 32]\n"
                               "a=1,0,0,TDec,A,0,,0,0,0,,,13,1,\n";

// Un Modelo 200 con valores en las hojas que deciden los registros.
void Formulario200(FormularioPrueba &f)
{
    // Fields are declared with campo() before abrir(), as sheet, index and kind (A for text, N for
    // amounts); their values are set afterwards through c().
    f.campo(1, 1, "A");
    f.campo(1, 44, "A");
    f.campo(1, 56, "A");
    f.campo(1, 103, "A");
    f.campo(8, 23, "N");
    f.campo(10, 5, "N");
    f.campo(11, 5, "N");
    for (int n : {67, 42, 64})
        f.campo(12, n, "N");
    for (int n : {30, 90, 89, 60, 61, 4})
        f.campo(13, n, "N");
    for (int n : {24, 31, 60})
        f.campo(14, n, "N");
    for (int n : {40, 87, 90, 100, 104, 160})
        f.campo(17, n, "N");
    f.campo(32, 16, "N");
    f.campo(32, 17, "A");
    f.campo(32, 19, "N");
    f.campo(32, 23, "N");
    f.campo(32, 25, "A");
    ASSERT_TRUE(f.abrir());
    f.c(1, 1).ValorAlfa = QStringLiteral("B12345678");
    f.c(1, 44).ValorAlfa = QStringLiteral("X");
    // Amounts are written in hundredths on 17 positions with leading zeros: 100.5 becomes
    // 00000000000010050 in record 25000.
    f.c(8, 23).ValorNume = 100.5;
    // This value brings in sheet 10. Field 11/5 has the same kind of row but stays at 0, so sheet
    // 11 must not appear in the file.
    f.c(10, 5).ValorNume = 7;
    // This 10 and the 5 below go to record 26C00 as 1000 and 500 hundredths, and are added for
    // 26G00, where position 1237 shows 1500.
    f.c(12, 67).ValorNume = 10;
    f.c(12, 42).ValorNume = 5;
    f.c(12, 64).ValorNume = -2; // negativo: su importe S queda a 0
    // The same 25 is expected in field 17/90 after the run, although nothing here sets that field.
    f.c(14, 31).ValorNume = 25;
    // A negative amount gives its first position to an N: -3 is written N0000000000000300 in
    // record 25000.
    f.c(14, 60).ValorNume = -3;
    f.c(17, 87).ValorNume = 1;
    f.c(17, 100).ValorNume = 3; // ya tiene importe: se queda
    f.c(32, 16).ValorNume = 1234.5;
}

TEST_F(FicherosDeclaracionTest, Modelo200ByteAByte)
{
    diseno(QStringLiteral("200_pdf"), QString::fromLatin1(kDiseno200));
    FormularioPrueba f;
    Formulario200(f);
    SalidaImpreso s = Salida(f, QStringLiteral("Soc.200"));
    // Option 4 with button 1 writes the file and ends with a message. With button 2, used in other
    // tests, the same option goes on to send it.
    PDFImprime32(s, QStringLiteral("200"), 4, 1);

    QString e = QStringLiteral("<T200020250A0000>") + Aux();
    // Field 1/1 has 9 characters and its row takes 10, so one blank is added. Rows a and b of that
    // sheet also write at 13, but row c comes after them and covers it.
    e += Pagina200("01000", 627, {{13, QStringLiteral("B12345678 ")}});
    e += Pagina200("01B00", 391) + Pagina200("02000", 2092);
    e += Pagina200("03000", 1074) + Pagina200("04000", 768) + Pagina200("05000", 1210) + Pagina200("06000", 768) +
         Pagina200("07000", 1261) + Pagina200("08000", 887);
    e += Pagina200("10000", 2723, {{13, QStringLiteral("00000000000000700")}});
    e += Pagina200("12000", 1839) + Pagina200("13000", 1890) + Pagina200("14000", 1180) + Pagina200("14B00", 1619);
    // Sheet 17 is written as record 15B00. The 2500 is field 17/90, so the program must have
    // filled in its 25 before making this record.
    e += Pagina200("15B00", 2567, {{13, QStringLiteral("00000000000002500")}});
    e += Calculado200("25000", 1146, 933, 1145,
                      {{13, QStringLiteral("1000000")},
                       {20, QStringLiteral("00000000000010050")},
                       {71, QStringLiteral("N0000000000000300")},
                       {88, QStringLiteral("00000000000000000")}});
    e += Calculado200("26C00", 2230, 2018, 2230,
                      {{1747, QStringLiteral("00000000000001000")},
                       {1764, QStringLiteral("00000000000000500")},
                       {1781, QStringLiteral("00000000000000000")}});
    // S1 ya lleva S2: 10 + 5.
    e += Calculado200("26G00", 1601, 1389, 1601,
                      {{1067, QStringLiteral("00000000000000000")},
                       {1152, QStringLiteral("00000000000000000")},
                       {1237, QStringLiteral("00000000000001500")},
                       {1322, QStringLiteral("00000000000000000")}});
    e += Pagina200("DID00", 774, {{13, QStringLiteral("I")}});
    e += QStringLiteral("</T200020250A0000>");

    const QByteArray escrito = leer(salida() + QStringLiteral("Soc.200"));
    EXPECT_EQ(escrito, aWindows1252(e));
    // The sum starts with the 328 of opening tag and Aux, follows the records in file order and
    // ends with the 18 of the closing tag, so changing the length of a record means changing its
    // term here.
    EXPECT_EQ(escrito.size(), 328 + 627 + 391 + 2092 + 1074 + 768 + 1210 + 768 + 1261 + 887 + 2723 + 1839 + 1890 +
                                  1180 + 1619 + 2567 + 1146 + 2230 + 1601 + 774 + 18);
    EXPECT_FALSE(escrito.contains('\r') || escrito.contains('\n'));
    EXPECT_EQ(leer(DirectorioTemporal() + QStringLiteral("200.LAS")).size(), escrito.size());
    // Las casillas 90 y 100 de la hoja 17 se quedan en el impreso abierto.
    EXPECT_EQ(f.c(17, 90).ValorNume, 25);
    EXPECT_EQ(f.c(17, 100).ValorNume, 3);
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("El proceso de grabación ha terminado.")});
    EXPECT_TRUE(anotado.isEmpty());
}

TEST_F(FicherosDeclaracionTest, Modelo200ReglasDeHojasYRegistrosCalculados)
{
    diseno(QStringLiteral("200_pdf"), QString::fromLatin1(kDiseno200));
    // A case starts from Formulario200 and changes only what its lambda touches. In the S9 and S4
    // case 12/64 keeps its -2, so a negative amount does not bring in 26C00. In the sheet 17 case
    // 17/100 still has 3 and 14/31 still has 25, yet with 17/87 at 0 record 15B00 is left out.
    const struct {
        const char *caso;
        std::function<void(FormularioPrueba &)> cambiar;
        std::vector<const char *> estan, faltan;
    } casos[] = {
        {"sin texto en 1/44 no hay 25000",
         [](FormularioPrueba &f) { f.c(1, 44).ValorAlfa.clear(); },
         {"<T20026C00>"},
         {"<T20025000>", "<T20009000>"}},
        {"sólo S3: 26C00 sin 26G00",
         [](FormularioPrueba &f) {
             f.c(12, 67).ValorNume = 0;
             f.c(12, 42).ValorNume = 0;
             f.c(12, 64).ValorNume = 4;
         },
         {"<T20026C00>"},
         {"<T20026G00>", "<T20026E00>", "<T20026F00>"}},
        {"S9 y S4: 26E00, 26F00 y 26G00",
         [](FormularioPrueba &f) {
             f.c(12, 67).ValorNume = 0;
             f.c(12, 42).ValorNume = 0;
             f.c(13, 4).ValorNume = 2;
             f.c(13, 30).ValorNume = 1;
         },
         {"<T20026E00>", "<T20026F00>", "<T20026G00>"},
         {"<T20026C00>"}},
        {"la hoja 9 por el texto de 1/103; la 17 sin importes de su regla",
         [](FormularioPrueba &f) {
             f.c(1, 103).ValorAlfa = QStringLiteral("X");
             f.c(17, 87).ValorNume = 0;
         },
         {"<T20009000>"},
         {"<T20015B00>"}},
        {"la hoja 10 sin datos no se escribe",
         [](FormularioPrueba &f) { f.c(10, 5).ValorNume = 0; },
         {},
         {"<T20010000>"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        FormularioPrueba f;
        Formulario200(f);
        c.cambiar(f);
        SalidaImpreso s = Salida(f, QStringLiteral("Soc.200"));
        PDFImprime32(s, QStringLiteral("200"), 4, 1);
        // The cases share one file name, so the run must have replaced the earlier file for these
        // checks to hold.
        const QByteArray escrito = leer(salida() + QStringLiteral("Soc.200"));
        for (const char *e : c.estan)
            EXPECT_TRUE(escrito.contains(e)) << e;
        for (const char *e : c.faltan)
            EXPECT_FALSE(escrito.contains(e)) << e;
        // La hoja 32 va la última, antes del cierre.
        EXPECT_TRUE(escrito.endsWith("</T200DID00></T200020250A0000>"));
        // The DID00 record takes 774 positions and the closing tag 18, so the record has to begin
        // 792 before the end.
        EXPECT_EQ(escrito.indexOf("<T200DID00>"), escrito.size() - 774 - 18);
    }
}

TEST_F(FicherosDeclaracionTest, Modelo200EnviarPasaElTipoYElImporte)
{
    diseno(QStringLiteral("200_pdf"), QString::fromLatin1(kDiseno200));
    FormularioPrueba f;
    Formulario200(f);
    f.c(32, 19).ValorNume = 5; // " D"
    SalidaImpreso s = Salida(f, QStringLiteral("Soc.200"));
    // Chooses the direct route: the service gets path, model, amount and period, with 1234.5
    // written as 1.234,50. No closing message appears when sending.
    s.presentacionDirecta = QStringLiteral("1");
    PDFImprime32(s, QStringLiteral("200"), 4, 2);
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(anotado, QStringList{QStringLiteral("directa %1 200 1.234,50 0A").arg(salida() + "Soc.200")});
    EXPECT_EQ(TipoDeclaracion(), QStringLiteral("D"));

    anotado.clear();
    // Text in 32/17 wins over the 5 still held by 32/19. Type R opens a web page instead of filing
    // directly, even though presentacionDirecta is still 1.
    f.c(32, 17).ValorAlfa = QStringLiteral("X"); // " R"
    PDFImprime32(s, QStringLiteral("200"), 4, 2);
    ASSERT_EQ(anotado.size(), 1);
    EXPECT_TRUE(anotado[0].startsWith(QStringLiteral("página https://")));
    EXPECT_EQ(TipoDeclaracion(), QStringLiteral("R"));
}

TEST_F(FicherosDeclaracionTest, UnaFilaFueraDeSuHojaNoDejaFicheroNiAvisoDeExito)
{
    // La fila 2 de la hoja 10 cae fuera de su registro de 2.723 posiciones.
    QString d = QString::fromLatin1(kDiseno200);
    // The search text runs on into [Hoja 11] because sheets 10 and 11 have the same row c, and
    // only the first may change. From 2720 with length 17 the field would end at 2736, past the
    // record's 2723.
    d.replace(QStringLiteral("c=3,0,0,,N,5,,0,0,0,,,13,17,\n\n[Hoja 11]"),
              QStringLiteral("c=3,0,0,,N,5,,0,0,0,,,2720,17,\n\n[Hoja 11]"));
    diseno(QStringLiteral("200_pdf"), d);
    t.escribir(QStringLiteral("Salida/Soc.200"), "anterior");
    FormularioPrueba f;
    Formulario200(f);
    SalidaImpreso s = Salida(f, QStringLiteral("Soc.200"));
    // Button 2 asks to send, so the empty anotado checked at the end shows that the failure also
    // stops the sending.
    PDFImprime32(s, QStringLiteral("200"), 4, 2);

    // Hidden files are listed too, so a half-written file left beside the target would be seen.
    // The old Soc.200 must be there with its old content.
    EXPECT_EQ(QDir(salida()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Soc.200")});
    EXPECT_EQ(leer(salida() + QStringLiteral("Soc.200")), QByteArray("anterior"));
    EXPECT_FALSE(QFile::exists(DirectorioTemporal() + QStringLiteral("200.LAS")));
    const QStringList m = mensajes();
    ASSERT_EQ(m.size(), 1);
    // Rows count from 0, so row c is fila 2.
    EXPECT_TRUE(m[0].contains(QStringLiteral("modelo 200")) && m[0].contains(QStringLiteral("fila 2")) &&
                m[0].contains(QStringLiteral("hoja 10")))
        << qPrintable(m[0]);
    EXPECT_TRUE(anotado.isEmpty());
}

TEST_F(FicherosDeclaracionTest, LosTextosPierdenLoQueLaAgenciaNoAdmite)
{
    diseno(QStringLiteral("200_pdf"), QString::fromLatin1(kDiseno200));
    FormularioPrueba f;
    Formulario200(f);
    f.c(1, 1).ValorAlfa = QStringLiteral("<B1>\t2\x7f");
    SalidaImpreso s = Salida(f, QStringLiteral("Soc.200"));
    PDFImprime32(s, QStringLiteral("200"), 4, 1);
    const QByteArray escrito = leer(salida() + QStringLiteral("Soc.200"));
    // A refused character becomes one blank, so those behind it keep their positions: the two
    // angle brackets, the tab and 0x7F give four blanks around B1 and 2, and three more fill the
    // row's length of 10. The offset 328 + 12 skips the header and the record's opening tag.
    EXPECT_EQ(escrito.mid(328 + 12, 10), QByteArray(" B1  2    "));
}

// ------------------------------------------------------------ 202, 123, 210

const char *const kDiseno202 = "[Hoja 1]\n"
                               "a=1,0,0,Mass,A,0,,0,0,0,,,13,1,\n"
                               "b=2,0,0,,A,0,,0,0,0,,,14,9,\n"
                               "c=3,0,0,,N,1,,0,0,0,,,149,17,\n"
                               "\n"
                               "[Hoja 2]\n"
                               "a=1,0,0,,N,17,,0,0,0,,,536,17,\n"
                               "b=2,0,0,,A,35,,0,0,1,,,777,34,\n";

// The text in 2/35 has a blank inside that must be gone from the file. Its row in kDiseno202
// carries a 1 in element 9, as does the row in the 210 test whose blanks are removed.
void Formulario202(FormularioPrueba &f)
{
    f.modelo = QStringLiteral("202");
    f.tipoDiseno = QStringLiteral("1");
    for (int n : {0, 12, 20, 21, 22})
        f.campo(1, n, "A");
    f.campo(1, 1, "N");
    f.campo(2, 17, "N");
    f.campo(2, 35, "A");
    ASSERT_TRUE(f.abrir(QStringLiteral("1")));
    f.c(1, 0).ValorAlfa = QStringLiteral("B12345678");
    f.c(1, 1).ValorNume = 1000;
    f.c(2, 17).ValorNume = 180;
    f.c(2, 35).ValorAlfa = QStringLiteral("ES12 3456");
}

TEST_F(FicherosDeclaracionTest, Modelo202PorPeriodos)
{
    diseno(QStringLiteral("202_Pdf"), QString::fromLatin1(kDiseno202));
    const struct {
        const char *periodo, *codigo;
        int marcaCampo;
        char marca, tipo;
    } casos[] = {{"1", "1P", 0, ' ', 'I'}, {"2", "2P", 12, '1', 'I'}, {"3", "0A", 21, '2', 'U'}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.periodo);
        FormularioPrueba f;
        Formulario202(f);
        if (c.marcaCampo)
            f.c(1, c.marcaCampo).ValorAlfa = QStringLiteral("X");
        SalidaImpreso s = Salida(f, QStringLiteral("B.202"));
        s.domiciliaPago = c.tipo == 'U';
        guion->limpiar();
        PDFImprime(s, QStringLiteral("202"), 4, QLatin1String(c.periodo), 1);

        const QString codigo = QLatin1String(c.codigo);
        QString r1 = Registro(700, {{1, QStringLiteral("<T20201000> ")},
                                    {13, QString(QLatin1Char(c.tipo))},
                                    {14, QStringLiteral("B12345678")},
                                    {149, QStringLiteral("00000000000100000")},
                                    {514, QString(QLatin1Char(c.marca))},
                                    {689, QStringLiteral("</T20201000>")}});
        // Only 0A is repeated inside the record, at positions 107 and 108. No row of kDiseno202
        // covers these or 514, so the program must write them without help from the design.
        if (codigo == QLatin1String("0A"))
            r1.replace(106, 2, codigo);
        const QString r2 = Registro(900, {{1, QStringLiteral("<T20202000> ")},
                                          {536, QStringLiteral("00000000000018000")},
                                          {777, QStringLiteral("ES123456")},
                                          {889, QStringLiteral("</T20202000>")}});
        const QString e = QStringLiteral("<T20202026") + codigo + QStringLiteral("0000>") + Aux() + r1 + r2 +
                          QStringLiteral("</T20202026") + codigo + QStringLiteral("0000>");
        const QByteArray escrito = leer(salida() + QStringLiteral("B.202"));
        EXPECT_EQ(escrito, aWindows1252(e));
        EXPECT_EQ(escrito.size(), 328 + 700 + 900 + 18);
        EXPECT_EQ(TipoDeclaracion(), QString(QLatin1Char(c.tipo)));
        EXPECT_EQ(FormaPagoDeclaracion(), 2);
        EXPECT_EQ(mensajes(), QStringList{QStringLiteral("El proceso de grabación ha terminado.")});
    }
}

TEST_F(FicherosDeclaracionTest, Modelo202EnviarYValidar)
{
    diseno(QStringLiteral("202_Pdf"), QString::fromLatin1(kDiseno202));
    FormularioPrueba f;
    Formulario202(f);
    SalidaImpreso s = Salida(f, QStringLiteral("B.202"));
    // The same form leaves in two ways: button 2 opens the page of model 202, while option 2 with
    // button 1 hands the file to the validation service. Neither shows the message that ends a
    // plain save.
    PDFImprime(s, QStringLiteral("202"), 4, QStringLiteral("1"), 2); // enviar: la página del 202
    PDFImprime(s, QStringLiteral("202"), 2, QStringLiteral("1"), 1); // validar
    ASSERT_EQ(anotado.size(), 2);
    EXPECT_TRUE(anotado[0].startsWith(QStringLiteral("página")) && anotado[0].endsWith(RutasAEAT::Pagina202));
    EXPECT_EQ(anotado[1], QStringLiteral("valida 202 ") + salida() + QStringLiteral("B.202"));
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(FicherosDeclaracionTest, Modelo123TrimestreYMes)
{
    diseno(QStringLiteral("123_pdf"), QStringLiteral("[Hoja 1]\n"
                                                     "a=1,0,0,,A,0,,0,0,0,,,1,13,\n"
                                                     "b=2,0,0,,A,0,,0,0,0,,,14,9,\n"
                                                     "c=3,0,0,Peri,A,12,,0,0,0,,,107,2,\n"
                                                     "d=4,0,0,,N,27,,0,0,0,,,324,17,\n"));
    const struct {
        const char *periodo, *mensual, *cabecera, *enRegistro;
        double resultado;
        const char *tipo;
    } casos[] = {{"2", "No", "20262T", "2T", 75.5, " I"}, {"03", "Sí", "202603", "03", 0, " N"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.periodo);
        contribuyente[QStringLiteral("IvaMensual")] = QString::fromUtf8(c.mensual);
        FormularioPrueba f;
        f.modelo = QStringLiteral("123");
        f.tipoDiseno = QStringLiteral("1");
        f.campo(1, 0, "A");
        f.campo(1, 12, "A");
        f.campo(1, 27, "N");
        f.campo(1, 30, "A");
        ASSERT_TRUE(f.abrir(QStringLiteral("1")));
        f.c(1, 0).ValorAlfa = QStringLiteral("A1234567B");
        f.c(1, 12).ValorAlfa = QLatin1String(c.periodo);
        f.c(1, 27).ValorNume = c.resultado;
        SalidaImpreso s = Salida(f, QStringLiteral("A.123"));
        PDFImprime(s, QStringLiteral("123"), 4, QLatin1String(c.periodo), 1);
        // 75.5 is 7550 hundredths, filled with zeros to 17 positions.
        const QString importe = c.resultado ? QStringLiteral("00000000000007550") : QStringLiteral("00000000000000000");
        // Las etiquetas van después de los campos y tapan lo que la fila 0 puso en 1-13.
        const QString r = Registro(600, {{1, QStringLiteral("<T12301000>") + QLatin1String(c.tipo)},
                                         {14, QStringLiteral("A1234567B")},
                                         {107, QLatin1String(c.enRegistro)},
                                         {324, importe},
                                         {589, QStringLiteral("</T12301000>")}});
        const QString e = QStringLiteral("<T1230") + QLatin1String(c.cabecera) + QStringLiteral("0000>") + Aux() + r +
                          QStringLiteral("</T1230") + QLatin1String(c.cabecera) + QStringLiteral("0000>");
        const QByteArray escrito = leer(salida() + QStringLiteral("A.123"));
        EXPECT_EQ(escrito, aWindows1252(e));
        EXPECT_EQ(escrito.size(), 328 + 600 + 18);
    }
}

TEST_F(FicherosDeclaracionTest, Modelo210ConDevolucionYConIngreso)
{
    diseno(QStringLiteral("210_Pdf"), QStringLiteral("[Hoja 1]\n"
                                                     "a=1,0,0,,A,0,,0,0,0,,,11,9,\n"
                                                     "\n"
                                                     "[Hoja 2]\n"
                                                     "a=1,0,0,Pag,A,0,,0,0,0,,,10,1,\n"
                                                     "b=2,0,0,,A,13,,0,0,1,,,199,34,\n"
                                                     "c=3,0,0,,N,8,,0,0,0,,,1320,17,\n"));
    const struct {
        const char *caso;
        double resultado;
        const char *iban, *devolucion;
        int opcion, boton;
        const char *tipo, *pago, *importe;
        bool envio;
    } casos[] = {
        {"devolución", -50, "", "", 4, 1, " D", "0", "N0000000000005000", false},
        {"ingreso", 120, "ES12 3456", "", 0, 1, " I", "2", "00000000000012000", true},
        {"domiciliado", 120, "ES12 3456", "2-Domicilia", 4, 2, " U", "3", "00000000000012000", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        contribuyente[QStringLiteral("Devolucion")] = QLatin1String(c.devolucion);
        FormularioPrueba f;
        f.modelo = QStringLiteral("210");
        f.campo(1, 0, "A");
        f.campo(2, 8, "N");
        f.campo(2, 13, "A");
        f.campo(2, 41, "A");
        ASSERT_TRUE(f.abrir(QStringLiteral("A")));
        f.c(1, 0).ValorAlfa = QStringLiteral("X1234567L");
        f.c(2, 8).ValorNume = c.resultado;
        f.c(2, 13).ValorAlfa = QLatin1String(c.iban);
        SalidaImpreso s = Salida(f, QStringLiteral("X.210"));
        guion->limpiar();
        anotado.clear();
        PDFImprime(s, QStringLiteral("210"), c.opcion, QStringLiteral("0"), c.boton);
        // The tag has 8 characters and the type 2, blank included, so the data of this record
        // starts at 11.
        const QString r1 = Registro(2700, {{1, QStringLiteral("<T21001>") + QLatin1String(c.tipo)},
                                           {11, QStringLiteral("X1234567L")},
                                           {2692, QStringLiteral("</T21001>")}});
        // The payment digit is laid after the type and covers its letter: position 9 keeps the
        // blank and position 10 holds 0, 2 or 3. A change in the order of these texts would change
        // the expected record.
        const QString r2 = Registro(1400, {{1, QStringLiteral("<T21002>") + QLatin1String(c.tipo)},
                                           {10, QLatin1String(c.pago)},
                                           {199, QString(QLatin1String(c.iban)).remove(QLatin1Char(' '))},
                                           {1320, QLatin1String(c.importe)},
                                           {1392, QStringLiteral("</T21002>")}});
        const QByteArray escrito = leer(salida() + QStringLiteral("X.210"));
        // This model has no outer tags and no Aux block: the file is just its two records.
        EXPECT_EQ(escrito, aWindows1252(r1 + r2));
        EXPECT_EQ(escrito.size(), 2700 + 1400);
        if (c.envio) {
            ASSERT_EQ(anotado.size(), 1);
            EXPECT_TRUE(anotado[0].endsWith(RutasAEAT::Pagina210)) << qPrintable(anotado[0]);
        } else {
            EXPECT_EQ(mensajes(), QStringList{QStringLiteral("El proceso de grabación ha terminado.")});
        }
    }
}

// ------------------------------------------------------------------ 193

TEST_F(FicherosDeclaracionTest, Modelo193EnPathInternetOEnLaCarpetaTemporal)
{
    // Row f ends in 7, its sheet of origin, so sheet 1 fills positions 9 to 17 from field 7/0. Row
    // e of sheet 6 starts at 695 because that sheet holds more than one record of 500: 695 is
    // position 195 of the second.
    diseno(QStringLiteral("193_Pdf"), QStringLiteral("[Hoja 1]\n"
                                                     "a=1,0,0,Cons,A,0,2,0,0,0,,,1,1,\n"
                                                     "b=2,0,0,Cons,A,0,193,0,0,0,,,2,3,\n"
                                                     "c=3,0,0,,A,0,,0,0,0,,,36,40,\n"
                                                     "d=4,0,0,,N,1,,0,0,0,,,123,13,\n"
                                                     "e=5,0,0,,A,20,,0,0,0,,,536,40,\n"
                                                     "f=6,0,0,,A,0,,0,0,0,,,9,9,7\n"
                                                     "\n"
                                                     "[Hoja 6]\n"
                                                     "a=1,0,0,Cons,A,0,2,0,0,0,,,1,1,\n"
                                                     "b=2,0,0,Cons,A,0,193,0,0,0,,,2,3,\n"
                                                     "c=3,0,0,,A,0,,0,0,0,,,36,40,\n"
                                                     "d=4,0,0,,N,3,,0,0,0,,,195,13,\n"
                                                     "e=5,0,0,,N,7,,0,0,0,,,695,13,\n"
                                                     "\n"
                                                     "[Hoja 7]\n"
                                                     "a=1,0,0,Cons,A,0,1,0,0,0,,,1,1,\n"
                                                     "b=2,0,0,,A,0,,0,0,0,,,9,9,\n"
                                                     "c=3,0,0,,N,9,,0,0,0,,,145,15,\n"));
    FormularioPrueba f;
    f.modelo = QStringLiteral("193");
    f.codigo = QStringLiteral("B123");
    // Enters the form's code in the data source. The code also names the file, B123.193, as Salida
    // gets no file name in this test.
    f.fuente.contribuyentes[f.codigo] = {};
    for (int n : {0, 20})
        f.campo(1, n, "A");
    f.campo(1, 1, "N");
    f.campo(6, 0, "A");
    f.campo(6, 3, "N");
    f.campo(6, 7, "N");
    f.campo(7, 0, "A");
    f.campo(7, 9, "N");
    ASSERT_TRUE(f.abrir());
    f.c(1, 0).ValorAlfa = QString::fromUtf8("Pérez");
    f.c(1, 1).ValorNume = 50;
    f.c(6, 0).ValorAlfa = QStringLiteral("Sin gastos");
    f.c(6, 7).ValorNume = 12.5;
    f.c(7, 0).ValorAlfa = QStringLiteral("A28000000");
    f.c(7, 9).ValorNume = 1000;

    // Sheet 7 gives the first record although it comes last in the design. The 2026 at position 5
    // and the T at 58 come from no row above, so the program adds them.
    const QString declarante = Registro(500, {{1, QStringLiteral("11932026A28000000")},
                                              {58, QStringLiteral("T")},
                                              {145, QStringLiteral("000000000100000")}});
    // The name has to come out in capitals and without its accent. The amount of 50 is 5000
    // hundredths on 13 positions, the length given in row d.
    const QString perceptor = Registro(500, {{1, QStringLiteral("21932026A28000000")},
                                             {36, QStringLiteral("PEREZ")},
                                             {123, QStringLiteral("0000000005000")}});
    // El registro 1 de la hoja 6 tiene nombre pero importe 0: no va.
    const QString gasto = Registro(500, {{1, QStringLiteral("21932026")}, {195, QStringLiteral("0000000001250")}});
    // Unlike in the other models, a record ends with CR LF, the last one included, so it takes 502
    // bytes.
    const QByteArray esperado = aWindows1252(declarante + "\r\n" + perceptor + "\r\n" + gasto + "\r\n");

    SalidaImpreso s = Salida(f, QString());
    PDFImprime32(s, QStringLiteral("193"), 4, 1);
    EXPECT_EQ(leer(salida() + QStringLiteral("B123.193")), esperado);
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("El proceso de grabación ha terminado.")});

    // With PathInternet cleared the file goes to the temporary folder and its content must not
    // change.
    GrabarIni(Estado().FicheroIni, QStringLiteral("General"), QStringLiteral("PathInternet"), QString());
    PDFImprime32(s, QStringLiteral("193"), 0, 1); // PDF: validación de formulario
    EXPECT_EQ(leer(DirectorioTemporal() + QStringLiteral("B123.193")), esperado);
    // The single entry belongs to the second run, so it also shows that the first one, a plain
    // save, called no service.
    EXPECT_EQ(anotado, QStringList{QStringLiteral("valida 193 ") + DirectorioTemporal() + QStringLiteral("B123.193")});
}

// ------------------------------------------------- los diseños que se entregan

// Los campos (hoja, IndexCampo) del diseño en pantalla de un modelo, con su tipo.
std::map<std::pair<int, int>, QString> CamposEnPantalla(const QString &fichero)
{
    // A PAGINA line sets the current sheet and the CAMPO lines after it belong to that sheet, with
    // the index in the third word and the kind in the fourth. Lines with too few words are passed
    // over.
    std::map<std::pair<int, int>, QString> r;
    QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/impresos/") + fichero);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << qPrintable(fichero);
    int hoja = 0;
    while (!f.atEnd()) {
        const QStringList p = QString::fromUtf8(f.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (p.size() > 1 && p[0] == QLatin1String("PAGINA"))
            hoja = p[1].toInt();
        else if (p.size() > 3 && p[0] == QLatin1String("CAMPO"))
            r[{hoja, p[2].toInt()}] = p[3];
    }
    return r;
}

TEST(DisenosTelematicos, CarganYSoloNombranCamposDelImpresoEnPantalla)
{
    // Los códigos que no leen ningún campo del impreso por su IndexCampo.
    const QStringList sinCampo = {QStringLiteral("Cons"), QStringLiteral("bbbb"), QStringLiteral("Ejer"),
                                  QStringLiteral("F001"), QStringLiteral("Mass"), QStringLiteral("Pag"),
                                  QStringLiteral("0000"), QStringLiteral("0"),    QStringLiteral("Per")};
    // Rows with these codes also name a second field through IndexCampo2, which gets the same
    // check when it is above 0.
    const QStringList conCampo2 = {QStringLiteral("A003"), QStringLiteral("D003")};
    const struct {
        const char *modelo, *pantalla;
    } modelos[] = {{"200", "200E_A.dis"},
                   {"193", "193E_A.dis"},
                   {"202", "202E_1.dis"},
                   {"123", "123E_1.dis"},
                   {"210", "210E_A.dis"}};
    for (const auto &m : modelos) {
        SCOPED_TRACE(m.modelo);
        const QString modelo = QLatin1String(m.modelo);
        int hojas = 0, filas = 0;
        // These are the program's own sheet and row limits for the model, so the load below also
        // shows that the delivered design fits in them.
        ASSERT_TRUE(DimensionesDiseno(modelo, hojas, filas));
        DisenoFichero d;
        CargarDisenoDeFichero(QStringLiteral(VELMORA_PROGRAM_DIR "/2026/") + NombreFicheroDiseno(modelo),
                              NombreFicheroDiseno(modelo), hojas, filas, d);
        const auto campos = CamposEnPantalla(QLatin1String(m.pantalla));
        int filasConCampo = 0;
        for (int h = 1; h <= hojas; ++h) {
            for (int r = 0; r < d.filasUsadas(h); ++r) {
                const CampoDiseno &c = d.fila(h, r);
                if (c.Omitir || !c.Inicio || sinCampo.contains(c.CodigoOrigen))
                    continue;
                // A row reads from its own sheet unless HojaOrigen names another, as row f of the
                // 193 test does with 7.
                const int hoja = c.HojaOrigen.trimmed().isEmpty() ? h : c.HojaOrigen.toInt();
                // EXPECT lets the loops go on, so one run lists the wrong rows together.
                EXPECT_TRUE(campos.count({hoja, c.IndexCampo})) << "hoja " << h << " fila " << r;
                if (conCampo2.contains(c.CodigoOrigen) && c.IndexCampo2 > 0) {
                    EXPECT_TRUE(campos.count({hoja, c.IndexCampo2})) << "hoja " << h << " fila " << r;
                }
                ++filasConCampo;
            }
        }
        // Without this count a design whose rows were all skipped would pass with nothing checked.
        // Model 200 is left out of it.
        if (modelo != QLatin1String("200")) {
            EXPECT_GT(filasConCampo, 10);
        }
    }
}

// Cada diseño que se entrega escribe su fichero entero con un impreso que
// tiene todos los campos de su diseño en pantalla, todos con valor.
TEST_F(FicherosDeclaracionTest, LosDisenosQueSeEntreganEscribenSuFichero)
{
    // longitud is the full size, or 0 where another check is made: 946 is 328 + 600 + 18, 1946 is
    // 328 + 700 + 900 + 18, and 4100 is 2700 + 1400.
    const struct {
        const char *modelo, *pantalla, *tipo;
        int longitud;
    } modelos[] = {{"123", "123E_1.dis", "1", 946},
                   {"202", "202E_1.dis", "1", 1946},
                   {"210", "210E_A.dis", "A", 4100},
                   {"193", "193E_A.dis", "A", 0},
                   {"200", "200E_A.dis", "A", 0}};
    for (const auto &m : modelos) {
        SCOPED_TRACE(m.modelo);
        const QString modelo = QLatin1String(m.modelo);
        const QString nombre = NombreFicheroDiseno(modelo);
        QDir().mkpath(t.ruta(QStringLiteral("prog/2026")));
        // QFile::copy returns false when the target is already there, so an existing copy counts
        // as success. It does not create folders either, hence the mkpath before it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/2026/") + nombre,
                                t.ruta(QStringLiteral("prog/2026/")) + nombre) ||
                    QFile::exists(t.ruta(QStringLiteral("prog/2026/")) + nombre));
        FormularioPrueba f;
        f.modelo = modelo;
        f.tipoDiseno = QLatin1String(m.tipo);
        const auto campos = CamposEnPantalla(QLatin1String(m.pantalla));
        for (const auto &[clave, tipo] : campos)
            f.campo(clave.first, clave.second, tipo.toLatin1().constData());
        ASSERT_TRUE(f.abrir(QLatin1String(m.tipo)));
        // With all fields filled, records that depend on a value are written too. A row that went
        // past its record would then show up as an error message in place of the closing one.
        for (const auto &[clave, tipo] : campos) {
            CampoImpreso &c = f.c(clave.first, clave.second);
            if (c.esTexto())
                c.ValorAlfa = QStringLiteral("12");
            else
                c.ValorNume = 2;
        }
        SalidaImpreso s = Salida(f, QStringLiteral("fichero.") + modelo);
        guion->limpiar();
        // These two models go through PDFImprime32, which takes no period.
        if (modelo == QLatin1String("200") || modelo == QLatin1String("193"))
            PDFImprime32(s, modelo, 4, 1);
        else
            PDFImprime(s, modelo, 4, QLatin1String(m.tipo), 1);
        EXPECT_EQ(mensajes(), QStringList{QStringLiteral("El proceso de grabación ha terminado.")});
        // Model 193 names its file after the form's code and does not use s.fichero; the others
        // do.
        const QString ruta = salida() + (modelo == QLatin1String("193") ? f.codigo + QStringLiteral(".193")
                                                                        : QStringLiteral("fichero.") + modelo);
        const QByteArray escrito = leer(ruta);
        if (m.longitud)
            EXPECT_EQ(escrito.size(), m.longitud);
        if (modelo == QLatin1String("193")) {
            // 500 positions plus CR LF: a remainder would mean a record of the wrong length.
            EXPECT_EQ(escrito.size() % 502, 0);
            EXPECT_TRUE(escrito.startsWith("11932026")) << escrito.left(20).constData();
        }
        if (modelo == QLatin1String("200"))
            EXPECT_TRUE(escrito.endsWith("</T200DID00></T200020250A0000>"));
    }
}

// Desde el diálogo de salida, como lo usa la oficina: un 123 del segundo
// trimestre con el diseño que se entrega, aceptando la presentación telemática.
TEST_F(FicherosDeclaracionTest, ElDialogoDeSalidaEscribeElFichero123)
{
    QDir().mkpath(t.ruta(QStringLiteral("prog/2026")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/2026/123_Pdf"), t.ruta(QStringLiteral("prog/2026/123_Pdf"))));
    FormularioPrueba f;
    f.modelo = QStringLiteral("123");
    f.tipoDiseno = QStringLiteral("1");
    for (const auto &[clave, tipo] : CamposEnPantalla(QStringLiteral("123E_1.dis")))
        f.campo(clave.first, clave.second, tipo.toLatin1().constData());
    ASSERT_TRUE(f.abrir(QStringLiteral("2")));
    f.c(1, 0).ValorAlfa = QStringLiteral("B12345678");
    f.c(1, 1).ValorAlfa = QString::fromUtf8("Construcciones Núñez, S.L.");
    f.c(1, 12).ValorAlfa = QStringLiteral("2");
    f.c(1, 17).ValorNume = 1500;
    f.c(1, 27).ValorNume = 285;

    Imprimir w;
    // The dialog gets its data through these setters, with cargar() after them. It is given no
    // file name: the file is expected under the form's code followed by .123.
    w.setTag(QStringLiteral("E") + f.codigo);
    w.setParametros(QStringLiteral("2,123,E,1"));
    w.setImpreso(f.impreso.get());
    // Answers with an empty text whatever the key, so IvaMensual has no value; period 2 still has
    // to be written as 2T.
    w.setContribuyente([](const QString &) { return QString(); });
    w.cargar();
    w.show();
    // Runs the event loop until the window reports that it is active, for at most 50 waits of 5
    // ms, about a quarter of a second. It also stops if the window is no longer visible, and the
    // limit keeps the test from hanging where activation does not come.
    for (int i = 0; i < 50 && !w.activada() && w.isVisible(); ++i)
        QTest::qWait(5);
    w.CmOp_Click(1);

    const QByteArray escrito = leer(salida() + f.codigo + QStringLiteral(".123"));
    ASSERT_EQ(escrito.size(), 946);
    EXPECT_TRUE(escrito.startsWith("<T123020262T0000><AUX>"));
    EXPECT_EQ(escrito.mid(328, 13), QByteArray("<T12301000> I"));
    EXPECT_EQ(escrito.mid(328 + 13, 9), QByteArray("B12345678"));
    // Ú loses its accent but Ñ stays, as byte 0xD1. The literal is split because E is a
    // hexadecimal digit and would be read as part of the escape. The name has 26 characters, so
    // one blank fills the 27 compared.
    EXPECT_EQ(escrito.mid(328 + 22, 27), QByteArray("CONSTRUCCIONES NU\xD1"
                                                    "EZ, S.L. "));
    // Positions 103 to 106 hold a year, and 107 and 108 the period, in the same place as in
    // Modelo123TrimestreYMes.
    EXPECT_EQ(escrito.mid(328 + 102, 6), QByteArray("20252T"));
    EXPECT_EQ(escrito.mid(328 + 153, 17), QByteArray("00000000000150000"));
    EXPECT_EQ(escrito.mid(328 + 323, 17), QByteArray("00000000000028500"));
    EXPECT_TRUE(escrito.endsWith("</T12301000></T123020262T0000>"));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("El proceso de grabación ha terminado.")});
}

} // namespace
