/*
 * Covers the reference lists (municipalities, countries, tax offices and street types) that
 * ListaReferencia loads from text files in a folder. The tests write small Windows-1252 files,
 * load them with Cargar, and check the visible lines, the search and the field values that a
 * choice produces. Most lists return those values straight from Elegir as pairs of field number
 * and text. A municipality takes two steps: Elegir leaves its text in Estado().RetornoTexto, and
 * AsignarMunicipio then turns it into fields and clears it.
 */
#include <gtest/gtest.h>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/base/Texto1252.h"
#include "records/ListaReferencia.h"

namespace {

using Busqueda = ListaReferencia::Busqueda;

class ListaReferenciaTest : public ::testing::Test {
protected:
    // AsignarMunicipio reads this global text, so a value left by another test would look like a
    // choice.
    void SetUp() override { Estado().RetornoTexto.clear(); }

    // Escribe el fichero en Windows-1252.
    void escribir(const QString &nombre, const QString &texto) const
    {
        m_carpeta.escribir(nombre, aWindows1252(texto));
    }
    ListaReferencia cargar(Selector s) const { return ListaReferencia::Cargar(s, m_carpeta.ruta()); }
    QString ruta(const QString &nombre) const { return m_carpeta.ruta(nombre); }

    // Las provincias 01 a 12 con "Beta" en la 12, mezclando ";" y tabuladores.
    void escribirProvincias() const
    {
        // Both %1 marks take the same two-digit number, so n = 3 gives "03;Provincia 03".
        QString t;
        for (int n = 1; n <= 11; ++n)
            t += QStringLiteral("%1;Provincia %1\n").arg(n, 2, 10, QLatin1Char('0'));
        // The last line uses a tab and CRLF where the others use ";" and LF, so one file covers
        // both separators and both line endings.
        escribir(QStringLiteral("Provincias.tab"), t + QStringLiteral("12\tBeta\r\n"));
    }

    // Each line sets up a case: trailing spaces, a blank line, a name in mixed case, a match in
    // the middle of a name, and a code whose province 99 is not in the provinces file.
    void escribirMunicipios() const
    {
        escribir(QStringLiteral("municipios.tab"), QStringLiteral("12345 ALFA  \r\n"
                                                                  "   \r\n"
                                                                  "12001 Alfa\r\n"
                                                                  "01002 CASTELLÓN DE LA ALFA\r\n"
                                                                  "99001 FUERA\r\n"));
    }

    CarpetaTemporal m_carpeta;
    GuionInstalado m_guion;
};

// Builds the expected missing-file warning: its first line, the full path and the closing advice,
// separated by blank lines.
QString aviso(const QString &linea, const QString &ruta)
{
    return linea + QStringLiteral("\r\n\r\n") + ruta +
           QStringLiteral("\r\n\r\nIntente reinstalar la aplicación o contacte con Zov Informática.");
}

TEST_F(ListaReferenciaTest, MunicipiosEnOrdenDelFicheroConSuProvincia)
{
    escribirMunicipios();
    escribirProvincias();
    const ListaReferencia l = cargar(Selector::Municipio);
    // The order of the file is kept, with 12345 ahead of 12001. The blank line is dropped, but
    // trailing spaces stay in the visible line and are removed only from the selection.
    EXPECT_EQ(l.lineas(), (QStringList{QStringLiteral("12345 ALFA  "), QStringLiteral("12001 Alfa"),
                                       QStringLiteral("01002 CASTELLÓN DE LA ALFA"), QStringLiteral("99001 FUERA")}));
    // The first two digits of the code pick the province: 12345 gives 12, which is Beta.
    EXPECT_EQ(l.SeleccionMunicipio(0), QStringLiteral("12345;ALFA;Beta;"));
    EXPECT_EQ(l.SeleccionMunicipio(2), QStringLiteral("01002;CASTELLÓN DE LA ALFA;Provincia 01;"));
    // An unknown province leaves its part empty but keeps the separators, so the text still splits
    // into the same positions.
    EXPECT_EQ(l.SeleccionMunicipio(3), QStringLiteral("99001;FUERA;;"));
    EXPECT_TRUE(m_guion->mensajes().empty());

    // The empty list is not a failure here; the choice travels through RetornoTexto.
    EXPECT_TRUE(l.Elegir(0, QStringLiteral("ENT")).isEmpty());
    EXPECT_EQ(Estado().RetornoTexto, QStringLiteral("12345;ALFA;Beta;"));
    EXPECT_EQ(
        AsignarMunicipio(QStringLiteral("ENT")),
        (QList<ValorCampo>{{26, QStringLiteral("12345")}, {13, QStringLiteral("ALFA")}, {14, QStringLiteral("Beta")}}));
    // The text is used up on reading, which is why the second call below finds nothing to assign.
    EXPECT_TRUE(Estado().RetornoTexto.isEmpty());
    // Sin respuesta (el selector se cerró con Esc) no se escribe nada.
    EXPECT_TRUE(AsignarMunicipio(QStringLiteral("ENT")).isEmpty());
}

TEST_F(ListaReferenciaTest, AsignarMunicipioPorEtiqueta)
{
    // The label decides which field numbers receive the code, the name and the province.
    const struct {
        const char *etiqueta;
        int codigo, nombre, provincia;
    } casos[] = {{"ENT", 26, 13, 14}, {"NR", 25, 22, 24}, {"REP", 22, 23, 24}, {"210", 46, 47, 48}};
    for (const auto &c : casos) {
        // Filled again on each round because the previous call cleared it.
        Estado().RetornoTexto = QStringLiteral("12345;ALFA;Beta;");
        EXPECT_EQ(AsignarMunicipio(QString::fromLatin1(c.etiqueta)),
                  (QList<ValorCampo>{{c.codigo, QStringLiteral("12345")},
                                     {c.nombre, QStringLiteral("ALFA")},
                                     {c.provincia, QStringLiteral("Beta")}}))
            << c.etiqueta;
    }
    Estado().RetornoTexto = QStringLiteral("12345;ALFA;Beta;");
    // An unknown label assigns nothing, even with an answer waiting.
    EXPECT_TRUE(AsignarMunicipio(QStringLiteral("OTRA")).isEmpty());
}

TEST_F(ListaReferenciaTest, BuscarMunicipioSigueDesdeLaLineaActual)
{
    escribirMunicipios();
    escribirProvincias();
    const ListaReferencia l = cargar(Selector::Municipio);
    // En mayúsculas y distinguiendo: "alfa" encuentra ALFA, no Alfa.
    auto r = l.Buscar(QStringLiteral(" alfa "), -1);
    EXPECT_EQ(r.estado, Busqueda::Encontrada);
    EXPECT_EQ(r.linea, 0);
    r = l.Buscar(QStringLiteral("alfa"), r.linea);
    EXPECT_EQ(r.linea, 2);
    EXPECT_TRUE(m_guion->mensajes().empty());
    r = l.Buscar(QStringLiteral("alfa"), r.linea);
    EXPECT_EQ(r.estado, Busqueda::NoEncontrada);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("El valor no se ha encontrado."));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Información"));
    // Blank text has its own state and shows no message, so the count below stays at one.
    EXPECT_EQ(l.Buscar(QStringLiteral("  "), 0).estado, Busqueda::SinTexto);
    EXPECT_EQ(m_guion->mensajes().size(), 1u);
}

TEST_F(ListaReferenciaTest, SinProvinciasLosMunicipiosSiguen)
{
    escribirMunicipios();
    const ListaReferencia l = cargar(Selector::Municipio);
    EXPECT_EQ(l.cantidad(), 4);
    // A missing provinces file costs only the province name; the four municipalities can still be
    // chosen.
    EXPECT_EQ(l.SeleccionMunicipio(0), QStringLiteral("12345;ALFA;;"));
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    // The warning names the file in upper case, yet the other tests write "Provincias.tab" and it
    // is found, so the lookup must not depend on case.
    EXPECT_EQ(m_guion->mensajes()[0].texto, aviso(QStringLiteral("No se encuentra el fichero de Provincias:"),
                                                  ruta(QStringLiteral("PROVINCIAS.TAB"))));
}

TEST_F(ListaReferenciaTest, FicheroQueFaltaAvisaConSuRuta)
{
    const struct {
        Selector selector;
        const char *fichero;
        const char *linea;
    } casos[] = {
        {Selector::Pais, "PAISES.TXT", "No se encuentra el fichero de Paises:"},
        {Selector::Administracion, "ADMON.TAB", "No se encuentra el fichero de Administraciones:"},
        {Selector::TipoVia, "TIPOVIA.TAB", "No se encuentra el fichero de tipo de vías:"},
        {Selector::Municipio, "MUNICIPIOS.TAB", "No se encuentra el fichero de Municipios:"},
    };
    for (const auto &c : casos) {
        // Messages accumulate, and index 0 has to belong to the list under test.
        m_guion->limpiar();
        const ListaReferencia l = cargar(c.selector);
        EXPECT_TRUE(l.vacia()) << c.fichero;
        // At least one, not exactly one: the municipality list also needs the provinces file,
        // which is missing here as well.
        ASSERT_GE(m_guion->mensajes().size(), 1u);
        EXPECT_EQ(m_guion->mensajes()[0].texto,
                  aviso(QString::fromUtf8(c.linea), ruta(QString::fromLatin1(c.fichero))));
        EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Información"));
    }
}

TEST_F(ListaReferenciaTest, PaisesOrdenadosConCualquierFinDeLinea)
{
    for (const char *fin : {"\r\n", "\n", "\r"}) {
        const QString f = QString::fromLatin1(fin);
        // The doubled line ending makes a blank line that must disappear with any of the three
        // endings. "al" is in lower case to show that sorting ignores case; a plain character
        // order would put it last.
        escribir(QStringLiteral("paises.txt"), QStringLiteral("FR;FRANCIA") + f + f + QStringLiteral("al;Albania") + f +
                                                   QStringLiteral("ES;ESPAÑA  ") + f);
        const ListaReferencia l = cargar(Selector::Pais);
        ASSERT_EQ(l.lineas(), (QStringList{QStringLiteral("al;Albania"), QStringLiteral("ES;ESPAÑA  "),
                                           QStringLiteral("FR;FRANCIA")}))
            << fin;
        // La búsqueda empieza siempre por la primera línea.
        EXPECT_EQ(l.Buscar(QStringLiteral("españa"), 2).linea, 1);
        // The stored name loses the trailing spaces that the visible line keeps.
        EXPECT_EQ(l.Elegir(1, QStringLiteral("NR2")),
                  (QList<ValorCampo>{{45, QStringLiteral("ES")}, {46, QStringLiteral("ESPAÑA")}}));
    }
    const ListaReferencia l = cargar(Selector::Pais);
    // NR0 and NR1 take only the country code, while NR2 and I/D take the code and the name.
    EXPECT_EQ(l.Elegir(2, QStringLiteral("NR0")), (QList<ValorCampo>{{9, QStringLiteral("FR")}}));
    EXPECT_EQ(l.Elegir(2, QStringLiteral("NR1")), (QList<ValorCampo>{{10, QStringLiteral("FR")}}));
    EXPECT_EQ(l.Elegir(2, QStringLiteral("I/D")),
              (QList<ValorCampo>{{14, QStringLiteral("FR")}, {15, QStringLiteral("FRANCIA")}}));
    EXPECT_TRUE(l.Elegir(2, QStringLiteral("XX")).isEmpty());
    EXPECT_TRUE(m_guion->mensajes().empty());
}

TEST_F(ListaReferenciaTest, AdministracionesConSuDelegacion)
{
    // The code fills the first five columns, so "12600GAMMA" needs no separator. Codes of two
    // digits are the delegations that give their name to the offices starting with those digits.
    escribir(QStringLiteral("ADMON.TAB"), QStringLiteral("12600GAMMA\r\n"
                                                         "12   BETA\r\n"
                                                         "\r\n"
                                                         "08   BARCELONA\r\n"
                                                         "08600 SABADELL \r\n"
                                                         "31601PAMPLONA\r\n"));
    const ListaReferencia l = cargar(Selector::Administracion);
    // Delegations are not offered as choices. The visible lines are rebuilt as code, two spaces
    // and trimmed name, in code order.
    EXPECT_EQ(l.lineas(), (QStringList{QStringLiteral("08600  SABADELL"), QStringLiteral("12600  GAMMA"),
                                       QStringLiteral("31601  PAMPLONA")}));
    // Office 12600 starts with 12, so its delegation is BETA.
    EXPECT_EQ(l.Elegir(1, QStringLiteral("D")),
              (QList<ValorCampo>{
                  {16, QStringLiteral("12600")}, {17, QStringLiteral("GAMMA")}, {18, QStringLiteral("BETA")}}));
    // Sin su delegación en el fichero, el nombre de la delegación queda vacío.
    EXPECT_EQ(l.Elegir(2, QStringLiteral("D")).at(2), (ValorCampo{18, QString()}));
    EXPECT_TRUE(l.Elegir(1, QStringLiteral("NR")).isEmpty());
}

TEST_F(ListaReferenciaTest, TiposDeViaConLineasEnBlanco)
{
    escribir(QStringLiteral("tipovia.tab"), QStringLiteral("CALLECalle\n"
                                                           "\n"
                                                           "AVDA Avenida\n"));
    const ListaReferencia l = cargar(Selector::TipoVia);
    // Unlike the other lists, this one keeps the blank line, which sorts first and shifts the
    // indexes used below.
    EXPECT_EQ(l.lineas(), (QStringList{QString(), QStringLiteral("AVDA Avenida"), QStringLiteral("CALLECalle")}));
    // The first five characters are the code, "CALLE"; the shorter "AVDA " below loses its
    // padding.
    EXPECT_EQ(l.Elegir(2, QStringLiteral("210")), (QList<ValorCampo>{{35, QStringLiteral("CALLE")}}));
    EXPECT_EQ(l.Elegir(1, QStringLiteral("NR")), (QList<ValorCampo>{{11, QStringLiteral("AVDA")}}));
    EXPECT_EQ(l.Buscar(QStringLiteral("calle"), 2).linea, 2);
}

} // namespace

// El MUNICIPIOS.TAB que escribe la compilación desde la relación del INE: todos
// los municipios, y se encuentran tecleados en minúsculas o con acentos.
TEST_F(ListaReferenciaTest, LaRelacionCompletaDeMunicipiosDelPrograma)
{
    // The folder macro has to expand to a string literal, because it is joined to "/2026" at
    // compile time.
    const ListaReferencia l = ListaReferencia::Cargar(Selector::Municipio, QStringLiteral(VELMORA_PROGRAM_DIR "/2026"));
    // An exact count, so it has to be updated whenever the official list gains or loses a
    // municipality.
    ASSERT_EQ(l.cantidad(), 8132);
    const struct {
        const char *tecleado, *codigo, *nombre;
    } casos[] = {{"valència", "46250", "VALÈNCIA"}, {"Usansolo", "48916", "USANSOLO"}, {"coruña, a", "15030", "CORUÑA, A"}};
    for (const auto &c : casos) {
        const auto r = l.Buscar(QString::fromUtf8(c.tecleado), -1);
        // Stops the test here if nothing was found, since r.linea is used as an index just below.
        ASSERT_EQ(r.estado, Busqueda::Encontrada) << c.tecleado;
        const EntradaReferencia &e = l.entrada(r.linea);
        EXPECT_EQ(e.codigo, QString::fromLatin1(c.codigo));
        EXPECT_EQ(e.nombre, QString::fromUtf8(c.nombre));
    }
}
