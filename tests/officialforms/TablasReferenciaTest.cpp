/*
 * Checks the readers of the reference tables against small CSV and TSV files written to a
 * temporary folder. LeerPlanContable merges the general plan with the pymes plan and adds the box
 * of the accounts that have one; TextoMunicipios turns the municipality list into lines of code
 * and upper-case name. Both put their errors in the caller's vector and carry on with the next
 * line, so one call can report several bad lines.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "common/CarpetaTemporal.h"
#include "officialforms/TablasReferencia.h"

namespace
{

QStringList Mensajes(const std::vector<ErrorDiseno> &e)
{
    QStringList l;
    for (const ErrorDiseno &x : e)
        l << x.mensaje();
    return l;
}

// Un plan general, uno de pymes con una cuenta propia y las casillas del 200.
struct Fuentes {
    CarpetaTemporal dir;
    // A null array writes no boxes file at all, which is a different case from an empty file.
    Fuentes(const QByteArray &casillas)
    {
        dir.escribir(QStringLiteral("pgc-2007.csv"),
                     "cuenta,descripcion,nivel,observacion\n1,Financiación básica,grupo,\n10,Capital,subgrupo,\n"
                     "100,Capital social,cuenta,\n5993,\"Deterioro de valor de existencias, deudores comerciales y "
                     "otras cuentas a cobrar integrados en un grupo enajenable mantenido para la venta\",subcuenta,\n");
        dir.escribir(QStringLiteral("pgc-pymes-2007.csv"),
                     "cuenta,descripcion,nivel,observacion\n1,Financiación básica,grupo,\n296,Deterioro de valor de "
                     "participaciones a largo plazo,cuenta,solo pymes\n");
        if (!casillas.isNull())
            dir.escribir(QStringLiteral("impresos/casillas-200.tsv"), casillas);
    }
};

TEST(TablasReferencia, PlanGeneralConLasCuentasDePymesYSusCasillas)
{
    Fuentes f("Cuenta\tCasillaSoc\n100\t05001\n\n# comentario\n296\t03012\n");
    std::vector<ErrorDiseno> e;
    const auto plan = LeerPlanContable(QDir(f.dir.ruta()), e);
    EXPECT_TRUE(e.empty()) << Mensajes(e).join(QLatin1Char('\n')).toStdString();
    // Four accounts in the general plan plus 296 from pymes make five; account 1 is in both files
    // and counts once.
    ASSERT_EQ(plan.size(), 5u);
    EXPECT_EQ(plan.at(QStringLiteral("100")).casillaSoc, "05001");
    EXPECT_EQ(plan.at(QStringLiteral("296")).casillaSoc, "03012");
    EXPECT_EQ(plan.at(QStringLiteral("10")).casillaSoc, "");
    // The comma inside the quotes belongs to the description and doesn't cut it short.
    EXPECT_EQ(plan.at(QStringLiteral("5993")).descripcion.size(), 138);

    // Sin casillas-200.tsv el plan se carga sin casillas.
    Fuentes sin{QByteArray()};
    e.clear();
    EXPECT_EQ(LeerPlanContable(QDir(sin.dir.ruta()), e).size(), 5u);
    EXPECT_TRUE(e.empty());
}

TEST(TablasReferencia, CadaLineaRotaDeLasCasillasDaSuMensaje)
{
    Fuentes f("Cuenta\tCasillaSoc\n999\t01001\n100\t1001\n100\t10001\n100\t01081\n100\t01000\n100\t05001\n"
              "100\t05002\n10\n");
    std::vector<ErrorDiseno> e;
    LeerPlanContable(QDir(f.dir.ruta()), e);
    EXPECT_EQ(Mensajes(e),
              (QStringList{"casillas-200.tsv:2: la cuenta 999 no está en el plan contable",
                           "casillas-200.tsv:3: la casilla \"1001\" ha de ser ppiii con hoja 01..09 y campo 001..080",
                           "casillas-200.tsv:4: la casilla \"10001\" ha de ser ppiii con hoja 01..09 y campo 001..080",
                           "casillas-200.tsv:5: la casilla \"01081\" ha de ser ppiii con hoja 01..09 y campo 001..080",
                           "casillas-200.tsv:6: la casilla \"01000\" ha de ser ppiii con hoja 01..09 y campo 001..080",
                           "casillas-200.tsv:8: la cuenta 100 ya tiene casilla (línea 7)",
                           "casillas-200.tsv:9: la línea es Cuenta<TAB>CasillaSoc"}));
}

TEST(TablasReferencia, MunicipiosEnMayusculasYFilasRotas)
{
    CarpetaTemporal dir;
    dir.escribir(QStringLiteral("m.csv"), "provincia,municipio,dc,nombre\n46,250,8,València\n15,030,6,\"Coruña, A\"\n"
                                          "4,001,0,Corta\n01,002,3,Ω\n");
    std::vector<ErrorDiseno> e;
    const QString t = TextoMunicipios(dir.ruta(QStringLiteral("m.csv")), e);
    // 46 and 250 join into the code 46250, and the dc column is left out. Only the start of the
    // text is compared, so the test says nothing about what follows the two good rows.
    EXPECT_TRUE(t.startsWith(QStringLiteral("46250 VALÈNCIA\r\n15030 CORUÑA, A\r\n")));
    EXPECT_EQ(Mensajes(e), (QStringList{"m.csv:4: provincia de dos cifras y municipio de tres",
                                        "m.csv:5: el nombre no se puede escribir en Windows-1252"}));
}

} // namespace
