/*
 * Exercises the data environment that feeds the reports, deKel(), on real databases opened by the
 * same start-up operations as the application. Each test inserts rows, opens a command by name
 * with its parameters and reads the resulting OrigenDatos, whose rows may have child sets below
 * them. The environment is shared: a command keeps the set it opened, and recordset() finds it
 * again under the command's name preceded by "rs". It also depends on the databases being open,
 * since closing them discards the environment and a later use connects to whatever is open then.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "common/BasesPrueba.h"
#include "core/AyudaYManuales.h"
#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "core/OperacionesArranque.h"
#include "core/OperacionesBD.h"
#include "core/RutinasGenerales.h"
#include "core/base/Importe.h"
#include "core/informes/EntornoDatos.h"
#include "core/informes/SalidaInforme.h"
#include "core/storage/StorageError.h"
#include "tests/core/support/DatosInforme.h"

namespace
{

using Valores = QList<QPair<QString, QVariant>>;

// The parsed result is dereferenced without a check, so the text must be a valid amount written
// with a decimal comma.
Importe I(const char *texto)
{
    return *Importe::desdeTexto(QString::fromLatin1(texto));
}
// If the column holds something other than an Importe, Null included, value() gives a default one,
// so a Null is not told apart from an empty amount here.
Importe Imp(const OrigenDatos &o, int fila, const char *columna)
{
    return o.valor(fila, o.indiceColumna(QLatin1String(columna))).value<Importe>();
}
QString Txt(const OrigenDatos &o, int fila, const char *columna)
{
    return o.valor(fila, o.indiceColumna(QLatin1String(columna))).toString();
}

// El arranque con las operaciones reales de las bases de datos.
class EntornoDatosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the real operations replace them, so that TearDown can give other tests
        // back what they had.
        m_anteriores = Operaciones();
        InstalarOperacionesBD();
        ASSERT_EQ(OpArranque::AbrirBDs(), kAbrirBDsCorrecto);
        // The temporary database is opened separately from the others; the Listados command reads
        // from it.
        ASSERT_TRUE(AbrirBDTemp(DirectorioTemporal() + QStringLiteral("ZovTemp4.Mdb"), BDTemporal()));
    }
    void TearDown() override
    {
        // The closing comes before the restoring so that the databases are closed with the
        // operations that opened them.
        OpArranque::CerrarBDs();
        instalarOperaciones(m_anteriores);
    }

    // Una cuenta de la sociedad con sus ocho importes del ejercicio y del
    // anterior (debe y haber de los periodos 1 a 4; Null donde se da un QVariant vacío).
    void cuenta(const QString &codigo, const QString &cuenta, const QVariantList &importes = {})
    {
        Valores v{{QStringLiteral("Codigo"), codigo},
                  {QStringLiteral("Cuenta"), cuenta},
                  {QStringLiteral("Descripcion"), QStringLiteral("Cuenta ") + cuenta}};
        // The order of the names is the order of the list passed by the tests: positions 0 to 7
        // are the current year and 8 to 15 the previous one, with debit before credit in each
        // period.
        static const char *columnas[] = {"DebePeriodo1",    "HaberPeriodo1",    "DebePeriodo2",    "HaberPeriodo2",
                                         "DebePeriodo3",    "HaberPeriodo3",    "DebePeriodo4",    "HaberPeriodo4",
                                         "DebePeriodo1Ant", "HaberPeriodo1Ant", "DebePeriodo2Ant", "HaberPeriodo2Ant",
                                         "DebePeriodo3Ant", "HaberPeriodo3Ant", "DebePeriodo4Ant", "HaberPeriodo4Ant"};
        // Positions beyond the end of the list are stored as zero, while an empty QVariant inside
        // it is stored as Null. So {n, 40} writes Null in DebePeriodo1, 40 in HaberPeriodo1 and
        // zero in the other fourteen.
        for (int i = 0; i < 16; ++i)
            v << qMakePair(QString::fromLatin1(columnas[i]),
                           i < importes.size() ? importes[i] : QVariant(QVariant::fromValue(Importe())));
        BasesPrueba::fila(BDEjercicio(), QStringLiteral("Plan General Contable"), v);
    }

    OperacionesArranque m_anteriores;
    // As a member it is built before SetUp opens the databases and destroyed after TearDown has
    // closed them, so its folder exists all that time.
    BasesPrueba m_bases;
};

// Los niveles de PC1 suman lo que tienen debajo; las cuentas sin importes
// (o de otra sociedad, o fuera de los límites) no salen.
TEST_F(EntornoDatosTest, PC1DaLosTresNivelesConSusTotales)
{
    const QVariant n; // Null
    auto imp = [](const char *t) { return QVariant::fromValue(I(t)); };
    cuenta(QStringLiteral("S1"), QStringLiteral("1"));
    cuenta(QStringLiteral("S1"), QStringLiteral("10"));
    // The amounts are spread over several periods with Nulls between them, to check that a Null
    // adds nothing: debit 100,10 + 0,01 and credit 5 + 1 in the current year, then 7 and 8 in the
    // previous one.
    cuenta(QStringLiteral("S1"), QStringLiteral("100"),
           {imp("100,10"), imp("5"), imp("0,01"), n, n, n, n, imp("1"), imp("7"), imp("8")});
    cuenta(QStringLiteral("S1"), QStringLiteral("1000001"),
           {imp("0,5"), n, n, n, n, n, n, n, n, n, n, n, n, n, n, imp("3,25")});
    cuenta(QStringLiteral("S1"), QStringLiteral("101")); // todo a cero: no sale
    cuenta(QStringLiteral("S1"), QStringLiteral("11"));  // sin cuentas debajo
    cuenta(QStringLiteral("S1"), QStringLiteral("2"));
    cuenta(QStringLiteral("S1"), QStringLiteral("21"));
    cuenta(QStringLiteral("S1"), QStringLiteral("210"), {n, imp("40")});
    cuenta(QStringLiteral("S1"), QStringLiteral("3"));
    // This account has an amount, so its group would have something to show if it did not lie
    // beyond the limits 1 to 2.
    cuenta(QStringLiteral("S1"), QStringLiteral("300"), {imp("9")});
    cuenta(QStringLiteral("S2"), QStringLiteral("1"));
    cuenta(QStringLiteral("S2"), QStringLiteral("10"));
    // Same codes in another company: if the sets were joined by account alone, this 1000 would
    // spoil the totals of S1.
    cuenta(QStringLiteral("S2"), QStringLiteral("100"), {imp("1000")});

    // Los límites al revés valen igual.
    const OrigenDatos &pc1 =
        deKel().comando(QStringLiteral("PC1")).abrir({QStringLiteral("S1"), QStringLiteral("2"), QStringLiteral("1")});
    // The comparison is by address: the environment must return the very set that abrir() gave,
    // not a second one.
    EXPECT_EQ(deKel().recordset(QStringLiteral("rsPC1")), &pc1);
    ASSERT_EQ(pc1.filas(), 2);
    EXPECT_EQ(Txt(pc1, 0, "C1"), QStringLiteral("1"));
    EXPECT_EQ(Txt(pc1, 1, "C1"), QStringLiteral("2"));
    EXPECT_EQ(Txt(pc1, 0, "Descripcion"), QStringLiteral("Cuenta 1"));

    // Grupo 1: 100 y 1000001 cuelgan de 10; 11 no tiene nada.
    const OrigenDatos *pc11 = pc1.hijos(0);
    // The pointer is checked before use because hijos() returns null where there is no lower
    // level.
    ASSERT_TRUE(pc11);
    // Subgroup 11 does get its row although no account hangs from it; leaving out what has no
    // amounts applies to the accounts, as with 101.
    ASSERT_EQ(pc11->filas(), 2);
    EXPECT_EQ(Txt(*pc11, 0, "C11"), QStringLiteral("10"));
    EXPECT_EQ(Txt(*pc11, 0, "C1"), QStringLiteral("1"));
    const OrigenDatos *pc = pc11->hijos(0);
    ASSERT_TRUE(pc);
    ASSERT_EQ(pc->filas(), 2);
    EXPECT_EQ(Txt(*pc, 0, "Cuenta"), QStringLiteral("100"));
    EXPECT_EQ(Txt(*pc, 1, "Cuenta"), QStringLiteral("1000001"));
    // Account 1000001 is placed by its first two digits, so it is a sibling of 100 under 10 and
    // not a child of it.
    EXPECT_EQ(Txt(*pc, 1, "C11"), QStringLiteral("10"));
    EXPECT_EQ(Imp(*pc, 0, "SDebeAct"), I("100,11"));
    EXPECT_EQ(Imp(*pc, 0, "SHaberAct"), I("6"));
    EXPECT_EQ(Imp(*pc, 0, "SDebeAnt"), I("7"));
    EXPECT_EQ(Imp(*pc, 0, "SHaberAnt"), I("8"));
    EXPECT_EQ(Imp(*pc, 1, "SHaberAnt"), I("3,25"));
    // Accounts are the last level, so they have no child set at all; contrast with subgroup 11,
    // which further on has one with no rows.
    EXPECT_EQ(pc->hijos(0), nullptr);

    // Totals expected at the two upper levels. For subgroup 10 the current debit is 100,11 + 0,50
    // = 100,61 and the previous credit is 8 + 3,25 = 11,25. Group 1 repeats those figures because
    // 11 adds nothing, and group 2 carries the 40 of account 210.
    const struct {
        const OrigenDatos *o;
        int fila;
        const char *debeAct, *haberAct, *debeAnt, *haberAnt;
        const char *prefijo;
    } totales[] = {
        {pc11, 0, "100,61", "6", "7", "11,25", "Suma"},
        {pc11, 1, "0", "0", "0", "0", "Suma"},
        {&pc1, 0, "100,61", "6", "7", "11,25", "TSuma"},
        {&pc1, 1, "0", "40", "0", "0", "TSuma"},
    };
    for (const auto &t : totales) {
        // The column names differ between levels just in this prefix: SumaDebeAct for the
        // subgroups and TSumaDebeAct for the groups.
        const QString p = QLatin1String(t.prefijo);
        EXPECT_EQ(Imp(*t.o, t.fila, qPrintable(p + "DebeAct")), I(t.debeAct)) << t.prefijo << t.fila;
        EXPECT_EQ(Imp(*t.o, t.fila, qPrintable(p + "HaberAct")), I(t.haberAct)) << t.prefijo << t.fila;
        EXPECT_EQ(Imp(*t.o, t.fila, qPrintable(p + "DebeAnt")), I(t.debeAnt)) << t.prefijo << t.fila;
        EXPECT_EQ(Imp(*t.o, t.fila, qPrintable(p + "HaberAnt")), I(t.haberAnt)) << t.prefijo << t.fila;
    }
    EXPECT_EQ(pc11->hijos(1)->filas(), 0);

    // Un código con comilla es un valor más, no un trozo del SQL.
    EXPECT_EQ(deKel()
                  .comando(QStringLiteral("pc1"))
                  .abrir({QStringLiteral("S1' OR 'a'='a"), QStringLiteral("0"), QStringLiteral("9")})
                  .filas(),
              0);
}

TEST_F(EntornoDatosTest, ElComandoListadosAlimentaUnInformeEnPdf)
{
    // CuotaIntegra grows with the row: 1.234,50, then 2.469,00, then 3.703,50. They add up to
    // 7.407,00, a figure in no row, so finding it in the PDF proves that the total is printed.
    for (int i = 0; i < 3; ++i)
        BasesPrueba::fila(
            BDTemporal(), QStringLiteral("Listados"),
            {{QStringLiteral("Codigo"), QStringLiteral("C%1").arg(i)},
             {QStringLiteral("Nif"), QStringLiteral("B%1").arg(i)},
             {QStringLiteral("RazonSocial"),
              i == 1 ? QStringLiteral("Peña Ñandú SL") : QStringLiteral("Otra %1").arg(i)},
             {QStringLiteral("CuotaIntegra"), QVariant::fromValue(I("1234,5") * Importe::desdeEntero(i + 1))},
             {QStringLiteral("ImporteLiquido"), QVariant::fromValue(I("10"))}});
    const OrigenDatos &datos = deKel().comando(QStringLiteral("Listados")).abrir();
    ASSERT_EQ(datos.filas(), 3);
    // The name is found without regard to case.
    EXPECT_EQ(deKel().recordset(QStringLiteral("RSLISTADOS")), &datos);

    // The report is given a pointer to the command's set, not a copy, so that set must stay open
    // until the report has been composed.
    Informe informe = InformeListados(&datos);
    GuardarPdf(informe.componer(), m_bases.carpeta().ruta(QStringLiteral("listados.pdf")));
    // The text is read back from the saved file, which also checks that accents and the ñ survive
    // the trip through the PDF.
    const QStringList paginas = PaginasDePdf(m_bases.carpeta().ruta(QStringLiteral("listados.pdf")));
    ASSERT_EQ(paginas.size(), 1);
    for (const char *t : {"C0", "B1", "Peña Ñandú SL", "Otra 2", "1.234,50", "3.703,50", "7.407,00"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t))) << t << "\n" << paginas[0].toStdString();
}

// Los comandos con parámetros llevan su valor ligado y sus columnas calculadas.
TEST_F(EntornoDatosTest, ComandosConSusParametrosYColumnasCalculadas)
{
    // The apostrophe in the code would break a statement built by joining text; it works because
    // the value is bound as a parameter.
    BasesPrueba::fila(BDGeneral(), QStringLiteral("Contribuyentes"),
                      {{QStringLiteral("Codigo"), QStringLiteral("O'B")},
                       {QStringLiteral("Apellido1"), QStringLiteral("Compensa")},
                       {QStringLiteral("IvaTrimestre4"), QStringLiteral("C")}});
    BasesPrueba::fila(
        BDGeneral(), QStringLiteral("Contribuyentes"),
        {{QStringLiteral("Codigo"), QStringLiteral("D1")}, {QStringLiteral("IvaTrimestre4"), QStringLiteral("D")}});
    BasesPrueba::fila(BDEjercicio(), QStringLiteral("Representantes"),
                      {{QStringLiteral("Codigo"), QStringLiteral("D1")},
                       {QStringLiteral("Nif"), QStringLiteral("2")},
                       {QStringLiteral("Apellido1"), QStringLiteral("García")},
                       {QStringLiteral("Nombre"), QStringLiteral("Ana")}});
    BasesPrueba::fila(BDEjercicio(), QStringLiteral("Representantes"),
                      {{QStringLiteral("Codigo"), QStringLiteral("O'B")},
                       {QStringLiteral("Nif"), QStringLiteral("1")},
                       {QStringLiteral("Apellido1"), QStringLiteral("Ruiz")},
                       {QStringLiteral("Apellido2"), QStringLiteral("Gil")},
                       {QStringLiteral("Nombre"), QStringLiteral("Luis")}});

    ComandoDatos &c = deKel().comando(QStringLiteral("Contribuyentes"));
    EXPECT_EQ(&c.conexion(), &deKel().ConGen());
    // The search finds "O'B" from "o'b", so codes are compared without regard to case.
    const OrigenDatos &o = c.abrir({QStringLiteral("o'b")});
    ASSERT_EQ(o.filas(), 1);
    EXPECT_EQ(Txt(o, 0, "Apellido1"), QStringLiteral("Compensa"));
    EXPECT_EQ(Txt(o, 0, "vIvaT4"), QStringLiteral("A Compensar"));
    // The same command is opened again with another value, so the earlier reference o is not used
    // from here on. The stored letter becomes a text for the report: C gave "A Compensar" and D
    // gives "Devolución".
    EXPECT_EQ(Txt(c.abrir({QStringLiteral("D1")}), 0, "vIvaT4"), QStringLiteral("Devolución"));
    EXPECT_EQ(c.abrir({QStringLiteral("NO")}).filas(), 0);

    const OrigenDatos &r = deKel().comando(QStringLiteral("Representantes")).abrir();
    ASSERT_EQ(r.filas(), 2);
    // The row with Nif 1 comes first although it was inserted second and both its code and its
    // surname sort later, which agrees with an order by Nif.
    EXPECT_EQ(Txt(r, 0, "vNom"), QStringLiteral("Ruiz Gil, Luis"));
    // With no second surname the separating space remains, hence the gap before the comma.
    EXPECT_EQ(Txt(r, 1, "vNom"), QStringLiteral("García , Ana"));
    // El listado puede abrirlo con su propio texto.
    const OrigenDatos &propio =
        deKel()
            .comando(QStringLiteral("Representantes"))
            .abrirConTexto(QStringLiteral("parameters pCod text; select Nif from [Representantes] "
                                          "where Codigo = pCod"),
                           {QStringLiteral("D1")});
    ASSERT_EQ(propio.filas(), 1);
    // The columns are those of the text supplied: the calculated vNom of the command's own query
    // does not appear.
    EXPECT_EQ(propio.columnas(), QStringList{QStringLiteral("Nif")});

    // These tables have no row for D1. What matters is that each command finds its tables and
    // accepts its parameter, since a faulty query would throw instead of giving zero rows.
    for (const char *n : {"ActivoPasivo", "PGContable", "TipoRenta210", "IngresoDev"})
        EXPECT_EQ(deKel().comando(QLatin1String(n)).abrir({QStringLiteral("D1")}).filas(), 0) << n;
    EXPECT_EQ(deKel().comando(QStringLiteral("PGCGrupos")).abrir().filas(), 0);
    try {
        deKel().comando(QStringLiteral("NoExiste"));
        // Reached only when the unknown name raises no error, which would otherwise let the test
        // pass without checking anything.
        ADD_FAILURE();
    } catch (const ErrorVelmora &e) {
        EXPECT_EQ(e.numero(), JetError::ItemNotFound);
    }
}

// LiberarInformes cierra sólo los cuatro recordsets de la ficha; cerrar las
// bases suelta el entorno, y al abrir otra carpeta las conexiones la siguen.
TEST_F(EntornoDatosTest, LasConexionesSiguenALasBasesAbiertas)
{
    // Kept as a copy of the text, because the environment it comes from is discarded further down.
    const QString kel1 = deKel().ConKel().origen();
    EXPECT_TRUE(kel1.startsWith(Estado().PathDatos));
    EXPECT_TRUE(deKel().ConTmp().origen().endsWith(QStringLiteral("ZovTemp4.Mdb")));
    BasesPrueba::fila(BDGeneral(), QStringLiteral("Contribuyentes"),
                      {{QStringLiteral("Codigo"), QStringLiteral("A1")}});
    deKel().comando(QStringLiteral("Contribuyentes")).abrir({QStringLiteral("A1")});
    deKel().comando(QStringLiteral("Representantes")).abrir();
    deKel().comando(QStringLiteral("Listados")).abrir();
    LiberarInformes();
    // The second call finds those sets already closed and must do no harm.
    LiberarInformes();
    EXPECT_EQ(deKel().recordset(QStringLiteral("rsContribuyentes")), nullptr);
    EXPECT_EQ(deKel().recordset(QStringLiteral("rsRepresentantes")), nullptr);
    EXPECT_NE(deKel().recordset(QStringLiteral("rsListados")), nullptr);
    // Releasing the reports closes sets, not connections, so the next report can open its commands
    // straight away.
    EXPECT_TRUE(deKel().ConGen().abierta());

    OpArranque::CerrarBDs();
    EXPECT_FALSE(HayEntornoDatos());
    // Con las bases cerradas un comando no encuentra su base.
    try {
        // Calling deKel() here brings the environment back into being, but the command has no open
        // database to turn to, and the error must say that the file is missing.
        deKel().comando(QStringLiteral("Contribuyentes")).abrir({QStringLiteral("A1")});
        ADD_FAILURE();
    } catch (const ErrorVelmora &e) {
        EXPECT_EQ(e.numero(), JetError::NoSuchFile);
    }

    // Otra carpeta de datos, con otro contribuyente.
    Estado().PathDatos = m_bases.carpeta().ruta(QStringLiteral("otros/"));
    // The folder has to exist before the databases in it are opened, and the path must already be
    // changed, because both steps depend on it.
    ASSERT_TRUE(CrearPathDatos(Estado().PathDatos));
    ASSERT_EQ(OpArranque::AbrirBDs(), kAbrirBDsCorrecto);
    BasesPrueba::fila(BDGeneral(), QStringLiteral("Contribuyentes"),
                      {{QStringLiteral("Codigo"), QStringLiteral("B2")}});
    EXPECT_NE(deKel().ConKel().origen(), kel1);
    EXPECT_TRUE(deKel().ConGen().origen().startsWith(Estado().PathDatos));
    // A1 lives in the first folder and B2 in the second. Finding no A1 and one B2 shows that the
    // queries reach the new files, not just that the reported path has changed.
    EXPECT_EQ(deKel().comando(QStringLiteral("Contribuyentes")).abrir({QStringLiteral("A1")}).filas(), 0);
    EXPECT_EQ(deKel().comando(QStringLiteral("Contribuyentes")).abrir({QStringLiteral("B2")}).filas(), 1);
}

} // namespace
