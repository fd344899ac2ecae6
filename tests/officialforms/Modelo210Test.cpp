// El diseño del modelo 210 que se entrega: los campos que escribe la
// importación y lee el fichero existen con su clase, y la liquidación de la
// página 1 da lo que da la cuenta hecha a mano y el cálculo de las rentas.
#include <gtest/gtest.h>

#include "officialforms/DisenoImpreso.h"
#include "officialforms/FuenteImpresoMemoria.h"
#include "officialforms/Impreso.h"
#include "records/CalculosRenta210.h"

namespace
{

const QString kCarpeta = QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/impresos/");

DisenoImpreso Diseno210()
{
    std::vector<ErrorDiseno> errores;
    DisenoImpreso d = LeerDisenoFichero(kCarpeta + QStringLiteral("210E_A.dis"), errores);
    for (const ErrorDiseno &e : errores)
        ADD_FAILURE() << e.mensaje().toStdString();
    return d;
}

bool EsTexto(const QString &t)
{
    return t == QLatin1String("A") || t == QLatin1String("F");
}

// Los campos que escriben la importación del 210 y lee su fichero: hoja,
// primero y último de un tramo seguido, y clase (A texto, n entero, N importe
// o número con decimales).
struct Tramo {
    int hoja, desde, hasta;
    char clase;
};
const Tramo kCampos210[] = {
    {1, 0, 1, 'A'},     {1, 2, 7, 'A'},     {1, 8, 12, 'A'},    {1, 13, 15, 'n'},   {1, 16, 19, 'A'},
    {1, 20, 22, 'n'},   {1, 23, 25, 'A'},   {1, 37, 39, 'A'},   {1, 42, 52, 'A'},   {1, 54, 59, 'A'},
    {1, 125, 126, 'A'}, {1, 63, 78, 'A'},   {1, 79, 79, 'N'},   {1, 101, 103, 'N'}, {1, 105, 105, 'N'},
    {1, 81, 82, 'N'},   {1, 83, 84, 'A'},   {1, 100, 100, 'A'}, {1, 85, 93, 'N'},   {1, 94, 99, 'n'},
    {1, 108, 110, 'N'}, {1, 112, 113, 'N'}, {1, 116, 116, 'N'}, {2, 8, 8, 'N'},     {2, 13, 13, 'A'},
    {2, 17, 17, 'A'},   {2, 26, 33, 'A'},   {2, 39, 39, 'A'},   {2, 41, 42, 'A'},   {2, 51, 59, 'A'},
};

TEST(Modelo210, LosCamposDeLaImportacionYDelFicheroExistenConSuClase)
{
    const DisenoImpreso d = Diseno210();
    EXPECT_EQ(d.numHojas(), 2);
    for (const Tramo &t : kCampos210)
        for (int i = t.desde; i <= t.hasta; ++i) {
            const CampoDiseno *c = d.campo(t.hoja, i);
            ASSERT_NE(c, nullptr) << "falta " << t.hoja << "/" << i;
            const QString &tipo = c->fila.TipoCampo;
            if (t.clase == 'A')
                EXPECT_TRUE(EsTexto(tipo)) << t.hoja << "/" << i << " es " << tipo.toStdString();
            else if (t.clase == 'n')
                EXPECT_EQ(tipo, QStringLiteral("n")) << t.hoja << "/" << i;
            else
                EXPECT_TRUE(!EsTexto(tipo) && tipo != QLatin1String("L"))
                    << t.hoja << "/" << i << " es " << tipo.toStdString();
        }
    // Un impreso de dos hojas no puede usar E=099: lee el campo 26 de la hoja 12.
    for (const CampoDiseno &c : d.campos) {
        EXPECT_FALSE(c.fila.Calculo.startsWith(QLatin1String("E=099"))) << c.fila.Hoja << "/" << c.fila.IndexCampo;
        EXPECT_FALSE(c.ayuda.trimmed().isEmpty()) << "sin ayuda " << c.fila.Hoja << "/" << c.fila.IndexCampo;
    }
}

// El 210 abierto sobre las filas de su diseño.
class Impreso210 : public ::testing::Test
{
protected:
    void SetUp() override { abrir(); }

    // Un 210 nuevo, sin valores guardados.
    void abrir()
    {
        impreso.reset();
        fuente = FuenteImpresoMemoria();
        const DisenoImpreso d = Diseno210();
        for (const CampoDiseno &c : d.campos) {
            fuente.filasPosiciones.push_back(c.fila);
            fuente.ayudas[d.claveAyuda(c)] = c.ayuda;
        }
        fuente.contribuyentes[QStringLiteral("N1")] = {};
        impreso = std::make_unique<Impreso>(fuente);
        ASSERT_TRUE(impreso->CargarImpreso(QStringLiteral("210"), QStringLiteral("7"), QStringLiteral("N1")));
    }

    // Lo que teclea el usuario en el campo hoja/índice.
    void teclear(int hoja, int indice, const QString &texto)
    {
        ASSERT_NE(impreso->campo(hoja, indice), nullptr);
        impreso->CambioDelEditor(hoja, impreso->indicesCampo().hueco(hoja, indice), texto);
    }
    double v(int hoja, int indice) { return impreso->campo(hoja, indice)->ValorNume; }
    QString t(int hoja, int indice) { return impreso->campo(hoja, indice)->ValorAlfa; }

    FuenteImpresoMemoria fuente;
    std::unique_ptr<Impreso> impreso;
};

TEST_F(Impreso210, RendimientosConConvenioDanElResultadoDeLaCuentaAMano)
{
    EXPECT_EQ(impreso->tipoDiseno(), "A");
    teclear(1, 101, QStringLiteral("10.000,00")); // [05] rendimientos íntegros
    teclear(1, 103, QStringLiteral("1.500,00"));  // [07] gastos
    teclear(1, 108, QStringLiteral("19"));        // [21] tipo
    teclear(1, 110, QStringLiteral("15"));        // [23] donativos
    teclear(1, 112, QStringLiteral("15"));        // [25] porcentaje del convenio
    teclear(1, 116, QStringLiteral("1.000"));     // [29] retenciones
    // [08] 10.000 - 1.500 = 8.500; [22] 8.500 × 19 % = 1.615; [24] 1.615 - 15 = 1.600;
    // [26] 8.500 × 15 % = 1.275; [27] 1.600 - 1.275 = 325; [28] 1.600 - 325 = 1.275;
    // [31] 1.275 - 1.000 = 275, que pasa a la página 2.
    EXPECT_DOUBLE_EQ(v(1, 104), 8500);
    EXPECT_DOUBLE_EQ(v(1, 109), 1615);
    EXPECT_DOUBLE_EQ(v(1, 111), 1600);
    EXPECT_DOUBLE_EQ(v(1, 113), 1275);
    EXPECT_DOUBLE_EQ(v(1, 114), 325);
    EXPECT_DOUBLE_EQ(v(1, 115), 1275);
    EXPECT_DOUBLE_EQ(v(1, 118), 275);
    EXPECT_DOUBLE_EQ(v(2, 8), 275);
    EXPECT_EQ(t(2, 59).trimmed(), "");

    // Sin convenio no hay límite ni reducción: la cuota es la de la Ley.
    teclear(1, 112, QString());
    EXPECT_DOUBLE_EQ(v(1, 113), 0);
    EXPECT_DOUBLE_EQ(v(1, 114), 0);
    EXPECT_DOUBLE_EQ(v(1, 115), 1600);
    EXPECT_DOUBLE_EQ(v(2, 8), 600);

    // Unas retenciones iguales a la cuota dejan el resultado en cero: sin ingreso ni devolución.
    teclear(1, 116, QStringLiteral("1.600"));
    EXPECT_DOUBLE_EQ(v(2, 8), 0);
    EXPECT_EQ(t(2, 59), "X");
    teclear(1, 116, QStringLiteral("2.000"));
    EXPECT_DOUBLE_EQ(v(2, 8), -400);
    EXPECT_EQ(t(2, 59).trimmed(), "");
    // La página 2 lleva el contribuyente de la página 1.
    teclear(1, 16, QStringLiteral("X1234567L"));
    EXPECT_EQ(t(2, 0), "X1234567L");
}

TEST_F(Impreso210, LaLiquidacionCoincideConLaDelCalculoDeRentas)
{
    using namespace CalculosRenta210;
    struct Caso {
        const char *base;
        int campoBase; // 79 imputadas, 88 ganancia de un inmueble, 105 resto de ganancias
        const char *tipo, *donativos, *porcentaje, *retenciones;
    };
    const Caso casos[] = {
        {"1.234,57", 105, "19", "0", "10", "50"},    // límite por debajo de la cuota
        {"80.000", 88, "24", "100", "30", "15.000"}, // límite por encima: sin reducción
        {"-500", 105, "19", "0", "10", "0"},         // base negativa: nada que pagar
        {"333,33", 79, "24", "0", "0", "0"},
    };
    for (const Caso &k : casos) {
        abrir();
        teclear(1, k.campoBase, QString::fromLatin1(k.base));
        teclear(1, 108, QString::fromLatin1(k.tipo));
        teclear(1, 110, QString::fromLatin1(k.donativos));
        teclear(1, 112, QString::fromLatin1(k.porcentaje));
        teclear(1, 116, QString::fromLatin1(k.retenciones));

        Entrada e;
        e.tipo = TipoRenta::G;
        e.tipoGravamen = ImporteDeCampo(QString::fromLatin1(k.tipo));
        e.donativos = ImporteDeCampo(QString::fromLatin1(k.donativos));
        e.retenciones = ImporteDeCampo(QString::fromLatin1(k.retenciones));
        const Importe base = ImporteDeCampo(QString::fromLatin1(k.base));
        // El límite que la ventana de rentas recibe es la base por el porcentaje.
        e.limiteConvenio =
            Redondear2(base * ImporteDeCampo(QString::fromLatin1(k.porcentaje)) / Importe::desdeEntero(100));
        if (e.limiteConvenio < Importe())
            e.limiteConvenio = Importe();
        const Liquidacion l = LiquidacionDe(base, e);
        SCOPED_TRACE(k.base);
        EXPECT_DOUBLE_EQ(v(1, 109), l.cuotaIntegra.aDouble());
        EXPECT_DOUBLE_EQ(v(1, 111), l.cuotaLey.aDouble());
        EXPECT_DOUBLE_EQ(v(1, 115), l.cuotaIntegraReducida.aDouble());
        EXPECT_DOUBLE_EQ(v(1, 118), l.resultado.aDouble());
        EXPECT_DOUBLE_EQ(v(2, 8), l.resultado.aDouble());
    }
}

} // namespace
