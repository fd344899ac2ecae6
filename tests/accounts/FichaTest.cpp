/*
 * Checks the printed company sheet, the multi-company search that opens it, the preview from
 * record windows, and the contact list with its mail links. The first fixture replaces the report
 * output with functions that keep titles and PDF text, so a test can compare what would have been
 * printed and in which order. The second fills companies and people, then reads the contacts both
 * from the list functions and from the window. Modal windows block the caller, so those tests act
 * from a timer or from the window's first-activation signal, copy what they see into locals and
 * close the window before checking.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QUrlQuery>

#include "accounts/ListaContactos.h"
#include "accounts/support/PruebasContables.h"
#include "accounts/ui/Ficha.h"
#include "accounts/ui/TelEmail.h"
#include "accounts/ui/VentanasFicha.h"
#include "common/BasesPrueba.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/ErrorVelmora.h"
#include "core/EstadoAplicacion.h"
#include "core/OpcionesPrincipal.h"
#include "core/RutinasGenerales.h"
#include "core/VentanasRegistradas.h"
#include "core/support/EscritorioFalso.h"
#include "records/ui/BrwMnt.h"
#include "records/ui/ListarSubFicha.h"
#include "records/ui/OperacionesMnt.h"
#include "records/ui/PresentarInforme.h"
#include "records/ui/VentanaMnt.h"

namespace
{

using Valores = QList<QPair<QString, QVariant>>;

// The table name is read as Latin-1, so it should be plain ASCII: an accented name in a UTF-8
// source would come out wrong.
void Fila(Database &db, const char *tabla, const Valores &v)
{
    BasesPrueba::fila(db, QString::fromLatin1(tabla), v);
}

class FichaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        b.contribuyente("S1", "Sociedad Primera SL", "B11111111");
        b.contribuyente("S2", "Sociedad Segunda SL", "B22222222");
        Fila(BDEjercicio(), "Representantes",
             {{"Codigo", "S1"}, {"Nif", "33333333C"}, {"Apellido1", "Ruiz"}, {"Apellido2", "Gil"}, {"Nombre", "Ana"}});
        Estado().NombreEmpresaUsuaria = QStringLiteral("Asesoría Velmora");
        // The installed functions capture this fixture, so the previous output is kept here and
        // put back in TearDown before the fixture is destroyed.
        m_anterior = instalarSalidaListados(salida());
    }
    void TearDown() override
    {
        instalarSalidaListados(m_anterior);
        LiberarSubFichas();
        // Registrations are global. ColaDeImpresion, for one, needs to start with no print queue
        // window registered.
        quitarVentanasRegistradas();
    }

    // Cada informe impreso: su título y el texto de su PDF; `fallarEn` hace
    // que falle el informe de ese número (desde 1).
    SalidaListados salida()
    {
        SalidaListados s;
        s.imprimir = [this](const Informe &i, bool conDialogo, QPrinter *impresora) {
            EXPECT_FALSE(conDialogo);
            EXPECT_NE(impresora, nullptr);
            // The size plus one is the number of the report about to print. With fallarEn = 2 the
            // first report gives 1 and is recorded; the second gives 2 and throws before it is
            // recorded, so titulos stays at one entry. The default 0 matches no report.
            if (int(titulos.size()) + 1 == fallarEn)
                throw ErrorVelmora(482, QStringLiteral("La impresora no responde."));
            titulos.push_back(i.titulo());
            // The title has already been added, so the first PDF is 1.pdf and each report gets its
            // own file. simplified() turns line breaks and runs of spaces into one space, which
            // lets a phrase be found even if the page splits it.
            textos.push_back(TextoPdf(i, b.carpeta().ruta(QString::number(titulos.size()) + ".pdf")).simplified());
            return true;
        };
        return s;
    }

    // Gives the sheet its code and name and then loads it, without going through the search
    // window. Only S1 and S2 make sense here, since any other code gets the name of S2.
    void preparar(Ficha &f, const QString &codigo)
    {
        f.setTag(codigo);
        f.NombreFicha = codigo == "S1" ? "Sociedad Primera SL" : "Sociedad Segunda SL";
        f.pausa = 0;
        // Stands in for the printer dialog and counts its calls. It reads aceptarImpresora when
        // called, not now, so a test can still change the answer after preparar().
        f.elegirImpresora = [this](QPrinter &, QWidget *) {
            ++dialogosImpresora;
            return aceptarImpresora;
        };
        f.cargar();
    }

    BasesContables b;
    GuionInstalado guion;
    SalidaListados m_anterior;
    // Parallel lists: the same index is the same report in both, so they must be cleared together.
    std::vector<QString> titulos, textos;
    int fallarEn = 0;
    int dialogosImpresora = 0;
    bool aceptarImpresora = true;
};

const QString kFin = QStringLiteral("Listado de la Ficha Contribuyentes enviado a la impresora.\rProceso finalizado.");

// Con las dos sociedades elegidas en el buscador la ficha se abre dos veces,
// cada una con los dos apartados marcados y sin la portada.
TEST_F(FichaTest, DosSociedadesElegidasAbrenDosFichas)
{
    RegistrarVentanasFicha();
    // A copy of what each sheet showed, taken while it was open, because the sheets can't be
    // reached once the call that opens them returns.
    struct Vista {
        QString tag, nombre, cod;
        bool sociedad, representantes, portada;
    };
    std::vector<Vista> vistas;
    QTimer reloj;
    reloj.setInterval(10);
    // Runs inside the event loops of the modal windows while abrirVentanaRegistrada() is still
    // blocked. Each tick looks at the window on top and acts by its type; if there is none, both
    // casts give null and the tick does nothing.
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *brw = dynamic_cast<BrwMnt *>(w)) {
            auto *sel = brw->rejilla()->selectionModel();
            // Select without Clear adds each row to the selection, so both companies remain chosen
            // when the value is returned.
            for (int fila = 0; fila < brw->modelo().rowCount(); ++fila)
                sel->select(brw->modelo().index(fila, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            brw->RetornaValor();
        } else if (auto *f = dynamic_cast<Ficha *>(w); f && f->activada()) {
            // Recorded only once the sheet reports itself activated; earlier ticks leave it alone.
            vistas.push_back({f->tag(), f->NombreFicha, f->lbCod()->text(), f->apartado(0)->isChecked(),
                              f->apartado(1)->isChecked(), f->portada()->isChecked()});
            // Lo que se cambie en una no pasa a la siguiente.
            f->portada()->setChecked(true);
            f->apartado(0)->setChecked(false);
            // Ends this sheet's modal loop, so that the next one can open.
            f->reject();
        }
    });
    reloj.start();
    ASSERT_TRUE(abrirVentanaRegistrada(Ventana::AbrirFichasSociedad, {}));
    reloj.stop();
    // Must stop the test if the count is wrong, as the lines below index both entries.
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_EQ(vistas[0].tag, "S1");
    EXPECT_EQ(vistas[0].nombre, "Sociedad Primera SL");
    EXPECT_EQ(vistas[0].cod, " Código S1");
    EXPECT_EQ(vistas[1].tag, "S2");
    for (const Vista &v : vistas)
        EXPECT_TRUE(v.sociedad && v.representantes && !v.portada) << v.tag.toStdString();
    // Opening the sheets alone must print nothing.
    EXPECT_TRUE(titulos.empty());
}

// Con todo marcado salen la portada, la sociedad y los representantes, en ese
// orden y en la impresora elegida una vez; luego el aviso final.
TEST_F(FichaTest, PortadaSociedadYRepresentantesEnOrden)
{
    Ficha f;
    preparar(f, "S1");
    f.portada()->setChecked(true);
    EXPECT_TRUE(f.OpImprimir());
    // One choice of printer serves all three reports.
    EXPECT_EQ(dialogosImpresora, 1);
    ASSERT_EQ(titulos, (std::vector<QString>{"Ficha - Portada", "Ficha - Sociedad", "Ficha - Representantes"}));
    for (const char *t : {"FICHA de la SOCIEDAD", "Asesoría Velmora", "Código S1", "Sociedad Primera SL"})
        EXPECT_TRUE(textos[0].contains(QString::fromUtf8(t))) << t << " en " << textos[0].toStdString();
    EXPECT_TRUE(textos[0].contains(TituloPrincipal())); // el título de la ventana principal
    EXPECT_TRUE(textos[1].contains("Código S1 - Sociedad Primera SL"));
    EXPECT_TRUE(textos[1].contains("B11111111"));
    EXPECT_TRUE(textos[2].contains("Ruiz Gil, Ana"));
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, kFin);
}

// Sólo la portada no cuenta; cancelar la impresora no imprime ni avisa; un
// informe que falla se avisa, los siguientes no salen y no hay aviso final.
TEST_F(FichaTest, SinApartadoCanceladoOFallo)
{
    {
        // Each case has its own block, so its sheet is destroyed before the next one is created.
        Ficha f;
        preparar(f, "S1");
        f.apartado(0)->setChecked(false);
        f.apartado(1)->setChecked(false);
        f.portada()->setChecked(true);
        EXPECT_FALSE(f.OpImprimir());
        ASSERT_EQ(guion->mensajes().size(), 1u);
        EXPECT_EQ(guion->mensajes()[0].texto, "No hay seleccionado ningún apartado.");
        // The check for sections comes before the printer is asked for, so the dialog was not
        // reached.
        EXPECT_EQ(dialogosImpresora, 0);
    }
    guion->limpiar();
    {
        Ficha f;
        preparar(f, "S1");
        aceptarImpresora = false;
        EXPECT_FALSE(f.OpImprimir());
        EXPECT_TRUE(guion->mensajes().empty());
        EXPECT_TRUE(titulos.empty());
    }
    // Report 1 is the cover and report 2 the company. With 1 nothing gets printed; with 2 only the
    // cover does, hence fallo - 1 titles.
    for (int fallo : {1, 2}) {
        guion->limpiar();
        // Needed on each pass: the number compared with fallarEn is worked out from the size of
        // this list.
        titulos.clear();
        textos.clear();
        aceptarImpresora = true;
        fallarEn = fallo;
        Ficha f;
        preparar(f, "S1");
        f.portada()->setChecked(true);
        EXPECT_FALSE(f.OpImprimir());
        EXPECT_EQ(titulos.size(), size_t(fallo - 1)) << fallo;
        ASSERT_FALSE(guion->mensajes().empty());
        for (const auto &m : guion->mensajes())
            EXPECT_NE(m.texto, kFin);
        // The printer's error must be the last message, so nothing is reported after it.
        EXPECT_TRUE(guion->mensajes().back().texto.contains("La impresora no responde.")) << fallo;
    }
}

// La cola de impresión es la ventana registrada como "SpoolPrn"; sin ella, el
// aviso de que aún no está disponible.
TEST_F(FichaTest, ColaDeImpresion)
{
    Ficha f;
    preparar(f, "S1");
    f.VerColaImpresion();
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, "Esta opción todavía no está disponible en esta edición.");
    int abierta = 0;
    // Registered after the sheet was created, which shows that the window is looked up on each
    // call. The handler refers to a local, so it must not be called once the test ends; TearDown
    // removes it.
    registrarVentana(kVentanaColaImpresion, [&](const LlamadaVentana &) { ++abierta; });
    f.VerColaImpresion();
    EXPECT_EQ(abierta, 1);
    // Still the message from the first call: the second one opened the window and added none.
    EXPECT_EQ(guion->mensajes().size(), 1u);
    const QStringList menu = [&] {
        QStringList r;
        for (QAction *a : f.menuImpresora()->actions())
            r << a->text();
        return r;
    }();
    EXPECT_EQ(menu, (QStringList{"Ver las propiedades de esta impresora", "Ver la lista de documentos en cola",
                                 "Seleccionar otra impresora"}));
}

// "Listar" de una ventana de registros: la vista previa de su apartado.
TEST_F(FichaTest, ListarMuestraElApartado)
{
    RegistrarVentanasFicha();
    std::vector<QString> vistos;
    SalidaListados s;
    // Only the preview function is set, as "Listar" shows the report instead of printing it.
    // TearDown puts back the output from before SetUp, so this one needs no restoring.
    s.mostrar = [&](const Informe &i) { vistos.push_back(i.titulo()); };
    instalarSalidaListados(s);
    VentanaMnt representantes(QStringLiteral("Representantes"));
    // The code comes with spaces around it and the listing must still work. The name of the record
    // window decides the section: "Representantes" gives the representatives and "EntradaDatos"
    // the company.
    RegListar(&representantes, " S1 ", "  S1 - Sociedad Primera SL");
    VentanaMnt sociedades(QStringLiteral("EntradaDatos"));
    RegListar(&sociedades, "S2", "  S2 - Sociedad Segunda SL");
    EXPECT_EQ(vistos, (std::vector<QString>{"Ficha - Representantes", "Ficha - Sociedad"}));
}

class TelEmailTest : public ::testing::Test
{
protected:
    // The whole name goes in the first surname and the other two parts are empty, not null. The
    // parts are joined with a space each, so "Zafiro SL" is listed as "Zafiro SL  ", with two
    // spaces at the end.
    void empresa(const char *codigo, const char *nombre, const char *tel, const char *email)
    {
        Fila(BDGeneral(), "Contribuyentes",
             {{"Codigo", codigo},
              {"Nif", "B00000000"},
              {"Apellido1", nombre},
              {"Apellido2", ""},
              {"Nombre", ""},
              {"Telefono", tel},
              {"Email", email},
              {"Apl4", 1}});
    }
    // The second surname is a QVariant so that a test can store a null, which is not the same as
    // an empty text: a null leaves the person out of the list.
    void persona(const char *tabla, const char *a1, const QVariant &a2, const char *nombre, const char *email)
    {
        Fila(BDEjercicio(), tabla,
             {{"Codigo", "S1"},
              {"Nif", "12345678Z"},
              {"Apellido1", a1},
              {"Apellido2", a2},
              {"Nombre", nombre},
              {"Email", email}});
    }
    BasesContables b;
    GuionInstalado guion;
};

TEST_F(TelEmailTest, CadaUnoConSuTipoPorOrdenDeNombre)
{
    // The telephone has brackets, a dash, a dot and spaces; only its digits are expected back.
    empresa("S1", "Zafiro SL", "(91) 555-12.34 ", "zafiro@ejemplo.es");
    empresa("S2", "Ábaco SA", "", "");
    persona("Representantes", "Zafiro SL", "", "", "rep@ejemplo.es"); // también como representante
    persona("Representantes", "Ruiz", " ", "Ana", "");                // segundo apellido en blanco
    persona("Representantes", "Sinnombre", QVariant(), "Luis", "");   // segundo apellido nulo: fuera
    persona("TransparenciaFiscalSocios", "Moreno", "Paz", "Eva", "eva@ejemplo.es");
    persona("TransparenciaFiscalSocios", " ", "", "", ""); // nombre en blanco: fuera

    const auto c = ContactosDeLineas(LineasContactos(BDGeneral(), BDEjercicio()));
    std::vector<std::pair<QString, QString>> filas;
    for (const Contacto &k : c)
        filas.emplace_back(k.nombre, k.tipo);
    // Names sort with accents ignored, so "Ábaco" comes first although Á has a higher code than Z.
    // The two "Zafiro SL" rows tie on the name, and 12345678Z goes before B00000000, which puts
    // the representative ahead of the company. "Ruiz   Ana" has three spaces: two that join the
    // parts and the blank surname itself.
    EXPECT_EQ(filas, (std::vector<std::pair<QString, QString>>{{"Ábaco SA  ", "Empresa"},
                                                               {"Moreno Paz Eva", "Socio (TF)"},
                                                               {"Ruiz   Ana", "Representantes"},
                                                               {"Zafiro SL  ", "Representantes"},
                                                               {"Zafiro SL  ", "Empresa"}}));
    // La línea entera ordena: a igual nombre, el NIF.
    EXPECT_EQ(c[4].telefono, "915551234");
    EXPECT_EQ(c[4].email, "zafiro@ejemplo.es");

    // La ventana con las mismas filas y sus títulos; el correo a la fila actual.
    EscritorioInstalado escritorioFalso;
    // The "&" would end the subject early if it reached the link unencoded.
    Estado().NombreEmpresaUsuaria = QStringLiteral("Asesoría & Cía");
    TelEmail w;
    QStringList cabeceras;
    int filasRejilla = 0;
    // mostrarModal() does not return until the window closes, so the work is done here and ends
    // with reject(). The values are copied out and compared afterwards.
    QObject::connect(&w, &TelEmail::primeraActivacionHecha, &w, [&] {
        for (int i = 0; i < 5; ++i)
            cabeceras << w.rejilla()->horizontalHeaderItem(i)->text();
        filasRejilla = w.rejilla()->rowCount();
        // Row 4 is the Zafiro company, with an address; row 0 is Ábaco, without one.
        w.rejilla()->setCurrentCell(4, 0);
        EXPECT_TRUE(w.EnviarEmail());
        w.rejilla()->setCurrentCell(0, 0);
        w.EnviarEmail(); // sin dirección: un mensaje nuevo vacío
        EXPECT_FALSE(w.boton(2)->isVisible());
        w.reject();
    });
    w.mostrarModal();
    EXPECT_EQ(cabeceras, (QStringList{"Apellidos y Nombre", "N.I.F.", "Teléfono", "Email", "Tipo"}));
    EXPECT_EQ(filasRejilla, 5);
    // Both mails must have been opened before the list is indexed.
    ASSERT_EQ(escritorioFalso->abiertos.size(), 2u);
    const QUrl u = escritorioFalso->abiertos[0];
    EXPECT_EQ(u.scheme(), "mailto");
    EXPECT_EQ(u.path(), "zafiro@ejemplo.es");
    EXPECT_EQ(QUrlQuery(u).queryItemValue("subject", QUrl::FullyDecoded), "De Asesoría & Cía");
    EXPECT_EQ(escritorioFalso->abiertos[1].path(), "");
}

// Una dirección con su propia consulta se abre tal cual, sin copias ocultas.
TEST_F(TelEmailTest, DireccionConConsultaSeCodifica)
{
    empresa("S1", "Zafiro SL", "", "x@y.es?bcc=z@w.es");
    EscritorioInstalado escritorioFalso;
    TelEmail w;
    QObject::connect(&w, &TelEmail::primeraActivacionHecha, &w, [&] {
        w.EnviarEmail();
        w.reject();
    });
    w.mostrarModal();
    ASSERT_EQ(escritorioFalso->abiertos.size(), 1u);
    const QUrl u = escritorioFalso->abiertos[0];
    // path() returns the decoded text, so the "?" seen here is part of the address. The check on
    // the encoded link below proves that it did not start a query.
    EXPECT_EQ(u.path(), "x@y.es?bcc=z@w.es");
    EXPECT_EQ(QUrlQuery(u).queryItemValue("bcc"), "");
    EXPECT_FALSE(u.toEncoded().contains("bcc=z"));
}

// Direcciones con los caracteres que separan partes de un "mailto:": cada una
// llega entera al destinatario y no cambia el asunto.
TEST(UrlContacto, CadaDireccionEntera)
{
    for (const char *d : {"x@y.es?bcc=z@w.es", "a@b.es&subject=otro", "a@b.es#x", "a%20b@c.es", "a@b.es\r\nbcc: z@w.es",
                          "a b@c.es", "ñu@correo.es", "a@b.es,c@d.es"}) {
        const QString dir = QString::fromUtf8(d);
        const QUrl u = UrlCorreo(dir, QString(), QString(), QStringLiteral("De Asesoría"), QString());
        EXPECT_EQ(u.path(QUrl::FullyDecoded), dir) << d;
        const QUrlQuery q(u);
        EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), "De Asesoría") << d;
        EXPECT_EQ(q.queryItemValue("bcc"), "") << d;
    }
}

// Sin nadie con nombre la ventana se cierra nada más abrirse, sin aviso.
TEST_F(TelEmailTest, SinNadieSeCierra)
{
    // The null second surname leaves out the only person, so the list is empty.
    persona("Representantes", "Sinnombre", QVariant(), "Luis", "");
    TelEmail w;
    bool seguiaAbierta = false;
    // Also keeps the test from hanging: if the window is still open after 200 ms it is noted and
    // closed, and the check below fails. If it closed by itself, mostrarModal() returns and the
    // flag stays false.
    QTimer::singleShot(200, &w, [&] {
        seguiaAbierta = w.isVisible();
        w.reject();
    });
    w.mostrarModal();
    EXPECT_FALSE(seguiaAbierta);
    EXPECT_TRUE(guion->mensajes().empty());
}

} // namespace
