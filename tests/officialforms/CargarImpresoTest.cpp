/*
 * Exercises the loading of an official form: which layout is picked for a model and period, what
 * value each field starts with, which help text it gets, and what makes the load fail. Most tests
 * describe positions, saved values, scales or help texts through FormularioPrueba, call abrir()
 * and then read the fields back. That setup has to come before abrir(), because the load works
 * from it. Where a message is expected, a GuionInstalado is in place before the load, and the
 * messages it recorded are compared afterwards.
 */
#include <gtest/gtest.h>

#include "core/DialogosGuion.h"
#include "officialforms/support/FormularioPrueba.h"

namespace
{

TEST(CargarImpreso, UnModeloPeriodicoSinDisenoDelPeriodoUsaElDiseno1)
{
    FormularioPrueba f;
    f.modelo = QStringLiteral("202");
    f.tipoDiseno = QStringLiteral("1");
    f.campo(1, 1, "n", QStringLiteral("D=T"));
    f.campo(1, 2, "N");
    // The saved row is under period 2 while the positions exist only under layout 1. Reading 77.5
    // back in field 1/2 therefore shows that positions are looked up with one type and saved
    // values with the other.
    f.fuente.filasLiquidaciones.push_back({QStringLiteral("EC1"), QStringLiteral("202E"), QStringLiteral("2"), 1, 2,
                                           QStringLiteral("N"), 77.5, std::nullopt});
    ASSERT_TRUE(f.abrir(QStringLiteral("2")));
    EXPECT_EQ(f.impreso->tipoDiseno(), QStringLiteral("1"));
    EXPECT_EQ(f.impreso->tipo(), QStringLiteral("2"));
    // D=T gives the type passed to abrir(), here "2", and a numeric field holds it as the number
    // 2.
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 2);
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 77.5);
    const auto filas = f.impreso->FilasLiquidacion();
    EXPECT_EQ(filas[0].Tipo, QStringLiteral("2")); // se guarda bajo el periodo tecleado
}

TEST(CargarImpreso, UnPeriodoConDisenoPropioLoUsa)
{
    FormularioPrueba f;
    f.modelo = QStringLiteral("123");
    f.tipoDiseno = QStringLiteral("1");
    f.campo(1, 1, "N");
    // A position belongs to the layout type in force when campo() is called. Field 1/1 thus exists
    // twice, as N in layout 1 and as A in layout 3, and its type tells which one was loaded.
    f.tipoDiseno = QStringLiteral("3");
    f.campo(1, 1, "A");
    ASSERT_TRUE(f.abrir(QStringLiteral("3")));
    EXPECT_EQ(f.impreso->tipoDiseno(), QStringLiteral("3"));
    EXPECT_EQ(f.c(1, 1).TipoCampo, QLatin1Char('A'));
}

TEST(CargarImpreso, El210UsaSiempreElDisenoA)
{
    FormularioPrueba f;
    f.modelo = QStringLiteral("210");
    f.campo(1, 1, "A", QStringLiteral("D=T"));
    // For model 210 the argument identifies the form and plays no part in choosing the layout. D=T
    // still copies it, unchanged because the field is text.
    ASSERT_TRUE(f.abrir(QStringLiteral("ID-7")));
    EXPECT_EQ(f.impreso->tipoDiseno(), QStringLiteral("A"));
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QStringLiteral("ID-7"));
}

TEST(CargarImpreso, SinDisenoDaElMensaje)
{
    GuionInstalado g;
    FormularioPrueba f;
    f.modelo = QStringLiteral("054");
    EXPECT_FALSE(f.abrir());
    ASSERT_EQ(g->mensajes().size(), 1u);
    EXPECT_EQ(g->mensajes()[0].texto, QStringLiteral("No hay posiciones para el modelo 054E"));
    EXPECT_EQ(g->mensajes()[0].titulo, QStringLiteral("Información"));
    EXPECT_FALSE(f.impreso->cargado());
}

TEST(CargarImpreso, ValoresGuardadosYPorDefectoDeCamposNuevos)
{
    FormularioPrueba f;
    f.contribuyente(QStringLiteral("Nif"), QStringLiteral("B12345678"));
    f.campo(1, 1, "A", QStringLiteral("C=Nif"));
    f.campo(1, 2, "N", QStringLiteral("F=+01003"));
    f.campo(1, 3, "N");
    f.campo(2, 5, "A", QStringLiteral("D=Bilbao")); // campo nuevo desde que se guardó
    // Nothing is saved for 2/6, so its default is worked out from the saved value of 1/3: 10 × 0,5
    // = 5. This only comes out if the saved values are in place before the defaults are computed.
    f.campo(2, 6, "N", QStringLiteral("D=%01003 0,5"));
    f.campo(2, 7, "N", QStringLiteral("E=002,01003,01003,01003"));
    f.guardado(1, 1, 0, QStringLiteral("GUARDADO"));
    // F=+01003 would give 10, the value of 1/3, so finding 123.45 after the load proves that the
    // saved amount was kept.
    f.guardado(1, 2, 123.45);
    f.guardado(1, 3, 10);
    f.guardado(2, 7, 9);
    ASSERT_TRUE(f.abrir());
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QStringLiteral("GUARDADO"));
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 123.45); // "F=" no se recalcula al cargar
    EXPECT_EQ(f.c(2, 5).ValorAlfa, QStringLiteral("Bilbao"));
    EXPECT_DOUBLE_EQ(f.c(2, 6).ValorNume, 5);
    EXPECT_DOUBLE_EQ(f.c(2, 7).ValorNume, 9);
    EXPECT_EQ(f.impreso->numHojas(), 2);
    // Field 1/3 is the only one without a formula; the other five count whether they start with
    // C=, F=, D= or E=.
    EXPECT_EQ(f.impreso->formulasImpreso().size(), 5);
}

TEST(CargarImpreso, UnImpresoNuncaGrabadoTomaLosValoresPorDefecto)
{
    FormularioPrueba f;
    f.contribuyente(QStringLiteral("Nif"), QStringLiteral("B1"));
    f.contribuyente(QStringLiteral("Numero"), QStringLiteral("12"));
    f.campo(1, 1, "A", QStringLiteral("C=Nif"));
    f.campo(1, 2, "N", QStringLiteral("C=Numero"));
    f.campo(1, 3, "N", QStringLiteral("C=Nif")); // no numérico: 0
    // Evaluating this during the load would give 12, the value of 1/2. The expected 0 shows that
    // F= is left alone even when nothing was saved.
    f.campo(1, 4, "N", QStringLiteral("F=+01002"));
    f.campo(1, 5, "A", QStringLiteral("E=050,01001,01001")); // sólo E=000 se evalúa al cargar
    // E=000 copies the text of 1/1, so the C= value has to be filled in first for "B1" to arrive
    // here.
    f.campo(1, 6, "A", QStringLiteral("E=000,01001"));
    ASSERT_TRUE(f.abrir());
    EXPECT_EQ(f.c(1, 1).ValorAlfa, QStringLiteral("B1"));
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 12);
    EXPECT_DOUBLE_EQ(f.c(1, 3).ValorNume, 0);
    EXPECT_DOUBLE_EQ(f.c(1, 4).ValorNume, 0);
    EXPECT_EQ(f.c(1, 5).ValorAlfa, QString());
    EXPECT_EQ(f.c(1, 6).ValorAlfa, QStringLiteral("B1"));
}

TEST(CargarImpreso, AyudasDeLaTablaDelDisenoYReferencias)
{
    FormularioPrueba f;
    f.campo(1, 5, "N").Ayuda = QStringLiteral("Ayuda del diseño");
    f.campo(1, 6, "N");
    f.campo(1, 7, "N").Ayuda = QStringLiteral("no se usa");
    // The key is the model, two digits of sheet and three of field: 20001006 is field 6 on sheet 1
    // of model 200. A text starting with "=" points to another field, and field 5 has no entry in
    // this table, so the text comes from its own layout row.
    f.fuente.ayudas[QStringLiteral("20001006")] = QStringLiteral("=20001005");
    f.fuente.ayudas[QStringLiteral("20001007")] = QStringLiteral("De la tabla");
    ASSERT_TRUE(f.abrir());
    const QStringList &a = f.impreso->ayudasImpreso();
    ASSERT_EQ(a.size(), 3);
    // IndAyuda is an index into ayudasImpreso(), so each text is reached through the field and no
    // position in the list is assumed.
    EXPECT_EQ(a[f.c(1, 5).IndAyuda], QStringLiteral("Ayuda del diseño"));
    EXPECT_EQ(a[f.c(1, 6).IndAyuda], QStringLiteral("Ayuda del diseño"));
    EXPECT_EQ(a[f.c(1, 7).IndAyuda], QStringLiteral("De la tabla"));
}

TEST(CargarImpreso, UnDisenoFueraDeLosLimitesSeInformaYNoAbre)
{
    // The first two cases go one past the limits of 32 sheets and index 255. The third gives a
    // numeric field a default that is not a number, and the fourth is a D= refused in a text
    // field.
    const struct {
        int hoja, indice;
        const char *calculo;
        const char *tipo;
    } casos[] = {{33, 1, "", "N"}, {1, 256, "", "N"}, {1, 1, "D=abc", "N"}, {1, 1, "D=EX", "A"}};
    for (const auto &k : casos) {
        // A new script and form on each turn keep the count of one message tied to a single case.
        GuionInstalado g;
        FormularioPrueba f;
        f.campo(k.hoja, k.indice, k.tipo, QString::fromLatin1(k.calculo));
        EXPECT_FALSE(f.abrir());
        ASSERT_EQ(g->mensajes().size(), 1u);
        EXPECT_TRUE(g->mensajes()[0].texto.contains(QStringLiteral("CargarImpreso%()")));
        EXPECT_TRUE(g->mensajes()[0].texto.contains(QStringLiteral("Posiciones")));
        EXPECT_FALSE(f.impreso->cargado());
    }
}

TEST(CargarImpreso, LaEscalaDelModeloSeCargaYLaUsaLa004)
{
    FormularioPrueba f;
    const auto e = [](double v) { return std::optional<Importe>(Importe::desdeDouble(v)); };
    // The rows of 200E come with the second bracket first, and a row of another model is mixed in;
    // only the two of 200E may reach escalaGra().
    f.fuente.filasEscalas = {{QStringLiteral("200E"), 2, e(10000), e(1500), e(20)},
                             {QStringLiteral("200E"), 1, e(0), e(0), e(15)},
                             {QStringLiteral("202E"), 1, e(0), e(0), e(99)}};
    f.campo(1, 1, "N");
    for (int i = 2; i <= 5; ++i)
        f.campo(1, i, "N");
    // E=004 reads the base from the first reference, writes its results to the other four and
    // leaves the start of the bracket as its own value.
    f.campo(1, 9, "N", QStringLiteral("E=004,01001,01002,01003,01004,01005"));
    ASSERT_TRUE(f.abrir());
    ASSERT_EQ(f.impreso->escalaGra().size(), 2u);
    // 12345.67 falls in the bracket that starts at 10000: fixed amount 1500, remainder 2345.67,
    // rate 20. The last result is 2345.67 × 20 % = 469.134, kept as 469.13.
    f.c(1, 1).ValorNume = 12345.67;
    f.recalcular();
    EXPECT_DOUBLE_EQ(f.c(1, 9).ValorNume, 10000);
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 1500);
    EXPECT_DOUBLE_EQ(f.c(1, 3).ValorNume, 2345.67);
    EXPECT_DOUBLE_EQ(f.c(1, 4).ValorNume, 20);
    EXPECT_DOUBLE_EQ(f.c(1, 5).ValorNume, 469.13); // 469,134 en céntimos
}

TEST(CargarImpreso, E000DeVeinticincoCaracteresLlevaLaSegundaLineaAlHuecoSiguiente)
{
    FormularioPrueba f;
    f.contribuyente(QStringLiteral("Apellido1"),
                    QStringLiteral("Construcciones y Reformas Integrales del Levante Mediterráneo, S.L."));
    f.campo(1, 1, "A", QStringLiteral("C=Apellido1"), 100);
    f.campo(1, 2, "A", QStringLiteral("E=000,01001"), 25);
    // This field is the slot after the 25-character one and must exist, since it receives the
    // second line of the split text.
    f.campo(1, 3, "A");
    ASSERT_TRUE(f.abrir());
    const QString l1 = f.c(1, 2).ValorAlfa, l2 = f.c(1, 3).ValorAlfa;
    EXPECT_TRUE(l1.endsWith(QLatin1Char(' ')));
    EXPECT_FALSE(l2.isEmpty());
    // simplified() collapses the spaces, so the check covers the whole text without fixing where
    // it is cut. The comma of the original name is gone from the result.
    EXPECT_EQ((l1 + l2).simplified(),
              QStringLiteral("Construcciones y Reformas Integrales del Levante Mediterráneo S.L."));
}

} // namespace

namespace
{

TEST(CargarImpreso, MasDe801FormulasOUnaAyudaQueRemiteAUnCampoSinAyuda)
{
    {
        GuionInstalado g;
        FormularioPrueba f;
        // Spreading 250 fields per sheet gives sheets 1 to 4 and indices 0 to 249, all within
        // limits, so the number of formulas is the only reason left to refuse.
        for (int i = 0; i < 802; ++i)
            f.campo(1 + i / 250, i % 250, "N", QStringLiteral("F=+01001"));
        EXPECT_FALSE(f.abrir());
        EXPECT_EQ(g->mensajes().size(), 1u);
    }
    {
        GuionInstalado g;
        FormularioPrueba f;
        // The reference leads to field 2 of the same sheet, which exists but has no help of its
        // own, and that is enough to stop the load.
        f.campo(1, 1, "N").Ayuda = QStringLiteral("=20001002");
        f.campo(1, 2, "N");
        EXPECT_FALSE(f.abrir());
        EXPECT_EQ(g->mensajes().size(), 1u);
    }
}

// Una fuente cuya tabla de posiciones está bloqueada la primera vez.
class FuenteBloqueada : public FuenteImpresoMemoria
{
public:
    int fallos = 1;
    std::vector<FilaPosicion> posiciones(const QString &modelo, const QString &tipo) override
    {
        // The first call finds 1, throws and leaves 0; the second finds 0 and goes on to the real
        // rows. Later calls go below zero and keep working.
        if (fallos-- > 0)
            throw ErrorVelmora(3008, QStringLiteral("La tabla está bloqueada."));
        return FuenteImpresoMemoria::posiciones(modelo, tipo);
    }
};

TEST(CargarImpreso, UnBloqueoSePreguntaYSeReintenta)
{
    FormularioPrueba plantilla;
    plantilla.campo(1, 1, "N");
    for (Respuesta r : {Respuesta::Reintentar, Respuesta::Cancelar}) {
        GuionInstalado g;
        // The answer has to be queued before the load, which asks its question while
        // CargarImpreso() is running.
        g->responder(r);
        // A new source on each turn starts again with one failure pending, so both answers meet
        // the same lock.
        FuenteBloqueada fuente;
        fuente.filasPosiciones = plantilla.fuente.filasPosiciones;
        Impreso impreso(fuente);
        EXPECT_EQ(impreso.CargarImpreso(QStringLiteral("200"), QStringLiteral("A"), QStringLiteral("C1")),
                  r == Respuesta::Reintentar);
        // One message in both cases: after Reintentar the second read succeeds and nothing more is
        // asked, and Cancelar gives up at once.
        ASSERT_EQ(g->mensajes().size(), 1u);
        EXPECT_EQ(g->mensajes()[0].texto, QStringLiteral("Posiciones bloqueado(a) en estos momentos."));
    }
}

} // namespace
