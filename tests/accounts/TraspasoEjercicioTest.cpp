/*
 * Checks how accounting data of the previous year is carried into the current one: the mapping of
 * annual-accounts fields, the rules for tables and columns, the transfer itself and its window.
 * Anterior sets up a temporary installation plus last year's two databases, which sociedad() and
 * Liquidacion() fill before a transfer or a window works on them. After the transfer the tests
 * read the stored rows of both years with FilasGuardadas and compare them. Questions to the user
 * are answered and recorded by the installed script, so an answer has to be set before the call
 * that asks.
 */
#include <gtest/gtest.h>

#include "accounts/CopiaCodigo.h"
#include "accounts/CuentasAnualesAnterior.h"
#include "accounts/TraspasoEjercicio.h"
#include "accounts/support/FilasCodigo.h"
#include "accounts/support/PruebasContables.h"
#include "accounts/ui/TraspasoEjer.h"
#include "accounts/ui/VentanasAnterior.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/VentanasRegistradas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace
{

// El mapa de las cuentas anuales del año pasado a este.
TEST(CuentasAnualesAnterior, Mapa)
{
    // An empty nuevo means that the field has no place this year and its value is dropped. The
    // shift is not constant within a sheet: in sheet 1 of 050E field 17 goes to 18, 25 to 31 and
    // 60 to 62, while 64 stays at 64, so each stretch needs its own cases.
    struct Caso {
        const char *modelo;
        int hoja, campo;
        std::optional<int> nuevo;
    } casos[] = {
        {"050E", 1, 25, 31},
        {"050E", 1, 24, std::nullopt},
        {"050E", 1, 16, 16},
        {"050E", 1, 17, 18},
        {"050E", 1, 18, std::nullopt},
        {"050E", 1, 60, 62},
        {"050E", 1, 64, 64},
        {"050E", 1, 65, std::nullopt},
        {"051E", 3, 4, std::nullopt},
        {"051E", 3, 6, 7},
        {"051E", 3, 72, std::nullopt},
        {"051E", 1, 21, 24},
        {"051E", 1, 29, 32},
        {"051E", 1, 25, std::nullopt},
        {"051E", 1, 41, 41},
        {"050E", 1, 41, 41},
        {"050E", 2, 0, 1},
        {"050E", 2, 31, std::nullopt},
        {"051E", 2, 30, 31},
        {"050E", 6, 90, 91},
        {"050E", 6, 93, std::nullopt},
        {"051E", 4, 87, 88},
        {"051E", 5, 54, std::nullopt},
        {"050E", 9, 0, 0},
        {"051E", 9, 254, 254},
        {"050E", 7, 3, std::nullopt},
        {"051E", 8, 0, std::nullopt},
        {"050E", 10, 0, std::nullopt},
    };
    // The cases share one loop, so the streamed model, sheet and field are what tells which one
    // failed.
    for (const Caso &c : casos)
        EXPECT_EQ(CampoCuentasAnuales(QString::fromLatin1(c.modelo), c.hoja, c.campo), c.nuevo)
            << c.modelo << " " << c.hoja << " " << c.campo;
}

TEST(TraspasoEjercicio, TablasYColumnas)
{
    EXPECT_FALSE(TablaTraspasable(QStringLiteral("Distribucion Resultados")));
    EXPECT_FALSE(TablaTraspasable(QStringLiteral("codigostraspasados")));
    EXPECT_TRUE(TablaTraspasable(QStringLiteral("Plan General Contable")));
    // Acceptance depends on the table and the column together. An accepted numeric column keeps
    // its amount, and the others arrive as 0, which is the rule ComprobarTraspasada applies.
    EXPECT_TRUE(CampoAceptadoTE(QStringLiteral("Representantes"), QStringLiteral("Nominal")));
    EXPECT_FALSE(CampoAceptadoTE(QStringLiteral("TransparenciaFiscal"), QStringLiteral("Base1")));
    EXPECT_FALSE(CampoAceptadoTE(QStringLiteral("Plan General Contable"), QStringLiteral("PorcentajeParticipacion")));
    // Pesetas are divided by the fixed rate of 166.386 and rounded to cents: 166386 gives 1000
    // exactly, and 1000 gives 6.0101..., which becomes 6.01.
    EXPECT_DOUBLE_EQ(PesetasAEuros(166386), 1000.0);
    EXPECT_DOUBLE_EQ(PesetasAEuros(1000), 6.01);
}

// Adds one numeric field of a return. The code is stored with an "E" in front, so ANT1 is kept as
// EANT1 and queries on this table must use that form. A null alfa gives a row whose text reads
// back as empty.
void Liquidacion(Database &db, const QString &codigo, const QString &modelo, const QString &tipo, int hoja, int campo,
                 double valor, const QVariant &alfa = QStringLiteral("x"))
{
    BasesPrueba::fila(db, QStringLiteral("Liquidaciones"),
                      {{QStringLiteral("Codigo"), QStringLiteral("E") + codigo},
                       {QStringLiteral("Modelo"), modelo},
                       {QStringLiteral("Tipo"), tipo},
                       {QStringLiteral("Hoja"), hoja},
                       {QStringLiteral("IndexCampo"), campo},
                       {QStringLiteral("TipoCampo"), QStringLiteral("N")},
                       {QStringLiteral("ValorNume"), valor},
                       {QStringLiteral("ValorAlfa"), alfa}});
}

// Las bases del año pasado (GEN25 y KEL25 de la carpeta de datos) hechas de las plantillas.
struct Anterior {
    // The order of these members matters. bases sets the data folder before ficheros is worked
    // out, and since destruction runs backwards, the two Database objects go before the temporary
    // folder that holds their files.
    BasesContables bases;
    GuionInstalado guion;
    TraspasoEjercicio::Ficheros ficheros = TraspasoEjercicio::FicherosCarpetaDatos();
    Database general, ejercicio;

    Anterior()
    {
        // Last year's files are copies of this year's templates, so both years have the same
        // columns and can be compared by position. They are written with the same password that
        // the opens below use.
        Database::exportCopy(bases.carpeta().ruta(QStringLiteral("prog/2026/_GEN26.MDB")), QString(),
                             ficheros.generalAnterior, ContrasenaBasesDatos());
        Database::exportCopy(bases.carpeta().ruta(QStringLiteral("prog/2026/_KEL26.MDB")), QString(),
                             ficheros.ejercicioAnterior, ContrasenaBasesDatos());
        general = Database::open(ficheros.generalAnterior, OpenOptions(ContrasenaBasesDatos()));
        ejercicio = Database::open(ficheros.ejercicioAnterior, OpenOptions(ContrasenaBasesDatos()));
    }
    void sociedad(const QString &codigo, int apl4)
    {
        FilaCompleta(general, QStringLiteral("Contribuyentes"), codigo);
        // FilaCompleta puts a generated number in Apl4, so the real mark has to be set afterwards.
        // With 1 the company belongs to this application and is transferred; with 0 it is skipped.
        general.execute(QStringLiteral("UPDATE Contribuyentes SET Apl4 = ? WHERE Codigo = ?"), {apl4, codigo});
        // ActivoPasivo is filled as well, although it is not carried over; otherwise finding it
        // empty this year would prove nothing.
        for (const char *t : {"Plan General Contable", "TransparenciaFiscal", "Representantes", "ActivoPasivo"})
            FilaCompleta(ejercicio, QString::fromLatin1(t), codigo);
    }
};

// Cada columna traspasada: los números a 0 salvo los que se conservan, lo demás igual.
void ComprobarTraspasada(const Database &antes, const QString &tabla, const QString &codigo)
{
    const QList<QVariantList> viejas = FilasGuardadas(antes, tabla, codigo);
    const QList<QVariantList> nuevas = FilasGuardadas(BDEjercicio(), tabla, codigo);
    // A failed ASSERT leaves only this helper, not the test that called it. It is needed here
    // because the loops index both lists with the same i.
    ASSERT_EQ(nuevas.size(), viejas.size()) << tabla.toStdString();
    // Leaves out the counter and Codigo, as FilasGuardadas does, so that columnas[c] describes
    // value c of each row. If one filter changes, the other has to follow.
    QList<FieldDef> columnas;
    for (const FieldDef &f : antes.tableDef(tabla).fields)
        if (!f.isCounter() && f.name != QLatin1String("Codigo"))
            columnas << f;
    for (int i = 0; i < viejas.size(); ++i)
        for (int c = 0; c < columnas.size(); ++c) {
            // Only numeric columns that are not accepted are cleared; texts, dates and accepted
            // amounts must come through unchanged.
            const bool cero = TipoNumerico(columnas[c].type) && !CampoAceptadoTE(tabla, columnas[c].name);
            if (cero)
                EXPECT_EQ(nuevas[i][c].toLongLong(), 0) << columnas[c].name.toStdString();
            else
                EXPECT_EQ(nuevas[i][c], viejas[i][c]) << columnas[c].name.toStdString();
        }
}

TEST(TraspasoEjercicio, TraeLaSociedadConImportesACeroYCuentasAnualesReubicadas)
{
    Anterior a;
    a.sociedad(QStringLiteral("ANT1"), 1);
    a.sociedad(QStringLiteral("OTRA"), 0); // de otra aplicación
    // Field 25 of sheet 1 must end up as 31, field 24 must disappear, and field 6 of sheet 3 must
    // become 7 with all its decimals and no text.
    Liquidacion(a.ejercicio, QStringLiteral("ANT1"), QStringLiteral("050E"), QStringLiteral("A"), 1, 25, 12.5);
    Liquidacion(a.ejercicio, QStringLiteral("ANT1"), QStringLiteral("050E"), QStringLiteral("A"), 1, 24, 1);
    Liquidacion(a.ejercicio, QStringLiteral("ANT1"), QStringLiteral("050E"), QStringLiteral("A"), 3, 6, 1234567.891,
                QVariant());
    Liquidacion(a.ejercicio, QStringLiteral("ANT1"), QStringLiteral("051E"), QStringLiteral("A"), 9, 5, 1);
    // Differs from the previous row only in Tipo. Both aim at the same place, so the first one
    // stays, with value 1, and this one is reported in choques().
    Liquidacion(a.ejercicio, QStringLiteral("ANT1"), QStringLiteral("051E"), QStringLiteral("B"), 9, 5, 2); // choca
    // Returns of model 200E are not brought over, so this row must not appear this year.
    Liquidacion(a.ejercicio, QStringLiteral("ANT1"), QStringLiteral("200E"), QStringLiteral("A"), 1, 1, 3);
    // Lo que ya había este año: su 050 se sustituye, su 200 se queda.
    Liquidacion(BDEjercicio(), QStringLiteral("ANT1"), QStringLiteral("050E"), QStringLiteral("A"), 1, 99, 7);
    Liquidacion(BDEjercicio(), QStringLiteral("ANT1"), QStringLiteral("200E"), QStringLiteral("A"), 2, 2, 8);
    // An account that last year's plan does not have. The transfer replaces the plan of the
    // company, and if this row survived, the row count in ComprobarTraspasada would not match.
    a.bases.cuenta(QStringLiteral("ANT1"), QStringLiteral("9999"), QStringLiteral("Sobra"));

    QStringList vistos;
    // The first function receives each code as it is handled and the second supplies the time,
    // fixed here so that the text of the transfer date can be compared.
    TraspasoEjercicio t(a.ficheros, {[&](const QString &c) { vistos << c; },
                                     [] { return QDateTime(QDate(2026, 3, 5), QTime(10, 7)); }});
    ASSERT_TRUE(t.AbrirBDTras());
    // An empty lower limit and a high upper one take in both companies, yet only ANT1 is
    // announced; the empty string at the end closes the progress.
    t.OpTraspaso(QString(), QStringLiteral("ZZZZZZZZZ"), true);
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("ANT1"), QString()}));

    for (const char *tabla : {"Plan General Contable", "TransparenciaFiscal", "Representantes"})
        ComprobarTraspasada(a.ejercicio, QString::fromLatin1(tabla), QStringLiteral("ANT1"));
    EXPECT_TRUE(FilasGuardadas(BDEjercicio(), QStringLiteral("ActivoPasivo"), QStringLiteral("ANT1")).isEmpty());
    // La ficha llega entera, con las marcas de aplicación.
    EXPECT_EQ(FilasGuardadas(BDGeneral(), QStringLiteral("Contribuyentes"), QStringLiteral("ANT1")),
              FilasGuardadas(a.general, QStringLiteral("Contribuyentes"), QStringLiteral("ANT1")));
    // La de otra aplicación no llega.
    EXPECT_TRUE(FilasGuardadas(BDGeneral(), QStringLiteral("Contribuyentes"), QStringLiteral("OTRA")).isEmpty());
    EXPECT_TRUE(
        FilasGuardadas(BDEjercicio(), QStringLiteral("Plan General Contable"), QStringLiteral("OTRA")).isEmpty());

    QStringList liq;
    BDEjercicio().readRows(
        QStringLiteral("SELECT Modelo, Tipo, Hoja, IndexCampo, ValorNume, ValorAlfa FROM Liquidaciones "
                       "WHERE Codigo = 'EANT1' ORDER BY Modelo, Hoja, IndexCampo"),
        {}, [&](const RowReader &r) {
            // Twelve significant digits are asked for because the default of six would turn
            // 1234567.891 into 1.23457e+06.
            liq << QStringLiteral("%1 %2 %3 %4 %5 [%6]")
                       .arg(r.text(0), r.text(1))
                       .arg(r.toInt(2))
                       .arg(r.toInt(3))
                       .arg(r.toDouble(4), 0, 'g', 12)
                       .arg(r.text(5));
        });
    EXPECT_EQ(liq, (QStringList{QStringLiteral("050E A 1 31 12.5 [x]"), QStringLiteral("050E A 3 7 1234567.891 []"),
                                QStringLiteral("051E A 9 5 1 [x]"), QStringLiteral("200E A 2 2 8 [x]")}));
    EXPECT_EQ(t.choques(), QStringList{QStringLiteral("ANT1 051E hoja 9 campo 5")});

    QString dia;
    ASSERT_TRUE(t.CodigoTraspasado(QStringLiteral("ANT1"), &dia));
    EXPECT_EQ(dia, QStringLiteral("jueves, 5 de marzo de 2026 a las 10:07"));
    EXPECT_FALSE(t.CodigoTraspasado(QStringLiteral("OTRA")));
    const auto m = a.guion->mensajes();
    // Stops here if there are no messages, since back() on an empty list is undefined.
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back().texto, QStringLiteral("El traspaso de datos del ejercicio anterior ha finalizado."));

    // Segunda pasada: pregunta; No deja lo traspasado como estaba.
    a.guion->limpiar();
    // The plan is emptied on purpose: if it is still empty after No, nothing was transferred, and
    // if its row is back after Yes, the transfer really ran again.
    BDEjercicio().execute(QStringLiteral("DELETE FROM [Plan General Contable] WHERE Codigo = 'ANT1'"));
    a.guion->responder(Respuesta::No);
    t.OpTraspaso(QStringLiteral("ANT1"), QStringLiteral("ANT1"), true);
    ASSERT_FALSE(a.guion->mensajes().empty());
    EXPECT_EQ(a.guion->mensajes()[0].texto,
              QStringLiteral("El código ANT1 ya existe.\rEste código se traspasó el jueves, 5 de marzo de 2026 a las "
                             "10:07\r\r¿Desea traspasarlo otra vez?"));
    EXPECT_EQ(a.guion->mensajes()[0].botones, Botones::SiNoCancelar);
    EXPECT_TRUE(
        FilasGuardadas(BDEjercicio(), QStringLiteral("Plan General Contable"), QStringLiteral("ANT1")).isEmpty());
    // Sí lo trae otra vez.
    a.guion->responder(Respuesta::Si);
    t.OpTraspaso(QStringLiteral("ANT1"), QStringLiteral("ANT1"), true);
    EXPECT_EQ(FilasGuardadas(BDEjercicio(), QStringLiteral("Plan General Contable"), QStringLiteral("ANT1")).size(), 1);
}

TEST(TraspasoEjercicio, LimitesVaciosYSinCodigos)
{
    Anterior a;
    a.sociedad(QStringLiteral("OTRA"), 0);
    TraspasoEjercicio t(a.ficheros);
    ASSERT_TRUE(t.AbrirBDTras());
    // A blank counts as empty, so both limits are missing here.
    t.OpTraspaso(QStringLiteral(" "), QString(), true);
    // OTRA lies between these limits, but its Apl4 is 0, so it does not count as a code to
    // transfer. The exact count of two messages also shows that neither call announces a finished
    // transfer.
    t.OpTraspaso(QString(), QStringLiteral("ZZZZZZZZZ"), true);
    const auto m = a.guion->mensajes();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].texto, QStringLiteral("Se ha de informar algún valor entre los límites."));
    EXPECT_EQ(m[1].texto, QStringLiteral("No existen códigos entre los límites seleccionados."));
}

// La ventana: "Hasta" llega con "ZZZZZZZZZ" y Enter en él hace el traspaso.
TEST(TraspasoEjer, EnterEnHastaTraspasa)
{
    Anterior a;
    a.sociedad(QStringLiteral("ANT1"), 1);
    RegistrarVentanasAnterior();
    EXPECT_TRUE(ventanaRegistrada(Ventana::TraspasoEjer));
    TraspasoEjer w(nullptr, a.ficheros);
    // The spy has to exist before show(), which may already emit the signal. wait() only notices
    // later emissions, hence the look at count() first.
    QSignalSpy activada(&w, &VentanaBase::primeraActivacionHecha);
    w.show();
    ASSERT_TRUE(activada.count() > 0 || activada.wait(2000));
    EXPECT_EQ(w.campo(1)->text(), QStringLiteral("ZZZZZZZZZ"));
    EXPECT_TRUE(w.aviso()->isChecked());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("KEL - Traspaso de Datos del ejercicio 2025 al 2026"));
    w.campo(1)->setFocus();
    // Return alone must start the transfer; the button is not used until the second run.
    QTest::keyClick(w.campo(1), Qt::Key_Return);
    EXPECT_EQ(FilasGuardadas(BDEjercicio(), QStringLiteral("Plan General Contable"), QStringLiteral("ANT1")).size(), 1);
    EXPECT_EQ(a.guion->mensajes().back().texto,
              QStringLiteral("El traspaso de datos del ejercicio anterior ha finalizado."));
    // Otra vez: pregunta, y Cancelar termina sin traspasar.
    a.guion->limpiar();
    a.guion->responder(Respuesta::Cancelar);
    w.inicio()->click();
    // One message is the question and the other comes after Cancel; only the first has its text
    // checked.
    ASSERT_EQ(a.guion->mensajes().size(), 2u);
    EXPECT_TRUE(a.guion->mensajes()[0].texto.startsWith(QStringLiteral("El código ANT1 ya existe.")));
    w.close();
}

TEST(TraspasoEjer, SinEjercicioAnteriorNoHaceFalta)
{
    // Only this year's databases are set up, without Anterior, so last year's files do not exist.
    BasesContables bases;
    GuionInstalado guion;
    TraspasoEjer w(nullptr, TraspasoEjercicio::FicherosCarpetaDatos());
    // With nothing to transfer the modal call has to return by itself after its message, and no
    // transfer object is created.
    w.mostrarModal();
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("No es necesario realizar el traspaso de datos."));
    EXPECT_EQ(w.traspaso(), nullptr);
}

} // namespace
