#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "core/DialogosGuion.h"
#include "officialforms/PintarHoja.h"
#include "officialforms/support/FormularioPrueba.h"

namespace
{

TEST(RecalcularModelo, LaSegundaPasadaArreglaLasReferenciasHaciaDelante)
{
    FormularioPrueba f;
    f.campo(1, 1, "N", QStringLiteral("F=+02001+02002")); // suma en una hoja anterior
    f.campo(2, 3, "N", QStringLiteral("F=+02001*02004")); // suma en un hueco anterior
    f.campo(2, 1, "N");
    f.campo(2, 2, "N");
    f.campo(2, 4, "N");
    ASSERT_TRUE(f.abrir());
    f.c(2, 4).ValorNume = 2;
    f.impreso->CambioDelEditor(2, 1, QStringLiteral("1.000,5"));
    EXPECT_DOUBLE_EQ(f.c(2, 3).ValorNume, 2001.0);
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 1000.5);
    // Una sola pasada desde el campo no ve el cambio en lo que queda antes.
    bool dibujar = false;
    f.impreso->IAsignarValor(f.c(2, 1), QStringLiteral("7"));
    f.impreso->IRecalcularModelo(2, 2, dibujar);
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 1000.5);
    EXPECT_DOUBLE_EQ(f.c(2, 3).ValorNume, 2001.0);
}

TEST(RecalcularModelo, DibujaSoloLaHojaDeArranqueYApagaLaMarca)
{
    FormularioPrueba f;
    f.campo(1, 1, "N");
    f.campo(1, 2, "N", QStringLiteral("F=+01001"));
    f.campo(2, 1, "N", QStringLiteral("F=+01001"));
    ASSERT_TRUE(f.abrir());
    f.c(1, 1).ValorNume = 88888;
    QImage imagen(600, 1500, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setFont(FuenteHoja());
    bool dibujar = true;
    f.impreso->IRecalcularModelo(1, 0, dibujar, &p, 0, 0);
    p.end();
    EXPECT_FALSE(dibujar);
    EXPECT_DOUBLE_EQ(f.c(2, 1).ValorNume, 88888);
    // El campo 2 (hueco 1) está en y = 600 twips (40 px) y acaba en x = 3000 twips (200 px).
    int azules = 0;
    for (int y = 38; y < 60; ++y)
        for (int x = 100; x <= 200; ++x)
            azules += imagen.pixelColor(x, y).blue() > 200 && imagen.pixelColor(x, y).red() < 100;
    EXPECT_GT(azules, 0);
}

TEST(RecalcularModelo, UnE003NoSeEvaluaEnElCampoDeArranque)
{
    FormularioPrueba f;
    f.campo(1, 2, "N");
    f.campo(1, 1, "N", QStringLiteral("E=003,01001,01002"));
    ASSERT_TRUE(f.abrir());
    // La primera pasada arranca en el campo tecleado y no lo toca; la segunda
    // sí, pero sin ninguna condición distinta de 0 el campo ya era tecleable:
    // lo que se acaba de teclear se queda.
    bool dibujar = false;
    f.c(1, 1).ValorNume = 50;
    f.impreso->IRecalcularModelo(1, 1, dibujar);
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 50);
    f.impreso->CambioDelEditor(1, 1, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 50);
    EXPECT_EQ(f.c(1, 1).Accesible, -1);
    // Con una condición distinta de 0 el valor tecleado se queda y el campo
    // deja de ser accesible.
    f.impreso->CambioDelEditor(1, 0, QStringLiteral("1"));
    f.impreso->CambioDelEditor(1, 1, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 50);
    EXPECT_EQ(f.c(1, 1).Accesible, 0);
}

TEST(RecalcularModelo, UnaHojaFueraDelImpresoSeInformaUnaSolaVezPorCampo)
{
    GuionInstalado g;
    FormularioPrueba f;
    f.campo(1, 1, "N");
    f.campo(1, 2, "N", QStringLiteral("F=+40001+01001"));
    f.campo(1, 3, "A", QStringLiteral("C=Nif|40001X"));
    f.campo(2, 1, "N", QStringLiteral("F=+01001"));
    f.guardado(1, 3, 0, QStringLiteral("como estaba"));
    ASSERT_TRUE(f.abrir());
    f.c(1, 2).ValorNume = 5;
    for (int tecla = 0; tecla < 3; ++tecla)
        f.impreso->CambioDelEditor(1, 0, QString::number(tecla + 10));
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 0);                      // ICalcularFormula da 0
    EXPECT_EQ(f.c(1, 3).ValorAlfa, QStringLiteral("como estaba")); // el campo queda como estaba
    EXPECT_DOUBLE_EQ(f.c(2, 1).ValorNume, 12);                     // el recorrido sigue
    const auto m = g->mensajes();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_TRUE(m[0].texto.contains(QStringLiteral("ICalcularFormula")));
    EXPECT_TRUE(m[1].texto.contains(QStringLiteral("IRecalcular Modelo()")));
    // Al abrir otra vez el impreso se vuelve a informar.
    ASSERT_TRUE(f.abrir());
    f.impreso->CambioDelEditor(1, 0, QStringLiteral("1"));
    EXPECT_EQ(g->mensajes().size(), 4u);
}

TEST(RecalcularModelo, UnCampoQueLaHojaNoTieneSeLeeVacioYNuncaSeEscribe)
{
    GuionInstalado g;
    FormularioPrueba f;
    f.campo(1, 1, "N"); // hueco 0
    f.campo(1, 2, "N", QStringLiteral("F=+01001+01099"));
    f.campo(1, 3, "A", QStringLiteral("D=X01099B"));
    f.campo(1, 4, "N", QStringLiteral("E=010,01001,01099"));
    f.campo(1, 5, "N", QStringLiteral("E=012,01001,01099,01000"));
    ASSERT_TRUE(f.abrir());
    f.c(1, 1).ValorNume = 4;
    f.recalcular();
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 4); // el hueco 0 no se sobrescribe
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 4);
    EXPECT_EQ(f.c(1, 3).ValorAlfa, QStringLiteral("X"));
    EXPECT_TRUE(g->mensajes().empty());
}

TEST(RecalcularModelo, LaPasadaAnidadaDe012TieneUnLimite)
{
    GuionInstalado g;
    FormularioPrueba f;
    f.campo(1, 1, "N");
    f.campo(1, 2, "N");
    f.campo(1, 6, "N", QStringLiteral("D=1"));
    // Copias que se contradicen: cada pasada anidada arranca otra.
    f.campo(1, 4, "N", QStringLiteral("F=+01002+01006"));
    f.campo(1, 5, "N", QStringLiteral("E=010,01004,01001"));
    f.campo(1, 3, "N", QStringLiteral("E=012,01001,01002,01000"));
    ASSERT_TRUE(f.abrir());
    f.c(1, 1).ValorNume = 1;
    f.c(1, 2).ValorNume = 5;
    f.recalcular();
    ASSERT_EQ(g->mensajes().size(), 1u);
    EXPECT_TRUE(g->mensajes()[0].texto.contains(QStringLiteral("28")));
}

TEST(RecalcularModelo, La012CopiaYRecalculaUnaSolaVez)
{
    FormularioPrueba f;
    f.campo(1, 1, "N");
    f.campo(1, 2, "N", QStringLiteral("F=+01003")); // antes de la copia
    f.campo(1, 3, "N");
    f.campo(1, 4, "N", QStringLiteral("E=012,01001,01003,01000"));
    ASSERT_TRUE(f.abrir());
    f.c(1, 1).ValorNume = 9;
    bool d = false;
    f.impreso->IRecalcularModelo(1, 0, d);
    EXPECT_DOUBLE_EQ(f.c(1, 3).ValorNume, 9);
    EXPECT_DOUBLE_EQ(f.c(1, 2).ValorNume, 9); // la pasada anidada ya lo ha visto
}

TEST(RecalcularModelo, ArrancarDespuesDeLaUltimaHojaNoHaceNada)
{
    FormularioPrueba f;
    f.campo(1, 1, "N", QStringLiteral("D=5"));
    ASSERT_TRUE(f.abrir());
    f.c(1, 1).ValorNume = 0;
    bool d = true;
    f.impreso->IRecalcularModelo(2, 0, d);
    EXPECT_DOUBLE_EQ(f.c(1, 1).ValorNume, 0);
}

TEST(RecalcularModelo, E000DeVeinticincoCaracteresSeParteEnDosHuecos)
{
    FormularioPrueba f;
    f.campo(1, 1, "A");
    f.campo(1, 2, "A", QStringLiteral("E=000,01001"), 25);
    f.campo(1, 3, "A");
    ASSERT_TRUE(f.abrir());
    f.impreso->fijarMedidor([](const QString &t) { return t.size() * 400.0; }); // 10 caracteres por línea
    f.c(1, 1).ValorAlfa = QStringLiteral("Construcciones, Obras y Servicios");
    f.recalcular();
    EXPECT_EQ(f.c(1, 2).ValorAlfa, QStringLiteral("Construcciones "));
    EXPECT_EQ(f.c(1, 3).ValorAlfa, QStringLiteral("Obras y Servicios "));
    f.c(1, 1).ValorAlfa = QStringLiteral("Ana");
    f.recalcular();
    EXPECT_EQ(f.c(1, 2).ValorAlfa, QStringLiteral("Ana "));
    EXPECT_EQ(f.c(1, 3).ValorAlfa, QString());
}

TEST(RecalcularModelo, FilasParaGrabarUnaPorCampo)
{
    FormularioPrueba f;
    f.campo(1, 7, "N");
    f.campo(1, 3, "A");
    f.campo(3, 1, "n");
    ASSERT_TRUE(f.abrir());
    f.c(1, 7).ValorNume = 2.5;
    f.c(1, 3).ValorAlfa = QStringLiteral("t");
    const auto filas = f.impreso->FilasLiquidacion();
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0].Codigo, QStringLiteral("EC1"));
    EXPECT_EQ(filas[0].Modelo, QStringLiteral("200E"));
    EXPECT_EQ(filas[0].IndexCampo, 7);
    EXPECT_DOUBLE_EQ(filas[0].ValorNume, 2.5);
    EXPECT_EQ(filas[1].ValorAlfa.value_or(QString()), QStringLiteral("t"));
    EXPECT_EQ(filas[2].Hoja, 3);
    EXPECT_EQ(f.impreso->numHojas(), 3); // la hoja 2, sin campos, queda vacía
}

} // namespace
