/*
 * Tests the .KEL transfer format and its import at the level of files and rows, without windows.
 * The first tests cover the building blocks: cipher, escaping of text and the written form of each
 * value type. The others use a fixture with two data folders, export a code from the origin,
 * import it into the destination and compare the rows table by table. Two more check that an
 * import is all or nothing: a malformed file must leave the database files identical byte for
 * byte, and a process killed halfway must leave the code as it was.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "accounts/FicheroTraspaso.h"
#include "accounts/TraspasoCodigos.h"
#include "common/BasesPrueba.h"
#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "core/RutinasGenerales.h"
#include "core/base/Importe.h"
#include "records/TablasDeCodigo.h"

namespace
{

// Gathers what could break a format of lines and bars: CRLF, a bar, the "]:[" mark that stands for
// a line break, the ¤ sign, a character outside the basic plane, which takes two QChar, and a lone
// CR.
const QString kMemo = QStringLiteral("Primera línea\r\nsegunda | con barra\r\ny un ]:[ y un ¤ y un 😀\rsuelto");

QByteArray Bytes(const QString &ruta)
{
    QFile f(ruta);
    // An unreadable file gives an empty array instead of an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Dos carpetas de datos con la misma contraseña: el origen y un destino nuevo.
class TraspasoCodigos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be read first, because CrearPathDatos changes Estado().PathDatos.
        origenRuta = Estado().PathDatos;
        destinoRuta = bases.carpeta().ruta(QStringLiteral("destino/"));
        ficheros = bases.carpeta().ruta(QStringLiteral("kel/"));
        QDir().mkpath(ficheros);
        CrearPathDatos(destinoRuta);
        CrearPathDatos(origenRuta); // deja PathDatos en el origen
        abrir(origenRuta, genO, kelO);
        abrir(destinoRuta, genD, kelD);
        // Un sí/no, para ver cómo viaja (las tablas del código no tienen ninguno).
        for (Database *db : {&kelO, &kelD})
            db->appendField(QStringLiteral("TransparenciaFiscal"),
                            FieldDef(QStringLiteral("Aprobado"), JetType::Boolean));
    }

    // Opens both databases of a folder into the given objects. It is also used to reopen the
    // destination after a kill, and by the child process on its own objects.
    void abrir(const QString &carpeta, Database &gen, Database &kel)
    {
        gen = Database::open(carpeta + QStringLiteral("GEN26.MDB"), OpenOptions(ContrasenaBasesDatos()));
        kel = Database::open(carpeta + QStringLiteral("KEL26.MDB"), OpenOptions(ContrasenaBasesDatos()));
    }

    // Fills one taxpayer with values that are hard to carry: a memo with separators, a number with
    // six decimals, one date at midnight and another with a time. The fields not given stay Null,
    // which the round trip also has to deal with.
    void contribuyente(Database &gen, const QString &codigo, int apl1, int apl4)
    {
        BasesPrueba::fila(gen, QStringLiteral("Contribuyentes"),
                          {{QStringLiteral("Codigo"), codigo},
                           {QStringLiteral("Apellido1"), QStringLiteral("Sociedad ") + codigo},
                           {QStringLiteral("Notas"), kMemo},
                           {QStringLiteral("CNAE"), 4711},
                           {QStringLiteral("PersonalFijo"), 2.123456},
                           {QStringLiteral("FechaPeriodoInicial"), QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
                           {QStringLiteral("FechaPeriodoFinal"), QDateTime(QDate(2025, 12, 31), QTime(13, 45, 10))},
                           {QStringLiteral("Apl1"), apl1},
                           {QStringLiteral("Apl4"), apl4}});
    }

    void datosCodigo(const QString &c)
    {
        contribuyente(genO, c, 1, 1);
        // Liquidaciones stores the code with an E in front, so "A1" is "EA1" here. The two rows
        // hold -1234.5 and -2469, and the bar in ValorAlfa must not be taken for a separator.
        for (int campo : {1, 2})
            BasesPrueba::fila(kelO, QStringLiteral("Liquidaciones"),
                              {{QStringLiteral("Codigo"), QStringLiteral("E") + c},
                               {QStringLiteral("Modelo"), QStringLiteral("200E")},
                               {QStringLiteral("Tipo"), QStringLiteral("A")},
                               {QStringLiteral("Hoja"), 1},
                               {QStringLiteral("IndexCampo"), campo},
                               {QStringLiteral("ValorNume"), -1234.5 * campo},
                               {QStringLiteral("ValorAlfa"), QStringLiteral("a|b")}});
        // The amounts sit at both ends of the range of interest: 123456789012345 ten-thousandths
        // are 12345678901.2345, and -5 are -0.0005.
        BasesPrueba::fila(
            kelO, QStringLiteral("Plan General Contable"),
            {{QStringLiteral("Codigo"), c},
             {QStringLiteral("Cuenta"), QStringLiteral("5720001")},
             {QStringLiteral("DebePeriodo1"), QVariant::fromValue(Importe::desdeDiezmilesimas(123456789012345))},
             {QStringLiteral("HaberPeriodo1"), QVariant::fromValue(Importe::desdeDiezmilesimas(-5))}});
        BasesPrueba::fila(kelO, QStringLiteral("TransparenciaFiscal"),
                          {{QStringLiteral("Codigo"), c}, {QStringLiteral("Aprobado"), true}});
        for (const char *nif : {"B11111111", "B22222222"})
            BasesPrueba::fila(kelO, QStringLiteral("TransparenciaFiscalSocios"),
                              {{QStringLiteral("Codigo"), c}, {QStringLiteral("Nif"), QString::fromLatin1(nif)}});
    }

    // Las filas del código en cada tabla, sin los contadores (los pone la base de destino).
    static QList<QList<QVariantList>> filas(Database &gen, Database &kel, const QString &c)
    {
        QList<QList<QVariantList>> r;
        const QStringList tablas = TablasDeCodigo();
        for (int i = 0; i < tablas.size(); ++i) {
            // The order of TablasDeCodigo() matters: table 0 lives in the GEN database and the
            // rest in KEL, and table 1 is the one whose code carries the E prefix.
            Database &db = i == 0 ? gen : kel;
            const TableDef def = db.tableDef(tablas[i]);
            // The query sets no order, so rows are later compared in the order each database
            // returns them.
            Recordset rs =
                db.openRecordset(QStringLiteral("SELECT * FROM [") + tablas[i] + QStringLiteral("] WHERE Codigo = ?"),
                                 RecordsetType::Snapshot, {i == 1 ? QStringLiteral("E") + c : c}, true);
            QList<QVariantList> t;
            for (; !rs.eof(); rs.moveNext()) {
                QVariantList v;
                for (const FieldDef &f : def.fields)
                    if (!f.isCounter())
                        v << rs.value(f.name);
                t << v;
            }
            r << t;
        }
        return r;
    }

    QVariant valor(Database &db, const QString &sql, const QVariantList &p)
    {
        Recordset rs = db.openRecordset(sql, RecordsetType::Snapshot, p, true);
        return rs.eof() ? QVariant() : rs.value(0);
    }

    // Members are destroyed in reverse order, so the four databases go before the object that
    // provides their folder.
    BasesPrueba bases;
    QString origenRuta, destinoRuta, ficheros;
    Database genO, kelO, genD, kelD;
};

} // namespace

TEST(FicheroTraspaso, CifradoYEscapeVuelvenTalCual)
{
    // The list includes broken and overlapping pieces of the line-break mark, such as "]]:[:[" and
    // "]:", which an escape based on plain replacement could turn into line breaks on the way
    // back.
    for (const QString &t : {QString(), QStringLiteral("01-N·Hoja|A·Codigo"), kMemo, QStringLiteral("]]:[:["),
                             QStringLiteral("]:"), QStringLiteral("¤¤p¤"), QStringLiteral("\n\r\r\n|"),
                             QStringLiteral("tab\there"), QStringLiteral("€ ñ Ç ©")}) {
        EXPECT_EQ(DesencriptarASC(EncriptarASC(t)), t);
        const QString e = EscaparTexto(t);
        // A record is one line and its values are separated by bars, so none of these three
        // characters may survive escaping.
        EXPECT_FALSE(e.contains(QLatin1Char('|')) || e.contains(QLatin1Char('\r')) || e.contains(QLatin1Char('\n')))
            << qPrintable(e);
        EXPECT_EQ(DesescaparTexto(e), t) << qPrintable(e);
    }
    EXPECT_EQ(EscaparTexto(QStringLiteral("a\r\nb")), QStringLiteral("a]:[b")); // la marca de siempre
    // The round trip above would also pass if the cipher did nothing; this rules that out.
    EXPECT_NE(EncriptarASC(QStringLiteral("00-A·Codigo")), QStringLiteral("00-A·Codigo"));
}

TEST(FicheroTraspaso, TextosDeLosValores)
{
    struct Caso {
        QVariant valor;
        int tipo;
        QString texto;
    };
    // A Null has a different text for each type: 0 for numbers, nothing for dates, one blank for
    // text. Numbers use a decimal comma and no exponent, so -0.000012 is written in full; amounts
    // drop trailing zeros, so 50000 ten-thousandths give 5; a date at midnight omits its time.
    const QList<Caso> casos = {
        {QVariant(), JetType::Double, QStringLiteral("0")},
        {QVariant(), JetType::Date, QString()},
        {QVariant(), JetType::Text, QStringLiteral(" ")},
        {QVariant(), JetType::Memo, QStringLiteral(" ")},
        {true, JetType::Boolean, QStringLiteral("-1")},
        {false, JetType::Boolean, QStringLiteral("0")},
        {1234.5, JetType::Double, QStringLiteral("1234,5")},
        {-0.000012, JetType::Double, QStringLiteral("-0,000012")},
        {QVariant::fromValue(Importe::desdeDiezmilesimas(-12345)), JetType::Currency, QStringLiteral("-1,2345")},
        {QVariant::fromValue(Importe::desdeDiezmilesimas(50000)), JetType::Currency, QStringLiteral("5")},
        {QDateTime(QDate(2026, 3, 5), QTime(0, 0)), JetType::Date, QStringLiteral("05/03/2026")},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 5, 1)), JetType::Date, QStringLiteral("05/03/2026 09:05:01")},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TextoValorTraspaso(c.valor, c.tipo), c.texto) << c.tipo;
    // A note made of blanks counts as no note, while a real one keeps its line break through the
    // header, which has just one line for it.
    EXPECT_EQ(NotaDeCabecera(QStringLiteral("Incidencia=   ")), QString());
    EXPECT_EQ(NotaDeCabecera(QStringLiteral("Incidencia=") + NotaEnCabecera(QStringLiteral("a\r\nb"))),
              QStringLiteral("a\r\nb"));
}

TEST_F(TraspasoCodigos, ExportarEImportarDevuelveCadaFila)
{
    datosCodigo(QStringLiteral("A-1"));
    datosCodigo(QStringLiteral("B2"));
    // En el destino, A-1 ya existe con otra aplicación y filas que el fichero no trae.
    contribuyente(genD, QStringLiteral("A-1"), 0, 0);
    // Apl2 at 1 in the destination must survive the import, whereas the Deducciones row below must
    // go, because the file brings none for A-1.
    genD.execute(QStringLiteral("UPDATE Contribuyentes SET Apl2 = 1 WHERE Codigo = 'A-1'"));
    BasesPrueba::fila(kelD, QStringLiteral("Deducciones"), {{QStringLiteral("Codigo"), QStringLiteral("A-1")}});

    // Taken before importing, since the import overwrites this row and the expected Apl marks come
    // from it.
    const QVariantList aquiA1 = filas(genD, kelD, QStringLiteral("A-1"))[0][0];
    for (const QString c : {QStringLiteral("A-1"), QStringLiteral("B2")})
        EXPECT_EQ(ExportarCodigoTraspaso(genO, kelO, c, ficheros), ficheros + c + QStringLiteral(".KEL"));
    const QString texto = LeerFichero(ficheros + QStringLiteral("A-1.KEL"));
    // The fifth line is the number of tables, 13, in plain text after the four lines of the
    // control block.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("[Control]\r\nIdentificador=..KEL2026..\r\nNombre=Sociedad A-1\r\n"
                                                "Incidencia=\r\n13\r\n")));
    {
        // One importer serves both files, and the block ends its life before the rows are read.
        ImportadorTraspaso imp(genD, kelD);
        for (const QString c : {QStringLiteral("A-1"), QStringLiteral("B2")})
            EXPECT_EQ(ImportarFicheroTraspaso(imp, ficheros + c + QStringLiteral(".KEL"), c), QString());
    }
    for (const QString c : {QStringLiteral("A-1"), QStringLiteral("B2")}) {
        auto esperado = filas(genO, kelO, c);
        const auto llegado = filas(genD, kelD, c);
        // Como el fichero los convierte: textos Null un blanco, números Null 0,
        // dobles con cuatro decimales, las marcas de las otras aplicaciones las de aquí.
        const TableDef def = genO.tableDef(QStringLiteral("Contribuyentes"));
        // A reference, so the changes below alter the expected rows themselves.
        QVariantList &fila = esperado[0][0];
        // The same index k is used for the field list and for the row. As filas() leaves counters
        // out, both stay aligned only while no counter comes before another field in
        // Contribuyentes.
        for (int k = 0; k < def.fields.size(); ++k) {
            const FieldDef &f = def.fields[k];
            // 2.123456 comes back as 2.1235, the rounding to four decimals.
            if (f.name == QLatin1String("PersonalFijo"))
                fila[k] = 2.1235;
            else if (f.name.startsWith(QLatin1String("Apl")))
                fila[k] = f.name == QLatin1String("Apl4") ? QVariant(1)
                          : c == QLatin1String("A-1")     ? aquiA1[k]
                                                          : QVariant(0);
            else if (!fila[k].isValid() && LetraTipo(f.type) == 'N')
                fila[k] = f.type == JetType::Currency ? QVariant(0.0) : QVariant(0);
            else if (!fila[k].isValid() && LetraTipo(f.type) != 'F')
                fila[k] = QStringLiteral(" ");
        }
        ASSERT_EQ(llegado.size(), esperado.size());
        for (int t = 0; t < esperado.size(); ++t) {
            // Also catches leftovers: a Deducciones row still present for A-1 would make the sizes
            // differ.
            ASSERT_EQ(llegado[t].size(), esperado[t].size()) << qPrintable(TablasDeCodigo()[t]);
            for (int r = 0; r < esperado[t].size(); ++r)
                for (int k = 0; k < esperado[t][r].size(); ++k) {
                    const QVariant &e = esperado[t][r][k], &l = llegado[t][r][k];
                    // Contribuyentes is compared strictly, since its Nulls were already replaced
                    // above. In the other tables a Null at the origin may arrive as Null, as
                    // blanks or as 0.
                    if (t == 0 || e.isValid())
                        EXPECT_EQ(l.toString(), e.toString()) << qPrintable(TablasDeCodigo()[t]) << " " << k;
                    else
                        EXPECT_TRUE(!l.isValid() || l.toString().trimmed().isEmpty() || l.toDouble() == 0)
                            << qPrintable(TablasDeCodigo()[t]) << " " << k << " " << qPrintable(l.toString());
                }
        }
    }
    EXPECT_EQ(valor(genD, QStringLiteral("SELECT Notas FROM Contribuyentes WHERE Codigo = ?"), {QStringLiteral("B2")})
                  .toString(),
              kMemo);
    // The amount has fifteen significant digits, which a double can still hold, so the comparison
    // is exact.
    EXPECT_EQ(valor(kelD, QStringLiteral("SELECT DebePeriodo1 FROM [Plan General Contable] WHERE Codigo = ?"),
                    {QStringLiteral("B2")})
                  .toDouble(),
              12345678901.2345);
}

TEST_F(TraspasoCodigos, UnFicheroMaloSeRechazaSinCambiarNada)
{
    datosCodigo(QStringLiteral("A1"));
    datosCodigo(QStringLiteral("OTRO"));
    const QString bueno = ContenidoFicheroTraspaso(genO, kelO, QStringLiteral("A1"));
    QString otroCodigo = ContenidoFicheroTraspaso(genO, kelO, QStringLiteral("OTRO"));
    // El destino ya tiene el código, con sus filas.
    contribuyente(genD, QStringLiteral("A1"), 0, 1);
    BasesPrueba::fila(kelD, QStringLiteral("Deducciones"), {{QStringLiteral("Codigo"), QStringLiteral("A1")}});

    QStringList lineas = bueno.split(QStringLiteral("\r\n"));
    // Gives a copy of the good file with line i replaced by the cipher of the new text. Lines from
    // the definitions on are ciphered, so a plain replacement in the whole text reaches just the
    // header.
    auto conLinea = [&](int i, const QString &nueva) {
        QStringList l = lineas;
        l[i] = EncriptarASC(nueva);
        return l.join(QStringLiteral("\r\n"));
    };
    const int datos = 5 + 13;
    // Una línea de la tabla de socios del otro código, puesta en este fichero.
    const QString ajena = otroCodigo.split(QStringLiteral("\r\n")).at(datos + 4);
    struct Caso {
        const char *nombre;
        QString codigo, contenido, mensaje;
    };
    const QList<Caso> casos = {
        {"cortado", QStringLiteral("A1"), bueno.left(bueno.size() - 7), QStringLiteral("el fichero está cortado")},
        {"cortado en las definiciones", QStringLiteral("A1"),
         lineas.mid(0, 9).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QStringLiteral("faltan líneas")},
        {"cuenta de tablas", QStringLiteral("A1"),
         QString(bueno).replace(QStringLiteral("\r\n13\r\n"), QStringLiteral("\r\n12\r\n")),
         QStringLiteral("línea 5: el número de tablas")},
        {"identificador", QStringLiteral("A1"),
         QString(bueno).replace(QStringLiteral("KEL2026"), QStringLiteral("KEL2025")), QStringLiteral("línea 2:")},
        {"línea de otro código", QStringLiteral("A1"),
         [&] {
             QStringList l = lineas;
             l.insert(datos + 2, ajena);
             return l.join(QStringLiteral("\r\n"));
         }(),
         QStringLiteral("línea %1: es del código «OTRO»").arg(datos + 3)},
        {"comilla en el nombre", QStringLiteral("A'1"), bueno, QStringLiteral("no es válido")},
        {"valores de más", QStringLiteral("A1"),
         conLinea(datos + 1, DesencriptarASC(lineas[datos + 1]) + QStringLiteral("|x")),
         QStringLiteral("línea %1: tiene").arg(datos + 2)},
        {"sin definición", QStringLiteral("A1"), conLinea(5 + 3, QStringLiteral("03-TRANSPARENCIAFISCAL")),
         QStringLiteral("que no tiene definición")},
        {"número que no lo es", QStringLiteral("A1"),
         conLinea(datos + 1,
                  DesencriptarASC(lineas[datos + 1]).replace(QStringLiteral("|1|"), QStringLiteral("|1.5x|"))),
         QStringLiteral("no es un número")},
        {"texto que no cabe", QStringLiteral("A1"),
         conLinea(datos + 1,
                  DesencriptarASC(lineas[datos + 1]).replace(QStringLiteral("|200E|"), QStringLiteral("|200EEE|"))),
         QStringLiteral("caben 4")},
    };
    const QString gen = destinoRuta + QStringLiteral("GEN26.MDB"), kel = destinoRuta + QStringLiteral("KEL26.MDB");
    // Comparing the raw files is stricter than comparing rows: even a write that was later undone
    // by hand could show up here.
    const QByteArray antesGen = Bytes(gen), antesKel = Bytes(kel);
    // The same importer goes through the list, so a rejected file must also leave it ready for the
    // next one.
    ImportadorTraspaso imp(genD, kelD);
    for (const Caso &c : casos) {
        const QString ruta = ficheros + QStringLiteral("malo.KEL");
        GrabarFichero(ruta, c.contenido);
        const QString error = ImportarFicheroTraspaso(imp, ruta, c.codigo);
        EXPECT_TRUE(error.contains(c.mensaje)) << c.nombre << ": " << qPrintable(error);
        EXPECT_EQ(Bytes(gen), antesGen) << c.nombre;
        EXPECT_EQ(Bytes(kel), antesKel) << c.nombre;
    }
}

TEST_F(TraspasoCodigos, MatarLaImportacionAMitadDejaElCodigoComoEstaba)
{
    datosCodigo(QStringLiteral("A1"));
    ExportarCodigoTraspaso(genO, kelO, QStringLiteral("A1"), ficheros);
    contribuyente(genD, QStringLiteral("A1"), 0, 1);
    BasesPrueba::fila(kelD, QStringLiteral("Deducciones"), {{QStringLiteral("Codigo"), QStringLiteral("A1")}});
    // The state to get back to, with the Deducciones row that the import would remove.
    const auto antes = filas(genD, kelD, QStringLiteral("A1"));
    // Closed before fork() so that the child does not inherit open connections; each process opens
    // its own.
    genD.close();
    kelD.close();

    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        // El hijo importa y muere dentro de la transacción, tras la tercera fila.
        Database g, k;
        abrir(destinoRuta, g, k);
        ImportadorTraspaso imp(g, k);
        // trasFila is called with the running count of rows. SIGKILL cannot be caught, so no
        // destructor or rollback code runs in the child, and undoing the work is left to the
        // database when it is opened again.
        imp.trasFila = [](int n) {
            if (n == 3)
                ::kill(::getpid(), SIGKILL);
        };
        // This call is not expected to return. If it did, _exit(0) would end the child without
        // running the rest of the test or the exit handlers inherited from the parent, and
        // WIFSIGNALED would then fail in the parent.
        ImportarFicheroTraspaso(imp, ficheros + QStringLiteral("A1.KEL"), QStringLiteral("A1"));
        ::_exit(0);
    }
    int estado = 0;
    // Waiting for the child comes before reopening, so that the parent reads the files when nobody
    // else is writing to them.
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFSIGNALED(estado));
    EXPECT_EQ(WTERMSIG(estado), SIGKILL);
    abrir(destinoRuta, genD, kelD);
    // Neither the rows already written nor the deletion of the old ones may remain.
    EXPECT_EQ(filas(genD, kelD, QStringLiteral("A1")), antes);
}
