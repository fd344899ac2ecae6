/*
 * Checks the helpers that place a report window, colour its controls and add export formats, using
 * a small in-memory design. Each test parses its own Informe from that design, lets the helper
 * modify it and inspects the result through the report's accessors. The design has no group
 * section, so colouring must cope with its absence without showing a message.
 */
#include <gtest/gtest.h>

#include "core/DialogosGuion.h"
#include "records/ui/RutinasInforme.h"

namespace
{

// Un diseño con el esquema de nombres común, sin sección de grupos.
const char *kDiseno = R"({"informe": "RptPrueba", "titulo": "Prueba", "secciones": [
  {"nombre": "Pagina", "tipo": "cabeceraPagina", "alto": 1000, "controles": [
    {"tipo": "etiqueta", "nombre": "LbTitulo", "texto": "Título", "x": 0, "y": 0, "ancho": 3000, "alto": 400, "estiloBorde": "solido"},
    {"tipo": "etiqueta", "nombre": "LbCodigo", "texto": "Código", "x": 0, "y": 500, "ancho": 3000, "alto": 300},
    {"tipo": "forma", "nombre": "Forma5", "x": 0, "y": 450, "ancho": 5000, "alto": 500},
    {"tipo": "etiqueta", "nombre": "Label3", "texto": "Nif", "x": 3000, "y": 500, "ancho": 1000, "alto": 300}]},
  {"nombre": "Detalle", "tipo": "detalle", "alto": 300, "controles": [
    {"tipo": "forma", "nombre": "Forma7", "x": 0, "y": 0, "ancho": 5000, "alto": 300}]},
  {"nombre": "PiePagina", "tipo": "piePagina", "alto": 400, "controles": [
    {"tipo": "forma", "nombre": "Forma1", "x": 0, "y": 0, "ancho": 5000, "alto": 300, "opaco": true},
    {"tipo": "etiqueta", "nombre": "LbEmpresa", "texto": "Despacho", "x": 0, "y": 0, "ancho": 3000, "alto": 240}]}]})";

// Parses the design again on each call, so the changes one test or case makes to a report don't
// reach another.
Informe informePrueba()
{
    return Informe(DisenoInforme::desdeTexto(kDiseno, "RptPrueba.json", "."));
}

// One placement case: the screen and options passed in, and the window geometry expected back.
struct CasoSituar {
    QSize pantalla;
    // Chooses the wide window, 17500 instead of 13000.
    bool ancho;
    // Offsets added to the centred position: arriba to y and izquierda to x.
    int arriba, izquierda;
    int altoEsperado, anchoEsperado;
    // Empty when the helper leaves the window without a position.
    std::optional<QPoint> posicion;
};

TEST(RutinasInforme, SituarInformeCentraSoloEnPantallasAltas)
{
    // The height is the screen's less 800, and each coordinate is half the spare room plus its
    // offset. For 15360 wide, (15360 - 13000) / 2 = 1180, or 1225 with izquierda 45. A window
    // wider than the screen gets a negative x, as in (12000 - 13000) / 2 = -500. A position is set
    // at height 8001 but not at 8000.
    const CasoSituar casos[] = {
        {QSize(15360, 11520), false, 0, 0, 10720, 13000, QPoint(1180, 400)},
        {QSize(15360, 11520), true, 0, 0, 10720, 17500, QPoint(-1070, 400)},
        {QSize(15360, 11521), false, 30, 45, 10721, 13000, QPoint(1225, 430)}, // resto descartado
        {QSize(12000, 8000), false, 0, 0, 7200, 13000, std::nullopt},
        {QSize(12000, 8001), false, 0, 0, 7201, 13000, QPoint(-500, 400)},
    };
    for (const CasoSituar &c : casos) {
        // A fresh report per case keeps a position set earlier from showing up in the case that
        // expects none.
        Informe informe = informePrueba();
        SituarInforme(informe, c.pantalla, c.arriba, c.izquierda, c.ancho);
        EXPECT_EQ(informe.ventana().alto, c.altoEsperado);
        EXPECT_EQ(informe.ventana().ancho, c.anchoEsperado);
        EXPECT_EQ(informe.ventana().posicion, c.posicion) << c.pantalla.height();
    }
}

TEST(RutinasInforme, ColorearInformeSinSeccionDeGruposNiMensajes)
{
    GuionInstalado g;
    // The seven colours all differ, so each check identifies exactly one palette entry. They are
    // given by position, so reordering the fields of ColoresInforme would change their meaning
    // here.
    const ColoresInforme k{QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3), QColor(4, 4, 4),
                           QColor(5, 5, 5), QColor(6, 6, 6), QColor(7, 7, 7)};
    Informe informe = informePrueba();
    ColorearInforme(informe, k);
    EXPECT_TRUE(g->registros().empty());

    const ControlInforme *titulo = informe.control("Pagina", "LbTitulo");
    // The design gives this label a solid border, so finding none proves the helper removed it.
    EXPECT_EQ(titulo->estiloBorde, EstiloBorde::Ninguno);
    EXPECT_TRUE(titulo->opaco);
    EXPECT_EQ(titulo->colorFondo, k.ColorResalte);
    EXPECT_EQ(titulo->colorTexto, k.ColorLetra3);
    EXPECT_EQ(titulo->alineacion, Alineacion::Centro);
    const ControlInforme *codigo = informe.control("Pagina", "LbCodigo");
    EXPECT_TRUE(codigo->opaco);
    EXPECT_EQ(codigo->colorFondo, k.ColorFondo2);
    EXPECT_EQ(codigo->colorTexto, k.ColorLetra2);
    EXPECT_EQ(informe.control("Pagina", "Forma5")->colorBorde, k.ColorResalte);
    const ControlInforme *cabecera = informe.control("Pagina", "Label3");
    // Palette names don't always match their use: ColorFondo serves as this heading's border, and
    // ColorBorde below as the footer band's fill.
    EXPECT_EQ(cabecera->colorFondo, k.ColorFondo3);
    EXPECT_EQ(cabecera->colorBorde, k.ColorFondo);
    EXPECT_EQ(informe.control("Detalle", "Forma7")->colorBorde, k.ColorResalte);
    const ControlInforme *banda = informe.control("PiePagina", "Forma1");
    EXPECT_EQ(banda->colorFondo, k.ColorBorde);
    EXPECT_EQ(banda->estiloBorde, EstiloBorde::Ninguno);
    EXPECT_EQ(informe.control("PiePagina", "LbEmpresa")->colorTexto, k.ColorLetra3);
    // The recoloured report must still compose.
    EXPECT_NO_THROW(informe.componer());
}

TEST(RutinasInforme, RptFormatosExportacionAnadeHojaYDocumento)
{
    Informe informe = informePrueba();
    // The previous size is the base for the indexes, so the test doesn't depend on how many
    // formats a report starts with.
    const size_t antes = informe.formatosExportacion().size();
    RptFormatosExportacion(informe);
    const auto &f = informe.formatosExportacion();
    // Stops here if the count is wrong, since the lines below index the two added entries.
    ASSERT_EQ(f.size(), antes + 2);
    EXPECT_EQ(f[antes].clave, QStringLiteral("RptXls"));
    EXPECT_EQ(f[antes].tipo, TipoExportacion::Hoja);
    EXPECT_EQ(f[antes + 1].clave, QStringLiteral("RptDoc"));
    EXPECT_EQ(f[antes + 1].tipo, TipoExportacion::Rtf);
    EXPECT_EQ(f[antes + 1].descripcion, QStringLiteral("Documento Word (*.doc)"));
    EXPECT_EQ(f[antes + 1].filtro, QStringLiteral("*.DOC"));
}

} // namespace
