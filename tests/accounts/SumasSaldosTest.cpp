/*
 * Checks the trial balance and the balance sheet from the rows in the temporary database up to the
 * text of the printed PDF. The fixture loads one company with a small chart of accounts whose
 * totals can be worked out by hand, plus a second company whose figures must not leak in. The
 * tests go up in layers: filling PGCGrupos, validating the limits, building the nested levels of
 * the balance sheet and, last, driving the two windows that join these steps. The row tests
 * compare whole cents, the PDF test compares formatted text.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "accounts/SumasSaldos.h"
#include "accounts/support/PruebasContables.h"
#include "accounts/ui/LimitesSituaExplota.h"
#include "accounts/ui/LimitesSumasSaldos.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/base/Importe.h"
#include "core/informes/EntornoDatos.h"
#include "core/informes/NivelesPlanContable.h"
#include "records/AccesoContribuyentesBD.h"
#include "records/ui/PresentarInforme.h"

namespace
{

// The apostrophe would end a SQL literal early, so these tests can pass only if the code travels
// as a parameter or escaped.
const QString kSoc = QStringLiteral("O'BRIEN");

// Una sociedad con cuentas en tres grupos del balance y en el 7, una cuenta a
// cero, una cuenta sin su subgrupo en el plan y otra sociedad con cuentas.
class Balances : public ::testing::Test
{
protected:
    void SetUp() override
    {
        b.contribuyente(kSoc, "Construcciones O'Brien SL", "B11111111");
        b.contribuyente("OTRA", "Otra SL");
        b.cuenta(kSoc, "1", "Financiación básica");
        b.cuenta(kSoc, "10", "Capital");
        b.cuenta(kSoc, "100", "Capital social", {{"HaberPeriodo1", 3000}, {"HaberPeriodo1Ant", 3000}});
        b.cuenta(kSoc, "2", "Activo no corriente");
        b.cuenta(kSoc, "21", "Inmovilizaciones materiales");
        // 211 and its detail 2110001 both carry amounts, so a prefix sum differs from the figure
        // of the single account: 1000.10 + 250.25 = 1250.35 for 211 alone, 1300.10 with the 49.75
        // of 2110001.
        b.cuenta(
            kSoc, "211", "Construcciones",
            {{"DebePeriodo1", 1000.10}, {"DebePeriodo2", 250.25}, {"HaberPeriodo3", 100}, {"DebePeriodo1Ant", 900}});
        b.cuenta(kSoc, "2110001", "Nave", {{"DebePeriodo2", 49.75}});
        // Neither 43 nor 4 exists for this company. The detail listing needs no parent account and
        // shows it; the balance sheet hangs accounts from group and subgroup, so it must leave it
        // out.
        b.cuenta(kSoc, "4300001", "Cliente sin subgrupo", {{"DebePeriodo4", 15}});
        b.cuenta(kSoc, "5", "Cuentas financieras");
        b.cuenta(kSoc, "57", "Tesorería");
        b.cuenta(kSoc, "570", "Caja", {{"DebePeriodo1", 500.50}, {"HaberPeriodo2", 120.30}, {"DebePeriodo4", 10.01}});
        b.cuenta(kSoc, "5700001", "Caja chica", {{"DebePeriodo3", 0.99}});
        // Explicit zeros, not missing values: having a row in the plan is not enough to be listed.
        b.cuenta(kSoc, "572", "Bancos", {{"DebePeriodo1", 0}, {"HaberPeriodo1Ant", 0}});
        b.cuenta(kSoc, "7", "Ventas");
        b.cuenta(kSoc, "70", "Ventas de mercaderías");
        b.cuenta(kSoc, "7000001", "Ventas nacionales",
                 {{"HaberPeriodo1", 10}, {"HaberPeriodo2", 20}, {"HaberPeriodo3", 30}, {"HaberPeriodo4", 40}});
        // These codes repeat those of the main company, so a query without the company filter
        // would add 999 to its totals.
        for (const char *c : {"1", "10", "100", "570"})
            b.cuenta("OTRA", c, "De otra", {{"DebePeriodo1", 999}, {"DebePeriodo1Ant", 999}});
    }

    // Las filas de PGCGrupos: cuenta y los seis importes en céntimos.
    QStringList filasGrupos()
    {
        QStringList r;
        // No sorting is asked for here, so the expected lists also fix the order in which the rows
        // come out.
        Recordset rs = BDTemporal().openRecordset("PGCGrupos", RecordsetType::Snapshot, {}, true);
        for (; !rs.eof(); rs.moveNext()) {
            // Importe counts ten-thousandths, so dividing by 100 gives whole cents without
            // floating point: 1300.10 is 13001000 and comes out as 130010.
            QStringList f{rs.value("Cuenta").toString()};
            for (const char *c : {"SDebeAct", "SHaberAct", "SDebeAcum", "SHaberAcum", "SSaldoDebe", "SSaldoHaber"})
                f << QString::number(rs.importe(QLatin1String(c)).diezmilesimas() / 100);
            r << f.join(' ');
        }
        return r;
    }

    BasesContables b;
};

TEST_F(Balances, SumasYSaldosPorNivel)
{
    struct Caso {
        // The amounts of this quarter go to the Act columns, those from the first quarter up to it
        // to the Acum ones. For 211 in period 2 that is 250.25 + 49.75 = 300.00 and 1000.10 +
        // 300.00 = 1300.10; the 100 credited in period 3 does not count yet.
        int periodo;
        const char *nivel;
        // The balance is accumulated debit less credit, placed on the side that wins: 570 in
        // period 2 has 500.50 - 120.30 = 380.20 on the debit side.
        QStringList filas;
    } casos[] = {
        // 211 suma 211 y 2110001; 570, 570 y 5700001; 572 a cero y el prefijo 700 (sin cuenta) no salen.
        {2, "3", {"100 0 0 0 300000 0 300000", "211 30000 0 130010 0 130010 0", "570 0 12030 50050 12030 38020 0"}},
        {3, "4", {}}, // ninguna cuenta de cuatro cifras
        // Detalle: las de cinco o más cifras, cada una por sus cinco primeras.
        {4,
         "d",
         {"21100 0 0 4975 0 4975 0", "43000 1500 0 1500 0 1500 0", "57000 0 0 99 0 99 0",
          "70000 0 4000 0 10000 0 10000"}},
    };
    // Nothing empties PGCGrupos between cases, so the exact match also requires LlenarSumasSaldos
    // to discard the rows of the previous call. The second case, which expects none, would fail
    // otherwise.
    for (const Caso &c : casos) {
        LlenarSumasSaldos(BDEjercicio(), BDTemporal(), kSoc, c.periodo, QLatin1String(c.nivel));
        EXPECT_EQ(filasGrupos(), c.filas) << c.periodo << c.nivel;
    }
}

TEST_F(Balances, ValidacionesDeSumasYSaldos)
{
    // A fixed date keeps the result independent of the day the test runs.
    const QDate hoy(2026, 3, 5);
    const auto existe = [](const QString &c) { return c == kSoc; };
    // The values follow the order of the fields: code, period, from, to, level and listing date.
    // Six wrong values give six messages in one pass, so checking does not stop at the first.
    // Period and level come back as 1 and D in place of the wrong input.
    auto c = ComprobarSumasSaldos({"  ", "5", "", "31-02-2026", " x", "99"}, existe, hoy);
    EXPECT_EQ(
        c.faltas,
        QStringList({"- Se ha de informar un Código.", "- Se ha de informar un periodo entre 1 y 4.",
                     "- Se ha de informar algún valor en la fecha 'Desde'.", "- La fecha 'Hasta' es incorrecta.",
                     "- Se ha de informar el nivel de cuenta (3, 4 ó D).", "- La fecha del listado es incorrecta."}));
    EXPECT_EQ(c.primerCampo, 0);
    EXPECT_EQ(c.periodo, "1");
    EXPECT_EQ(c.nivel, "D");
    // A failed lookup is the single fault here, so " d " is accepted despite its blanks and lower
    // case, and so is an empty listing date.
    c = ComprobarSumasSaldos({"NADIE", "3", "01-01-2026", "31-12-2026", " d ", ""}, existe, hoy);
    EXPECT_EQ(c.faltas, QStringList{"- No existe el código NADIE."});
    c = ComprobarSumasSaldos({kSoc, "4", "01-01-2026", "31-12-26", "4", "05-03-2026"}, existe, hoy);
    EXPECT_TRUE(c.correcta());
    EXPECT_EQ(c.nivel, "4");
}

// Los tres niveles de PC1 con sus totales, con los límites al revés.
TEST_F(Balances, BalanceDeSituacionPorGruposYSubgrupos)
{
    // Limits 5 and 1 still select from 1 to 5. Group 4 gives no row because account 4 does not
    // exist, and group 7 falls outside.
    const auto pc1 = NivelesPlanContable(BDEjercicio(), kSoc, "5", "1");
    QStringList grupos;
    const auto centimos = [](const QVariant &v) { return QString::number(v.value<Importe>().diezmilesimas() / 100); };
    for (int g = 0; g < pc1->filas(); ++g) {
        QStringList f{pc1->valor(g, pc1->indiceColumna("C1")).toString()};
        for (const char *c : {"TSumaDebeAct", "TSumaHaberAct", "TSumaDebeAnt", "TSumaHaberAnt"})
            f << centimos(pc1->valor(g, pc1->indiceColumna(c)));
        // The loops check for a null child before using it, and the test does not delete these
        // pointers.
        const OrigenDatos *sub = pc1->hijos(g);
        for (int s = 0; sub && s < sub->filas(); ++s) {
            f << "/" << sub->valor(s, sub->indiceColumna("C11")).toString();
            const OrigenDatos *pc = sub->hijos(s);
            for (int a = 0; pc && a < pc->filas(); ++a)
                f << pc->valor(a, pc->indiceColumna("Cuenta")).toString();
        }
        grupos << f.join(' ');
    }
    // Totals cover the four quarters: group 5 has 500.50 + 10.01 + 0.99 = 511.50 on the debit side
    // and 120.30 on the credit side.
    EXPECT_EQ(grupos, QStringList({"1 0 300000 0 300000 / 10 100", "2 130010 10000 90000 0 / 21 211 2110001",
                                   "5 51150 12030 0 0 / 57 570 5700001"}));
}

// Las dos ventanas de límites hasta el informe, leído en PDF.
TEST_F(Balances, ListadosDesdeSusVentanas)
{
    GuionInstalado guion;
    AccesoContribuyentesBD contribuyentes;
    QString texto;
    int n = 0;
    // Sends each report to a numbered PDF and keeps its text. texto holds just the latest report,
    // so it must be checked before printing again. The lambda refers to locals of this test, which
    // is why the former output is put back at the end.
    const SalidaListados anterior = instalarSalidaListados(
        {[&](const Informe &i) { texto = TextoPdf(i, b.carpeta().ruta(QStringLiteral("listado%1.pdf").arg(++n))); },
         {}});

    LimitesSumasSaldos sumas(contribuyentes);
    sumas.cargar();
    sumas.show();
    // The first element fixes the type as int and QString, and the other braces convert to it.
    for (auto [i, t] :
         {std::pair{0, kSoc}, {1, "2"}, {2, "01-01-2026"}, {3, "30-06-2026"}, {4, "3"}, {5, "05-03-2026"}})
        sumas.campo(i)->setText(t);
    if (const QString capturas = qEnvironmentVariable("VELMORA_CAPTURAS"); !capturas.isEmpty())
        sumas.grab().save(capturas + QStringLiteral("/LimitesSumasSaldos.png"));
    sumas.Aceptar();
    // simplified() folds line breaks and runs of spaces, which could otherwise split a phrase in
    // the extracted text.
    for (const char *t : {"Balance de Sumas y Saldos", "O'BRIEN - Construcciones O'Brien SL", "NIF B11111111",
                          "Fecha : 05-03-2026", "Desde 01-01-2026 hasta 30-06-2026", "Periodo 2", "Capital social",
                          "3.000,00", "1.300,10", "380,20", "120,30"})
        EXPECT_TRUE(texto.simplified().contains(QString::fromUtf8(t))) << t << texto.toStdString();
    EXPECT_FALSE(texto.contains("999"));
    EXPECT_FALSE(texto.contains("Bancos"));
    sumas.close();

    LimitesSituaExplota situacion(contribuyentes);
    // The tag S selects the balance sheet and is set before cargar(); further down, OpListado("E")
    // prints the profit and loss account from the same window.
    situacion.setTag("S");
    situacion.cargar();
    situacion.show();
    situacion.campo(0)->setText(kSoc);
    situacion.saltoPagina()->setChecked(false);
    if (const QString capturas = qEnvironmentVariable("VELMORA_CAPTURAS"); !capturas.isEmpty())
        situacion.grab().save(capturas + QStringLiteral("/LimitesSituaExplota.png"));
    situacion.Aceptar();
    // Here 211 shows its own 1.250,35 and the total adds 2110001 to reach 1.300,10; likewise 570
    // shows 510,51 and its group 511,50.
    for (const char *t : {"Balance de Situación", "GRUPO", "SUBGRUPO", "Totales del subgrupo", "Totales del grupo",
                          "1.250,35", "1.300,10", "900,00", "511,50", "510,51", "3.000,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(texto.contains("Ventas"));
    EXPECT_FALSE(texto.contains("Cliente sin subgrupo"));
    EXPECT_FALSE(texto.contains("Bancos"));
    // Overwrites texto with a second report. The 100,00 is 10 + 20 + 30 + 40, the four quarters of
    // 7000001.
    situacion.OpListado("E");
    EXPECT_TRUE(texto.contains("Pérdidas y Ganancias"));
    EXPECT_TRUE(texto.contains("Ventas nacionales"));
    EXPECT_TRUE(texto.contains("100,00"));
    EXPECT_FALSE(texto.contains("Capital social"));
    // Printing must not leave the PC1 command open.
    EXPECT_FALSE(deKel().comando("PC1").abierto());
    instalarSalidaListados(anterior);
}

} // namespace
