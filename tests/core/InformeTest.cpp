/*
 * Checks how a report design and a data source become pages. A design is read from JSON or taken
 * from a helper, the source is attached, and composing yields pages made of bands, whose elements
 * are turned into text for comparison. The tests cover page breaks, label marks, fields in headers
 * and footers, nested and flat groups, running totals, value formats and the messages for bad
 * designs or missing columns. A report can be edited and composed again, and several tests depend
 * on that. Sources are attached by address, so they must stay alive while the report is composed.
 */
#include <gtest/gtest.h>

#include "core/ErrorVelmora.h"
#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"
#include "core/informes/FormatoValorInforme.h"
#include "core/informes/Informe.h"
#include "tests/core/support/DatosInforme.h"

namespace
{

// Gives the text of the first element with that control name on a page counted from 0. The text is
// asked for with its page because marks such as the page number depend on it. An absent control
// gives a fixed phrase and not an empty string, so it can be told apart from a control that is
// present but blank.
QString textoDe(const PaginasInforme &p, int pagina, const QString &control)
{
    for (const BandaPagina &b : p.pagina(pagina).bandas)
        for (const ElementoPagina &e : b.elementos)
            if (e.control->nombre == control)
                return p.texto(pagina, e);
    return QStringLiteral("<sin control>");
}

TEST(Informe, FechaLargaYPaginasEnCadaHoja)
{
    auto origen = OrigenListados(60);
    const PaginasInforme p = InformeListados(origen.get()).componer();
    ASSERT_EQ(p.paginas(), 2);
    const QString fecha = FechaLargaEs(HoyInforme());
    // The report's "today" has to be this fixed day; with the clock's date the literal texts in
    // these tests would fail on the next day.
    EXPECT_EQ(fecha, QStringLiteral("jueves, 5 de marzo de 2026"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(textoDe(p, i, "Etiqueta7"), fecha);
        EXPECT_EQ(textoDe(p, i, "Etiqueta8"), QStringLiteral("%1/2").arg(i + 1));
        EXPECT_EQ(textoDe(p, i, "LbTitulo"), QStringLiteral("Resultado de Sociedades"));
    }
    // 52 filas caben en la primera hoja; el total del informe va tras la última.
    EXPECT_TRUE(p.textos(0).contains("A051"));
    // Codes start at A000, so the 52 rows of the first sheet end at A051 and the second sheet
    // opens with A052.
    EXPECT_FALSE(p.textos(0).contains("A052"));
    EXPECT_TRUE(p.textos(1).contains("A052"));
    // The sum of 1 to 60 is 60 × 61 / 2 = 1830, times the 100.25 step.
    EXPECT_EQ(textoDe(p, 1, "TotalCuota"), FormatoEs(100.25 * 60 * 61 / 2, "#,##0.00"));
    // The report total is a band that comes once, after the last row, so the first sheet must not
    // contain the control at all.
    EXPECT_EQ(textoDe(p, 0, "TotalCuota"), QStringLiteral("<sin control>"));
}

TEST(Informe, ValoresConFormatoYColumnasSinDistinguirMayusculas)
{
    // The name given to the rows contains page and date marks, to prove that text coming from data
    // is printed as it is.
    auto origen = OrigenListados(2, QStringLiteral("Rebajas %p y %D"));
    const PaginasInforme p = InformeListados(origen.get()).componer();
    const QStringList t = p.textos(0);
    EXPECT_TRUE(t.contains("B1")) << "el diseño pide la columna «nif»";
    // Second row: 2 × 100.25, written with the decimal comma.
    EXPECT_TRUE(t.contains("200,50"));
    EXPECT_TRUE(t.contains("Rebajas %p y %D")) << "las marcas sólo valen en las etiquetas";
}

TEST(Informe, CamposEnCabeceraYPieDePagina)
{
    auto origen = OrigenListados(60);
    Informe informe = InformeListados(origen.get());
    ControlInforme campo;
    campo.tipo = TipoControl::Texto;
    campo.nombre = QStringLiteral("PrimeroDeLaHoja");
    campo.campo = QStringLiteral("Codigo");
    campo.rect = QRect(0, 0, 900, 240);
    // The list stores a copy, so the same variable can be renamed below and added to the footer
    // without touching this one.
    informe.seccion("Pagina")->controles.push_back(campo);
    campo.nombre = QStringLiteral("UltimoDeLaHoja");
    informe.seccion("PiePagina")->controles.push_back(campo);
    const PaginasInforme p = informe.componer();
    // A field in the page header shows the first row of that sheet and one in the footer shows the
    // last, so the second sheet gives A052 and A059.
    EXPECT_EQ(textoDe(p, 0, "PrimeroDeLaHoja"), QStringLiteral("A000"));
    EXPECT_EQ(textoDe(p, 0, "UltimoDeLaHoja"), QStringLiteral("A051"));
    EXPECT_EQ(textoDe(p, 1, "PrimeroDeLaHoja"), QStringLiteral("A052"));
    EXPECT_EQ(textoDe(p, 1, "UltimoDeLaHoja"), QStringLiteral("A059"));

    // Same columns but no rows: the composer has no row to read for the header, and the field must
    // come out blank.
    OrigenMemoria vacio(origen->columnas());
    informe.ponerOrigen(&vacio);
    // An empty string, and not the helper's "missing" phrase, shows that the control is still
    // placed on the sheet.
    EXPECT_EQ(textoDe(informe.componer(), 0, "PrimeroDeLaHoja"), QString());
}

TEST(Informe, SinFilasDaUnaHojaConCabeceraYPie)
{
    OrigenMemoria vacio(OrigenListados(0)->columnas());
    const PaginasInforme p = InformeListados(&vacio).componer();
    // No rows still means one sheet, so an empty listing prints with its header and footer.
    ASSERT_EQ(p.paginas(), 1);
    EXPECT_EQ(textoDe(p, 0, "Etiqueta8"), QStringLiteral("1/1"));
    // The sum over no rows is a formatted zero, not a blank.
    EXPECT_EQ(textoDe(p, 0, "TotalCuota"), QStringLiteral("0,00"));
}

TEST(Informe, MarcasDeLasEtiquetas)
{
    // A doubled percent sign yields one and uses up both characters, so "%%D" gives "%D" and never
    // the date. A percent sign followed by a space, or at the end of the text, stays as it is,
    // which lets labels such as "5% del capital" be written without doubling.
    const std::pair<const char *, const char *> casos[] = {
        {"%p/%P", "1/1"},
        {"Página %p de %P", "Página 1 de 1"},
        {"%%Declarante", "%Declarante"},
        {"% Participación", "% Participación"},
        {"5% del capital", "5% del capital"},
        {"100%%", "100%"},
        {"Hoy: %D.", "Hoy: jueves, 5 de marzo de 2026."},
        {"%%D %%p", "%D %p"},
        {"fin %", "fin %"},
    };
    auto origen = OrigenListados(1);
    Informe informe = InformeListados(origen.get());
    // The same report is edited and composed once per case, so composing must read the label's
    // current text and leave the mark in the design unexpanded.
    for (const auto &[texto, esperado] : casos) {
        informe.control("PiePagina", "Etiqueta8")->texto = QString::fromUtf8(texto);
        EXPECT_EQ(textoDe(informe.componer(), 0, "Etiqueta8"), QString::fromUtf8(esperado)) << texto;
    }
}

TEST(Informe, SeccionesYControlesPorNombreSinDistinguirMayusculas)
{
    auto origen = OrigenListados(1);
    Informe informe = InformeListados(origen.get());
    SeccionInforme *detalle = informe.seccion("Detalle");
    // ASSERT and not EXPECT, because the pointer is used on the next line.
    ASSERT_NE(detalle, nullptr);
    EXPECT_EQ(detalle->nombre, QStringLiteral("detalle"));
    ASSERT_NE(informe.control("PAGINA", "lbtitulo"), nullptr);
    // An unknown section or control gives a null pointer and no error, so callers have to check
    // before using it.
    EXPECT_EQ(informe.seccion("grupo1"), nullptr);
    EXPECT_EQ(informe.control("Pagina", "NoExiste"), nullptr);
    // The pointer leads into the report's own design: the change is seen by the next composition,
    // with no call to save it.
    informe.control("pagina", "LBTITULO")->texto = QStringLiteral("Otro título");
    EXPECT_EQ(textoDe(informe.componer(), 0, "LbTitulo"), QStringLiteral("Otro título"));
}

TEST(Informe, ColumnaQueFaltaDaUnMensajeClaro)
{
    // Carries the other columns but not "nif", so the error can come from no other cause.
    OrigenMemoria sinNif({"Codigo", "RazonSocial", "CuotaIntegra", "ImporteLiquido"});
    sinNif.anadirFila({"A1", "Uno", 1.0, 1.0});
    OrigenMemoria vacio(sinNif.columnas()); // también sin filas: se comprueba de antemano
    for (const OrigenDatos *o : {static_cast<const OrigenDatos *>(&sinNif), static_cast<const OrigenDatos *>(&vacio)}) {
        try {
            InformeListados(o).componer();
            // FAIL leaves the test, so when the first source raises no error the empty one is not
            // tried.
            FAIL() << "se esperaba un error";
        } catch (const ErrorVelmora &e) {
            // The number identifies the kind of error apart from its wording, and the text must
            // name both the report and the column as the design spells it.
            EXPECT_EQ(e.numero(), NumErrorInforme::ColumnaNoEncontrada);
            EXPECT_EQ(
                e.descripcion(),
                QStringLiteral("El informe «InformeListados» muestra la columna «nif», que no está en sus datos."));
        }
    }
}

// A broken design and a fragment that must appear in its error message; the common beginning of
// the message is checked apart.
struct CasoDiseno {
    const char *json;
    const char *detalle;
};

TEST(Informe, DisenoMalFormadoDaUnMensajeClaro)
{
    // Each design breaks one rule, going from JSON syntax to shape, then to values and finally to
    // sense. The 1e300 heights are valid JSON numbers but fit no integer, so they must be refused
    // before conversion. A height of 20000 twips is a good integer yet exceeds the 16838 of a
    // portrait A4 sheet, and a group footer without its header is refused because the two have to
    // pair up.
    const CasoDiseno casos[] = {
        {"{\"secciones\": [", "el texto está mal formado"},
        {"[1, 2]", "no es un objeto JSON"},
        {"{\"titulo\": \"x\"}", "no tiene la lista de secciones"},
        {R"({"secciones": [{"nombre": "Pagina", "tipo": "cabeceraPagina"}]})", "ha de tener una sección de detalle"},
        {R"({"secciones": [{"nombre": "D", "tipo": "detallado"}]})",
         "la sección «D» tiene un valor desconocido en «tipo»"},
        {R"({"secciones": [{"nombre": "D", "tipo": "detalle", "alto": "alto"}]})", "no es un número entero de twips"},
        {R"({"secciones": [{"nombre": "D", "tipo": "detalle", "alto": 1e300}]})", "no es un número entero de twips"},
        {R"({"secciones": [{"nombre": "D", "tipo": "detalle", "alto": -1e300}]})", "no es un número entero de twips"},
        {R"({"margenes": [1e300, 0, 0, 0], "secciones": [{"nombre": "D", "tipo": "detalle"}]})",
         "los márgenes han de ser cuatro números"},
        {R"({"secciones": [{"nombre": "D", "tipo": "detalle", "controles": [{"tipo": "texto", "nombre": "T"}]}]})",
         "el control «T» de la sección «D» no dice su columna"},
        {R"({"secciones": [{"nombre": "D", "tipo": "detalle", "controles": [{"tipo": "etiqueta", "colorTexto": "rojo"}]}]})",
         "un color no válido: «rojo»"},
        {R"({"secciones": [{"nombre": "D", "tipo": "detalle"}, {"nombre": "G", "tipo": "pieGrupo"}]})",
         "tiene 0 cabeceras de grupo y 1 pies de grupo"},
        {R"({"secciones": [{"nombre": "D", "tipo": "detalle", "alto": 20000}]})",
         "la sección «D» no cabe en una página"},
        {R"({"secciones": [{"nombre": "D", "tipo": "detalle", "controles": [{"tipo": "imagen", "fichero": "no.png"}]}]})",
         "no encuentra su imagen «no.png»"},
    };
    for (const CasoDiseno &c : casos) {
        try {
            DisenoInforme::desdeTexto(c.json, "Roto.json", ".");
            // Does not stop the loop, so one run shows all the designs that were wrongly accepted.
            ADD_FAILURE() << c.json;
        } catch (const ErrorVelmora &e) {
            EXPECT_EQ(e.numero(), NumErrorInforme::DisenoNoValido);
            // The file name in the message is the second argument given to the reader, which lets
            // the user know which design to mend.
            EXPECT_TRUE(e.descripcion().startsWith(QStringLiteral("El diseño de informe «Roto.json» no es válido: ")))
                << e.descripcion().toStdString();
            EXPECT_TRUE(e.descripcion().contains(QString::fromUtf8(c.detalle))) << e.descripcion().toStdString();
        }
    }
    try {
        // A missing file is told apart from a malformed one: it has another error number and
        // another text, without the "no es válido" beginning.
        DisenoInforme::cargar("no-existe/Nada.json");
        ADD_FAILURE();
    } catch (const ErrorVelmora &e) {
        EXPECT_EQ(e.numero(), NumError::FicheroNoEncontrado);
        EXPECT_EQ(e.descripcion(), QStringLiteral("No se encuentra el diseño de informe «no-existe/Nada.json»."));
    }
}

// Un diseño con dos grupos, como el balance de situación sobre el comando
// jerárquico de tres niveles (grupo, subgrupo, cuenta).
const char *kDisenoBalance = R"({
 "informe": "Balance", "titulo": "Balance de Situación",
 "secciones": [
  {"nombre": "Pagina", "tipo": "cabeceraPagina", "alto": 600, "controles": [
    {"tipo": "etiqueta", "nombre": "LbTitulo", "texto": "Balance", "x": 0, "y": 0, "ancho": 4000, "alto": 300}]},
  {"nombre": "Grupo1", "tipo": "cabeceraGrupo", "alto": 300, "controles": [
    {"tipo": "texto", "nombre": "C1", "campo": "C1", "x": 0, "y": 0, "ancho": 500, "alto": 240}]},
  {"nombre": "Grupo11", "tipo": "cabeceraGrupo", "alto": 300, "controles": [
    {"tipo": "texto", "nombre": "C11", "campo": "C11", "x": 0, "y": 0, "ancho": 500, "alto": 240}]},
  {"nombre": "Detalle", "tipo": "detalle", "alto": 255, "controles": [
    {"tipo": "texto", "nombre": "Cuenta", "campo": "Cuenta", "x": 0, "y": 0, "ancho": 1000, "alto": 240},
    {"tipo": "texto", "nombre": "SDebeAct", "campo": "SDebeAct", "formato": "#,##0.00", "x": 5000, "y": 0, "ancho": 1000, "alto": 240}]},
  {"nombre": "TotalesGrupo11", "tipo": "pieGrupo", "alto": 300, "controles": [
    {"tipo": "texto", "nombre": "SumaDebeAct", "campo": "SumaDebeAct", "formato": "#,##0.00", "x": 5000, "y": 0, "ancho": 1000, "alto": 240},
    {"tipo": "funcion", "nombre": "Suma11", "campo": "SDebeAct", "funcion": "suma", "formato": "#,##0.00", "x": 7000, "y": 0, "ancho": 1000, "alto": 240}]},
  {"nombre": "TotalesGrupo1", "tipo": "pieGrupo", "alto": 300, "controles": [
    {"tipo": "texto", "nombre": "TSumaDebeAct", "campo": "TSumaDebeAct", "formato": "#,##0.00", "x": 5000, "y": 0, "ancho": 1000, "alto": 240},
    {"tipo": "funcion", "nombre": "Suma1", "campo": "SDebeAct", "funcion": "suma", "formato": "#,##0.00", "x": 7000, "y": 0, "ancho": 1000, "alto": 240},
    {"tipo": "funcion", "nombre": "Cuenta1", "campo": "Cuenta", "funcion": "cuenta", "x": 9000, "y": 0, "ancho": 500, "alto": 240}]},
  {"nombre": "PiePagina", "tipo": "piePagina", "alto": 400, "controles": [
    {"tipo": "etiqueta", "nombre": "Pag", "texto": "Página %p de %P", "x": 0, "y": 0, "ancho": 3000, "alto": 240},
    {"tipo": "funcion", "nombre": "SumaYSigue", "campo": "SDebeAct", "funcion": "suma", "formato": "#,##0.00", "x": 5000, "y": 0, "ancho": 1000, "alto": 240}]}
 ]})";

// Grupos 1 y 2; subgrupos 10, 11 y 20; cuentas con los importes dados. Los
// totales de cada nivel son las sumas de sus hijos, como en el comando.
std::unique_ptr<OrigenMemoria> OrigenBalance()
{
    // Builds the tree from the inside out: the accounts of a subgroup are filled first, their sum
    // goes into the subgroup's row, and the subgroup sums go into the group's row. A row carries
    // its children as another source, attached through the index that adding the row returned.
    auto grupos = std::make_unique<OrigenMemoria>(QStringList{"Codigo", "C1", "Descripcion", "TSumaDebeAct"});
    // Expected sums: subgroup 10 gives 300.30, subgroup 11 gives 5.55 and subgroup 20 gives
    // 1003.01, so group 1 totals 305.85 and group 2 1003.01.
    const struct {
        const char *c1;
        std::vector<std::pair<const char *, std::vector<double>>> subgrupos;
    } datos[] = {{"1", {{"10", {100.10, 200.20}}, {"11", {5.55}}}}, {"2", {{"20", {1000.0, 0.01, 3.0}}}}};
    for (const auto &g : datos) {
        auto subgrupos =
            std::make_unique<OrigenMemoria>(QStringList{"C1", "C11", "Codigo", "Descripcion", "SumaDebeAct"});
        double total = 0;
        for (const auto &[c11, importes] : g.subgrupos) {
            auto cuentas = std::make_unique<OrigenMemoria>(QStringList{"C11", "Codigo", "Cuenta", "SDebeAct"});
            double suma = 0;
            int n = 0;
            for (double v : importes) {
                // The counter is padded to five digits and restarts in each subgroup: the first
                // account of subgroup 10 is "1000001".
                cuentas->anadirFila({c11, "E1", QStringLiteral("%1%2").arg(c11).arg(++n, 5, 10, QLatin1Char('0')), v});
                suma += v;
            }
            // The row can be added only now, since it stores the finished sum of the accounts.
            const int f = subgrupos->anadirFila({g.c1, c11, "E1", "Subgrupo", suma});
            // The accounts are moved into the parent row, so the local pointer is empty afterwards
            // and cannot be used again.
            subgrupos->ponerHijos(f, std::move(cuentas));
            total += suma;
        }
        const int f = grupos->anadirFila({"E1", g.c1, "Grupo", total});
        // Same hand-over one level up: whoever holds the returned source holds the whole tree.
        grupos->ponerHijos(f, std::move(subgrupos));
    }
    return grupos;
}

// Gathers, page by page and from top to bottom, the section and text of the elements with that
// control name. The order of the result lets a test take the n-th group total by its index, and a
// control that never appears gives an empty list.
std::vector<std::pair<QString, QString>> valoresDe(const PaginasInforme &p, const QString &control)
{
    std::vector<std::pair<QString, QString>> r;
    for (int i = 0; i < p.paginas(); ++i)
        for (const BandaPagina &b : p.pagina(i).bandas)
            for (const ElementoPagina &e : b.elementos)
                if (e.control->nombre == control)
                    r.emplace_back(b.seccion, p.texto(i, e));
    return r;
}

TEST(Informe, TotalesDeGrupoSonLasSumasDeSusFilas)
{
    auto origen = OrigenBalance();
    // The design is copied into the report, so the tests that share this JSON can change theirs
    // freely.
    Informe informe(DisenoInforme::desdeTexto(kDisenoBalance, "Balance.json", "."));
    informe.ponerOrigen(origen.get());
    const PaginasInforme p = informe.componer();
    ASSERT_EQ(p.paginas(), 1);
    // Two independent routes to one figure: Suma11 is added up by the report from the detail rows,
    // while SumaDebeAct is a column already calculated in the data.
    const auto sub = valoresDe(p, "Suma11"), subComando = valoresDe(p, "SumaDebeAct");
    ASSERT_EQ(sub.size(), 3u);
    EXPECT_EQ(sub[0].second, QStringLiteral("300,30"));
    // 5,55 and not 305,85: the subgroup sum goes back to zero after its footer is printed.
    EXPECT_EQ(sub[1].second, QStringLiteral("5,55"));
    EXPECT_EQ(sub[2].second, QStringLiteral("1.003,01"));
    for (size_t i = 0; i < sub.size(); ++i)
        EXPECT_EQ(sub[i].second, subComando[i].second);
    const auto grupo = valoresDe(p, "Suma1"), grupoComando = valoresDe(p, "TSumaDebeAct");
    ASSERT_EQ(grupo.size(), 2u);
    // The outer sum keeps running while inner groups open and close: 300.30 + 5.55 = 305.85.
    EXPECT_EQ(grupo[0].second, QStringLiteral("305,85"));
    EXPECT_EQ(grupo[1].second, QStringLiteral("1.003,01"));
    EXPECT_EQ(grupo[0].second, grupoComando[0].second);
    EXPECT_EQ(grupo[1].second, grupoComando[1].second);
    // Counts the detail rows below group 1, two in subgroup 10 and one in subgroup 11, and not its
    // two subgroups.
    EXPECT_EQ(valoresDe(p, "Cuenta1")[0].second, QStringLiteral("3"));
    // Orden de las bandas: grupo, subgrupo, cuentas, total del subgrupo..., total del grupo.
    QStringList orden;
    for (const BandaPagina &b : p.pagina(0).bandas)
        orden << b.seccion;
    // An inner footer is printed before the next inner header, and the outer footer waits until
    // its last subgroup is closed. The page header and footer enclose the whole sequence.
    EXPECT_EQ(orden.join(','), QStringLiteral("Pagina,Grupo1,Grupo11,Detalle,Detalle,TotalesGrupo11,Grupo11,Detalle,"
                                              "TotalesGrupo11,TotalesGrupo1,Grupo1,Grupo11,Detalle,Detalle,Detalle,"
                                              "TotalesGrupo11,TotalesGrupo1,PiePagina"));
}

TEST(Informe, SaltoDePaginaTrasElGrupoCuandoSePide)
{
    auto origen = OrigenBalance();
    Informe informe(DisenoInforme::desdeTexto(kDisenoBalance, "Balance.json", "."));
    informe.ponerOrigen(origen.get());
    // The flag is set on the outer group's footer, so the break comes after its totals and they
    // stay on the sheet of their group.
    informe.seccion("totalesgrupo1")->saltoDespues = true;
    const PaginasInforme p = informe.componer();
    // A break after the last group would open a sheet with nothing to print, so the composer must
    // hold it back until more content arrives.
    ASSERT_EQ(p.paginas(), 2) << "sin hoja vacía tras el último grupo";
    EXPECT_EQ(valoresDe(p, "C1")[1].second, QStringLiteral("2"));
    // Band 0 is the page header repeated on the new sheet, so the group header comes second.
    EXPECT_EQ(p.pagina(1).bandas[1].seccion, QStringLiteral("Grupo1"));
    EXPECT_EQ(valoresDe(p, "Pag")[1].second, QStringLiteral("Página 2 de 2"));
    // El pie de página lleva la suma acumulada hasta esa hoja.
    EXPECT_EQ(valoresDe(p, "SumaYSigue")[0].second, QStringLiteral("305,85"));
    // Unlike a group sum, the one in the page footer is not reset at the break: 305.85 + 1003.01 =
    // 1308.86.
    EXPECT_EQ(valoresDe(p, "SumaYSigue")[1].second, QStringLiteral("1.308,86"));
}

TEST(Informe, GrupoPorColumnaEnUnOrigenPlano)
{
    const char *diseno = R"({"secciones": [
      {"nombre": "Grupo1", "tipo": "cabeceraGrupo", "campo": "Zona", "alto": 300, "controles": [
        {"tipo": "texto", "nombre": "Zona", "campo": "zona", "x": 0, "y": 0, "ancho": 500, "alto": 240}]},
      {"nombre": "Detalle", "tipo": "detalle", "alto": 255, "controles": [
        {"tipo": "texto", "nombre": "Importe", "campo": "Importe", "x": 0, "y": 0, "ancho": 500, "alto": 240}]},
      {"nombre": "Pie1", "tipo": "pieGrupo", "alto": 300, "controles": [
        {"tipo": "funcion", "nombre": "Total", "campo": "Importe", "funcion": "suma", "formato": "0.00", "x": 0, "y": 0, "ancho": 500, "alto": 240},
        {"tipo": "funcion", "nombre": "Media", "campo": "Importe", "funcion": "media", "formato": "0.00", "x": 600, "y": 0, "ancho": 500, "alto": 240}]}]})";
    // A flat source without child rows: here the groups come from the "Zona" column named in the
    // group header.
    OrigenMemoria o({"Zona", "Importe"});
    // Rows of one zone are adjacent and the zones are not in alphabetical order, so the expected
    // lists also show that the groups follow the order of the rows.
    for (const auto &[zona, importe] : std::vector<std::pair<QString, double>>{
             {"Norte", 1.5}, {"Norte", 2.5}, {"Sur", 10}, {"Este", 3}, {"Este", 0.0}})
        o.anadirFila({zona, importe});
    o.anadirFila({"Este", QVariant()}); // un nulo no cuenta para la media
    Informe informe(DisenoInforme::desdeTexto(diseno, "Zonas.json", "."));
    informe.ponerOrigen(&o);
    const PaginasInforme p = informe.componer();
    std::vector<QString> zonas, totales, medias;
    // The first of each pair is the section, which is dropped here because these controls each sit
    // in a single band.
    for (const auto &v : valoresDe(p, "Zona"))
        zonas.push_back(v.second);
    for (const auto &v : valoresDe(p, "Total"))
        totales.push_back(v.second);
    for (const auto &v : valoresDe(p, "Media"))
        medias.push_back(v.second);
    EXPECT_EQ(zonas, (std::vector<QString>{"Norte", "Sur", "Este"}));
    EXPECT_EQ(totales, (std::vector<QString>{"4,00", "10,00", "3,00"}));
    // Este has 3, 0 and a null. The zero counts and the null does not, so the mean is 3 / 2 =
    // 1.50; counting the null would give 1.00.
    EXPECT_EQ(medias, (std::vector<QString>{"2,00", "10,00", "1,50"}));
}

// The value travels as a QVariant because its type, and not just the format, decides how it is
// written.
struct CasoFormato {
    QVariant valor;
    const char *formato;
    const char *esperado;
};

TEST(Informe, FormatoDeLosValores)
{
    // With a numeric format, text that reads as a number is formatted and other text passes
    // unchanged, so "abc" is not turned into zero. A null gives an empty text under the same
    // format. The amount of 12345678 ten-thousandths is 1234.5678 and prints as 1.234,57. With an
    // empty format the type rules: a date takes its short form, 2.5 gets a comma, and a code such
    // as "0012-A" keeps its zeros.
    const CasoFormato casos[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {-0.005, "#,##0.00", "-0,01"},
        {QVariant(), "#,##0.00", ""},
        {QStringLiteral("1234.5"), "#,##0.00", "1.234,50"},
        {QStringLiteral("abc"), "#,##0.00", "abc"},
        {7.25, "0.00", "7,25"},
        {QVariant::fromValue(Importe::desdeDiezmilesimas(12345678)), "#,##0.00", "1.234,57"},
        {QDate(2026, 3, 5), "dd-MM-yyyy", "05-03-2026"},
        {QStringLiteral("2025-12-31 00:00:00"), "dd-MM-yyyy", "31-12-2025"},
        {QDateTime(QDate(2026, 1, 9), QTime(0, 0)), "d/M/yy", "9/1/26"},
        {QDate(2026, 3, 5), "", "05/03/2026"},
        {2.5, "", "2,5"},
        {qlonglong(12), "", "12"},
        {QStringLiteral("0012-A"), "", "0012-A"},
    };
    for (const CasoFormato &c : casos)
        EXPECT_EQ(FormatoValorInforme(c.valor, c.formato), QString::fromUtf8(c.esperado))
            << c.formato << " " << c.valor.toString().toStdString();
}

} // namespace
