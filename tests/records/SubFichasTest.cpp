/*
 * Checks the record sheets from the data up to the output: DatosSubFicha builds the rows of a
 * sheet, PrepararSubFicha makes a report from them, and ListarSubFicha sends it to preview or
 * print. The sheet type number selects the title, the design and the data. Output goes through a
 * replaceable SalidaListados, so the tests install their own callbacks, call ListarSubFicha and
 * put the previous ones back before checking. LiberarSubFichas closes the tests that prepare
 * reports.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "records/SubFichas.h"
#include "records/support/BasesListados.h"
#include "records/ui/ListarSubFicha.h"
#include "records/ui/PresentarInforme.h"

namespace
{

// Midnight of the given day, as the date columns are filled here with a QDateTime and not a plain
// QDate.
QDateTime Dia(int a, int m, int d)
{
    return QDateTime(QDate(a, m, d), QTime(0, 0));
}

// Two companies and one non-resident share the tables, so a sheet that failed to filter by code
// would show rows of another taxpayer.
class SubFichas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        b.contribuyente("S1", "Sociedad Primera SL", 1,
                        {{"TipoEjercicio", "1-Año natural"},
                         {"Devolucion", "2-Domicilia pago"},
                         {"FechaPeriodoInicial", Dia(2025, 1, 1)},
                         {"FechaPeriodoFinal", Dia(2025, 12, 31)},
                         {"CodigoRegistroMercantil", "00042"},
                         {"Domicilio", "Calle Mayor"},
                         {"PersonalFijo", 12.0}});
        // The stored text says 2 months while the list shows 12, which lets TextosDeLasListas tell
        // the shown text from the stored one.
        b.contribuyente("S2", "Sociedad Segunda SL", 1, {{"TipoEjercicio", "3-Inferior a 2 meses"}});
        b.contribuyente("NR", "Smith", 1,
                        {{"Apellido2", "Jones"},
                         {"Nombre", "Anne"},
                         {"FechaNacimiento", Dia(1970, 5, 9)},
                         {"PaisResidencia", "GB"},
                         {"DomicilioExtranjero", "10 Downing Street"},
                         {"EnCondicionDe_R", "X"}});
        b.filaEjercicio("Representantes", {{"Codigo", "S1"},
                                           {"Nif", "33333333C"},
                                           {"Apellido1", "Ruiz"},
                                           {"Apellido2", "Gil"},
                                           {"Nombre", "Ana"},
                                           {"Clase", "2-Representante"},
                                           {"FechaPoder", Dia(2024, 2, 29)},
                                           {"Nominal", 1234.5}});
        // Added after the other representative of S1 but with a lower NIF, so the order of the
        // rows on the sheet cannot come from the order of insertion.
        b.filaEjercicio("Representantes", {{"Codigo", "S1"},
                                           {"Nif", "11111111A"},
                                           {"Apellido1", "Pérez"},
                                           {"Apellido2", "López"},
                                           {"Nombre", "Luis"},
                                           {"Clase", "1-Presentador"}});
        // Belongs to S2 and must not appear among the two rows expected for S1.
        b.filaEjercicio("Representantes", {{"Codigo", "S2"}, {"Nif", "22222222B"}, {"Apellido1", "Otro"}});
        b.filaEjercicio("IngresoDevolucion", {{"Codigo", "NR"},
                                              {"NIF", "X1234567L"},
                                              {"Titular", "Anne Smith"},
                                              {"Entidad_ESP", "2100"},
                                              {"Cuenta_UE", "GB29NWBK60161331926819"},
                                              {"NombreBanco", "Lloyds"}});
        // The acquisition, purchase and improvement dates are all different, so each date found in
        // the PDF can only come from its own column.
        b.filaEjercicio("TipoRenta", {{"Codigo", "NR"},
                                      {"TipoRenta", "210 G"},
                                      {"Clase", "26-Otras ganancias"},
                                      {"FechaDevengo", Dia(2025, 6, 30)},
                                      {"FechaAdquisicion", Dia(2001, 3, 15)},
                                      {"FechaCompra", Dia(2002, 4, 16)},
                                      {"FechaMejora", Dia(2010, 7, 1)},
                                      {"ValorTransmision", 150000.0},
                                      {"Resultado", 2375.25}});
    }

    // Reads a cell by column name, so the checks do not depend on the order of the columns.
    QString columna(const OrigenDatos &d, int fila, const char *c)
    {
        return d.valor(fila, d.indiceColumna(c)).toString();
    }

    BasesListados b;
};

TEST_F(SubFichas, TiposConocidos)
{
    // Valid numbers are not consecutive: after 0 and 1 they jump to 10, so 2 and 9 are rejected
    // just like values outside the range.
    for (int tipo : {0, 1, 10, 11, 12})
        EXPECT_NE(BuscarTipoSubFicha(tipo), nullptr) << tipo;
    for (int tipo : {-1, 2, 9, 13})
        EXPECT_EQ(BuscarTipoSubFicha(tipo), nullptr) << tipo;
    EXPECT_EQ(BuscarTipoSubFicha(11)->titulo, "Ingreso - Devolución");
}

// Las columnas con lista llevan el texto que la lista muestra, aunque el
// guardado diga otra cosa ("1-Presentador" se muestra "Secretario").
TEST_F(SubFichas, TextosDeLasListas)
{
    const auto soc = DatosSubFicha(*BuscarTipoSubFicha(0), "S1", BDGeneral(), BDEjercicio());
    ASSERT_EQ(soc->filas(), 1);
    EXPECT_EQ(columna(*soc, 0, "vTipoEjercicio"), "Año natural");
    EXPECT_EQ(columna(*soc, 0, "vDevolucion"), "Domicilia pago");
    EXPECT_EQ(columna(*soc, 0, "CodigoRegistroMercantil"), "00042");
    // The fixture gives S1 no value for this column, yet the column has to exist, because the
    // design prints it.
    EXPECT_GE(soc->indiceColumna("TipoGravamen"), 0);
    // The lower-case code finds S2: the search by code ignores case.
    const auto otra = DatosSubFicha(*BuscarTipoSubFicha(0), "s2", BDGeneral(), BDEjercicio());
    EXPECT_EQ(columna(*otra, 0, "vTipoEjercicio"), "Inferior a 12 meses");

    const auto rep = DatosSubFicha(*BuscarTipoSubFicha(10), "S1", BDGeneral(), BDEjercicio());
    ASSERT_EQ(rep->filas(), 2);
    EXPECT_EQ(columna(*rep, 0, "Nif"), "11111111A"); // por NIF
    EXPECT_EQ(columna(*rep, 0, "vClase"), "Secretario");
    // Composed as both surnames, a comma and the name, from three separate columns.
    EXPECT_EQ(columna(*rep, 0, "vNom"), "Pérez López, Luis");
    EXPECT_EQ(columna(*rep, 1, "vClase"), "Representante");
    // With "@" as the list, the result is empty text and not the stored value or what follows its
    // hyphen.
    EXPECT_EQ(TextoMostrado("@", "1-Año natural"), "");
}

// One sheet to print: its type, the taxpayer code and the texts its PDF must contain, both labels
// and values, in no required order.
struct CasoFicha {
    int tipo;
    const char *codigo;
    std::vector<const char *> textos;
};

// Cada apartado en PDF con sus rótulos y sus valores.
TEST_F(SubFichas, CadaApartadoEnPdf)
{
    // The values are expected as printed: dates as day-month-year (29-02-2024), amounts with a dot
    // for thousands and two decimals after a comma (1234.5 gives 1.234,50) and staff without
    // decimals (12.0 gives 12).
    const CasoFicha casos[] = {
        {0,
         "S1",
         {"Sociedad",
          "Código  S1 - Sociedad Primera SL",
          "N.I.F.",
          "Razón Social",
          "Sociedad Primera SL",
          "Domicilio",
          "Calle Mayor",
          "Registro mercantil",
          "00042",
          "Tipo Ejercicio",
          "Año natural",
          "Periodo:  Inicial",
          "01-01-2025",
          "31-12-2025",
          "Personal:      Fijo",
          "12",
          "Tipo Gravamen",
          "Nº Cuenta Corriente",
          "Devolución",
          "Domicilia pago",
          "Administración",
          "Delegación",
          "Asesoría Velmora"}},
        {1,
         "NR",
         {"Contribuyente NR", "NIF país residencia", "Apellidos y nombre", "Smith", "Jones", "Anne", "Fecha nacimiento",
          "09-05-1970", "Domicilio situado en el extranjero", "10 Downing Street", "Código país", "GB",
          "Persona que realiza la autoliquidación", "En condición de ...     S", "Representante"}},
        {10,
         "S1",
         {"Representantes", "Pérez López, Luis", "Ruiz Gil, Ana", "Secretario", "Representante", "Fecha Poder",
          "29-02-2024", "Notaría", "Nominal", "1.234,50", "Participación B1", "Participación B2",
          "Porcentaje de participaciones en situaciones especiales"}},
        {11,
         "NR",
         {"Ingreso - Devolución", "Titular", "Anne Smith", "Entidad en España", "Nº Cuenta IBAN             ES", "2100",
          "Entidad en un país de la U.Europea", "GB29NWBK60161331926819", "Swift-BIC", "Entidad en el resto de países",
          "Lloyds", "Dirección", "Ciudad"}},
        {12,
         "NR",
         {"Tipo Renta 210",
          "Tipo Renta",
          "210 G",
          "26-Otras ganancias",
          "Fecha devengo",
          "30-06-2025",
          "210 I Renta inmobiliaria imputada",
          "Situación del inmueble :",
          "210 R Otros rendimientos",
          "210 G Ganancias patrimoniales (excepto inmuebles)",
          "15-03-2001",
          "150.000,00",
          "210 H Rentas derivadas de transmisiones de bienes inmuebles",
          "Cónyuge :",
          "Adquisición",
          "Mejora",
          "16-04-2002",
          "01-07-2010",
          "%Declarante",
          "% Propiedad",
          "LIQUIDACIÓN",
          "Resultado",
          "2.375,25",
          "Límite convenio"}},
    };
    for (const CasoFicha &c : casos) {
        // Heading of the sheet: types 0 and 1 carry the name, as in "S1 - Sociedad Primera SL";
        // the others end in " - " because none of their expected texts uses it.
        const QString texto = QString::fromLatin1(c.codigo) + " - " +
                              (c.tipo == 0   ? "Sociedad Primera SL"
                               : c.tipo == 1 ? "Smith"
                                             : "");
        std::optional<Informe> informe = PrepararSubFicha(c.tipo, c.codigo, texto);
        // Stops the test here if there is no report, since the next lines dereference the
        // optional.
        ASSERT_TRUE(informe.has_value()) << c.tipo;
        EXPECT_EQ(informe->titulo(), "Ficha - " + BuscarTipoSubFicha(c.tipo)->titulo);
        // pdftotext deja un blanco donde el diseño tiene varios.
        const QString pdf =
            TextoPdf(*informe, b.carpeta().ruta(BuscarTipoSubFicha(c.tipo)->diseno + ".pdf")).simplified();
        // Both sides go through simplified(), so runs of blanks in the expected labels, such as
        // the one before "ES" in the IBAN label, compare as a single one.
        for (const char *t : c.textos)
            EXPECT_TRUE(pdf.contains(QString::fromUtf8(t).simplified())) << c.tipo << ": " << t;
    }
    LiberarSubFichas();
}

// La vista previa lleva los dos formatos añadidos y el lugar de la ventana;
// la impresión va sin diálogo cuando la pide la ficha. Un tipo que no existe
// no hace nada.
TEST_F(SubFichas, VistaPreviaEImpresion)
{
    std::vector<QString> vistos;
    std::vector<bool> dialogos;
    size_t formatos = 0;
    // The callbacks capture local variables by reference, so they must not stay installed after
    // this test ends.
    SalidaListados prueba;
    prueba.mostrar = [&](const Informe &i) {
        vistos.push_back(i.titulo());
        formatos = i.formatosExportacion().size();
        EXPECT_GT(i.ventana().alto, 0);
    };
    // Returns true to report a successful print without touching a printer.
    prueba.imprimir = [&](const Informe &i, bool conDialogo, QPrinter *) {
        vistos.push_back(i.titulo());
        dialogos.push_back(conDialogo);
        return true;
    };
    // Keeps the output that was installed, to put it back once the calls are done.
    const SalidaListados anterior = instalarSalidaListados(prueba);
    // With both flags true the sheet goes to the preview. The second identical call is there to
    // show that the export formats are not added again.
    ListarSubFicha(10, "S1", "S1 - Sociedad Primera SL", true, true);
    ListarSubFicha(10, "S1", "S1 - Sociedad Primera SL", true, true);
    EXPECT_EQ(formatos, 5u); // sin repetirse de una vista a la siguiente
    // With both flags false it goes to printing and conDialogo arrives as false.
    ListarSubFicha(0, "S1", "S1 - Sociedad Primera SL", false, false);
    // Type 2 does not exist, so it must leave no trace in vistos: four calls give three titles.
    ListarSubFicha(2, "S1", "S1", true, true);
    // Restored before the checks, so a failed one cannot leave the callbacks behind.
    instalarSalidaListados(anterior);
    LiberarSubFichas();
    EXPECT_EQ(vistos, (std::vector<QString>{"Ficha - Representantes", "Ficha - Representantes", "Ficha - Sociedad"}));
    EXPECT_EQ(dialogos, std::vector<bool>{false});
}

// Sin el diseño el error va al informe de errores y no se muestra nada.
TEST_F(SubFichas, SinDisenoNoMuestraNada)
{
    // Collects the error message, which is checked at the end, instead of showing it.
    GuionInstalado guion;
    int mostrados = 0;
    SalidaListados prueba;
    prueba.mostrar = [&](const Informe &) { ++mostrados; };
    const SalidaListados anterior = instalarSalidaListados(prueba);
    // Called before the path changes, so that this request does not lean on what earlier sheets
    // left prepared.
    LiberarSubFichas();
    // Points the application at the temporary folder, where the design of the sheet is not found.
    Estado().PathAplicacion = b.carpeta().ruta();
    ListarSubFicha(0, "S1", "S1", true, true);
    instalarSalidaListados(anterior);
    EXPECT_EQ(mostrados, 0);
    // Exactly one message, and it names the design, FContribuyentes, so whoever reads it knows
    // which one failed.
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_TRUE(guion->mensajes()[0].texto.contains("FContribuyentes")) << guion->mensajes()[0].texto.toStdString();
}

} // namespace
