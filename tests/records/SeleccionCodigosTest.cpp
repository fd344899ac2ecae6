/*
 * Checks the rules behind the code selection dialogs by calling the functions directly, with no
 * windows. ConfigurarPeriodo decides how the period field looks, the Comprobar functions return
 * the faults found, and the remaining ones build the message, the answers and the list query.
 * ComprobarSelecCodigo also returns the period rewritten and the field to focus. Most rules are
 * laid out as tables of cases, with a test source of contributors where a code has to be looked
 * up.
 */
#include <gtest/gtest.h>

#include "records/SeleccionCodigos.h"
#include "support/ContribuyentesPrueba.h"

namespace
{

// Tag "A" hides the field for models 200 and 050 but not for 210, which replaces it with 0. A tag
// of "1" on model 202 is shown as the initial text. Model 123 allows two characters because its
// period may be a month.
TEST(SeleccionCodigos, CampoDelPeriodoSegunModelo)
{
    const struct {
        const char *modelo, *tag;
        bool visible, identificador;
        const char *etiqueta, *texto;
        int longitud;
    } casos[] = {
        {"200", "A", false, false, "Periodo", "A", 1}, {"050", "A", false, false, "Periodo", "A", 1},
        {"202", "", true, false, "Periodo", "", 1},    {"202", "1", true, false, "Periodo", "1", 1},
        {"123", "", true, false, "Periodo", "", 2},    {"210", "A", true, true, "Identificador", "0", 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.modelo);
        const CampoPeriodo p = ConfigurarPeriodo(QString::fromLatin1(c.modelo), QString::fromLatin1(c.tag));
        EXPECT_EQ(p.visible, c.visible);
        EXPECT_EQ(p.identificador, c.identificador);
        EXPECT_EQ(p.etiqueta, QString::fromLatin1(c.etiqueta));
        EXPECT_EQ(p.texto, QString::fromLatin1(c.texto));
        EXPECT_EQ(p.longitud, c.longitud);
    }
}

// MES files by months and TRI by quarters, so the same model 123 period can pass for one and fail
// for the other: 12 is a valid month but not a quarter.
TEST(SeleccionCodigos, ComprobacionesDeCodigoYPeriodo)
{
    ContribuyentesPrueba bd;
    bd.anadir(QStringLiteral("MES"), true);
    bd.anadir(QStringLiteral("TRI"), false);
    // The wording depends on model and contributor: the month text for a monthly 123, the next one
    // for a quarterly 123, and the third for model 202.
    const QString mes = QStringLiteral("- El valor del mes es incorrecto.");
    const QString trimestre = QStringLiteral("- El valor del trimestre es incorrecto.");
    // The two blanks before 1,2,3 belong to the text, which is compared exactly.
    const QString trimestre202 = QStringLiteral("- El valor del trimestre ha de ser  1,2,3 ó 4.");
    const QString sinCodigo = QStringLiteral("- Se ha de informar un Código.");
    const QString id210 = QStringLiteral("- Se ha de informar un identificador para el modelo 210.");
    const struct {
        const char *modelo, *tag, *codigo, *periodo;
        // Expected faults in the order they are reported; an empty list means the input is
        // accepted.
        QStringList faltas;
        // The period after the check. For model 123, " 7" becomes 07 for a monthly contributor and
        // 03 becomes 3 for a quarterly one; values that fail come back as given.
        const char *periodoFinal;
        // The field to return to, or Ninguno when nothing failed.
        CampoCodigo foco;
    } casos[] = {
        {"200", "A", "TRI", "A", {}, "A", CampoCodigo::Ninguno},
        {"123", "", "MES", "3", {}, "03", CampoCodigo::Ninguno},
        {"123", "", "MES", " 7", {}, "07", CampoCodigo::Ninguno},
        {"123", "", "MES", "12", {}, "12", CampoCodigo::Ninguno},
        {"123", "", "MES", "13", {mes}, "13", CampoCodigo::Periodo},
        {"123", "", "MES", "00", {mes}, "00", CampoCodigo::Periodo},
        {"123", "", "TRI", "03", {}, "3", CampoCodigo::Ninguno},
        {"123", "1", "TRI", "4", {}, "4", CampoCodigo::Ninguno},
        {"123", "", "TRI", "5", {trimestre}, "5", CampoCodigo::Periodo},
        {"123", "", "TRI", "12", {trimestre}, "12", CampoCodigo::Periodo},
        {"202", "", "TRI", "", {trimestre202}, "", CampoCodigo::Periodo},
        {"202", "1", "TRI", "5", {trimestre202}, "5", CampoCodigo::Periodo},
        {"202", "1", "TRI", "2", {}, "2", CampoCodigo::Ninguno},
        {"210", "A", "TRI", "0", {}, "0", CampoCodigo::Ninguno},
        {"210", "A", "TRI", "x", {}, "x", CampoCodigo::Ninguno},
        {"210", "A", "TRI", " ", {id210}, " ", CampoCodigo::Periodo},
        // Un código que no existe es la única falta, aunque el periodo esté mal.
        {"202", "", "NOHAY", "9", {QStringLiteral("- No existe el código NOHAY.")}, "9", CampoCodigo::Codigo},
        // Sin código se siguen comprobando los periodos; el foco va a la última falta.
        {"202", "", "  ", "9", {sinCodigo, trimestre202}, "9", CampoCodigo::Periodo},
        {"210", "A", "", "", {sinCodigo, id210}, "", CampoCodigo::Periodo},
        // Sin contribuyente no se sabe si el 123 es mensual: sólo falta el código.
        {"123", "", "", "13", {sinCodigo}, "13", CampoCodigo::Codigo},
    };
    for (const auto &c : casos) {
        // The brackets make blank codes and periods visible in a failure. The leading std::string
        // is what lets the literals be joined with +.
        SCOPED_TRACE(std::string(c.modelo) + " [" + c.codigo + "] [" + c.periodo + "]");
        const ComprobacionCodigo r =
            ComprobarSelecCodigo(QString::fromLatin1(c.modelo), QString::fromLatin1(c.tag),
                                 QString::fromLatin1(c.codigo), QString::fromLatin1(c.periodo), bd);
        EXPECT_EQ(r.faltas, c.faltas);
        EXPECT_EQ(r.periodo, QString::fromLatin1(c.periodoFinal));
        EXPECT_EQ(r.foco, c.foco);
        // correcta() has to agree with the fault list in each case.
        EXPECT_EQ(r.correcta(), c.faltas.isEmpty());
    }
}

TEST(SeleccionCodigos, ElCodigoSeBuscaSinBlancos)
{
    ContribuyentesPrueba bd;
    bd.anadir(QStringLiteral("C1"), true);
    const ComprobacionCodigo r =
        ComprobarSelecCodigo(QStringLiteral("123"), QString(), QStringLiteral(" c1  "), QStringLiteral("1"), bd);
    EXPECT_TRUE(r.correcta());
    // 1 turning into 01 shows that c1 was matched to the monthly contributor C1.
    EXPECT_EQ(r.periodo, QStringLiteral("01"));
    // Checked before the calls below, which use the same source.
    EXPECT_EQ(bd.codigosBuscados, QStringList{QStringLiteral("c1")});

    EXPECT_TRUE(ComprobarSelecUnCodigo(QStringLiteral("C1 "), bd).correcta());
    EXPECT_EQ(ComprobarSelecUnCodigo(QStringLiteral(" "), bd).faltas,
              QStringList{QStringLiteral("- Se ha de informar un Código.")});
    EXPECT_EQ(ComprobarSelecUnCodigo(QStringLiteral("X"), bd).faltas,
              QStringList{QStringLiteral("- No existe el código X.")});
}

// One limit is enough and blanks count as none. The order isn't compared, so B to A is accepted.
TEST(SeleccionCodigos, LimitesFallanSoloSinNinguno)
{
    EXPECT_EQ(ComprobarLimitesCod(QStringLiteral(" "), QString()).faltas,
              QStringList{QStringLiteral("- Se ha de informar algún límite.")});
    EXPECT_TRUE(ComprobarLimitesCod(QString(), QStringLiteral("A")).correcta());
    EXPECT_TRUE(ComprobarLimitesCod(QStringLiteral("B"), QStringLiteral("A")).correcta());
}

// The heading ends in two carriage returns and each fault in one; there are no line feeds.
TEST(SeleccionCodigos, TextoDeValidaciones)
{
    EXPECT_EQ(TextoValidaciones({QStringLiteral("- Se ha de informar un Código."),
                                 QStringLiteral("- El valor del trimestre ha de ser  1,2,3 ó 4.")}),
              QStringLiteral("Verificar los siguientes datos:\r\r- Se ha de informar un Código.\r"
                             "- El valor del trimestre ha de ser  1,2,3 ó 4.\r"));
}

TEST(SeleccionCodigos, Respuestas)
{
    // The code goes into the answer as typed, with its leading blank.
    EXPECT_EQ(RespuestaSelecCodigo(QStringLiteral("A"), QStringLiteral(" c1")), QStringLiteral("E,A, c1"));
    // Each limit is padded or cut to nine characters, giving 9 + 1 + 9 = 19 with the comma. An
    // empty limit becomes nine blanks, a leading blank is kept, and ABCDEFGHIJK loses its last two
    // letters.
    const struct {
        const char *desde, *hasta, *rango;
    } rangos[] = {
        {"", "ZZZZZZZZZ", "         ,ZZZZZZZZZ"},
        {"B", "A", "B        ,A        "},
        {" B", "", " B       ,         "},
        {"ABCDEFGHIJK", "Z", "ABCDEFGHI,Z        "},
    };
    for (const auto &r : rangos) {
        const QString rango = RangoCodigos(QString::fromLatin1(r.desde), QString::fromLatin1(r.hasta));
        EXPECT_EQ(rango, QString::fromLatin1(r.rango));
        EXPECT_EQ(rango.size(), 19);
    }
    // Unlike the range, the list trims each code at both ends; the separator goes between codes,
    // with none at the end.
    EXPECT_EQ(ListaCodigos({QStringLiteral(" A "), QStringLiteral("B"), QStringLiteral("C  ")}),
              QStringLiteral("A|B|C"));
    EXPECT_EQ(ListaCodigos({QStringLiteral("A")}), QStringLiteral("A"));
}

TEST(SeleccionCodigos, ConsultaDeLaLista)
{
    // The shared part of the query, compared character by character, so the double blank before
    // where counts.
    const QString base = QStringLiteral("Select Codigo, Nif, (Apellido1 & ' ' & Apellido2 & ' ' & Nombre) as vNombre "
                                        "from [Contribuyentes]  where Apl4=1");
    EXPECT_EQ(ConsultaListaCodigos(OrdenCodigos::Codigo, false), base + QStringLiteral(" order by Codigo"));
    EXPECT_EQ(ConsultaListaCodigos(OrdenCodigos::Nif, false), base + QStringLiteral(" order by Nif"));
    // Asking for contributors with e-mail adds its condition before the order by. Ordering by name
    // uses Apellido1, not the composed vNombre.
    EXPECT_EQ(ConsultaListaCodigos(OrdenCodigos::Nombre, true),
              base + QStringLiteral(" and trim(EMail)<>'' order by Apellido1"));
}

} // namespace
