#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/base/Importe.h"
#include "core/informes/SalidaInforme.h"
#include "records/ListadosSociedades.h"
#include "records/SeleccionCodigos.h"
#include "records/support/BasesListados.h"
#include "records/ui/ListadosInforme.h"
#include "records/ui/PresentarInforme.h"
#include "support/ContribuyentesPrueba.h"

namespace
{

QStringList Columna(const OrigenDatos &d, const QString &columna)
{
    QStringList r;
    const int c = d.indiceColumna(columna);
    for (int f = 0; f < d.filas(); ++f)
        r << d.valor(f, c).toString();
    return r;
}

class Listados : public ::testing::Test
{
protected:
    void SetUp() override
    {
        b.contribuyente("A", "Beta Servicios SL");
        b.contribuyente("A1", "Alfa Construcciones SA");
        b.contribuyente("AB", "Gamma Textil SL");
        b.contribuyente("AC", "Delta Otra Aplicación", 0);
        b.contribuyente("B", "Epsilon Digital SL");
        b.contribuyente("C", "Zeta Fuera SL");
    }
    BasesListados b;
};

// El intervalo "B".."A" toma los dos límites en cualquier orden y ordena por
// nombre al revés; los de otras aplicaciones no salen.
TEST_F(Listados, SociedadesDeIntervaloInvertido)
{
    struct Caso {
        const char *desde, *hasta;
        QStringList codigos;
    } casos[] = {
        {"B", "A", {"AB", "B", "A", "A1"}},
        {"A", "B", {"A1", "A", "B", "AB"}},
        {"a", "b", {"A1", "A", "B", "AB"}}, // límites en minúsculas: como los guarda la base
        {"C", "ZZZZZZZZZ", {"C"}},
    };
    for (const Caso &c : casos) {
        const LimitesListado l = LimitesDeRango(RangoCodigos(c.desde, c.hasta));
        EXPECT_EQ(Columna(*DatosSociedades(BDGeneral(), l), "Codigo"), c.codigos) << c.desde << ".." << c.hasta;
    }
}

TEST_F(Listados, ListaDeSociedadesEnSuDiseno)
{
    const auto datos = DatosSociedades(BDGeneral(), LimitesDeRango(RangoCodigos("B", "A")));
    EXPECT_EQ(Columna(*datos, "vNom").first(), "Gamma Textil SL  ");
    const Informe informe = InformeSociedades(*datos);
    EXPECT_EQ(informe.titulo(), "Sociedades");
    EXPECT_EQ(informe.formatosExportacion().size(), 5u); // HTML, texto, PDF, RptXls y RptDoc
    const QString texto = TextoPdf(informe, b.carpeta().ruta("sociedades.pdf"));
    for (const char *t : {"Sociedades", "Código", "N.I.F.", "Apellidos y Nombre", "Domicilio", "C.Postal", "Población",
                          "Teléfono", "Gamma Textil SL", "Asesoría Velmora", "Página"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    EXPECT_LT(texto.indexOf("Gamma"), texto.indexOf("Epsilon"));
    EXPECT_LT(texto.indexOf("Beta"), texto.indexOf("Alfa"));
    EXPECT_TRUE(texto.simplified().contains("Página 1 de 1")); // el pie en una línea
    EXPECT_FALSE(texto.contains("Delta"));
    EXPECT_FALSE(texto.contains("Zeta"));
    // En HTML el pie de página es un solo texto.
    EXPECT_TRUE(TextoHtmlInforme(informe.componer(), PlantillaHtmlInforme()).contains("P&#225;gina 1 de 1"));
}

// Ningún valor guardado sale cortado: el teléfono de nueve cifras entero, y un
// nombre o un domicilio que no caben a lo ancho siguen en otra línea.
TEST_F(Listados, SociedadesSinValoresCortados)
{
    const QString largo = QStringLiteral("Construcciones y Reformas Integrales del Levante");
    b.contribuyente("AD", largo, 1,
                    {{"Apellido2", "Mediterráneo"}, {"Nombre", "Unidas"}, {"Telefono", "963123456"},
                     {"Domicilio", "Avenida del Puerto de la Ciudad Vieja"}});
    const auto datos = DatosSociedades(BDGeneral(), LimitesDeRango(RangoCodigos("AD", "AD")));
    const QString pdf = qEnvironmentVariable("VELMORA_CAPTURAS").isEmpty()
                            ? b.carpeta().ruta("largos.pdf")
                            : qEnvironmentVariable("VELMORA_CAPTURAS") + QStringLiteral("/largos.pdf");
    const QString texto = TextoPdf(InformeSociedades(*datos), pdf).simplified();
    EXPECT_TRUE(texto.contains("963123456")) << texto.toStdString();
    for (const QString &palabra : largo.split(QLatin1Char(' ')))
        EXPECT_TRUE(texto.contains(palabra)) << palabra.toStdString();
    for (const char *palabra : {"Avenida", "Puerto", "Ciudad", "Vieja", "Mediterráneo", "Unidas"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(palabra))) << palabra;
}

// Las cifras de cada sociedad; la que nunca guardó el 200 no sale y la que sólo
// guardó la hoja 29 deja vacío el resultado contable.
TEST_F(Listados, ResultadosPorSociedad)
{
    b.valor200("A", 12, 2, 5000.0);
    b.valor200("A", 29, 14, 4000.0);
    b.valor200("A", 29, 15, 1000.0);
    b.valor200("A", 29, 16, 250.0);
    b.valor200("B", 29, 16, 80.5);
    b.valor200("AC", 29, 15, 10.0); // de otra aplicación
    b.valor200("AB", 30, 1, 7.0);   // otra casilla: no cuenta
    const LimitesListado l = LimitesDeRango(RangoCodigos("A", "B"));
    ASSERT_EQ(LlenarListados(BDGeneral(), BDEjercicio(), BDTemporal(), l), 4);
    const auto datos = DatosListados(BDTemporal(), l);
    ASSERT_EQ(Columna(*datos, "Codigo"), QStringList({"A", "B"}));
    const auto valor = [&](int fila, const char *columna) { return datos->valor(fila, datos->indiceColumna(columna)); };
    EXPECT_EQ(valor(0, "RazonSocial").toString(), "Beta Servicios SL  ");
    EXPECT_EQ(valor(0, "Nif").toString(), "BA");
    EXPECT_DOUBLE_EQ(valor(0, "ResultadoContable").toDouble(), 5000.0);
    EXPECT_DOUBLE_EQ(valor(0, "BaseImponible").toDouble(), 4000.0);
    EXPECT_DOUBLE_EQ(valor(0, "CuotaIntegra").toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(valor(0, "Deducciones").toDouble(), 750.0);
    EXPECT_DOUBLE_EQ(valor(0, "ImporteLiquido").toDouble(), 250.0);
    EXPECT_TRUE(valor(1, "ResultadoContable").isNull());
    EXPECT_TRUE(valor(1, "CuotaIntegra").isNull());
    EXPECT_DOUBLE_EQ(valor(1, "Deducciones").toDouble(), -80.5);

    const Informe informe = InformeResultado(*datos);
    EXPECT_EQ(informe.titulo(), "Resultado de Sociedades");
    const QString texto = TextoPdf(informe, b.carpeta().ruta("resultado.pdf"));
    for (const char *t : {"Resultado de Sociedades", "Razón Social", "Cuota", "Íntegra", "Líquido", "5.000,00",
                          "4.000,00", "1.000,00", "750,00", "250,00", "-80,50", "80,50"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(texto.contains("Asesoría Velmora")); // sin el nombre de la asesoría en el pie
    EXPECT_TRUE(texto.simplified().contains("Página 1 de 1"));

    VaciarListados(BDTemporal());
    EXPECT_EQ(DatosListados(BDTemporal(), l)->filas(), 0);
}

// Un nombre que llena las tres columnas cabe en Listados y el listado sigue.
TEST_F(Listados, NombreCompletoMasLargoQueElDeLaPlantillaAntigua)
{
    b.contribuyente("L", QString(50, 'N'), 1, {{"Apellido2", QString(20, 'S')}, {"Nombre", QString(15, 'P')}});
    b.valor200("L", 29, 15, 1.0);
    b.valor200("C", 29, 15, 2.0);
    const LimitesListado l = LimitesDeRango(RangoCodigos("C", "L"));
    ASSERT_EQ(LlenarListados(BDGeneral(), BDEjercicio(), BDTemporal(), l), 2);
    const auto datos = DatosListados(BDTemporal(), l);
    EXPECT_EQ(Columna(*datos, "Codigo"), QStringList({"L", "C"}));
    EXPECT_EQ(Columna(*datos, "RazonSocial").first().size(), 87);
}

TEST_F(Listados, IntervaloSinSociedades)
{
    const LimitesListado l = LimitesDeRango(RangoCodigos("X", "Y"));
    b.valor200("A", 29, 15, 1.0);
    ASSERT_EQ(LlenarListados(BDGeneral(), BDEjercicio(), BDTemporal(), LimitesDeRango(RangoCodigos("A", "A"))), 1);
    EXPECT_EQ(LlenarListados(BDGeneral(), BDEjercicio(), BDTemporal(), l), 0);
    EXPECT_EQ(DatosListados(BDTemporal(), l)->filas(), 0); // vaciada antes de llenarla
}

// Contesta el diálogo de límites en cuanto se abra: con los dos límites, o
// cerrándolo sin aceptar cuando no se dan.
void ContestarLimites(std::optional<std::pair<QString, QString>> limites)
{
    QTimer::singleShot(0, [limites] {
        QWidget *d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        if (limites) {
            d->findChild<QLineEdit *>("Cmp0")->setText(limites->first);
            d->findChild<QLineEdit *>("Cmp1")->setText(limites->second);
        }
        d->findChild<QPushButton *>(limites ? "CmOp1" : "CmOp0")->click();
    });
}

// Los dos listados de principio a fin: el diálogo, los datos, el informe que se
// muestra y la tabla de trabajo vacía al terminar.
TEST_F(Listados, DesdeElDialogoHastaLaVistaPrevia)
{
    GuionInstalado guion;
    ContribuyentesPrueba acceso;
    b.valor200("AB", 29, 15, 1000.0);
    b.valor200("AB", 29, 16, 250.0);
    std::vector<QString> titulos;
    int filasListados = -1;
    SalidaListados prueba;
    prueba.mostrar = [&](const Informe &i) {
        titulos.push_back(i.titulo());
        filasListados = DatosListados(BDTemporal(), {})->filas();
        EXPECT_TRUE(i.componer().textos(0).contains("750,00") || i.titulo() == "Sociedades");
    };
    const SalidaListados anterior = instalarSalidaListados(prueba);

    ContestarLimites(std::pair<QString, QString>{"B", "A"});
    ListadoSociedades(acceso);
    ContestarLimites(std::pair<QString, QString>{"A", "B"});
    ListadoResultado(acceso);
    ContestarLimites(std::pair<QString, QString>{"X", "Y"});
    ListadoResultado(acceso);
    ContestarLimites(std::nullopt);
    ListadoResultado(acceso);
    instalarSalidaListados(anterior);

    EXPECT_EQ(titulos, (std::vector<QString>{"Sociedades", "Resultado de Sociedades"}));
    EXPECT_EQ(filasListados, 1);
    EXPECT_EQ(DatosListados(BDTemporal(), {})->filas(), 0);
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, "No existen Sociedades entre los límites seleccionados.");
    EXPECT_TRUE(Estado().RetornoDialogo.isEmpty());
}

} // namespace
