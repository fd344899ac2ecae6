/*
 * Takes a deposit of accounts from the form to the external client: a template is filled into
 * Deposito.XML, zipped with the report, and the client is run to delete, load and send. A shell
 * script stands in for the client; it logs its calls, and small files in its folder decide how it
 * behaves. What ERRORES.TXT says after each step settles whether the process goes on, asks or
 * stops. The remaining tests cover the conversion rules on their own and the window that records
 * the report and client settings.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include <zip.h>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/base/Texto1252.h"
#include "filing/Deposito.h"
#include "filing/SalidaImpreso.h"
#include "filing/ui/ImportaMemoria.h"
#include "officialforms/support/FormularioPrueba.h"

namespace
{

// Built from the source folder, so the data is found whatever folder the tests are run from.
const QString kDatos = QStringLiteral(VELMORA_SOURCE_DIR "/tests/filing/deposito/");
const QString kIncidencias = QStringLiteral("INCIDENCIAS DEPOSITO DE CUENTAS");
const QString kRecomendadas = QStringLiteral("INCIDENCIAS QUE NO IMPIDEN LA GENERACIÓN DEL DEPOSITO DE CUENTAS");

// El 050 de la sociedad de prueba.
void Formulario050(FormularioPrueba &f)
{
    f.modelo = QStringLiteral("050");
    // The same code names the company's section in the settings file and the Codigo of its record;
    // they have to agree for the report to be found.
    f.codigo = QStringLiteral("S1");
    for (int k : {0, 1, 2, 3})
        f.campo(1, k, "A");
    f.campo(5, 0, "N");
    f.campo(5, 1, "N");
    f.campo(8, 13, "A");
    f.campo(9, 4, "F");
    f.campo(9, 7, "N");
    f.campo(12, 1, "N");
    // The values below can be set once the form is open, because opening it creates the fields.
    ASSERT_TRUE(f.abrir());
    // The spaces around it must be trimmed before the company type is looked up: the expected XML
    // has 01013 and the text without them.
    f.c(1, 2).ValorAlfa = QStringLiteral("  Coop. agraria ");
    // Holds the characters XML has to escape and a lower-case ñ, which must come out as Ñ.
    f.c(1, 3).ValorAlfa = QString::fromUtf8("A & B <S.L.> Añil");
    f.c(5, 0).ValorNume = -1234.5;
    // One of three zeros, on sheets 5, 9 and 12. The expected XML writes one of them as "0" and
    // leaves the other two elements empty.
    f.c(5, 1).ValorNume = 0;
    f.c(9, 4).ValorAlfa = QStringLiteral("31/12/2025");
    f.c(9, 7).ValorNume = 0;
    f.c(12, 1).ValorNume = 0;
}

// A missing file and an empty one both give empty bytes, so the tests that care about absence ask
// QFile::exists.
QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList EntradasZip(const QString &ruta)
{
    // Names in stored order, which the tests compare as part of the result; an archive that cannot
    // be opened gives an empty list.
    QStringList r;
    int error = 0;
    zip_t *z = zip_open(ruta.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!z)
        return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        r << QString::fromUtf8(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    zip_close(z);
    return r;
}

class DepositoTest : public ::testing::Test
{
protected:
    // The folders come first, since everything below copies or writes into them, and the paths are
    // set before the settings and the services that use them.
    void SetUp() override
    {
        for (const char *c : {"tmp", "prog/2026", "datos", "memorias", "cliente"})
            QDir().mkpath(t.ruta(QString::fromLatin1(c)));
        qputenv("TMPDIR", t.ruta(QStringLiteral("tmp")).toUtf8());
        Estado().PathAplicacion = t.ruta(QStringLiteral("prog/"));
        Estado().PathDatos = t.ruta(QStringLiteral("datos/"));
        // The template sits in the folder for 2026, while the deposit and its output folder are
        // named after 2025.
        QFile::copy(kDatos + QStringLiteral("050.XML"), t.ruta(QStringLiteral("prog/2026/050.XML")));
        QFile::copy(kDatos + QStringLiteral("cliente.sh"), cliente() + QStringLiteral("cliente.sh"));
        t.escribir(QStringLiteral("cliente/ColReg.D2.ClienteBatch.exe"), "MZ");
        t.escribir(QStringLiteral("memorias/Cuentas.Pdf"), "%PDF-1.4 memoria");
        // The company's section says where its report is and gives the deposit its name, CUENTAS;
        // the "__D2__" section holds the client's folder and the program to launch.
        const QString ini = FicheroMemorias();
        GrabarIni(ini, QStringLiteral("S1"), QStringLiteral("PathMemoria"), t.ruta(QStringLiteral("memorias/")));
        GrabarIni(ini, QStringLiteral("S1"), QStringLiteral("NombreMemoria"), QStringLiteral("Cuentas.Pdf"));
        GrabarIni(ini, QStringLiteral("S1"), QStringLiteral("Descripcion"), QStringLiteral("CUENTAS"));
        GrabarIni(ini, QStringLiteral("__D2__"), QStringLiteral("Exe"), cliente());
        GrabarIni(ini, QStringLiteral("__D2__"), QStringLiteral("Programa"), cliente() + QStringLiteral("cliente.sh"));
        // The spaces, hyphen and slash are there on purpose: they must be gone from the name of
        // the zip.
        fila = {{QStringLiteral("Codigo"), QStringLiteral("S1 ")},
                {QStringLiteral("Nif"), QStringLiteral(" B-1234567/8 ")},
                {QStringLiteral("CodigoRegistroMercantil"), QStringLiteral(" 28079 ")}};
        ServiciosDeposito &s = serviciosDeposito();
        // The services are shared by the whole process, so the earlier ones are kept for TearDown
        // to put back.
        anteriores = s;
        s = {};
        // Replaces the window that asks for the details: notes the company it was called for and
        // answers false when the test wants a cancellation.
        s.pedirDatos = [this](const QString &codigo) {
            pedido << codigo;
            return !cancelarDatos;
        };
        s.verIncidencias = [this](const QString &titulo, const QString &fichero) {
            // The file is read at this moment because a later step can write it again.
            vistos << titulo + QLatin1Char('|') + QString::fromUtf8(Leer(fichero));
        };
        // Runs after the two assignments and fills in what they left empty; the tests still see
        // their own functions being called.
        CompletarServiciosDeposito(); // la ejecución real, con su espera
        Formulario050(f);
    }
    void TearDown() override
    {
        // The replaced functions capture this fixture, so they must be gone before it is
        // destroyed.
        serviciosDeposito() = anteriores;
        qunsetenv("TMPDIR");
    }

    QString cliente() const { return t.ruta(QStringLiteral("cliente/")); }
    QString tmp() const { return DirectorioTemporal(); }
    // The name is the registry code 28079, the tax number B12345678 stripped of its signs, the
    // year 2025 and a final 0.
    QString zip() const { return tmp() + QStringLiteral("28079B1234567820250.ZIP"); }
    QString salida() const { return t.ruta(QStringLiteral("datos/Deposito2025/CUENTAS/")); }
    // One entry for each run of the client: its working folder, a bar and the arguments. With no
    // log the list is empty, which means it was not run.
    QStringList llamadas() const
    {
        return QString::fromUtf8(Leer(cliente() + QStringLiteral("llamadas.log")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Title and text are joined with a bar, so one comparison checks both.
    QStringList mensajes()
    {
        QStringList r;
        for (const auto &m : guion->mensajes())
            r << m.titulo + QLatin1Char('|') + m.texto;
        return r;
    }
    // Each call starts from a new SalidaImpreso, so nothing carries over from an earlier deposit
    // except files, settings and recorded messages.
    void depositar()
    {
        SalidaImpreso s;
        // The tag is "E" followed by the company code, here "ES1".
        s.Tag = QStringLiteral("E") + f.codigo;
        s.impreso = f.impreso.get();
        s.contribuyente = [this](const QString &c) { return fila.value(c); };
        rutinasSalida().GenerarTelematica_05x(s, QStringLiteral("050"));
        // Copied out because the output object ends with this method.
        cancelado = s.depositoCancelado;
    }

    CarpetaTemporal t;
    GuionInstalado guion;
    FormularioPrueba f;
    QMap<QString, QString> fila;
    ServiciosDeposito anteriores;
    QStringList pedido, vistos;
    QString cancelado;
    bool cancelarDatos = false;
};

TEST_F(DepositoTest, PaqueteByteAByteYLasTresLlamadasDelCliente)
{
    depositar();
    EXPECT_EQ(pedido, QStringList{QStringLiteral("S1")});
    // Compared as bytes, so the encoding counts: the Ñ is one byte in Windows-1252. The date
    // 31/12/2025 turns into 31.12.2025, and the negative amount shows its sign both in the
    // attribute and in the number.
    const QByteArray esperado = aWindows1252(
        QString::fromUtf8("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                          "<DEPOSITO nombre=\"CUENTAS\">\n"
                          "<EMPRESA tipo=\"01013\" valor=\"Coop. agraria\">A &amp; B &lt;S.L.&gt; AÑIL</EMPRESA>\n"
                          "<MARCAS>||1</MARCAS>\n"
                          "<IMPORTE signo=\"-\">-1234.5</IMPORTE>\n"
                          "<CERO signo=\"+\">0</CERO>\n"
                          "<FECHA>31.12.2025</FECHA>\n"
                          "<HOJA9></HOJA9>\n"
                          "<HOJA12 signo=\"+\"></HOJA12>\n"
                          "</DEPOSITO>\n"));
    EXPECT_EQ(Leer(tmp() + QStringLiteral("Deposito.XML")), esperado);
    // The report enters as MEMORIA.PDF whatever its own name, here Cuentas.Pdf.
    EXPECT_EQ(EntradasZip(zip()), (QStringList{QStringLiteral("Deposito.XML"), QStringLiteral("MEMORIA.PDF")}));
    // The temporary copy of the report is removed once packed, while Deposito.XML stays.
    EXPECT_FALSE(QFile::exists(tmp() + QStringLiteral("MEMORIA.PDF")));

    // absolutePath() drops the final slash, which is how the script logs its working folder.
    const QString c = QDir(cliente()).absolutePath();
    // Loading and sending are told where to write errors; deleting is not.
    const QString err = QStringLiteral(" /ERRORES:") + tmp() + QStringLiteral("ERRORES.TXT");
    EXPECT_EQ(
        llamadas(),
        (QStringList{
            c + QStringLiteral("|ColReg.D2.ClienteBatch.exe /BORRAR /NOMBRE:CUENTAS"),
            c + QStringLiteral("|ColReg.D2.ClienteBatch.exe /CARGAR /NOMBRE:CUENTAS /DATOSENTRADA:") + zip() + err,
            c + QStringLiteral("|ColReg.D2.ClienteBatch.exe /ENVIAR /NOMBRE:CUENTAS /DIRSALIDA:") + salida() + err}));
    // Sin ERRORES.TXT tras la generación no hay mensaje; la carpeta del proceso no cambió.
    EXPECT_TRUE(mensajes().isEmpty()) << qPrintable(mensajes().join('\n'));
    EXPECT_TRUE(vistos.isEmpty());
    EXPECT_NE(QDir::currentPath(), c);
}

TEST_F(DepositoTest, CadaResultadoDeErroresTxt)
{
    const QString hecho = QStringLiteral("Generación depósito digital|Los ficheros se han generado en:\r") + salida();
    const QString pregunta =
        QStringLiteral("Generación depósito digital|Se han detectado errores recomendados, ¿Desea visualizarlos?");
    // A null text means the client writes no errors in that step, and an empty answer means that
    // no question is expected.
    struct Caso {
        const char *carga, *envio;
        std::optional<Respuesta> respuesta;
        QStringList mensajes, vistos;
        int llamadas;
    };
    // Six fields after loading stop the process at two calls, while five count as no incidents.
    // After sending, what matters is the fifth field up to the last but one: if they start with
    // "1" they are recommendations, to be shown or not, and the deposit is done; "2 Grave" shows
    // the incidents and gives no success message. The closing "x" of the third case changes
    // nothing.
    const Caso casos[] = {
        {"1;2;3;4;5;6", nullptr, {}, {}, {kIncidencias + QStringLiteral("|1;2;3;4;5;6")}, 2},
        {"1;2;3;4;5",
         "a;b;c;d;1 Recomendado\r\n1 Otro;",
         Respuesta::Si,
         {pregunta, hecho},
         {kRecomendadas + QStringLiteral("|a;b;c;d;1 Recomendado\r\n1 Otro;")},
         3},
        {nullptr, "a;b;c;d;1 Recomendado;x", Respuesta::No, {pregunta, hecho}, {}, 3},
        {nullptr,
         "a;b;c;d;1 Recomendado;2 Grave;",
         {},
         {},
         {kIncidencias + QStringLiteral("|a;b;c;d;1 Recomendado;2 Grave;")},
         3},
        {nullptr, "a;b;c;d;e", {}, {hecho}, {}, 3},
    };
    for (const Caso &k : casos) {
        // Every case has at least one of the two texts, so the trace is not null.
        SCOPED_TRACE(k.envio ? k.envio : k.carga);
        // The files that steer the script last from one case to the next, and the log would add up
        // the calls of all of them.
        QFile::remove(cliente() + QStringLiteral("carga.txt"));
        QFile::remove(cliente() + QStringLiteral("envio.txt"));
        QFile::remove(cliente() + QStringLiteral("llamadas.log"));
        if (k.carga)
            t.escribir(QStringLiteral("cliente/carga.txt"), k.carga);
        if (k.envio)
            t.escribir(QStringLiteral("cliente/envio.txt"), k.envio);
        guion->limpiar();
        vistos.clear();
        // An answer is queued just for the cases that expect the question.
        if (k.respuesta)
            guion->responder(*k.respuesta);
        depositar();
        EXPECT_EQ(mensajes(), k.mensajes);
        EXPECT_EQ(vistos, k.vistos);
        // Two calls mean that it stopped after loading; three, that sending was reached.
        EXPECT_EQ(llamadas().size(), k.llamadas);
    }
}

// Each stage breaks one step, checks where the deposit stopped and repairs the step before the
// next. The recorded messages are cleared in between, so a count of one refers to that stage.
TEST_F(DepositoTest, CadaFalloParaElDepositoSinDarloPorHecho)
{
    const auto noHecho = [this] {
        for (const QString &m : mensajes())
            EXPECT_FALSE(m.contains(QStringLiteral("Los ficheros se han generado"))) << qPrintable(m);
    };
    // Una marca sin valor: se nombra, no queda XML (tampoco el de un depósito anterior) ni se llama al cliente.
    t.escribir(QStringLiteral("tmp/x"), "");
    // A mark is two digits for the sheet and three for the field. In the new template #05000# has
    // a value, but sheet 5 has no field 99, and #S01003# asks for the sign of a text field.
    QFile::remove(t.ruta(QStringLiteral("prog/2026/050.XML")));
    t.escribir(QStringLiteral("prog/2026/050.XML"), "<A>#05000#</A><B>#05099#</B><C>#S01003#</C>");
    // Planted to prove that a failed run removes the earlier XML and does not merely skip writing
    // its own.
    GrabarFichero(tmp() + QStringLiteral("Deposito.XML"), QStringLiteral("<anterior/>"));
    depositar();
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes()[0].contains(QStringLiteral("050.XML"))) << qPrintable(mensajes()[0]);
    // The marks without a value are listed together, in template order, so that one run shows them
    // all.
    EXPECT_TRUE(mensajes()[0].contains(QStringLiteral("#05099#, #S01003#"))) << qPrintable(mensajes()[0]);
    EXPECT_FALSE(QFile::exists(tmp() + QStringLiteral("Deposito.XML")));
    EXPECT_FALSE(QFile::exists(zip()));
    EXPECT_TRUE(llamadas().isEmpty());

    // Sin plantilla: el paso del XML falla y el depósito para.
    QFile::remove(t.ruta(QStringLiteral("prog/2026/050.XML")));
    guion->limpiar();
    depositar();
    EXPECT_FALSE(mensajes().isEmpty());
    EXPECT_FALSE(QFile::exists(zip()));
    EXPECT_TRUE(llamadas().isEmpty());
    // The stages that follow need to get past the XML step again.
    QFile::copy(kDatos + QStringLiteral("050.XML"), t.ruta(QStringLiteral("prog/2026/050.XML")));

    // El archivo no se puede escribir (una carpeta ocupa su nombre).
    QDir().mkpath(zip() + QStringLiteral("/dentro"));
    guion->limpiar();
    depositar();
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes()[0].contains(QStringLiteral("No se ha podido crear el archivo del depósito")))
        << qPrintable(mensajes()[0]);
    EXPECT_TRUE(llamadas().isEmpty());
    // The folder has another one inside, so it must be removed with its contents; otherwise the
    // later stages would stop here as well.
    QDir(zip()).removeRecursively();

    // El cliente no arranca.
    GrabarIni(FicheroMemorias(), QStringLiteral("__D2__"), QStringLiteral("Programa"),
              cliente() + QStringLiteral("no-esta"));
    guion->limpiar();
    depositar();
    // The package was made without trouble, so the single message is about the client that could
    // not be started.
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes()[0].contains(QStringLiteral("No se ha podido ejecutar el cliente")))
        << qPrintable(mensajes()[0]);
    GrabarIni(FicheroMemorias(), QStringLiteral("__D2__"), QStringLiteral("Programa"),
              cliente() + QStringLiteral("cliente.sh"));

    // Termina con un código distinto de cero.
    t.escribir(QStringLiteral("cliente/salida"), "3");
    guion->limpiar();
    depositar();
    // The script ends with the number in that file, and the message has to carry it and say that
    // the deposit was not generated.
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Generación depósito digital|El cliente del depósito digital ha "
                                                     "terminado con el código 3.\rEl depósito no se ha generado.")});
    QFile::remove(cliente() + QStringLiteral("salida"));

    // Se cancela la espera de la carga.
    t.escribir(QStringLiteral("cliente/espera"), "");
    // With an empty log, the count below refers to this run alone.
    QFile::remove(cliente() + QStringLiteral("llamadas.log"));
    QTimer cancelar;
    // depositar() does not return while it waits, so the cancellation has to come from a timer
    // served by the waiting loop. It repeats every 50 ms because the progress window may not be up
    // yet at the first tick.
    QObject::connect(&cancelar, &QTimer::timeout, [] {
        if (auto *p = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget()))
            p->cancel();
    });
    cancelar.start(50);
    guion->limpiar();
    depositar();
    cancelar.stop();
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes()[0].contains(QStringLiteral("Se ha cancelado"))) << qPrintable(mensajes()[0]);
    // Deleting and loading were started; sending was not.
    EXPECT_EQ(llamadas().size(), 2);
    noHecho();
}

TEST_F(DepositoTest, SinRegistroSinDatosOSinCliente)
{
    // A code made of spaces counts as missing, and this is checked before the user is asked for
    // anything, hence the empty list.
    fila[QStringLiteral("CodigoRegistroMercantil")] = QStringLiteral("  ");
    depositar();
    EXPECT_TRUE(pedido.isEmpty());
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes()[0].startsWith(QStringLiteral("Información|Para la presentación telemática")));

    fila[QStringLiteral("CodigoRegistroMercantil")] = QStringLiteral("28079");
    cancelarDatos = true;
    guion->limpiar();
    depositar();
    // Cancelling the request leaves a mark in the output object and shows no message, unlike the
    // failures.
    EXPECT_EQ(cancelado, QStringLiteral("1"));
    EXPECT_TRUE(mensajes().isEmpty());

    // Sin programa del cliente: el paquete se hace y el mensaje dice dónde está.
    cancelarDatos = false;
    GrabarIni(FicheroMemorias(), QStringLiteral("__D2__"), QStringLiteral("Programa"), QString());
    // The messages were empty after the cancellation, so they need no clearing for the count of
    // one below.
    depositar();
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes()[0].contains(zip())) << qPrintable(mensajes()[0]);
    EXPECT_TRUE(mensajes()[0].contains(QStringLiteral("cárguelo con el cliente"))) << qPrintable(mensajes()[0]);
    // The zip is complete with both entries even though nobody loads it.
    EXPECT_EQ(EntradasZip(zip()).size(), 2);
    EXPECT_TRUE(llamadas().isEmpty());
}

TEST(DepositoReglas, FechasYCamposDeErrores)
{
    // Hyphens and slashes go, eight digits are split as dd.mm.yyyy and seven get a leading zero. A
    // text with points in it is not split: "3/1.2025" loses its slash and stays as 31.2025, and
    // "2025" is returned as it is.
    const char *casos[][2] = {{"31-12-2025", "31.12.2025"},
                              {"31122025", "31.12.2025"},
                              {"1122025", "01.12.2025"},
                              {"31/12/2025", "31.12.2025"},
                              {"31.12.2025", "31.12.2025"},
                              {"3/1.2025", "31.2025"},
                              {"2025", "2025"}};
    for (const auto &c : casos)
        EXPECT_EQ(ConvertirFecha(QString::fromLatin1(c[0])), QString::fromLatin1(c[1])) << c[0];
    // Line breaks separate fields just as semicolons do, and the last one leaves an empty field
    // behind it, hence four.
    EXPECT_EQ(CamposErrores("a\r\nb;c\r\n"), (QStringList{"a", "b", "c", ""}));
}

TEST(DepositoReglas, ValoresDeLas050Y052)
{
    FormularioPrueba f;
    f.modelo = QStringLiteral("051");
    // Ocho números sin campo en la hoja no la cierran; el noveno sí.
    for (int k = 0; k <= 36; ++k)
        if (k < 3 || k > 10)
            f.campo(1, k, "A");
    // Field 46 follows 36 with 37 to 45 absent, nine numbers in a row, so the sheet ends before
    // reaching it. The gap from 3 to 10 is of eight and is crossed.
    f.campo(1, 46, "A");
    f.campo(8, 13, "A");
    f.campo(9, 76, "A");
    f.campo(9, 77, "A");
    ASSERT_TRUE(f.abrir());
    f.c(1, 0).ValorAlfa = QStringLiteral("x");
    f.c(9, 76).ValorAlfa = QStringLiteral("si");
    f.c(9, 77).ValorAlfa = QStringLiteral("si");
    // Each value is a line with sheet and field, type and content, separated by tabs.
    const QStringList v = ValoresDeposito(QStringLiteral("051"), f.impreso->hojas(), f.impreso->indicesCampo());
    // In the 051 a text field of sheet 1 works as a box: filled gives 1, and field 36, left blank,
    // gives 0.
    EXPECT_TRUE(v.contains(QStringLiteral("01000\tA\t1")));
    EXPECT_TRUE(v.contains(QStringLiteral("01036\tA\t0")));
    // The whole list is searched as one text, so field 46 must be missing whatever its type or
    // value.
    EXPECT_FALSE(v.join(' ').contains(QStringLiteral("01046")));
    // Hoja 8, campo 13 en blanco: 76 da "2" y 77 queda vacío.
    EXPECT_TRUE(v.contains(QStringLiteral("09076\tA\t2")));
    // contains() compares whole entries, so this one proves that the value is empty.
    EXPECT_TRUE(v.contains(QStringLiteral("09077\tA\t")));
    f.c(8, 13).ValorAlfa = QStringLiteral("x");
    const QStringList w = ValoresDeposito(QStringLiteral("051"), f.impreso->hojas(), f.impreso->indicesCampo());
    // With field 13 of sheet 8 filled, both fields give 1 for the same "si" as before.
    EXPECT_TRUE(w.contains(QStringLiteral("09076\tA\t1")));
    EXPECT_TRUE(w.contains(QStringLiteral("09077\tA\t1")));
    // The same form read as a 052 gives the text itself in capitals, and an empty value where the
    // 051 gave 0.
    const QStringList z = ValoresDeposito(QStringLiteral("052"), f.impreso->hojas(), f.impreso->indicesCampo());
    EXPECT_TRUE(z.contains(QStringLiteral("09076\tA\tSI")));
    EXPECT_TRUE(z.contains(QStringLiteral("01036\tA\t")));
}

// Inherits the folders, settings and scripted dialogs of the deposit tests, under a suite name of
// its own.
class ImportaMemoriaTest : public DepositoTest
{
};

TEST_F(ImportaMemoriaTest, RechazaNombresQueNoSonDeCarpetaYGuardaLasMayusculas)
{
    ImportaMemoria v;
    // A company with no section in the settings yet, unlike S1, so what is read back later was
    // written by this window.
    v.setTag(QStringLiteral("S2"));
    v.cargar();
    v.cmp(0)->setText(QStringLiteral("Memoria.Pdf"));
    // Given without a final slash; it is stored with one, as checked further down.
    v.cmp(1)->setText(t.ruta(QStringLiteral("memorias")));
    v.cmp(3)->setText(cliente());
    v.cmp(4)->setText(cliente() + QStringLiteral("cliente.sh"));
    const QString mal = QStringLiteral("Información|El nombre del depósito sólo puede tener de 1 a 8 letras, cifras, "
                                       "\"_\" o \"-\".");
    // The name becomes a folder, so separators and signs are refused; "NUEVECHAR" has nine
    // letters, one over the limit.
    for (const char *nombre : {"A&B", "../x", "NUEVECHAR", "a b"}) {
        guion->limpiar();
        v.cmp(2)->setText(QString::fromLatin1(nombre));
        EXPECT_FALSE(v.Continuar()) << nombre;
        EXPECT_EQ(mensajes(), QStringList{mal}) << nombre;
    }
    // None of the refused names got as far as creating a folder.
    EXPECT_FALSE(QDir(t.ruta(QStringLiteral("datos/Deposito2025"))).exists());

    // The limit of 8 applies to the name without its extension: "MEMORIA2025" has 11 characters.
    // "MEMO 1" is short enough and fails for its space.
    const char *ficheros[][2] = {{"MEMORIA2025.PDF", "La longitud del fichero no puede ser mayor de 8."},
                                 {"MEMO 1.PDF", "El nombre del fichero no debe contener espacios es blanco"},
                                 {"CUENTAS.DOC", "La extensión del fichero debe ser PDF o TXT."}};
    // Seven characters with both signs allowed and mixed case, so from here on the name is not the
    // reason for a refusal.
    v.cmp(2)->setText(QStringLiteral("Dep_1-a"));
    for (const auto &c : ficheros) {
        guion->limpiar();
        v.cmp(0)->setText(QString::fromLatin1(c[0]));
        EXPECT_FALSE(v.Continuar());
        EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Información|") + QString::fromUtf8(c[1])});
    }
    guion->limpiar();
    v.cmp(0)->setText(QStringLiteral("Memoria.Pdf"));
    // This folder exists but is not the client's, so existing is not enough to be accepted.
    v.cmp(3)->setText(t.ruta(QStringLiteral("memorias")));
    EXPECT_FALSE(v.Continuar());
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Información|La carpeta seleccionada no es correcta. ")});

    guion->limpiar();
    v.cmp(3)->setText(cliente());
    ASSERT_TRUE(v.Continuar()) << qPrintable(mensajes().join('\n'));
    EXPECT_FALSE(v.cancelada());
    const QString ini = FicheroMemorias();
    EXPECT_EQ(LeerIni(ini, QStringLiteral("S2"), QStringLiteral("NombreMemoria")), QStringLiteral("Memoria.Pdf"));
    EXPECT_EQ(LeerIni(ini, QStringLiteral("S2"), QStringLiteral("PathMemoria")), t.ruta(QStringLiteral("memorias/")));
    EXPECT_EQ(LeerIni(ini, QStringLiteral("S2"), QStringLiteral("Descripcion")), QStringLiteral("Dep_1-a"));
    // The output folder is created when the window is accepted, with the name exactly as typed.
    EXPECT_TRUE(QDir(t.ruta(QStringLiteral("datos/Deposito2025/Dep_1-a"))).exists());

    // Al volver a abrirla para la misma sociedad propone lo último, con sus mayúsculas.
    ImportaMemoria otra;
    otra.setTag(QStringLiteral("S2"));
    // Set inside the handler; without it the checks there could go unrun and the test would still
    // pass.
    bool vista = false;
    QObject::connect(&otra, &VentanaBase::primeraActivacionHecha, &otra, [&] {
        EXPECT_EQ(otra.cmp(0)->text(), QStringLiteral("Memoria.Pdf"));
        EXPECT_EQ(otra.cmp(2)->text(), QStringLiteral("Dep_1-a"));
        EXPECT_EQ(otra.cmp(3)->text(), cliente());
        vista = true;
        // mostrarModal() blocks until the window closes, so the handler has to close it once the
        // texts are checked.
        otra.reject();
    });
    otra.mostrarModal();
    EXPECT_TRUE(vista);
    EXPECT_TRUE(otra.cancelada());
}

} // namespace

namespace
{

// Lo que llega de fuera (plantillas y ERRORES.TXT dañados) nunca rompe nada:
// una marca a medias se queda como texto y no se toma por marca.
TEST(DepositoReglas, PlantillasYErroresDanados)
{
    // Both are left empty, so no mark for a form field can find a value in these cases.
    HojasImpreso hojas;
    IndicesCampo indices;
    // A "#" that opens no valid mark stays as text and the search goes on at the next one:
    // "##DESCRIPCION##" keeps its outer signs. "#0100#1#" has four digits, not five, and "#01001"
    // is not closed. The last case repeats a mark without a value: it stays in the output twice
    // but is listed once.
    const struct {
        const char *plantilla, *esperado;
        int sinValor;
    } casos[] = {
        {"", "", 0},
        {"#", "#", 0},
        {"##DESCRIPCION##", "#CUENTAS#", 0},
        {"#0100#1#", "#0100#1#", 0},
        {"#01001", "#01001", 0},
        {"\xff#TIPOEMP#",
         "\xff"
         "01013",
         0},
        {"#01001##01001#", "#01001##01001#", 1},
    };
    for (const auto &c : casos) {
        // The template is handled as bytes, so 0xff passes through unchanged. In the table it is a
        // literal of its own, because the digits after it would otherwise be read as part of the
        // escape.
        const XmlDeposito x = LlenarPlantilla(QByteArray(c.plantilla), {}, QStringLiteral("CUENTAS"), hojas, indices);
        EXPECT_EQ(x.sinValor.size(), c.sinValor) << c.plantilla;
        EXPECT_EQ(x.bytes, QByteArray(c.esperado)) << c.plantilla;
    }
    // Even an empty text gives at least one field.
    for (const char *e : {"", ";", "\r\n\r\n", "\r", "a;b\rc"})
        EXPECT_FALSE(CamposErrores(QByteArray(e)).isEmpty()) << e;
}

} // namespace
