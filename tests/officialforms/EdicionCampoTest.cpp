/*
 * Checks the editing side of a form page: moving between fields, finding the box under the
 * pointer, the text the editor shows and two special cells. The first two tests use a bare page of
 * boxes built by hand, with no form loaded. The others declare fields in FormularioPrueba, open
 * the form and only then write values, because the functions tested read the fields of the opened
 * form.
 */
#include <gtest/gtest.h>

#include "officialforms/EdicionCampo.h"
#include "officialforms/support/FormularioPrueba.h"

namespace
{

// Boxes start 300 apart and are 240 high, so box 1 covers y 300 to 540. The braces zero the page
// first, which leaves Accesible at 0 except in the slots listed, where -1 means yes.
HojaImpreso Hoja(std::initializer_list<int> accesibles, int campos = 6)
{
    HojaImpreso h{};
    for (int s = 0; s < campos; ++s) {
        h[static_cast<size_t>(s)].TipoCampo = QLatin1Char('N');
        h[static_cast<size_t>(s)].PCurrX = 100;
        h[static_cast<size_t>(s)].PCurrY = 300 * s;
        h[static_cast<size_t>(s)].PAncho = 1000;
        h[static_cast<size_t>(s)].PAlto = 240;
    }
    for (int s : accesibles)
        h[static_cast<size_t>(s)].Accesible = -1;
    return h;
}

} // namespace

TEST(EdicionCampo, SiguienteYAnteriorConPitidoEnLosExtremos)
{
    const HojaImpreso h = Hoja({1, 3});
    struct Caso {
        bool adelante;
        int desde, hueco;
        bool pitido;
    };
    // With only 1 and 3 accessible, running past either end stays on the nearest accessible field
    // and beeps: forward from 4 gives 3, back from 0 gives 1. Starts outside the boxes, 255 and
    // -1, behave the same.
    for (const Caso &c :
         {Caso{true, 0, 1, false}, Caso{true, 2, 3, false}, Caso{true, 4, 3, true}, Caso{true, 255, 3, true},
          Caso{false, 5, 3, false}, Caso{false, 2, 1, false}, Caso{false, 0, 1, true}, Caso{false, -1, 1, true}}) {
        const BusquedaCampo b = c.adelante ? CampoSiguiente(h, c.desde) : CampoAnterior(h, c.desde);
        EXPECT_EQ(b.hueco, c.hueco) << c.adelante << " " << c.desde;
        EXPECT_EQ(b.pitido, c.pitido) << c.adelante << " " << c.desde;
    }
    // Sin ningún campo accesible la búsqueda termina sin campo.
    const HojaImpreso nada = Hoja({});
    EXPECT_EQ(CampoSiguiente(nada, 0).hueco, -1);
    EXPECT_EQ(CampoAnterior(nada, 254).hueco, -1);
    EXPECT_FALSE(CampoSiguiente(nada, 0).pitido);
}

TEST(EdicionCampo, CampoBajoElPunteroConBordesYCajasNoAccesibles)
{
    HojaImpreso h = Hoja({2});
    h[2].PCurrY = 300; // encima de la caja 1, que no es accesible
    int pitidos = 0;
    EXPECT_EQ(CampoBajoPuntero(h, 100, 300, 0, 0, pitidos), 2);
    // Box 1 also contains the point, so it adds one beep, yet the search goes on to box 2.
    EXPECT_EQ(pitidos, 1);
    EXPECT_EQ(CampoBajoPuntero(h, 1100, 540, 0, 0, pitidos), 2); // bordes incluidos
    EXPECT_EQ(CampoBajoPuntero(h, 1101, 540, 0, 0, pitidos), -1);
    EXPECT_EQ(CampoBajoPuntero(h, 50, 0, 0, 0, pitidos), -1);
    // The count was 1 after the first call, so 0 here shows that calls reset it and do not add to
    // it.
    EXPECT_EQ(pitidos, 0);
}

TEST(EdicionCampo, TextoQueMuestraElEditor)
{
    FormularioPrueba f;
    f.campo(1, 1, "N");
    f.campo(1, 2, "N");
    f.campo(1, 3, "P", QStringLiteral("D=%01001N0,25"));
    f.campo(1, 4, "A", QStringLiteral("D=E4"));
    f.campo(1, 5, "A", QStringLiteral("D=T"));
    f.campo(1, 6, "N", QStringLiteral("F=+01001+01002"));
    f.guardado(1, 2, 1234.5);
    ASSERT_TRUE(f.abrir(QStringLiteral("A")));
    f.c(1, 1).ValorNume = 0;
    f.recalcular();
    EXPECT_EQ(TextoEditor(*f.impreso, f.c(1, 1)), QStringLiteral("0,00"));
    EXPECT_EQ(TextoEditor(*f.impreso, f.c(1, 2)), QStringLiteral("1234,50"));
    // No recalculation follows: TextoEditor itself has to work out 25% of this 100.
    f.c(1, 1).ValorNume = 100;
    EXPECT_EQ(TextoEditor(*f.impreso, f.c(1, 3)), QStringLiteral("25,00"));
    // F marks a typed value, so the 7 wins over the formula.
    f.c(1, 3).ValorAlfa = QStringLiteral("F");
    f.c(1, 3).ValorNume = 7;
    EXPECT_EQ(TextoEditor(*f.impreso, f.c(1, 3)), QStringLiteral("7,00"));
    f.c(1, 4).ValorAlfa.clear();
    EXPECT_FALSE(TextoEditor(*f.impreso, f.c(1, 4))->trimmed().isEmpty()); // el texto del ejercicio
    EXPECT_EQ(TextoEditor(*f.impreso, f.c(1, 5)), QStringLiteral("A"));
    EXPECT_FALSE(TextoEditor(*f.impreso, f.c(1, 6)).has_value()); // "F=": el editor guarda lo que tenía
}

TEST(EdicionCampo, CasillaDePeriodosDelDoscientosYTipoDeGravamenDel202)
{
    FormularioPrueba f;
    for (int i : {2, 24, 25, 26, 34, 72})
        f.campo(1, i, "A");
    // One field on each of sheets 2 to 13 keeps the sheet numbers unbroken up to 14.
    for (int h = 2; h <= 13; ++h)
        f.campo(h, 1, "N");
    f.campo(14, 31, "A");
    ASSERT_TRUE(f.abrir());
    struct Caso {
        std::initializer_list<int> llenos;
        const char *texto;
    };
    // Slot 2 wins over 72, and so does 24 together with 34; 24 alone leaves the text as it was.
    for (const Caso &c :
         {Caso{{72}, "21/22"}, Caso{{2, 72}, "15/20"}, Caso{{24, 34, 72}, "18/19"}, Caso{{24}, "prev"}}) {
        for (int i : {2, 24, 25, 26, 34, 72})
            f.c(1, i).ValorAlfa = QString();
        for (int i : c.llenos)
            f.c(1, i).ValorAlfa = QStringLiteral("x");
        f.c(14, 31).ValorAlfa = QStringLiteral("prev");
        TextoCasilla31Hoja14(*f.impreso);
        EXPECT_EQ(f.c(14, 31).ValorAlfa, QString::fromLatin1(c.texto));
    }

    FormularioPrueba g;
    g.modelo = QStringLiteral("202");
    g.campo(1, 33, "P");
    ASSERT_TRUE(g.abrir());
    EXPECT_FALSE(TipoGravamen202Informado(*g.impreso));
    g.c(1, 33).ValorNume = 25; // numérico: su texto está en el número, no en ValorAlfa
    EXPECT_TRUE(TipoGravamen202Informado(*g.impreso));
}
