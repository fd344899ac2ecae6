/*
 * Exercises the search window BrwMnt, from its list model up to the record windows that call it.
 * The fixture fills a general and a yearly database; modelo opens a list directly on ModeloBrw,
 * while llamar goes through BrwLlamada and drives the modal window from inside its own event loop.
 * The first tests check columns, ordering, searching and reading by pages on the model alone. The
 * later ones check keys, mouse, export and messages in the window, and that its answer moves the
 * caller to the chosen record.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "common/CarpetaTemporal.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Escritorio.h"
#include "records/support/BasePrueba.h"
#include "records/ui/BrwMnt.h"
#include "records/ui/CamposMnt.h"
#include "records/ui/OperacionesMnt.h"
#include "records/ui/VentanaSubficha.h"

namespace
{

using Fila = QList<QPair<QString, QVariant>>;

// Una base general con cuatro contribuyentes (C01 no es de esta aplicación) y
// una del ejercicio con dos representantes y dos rentas de EMP1.
class BrwMntTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // BDGeneral() and BDEjercicio() are shared by the whole program, so every test replaces
        // them with new databases in its own folder.
        BDGeneral() = CrearBasePrueba(m_dir.ruta("GEN26.MDB"));
        BDEjercicio() = CrearBasePrueba(m_dir.ruta("KEL26.MDB"));
        // The codes mix upper and lower case to show that ordering ignores it: b02 must come after
        // B01, not after C01. Apl1 and Apl4 vary so that lists filtered or sorted by application
        // give different results.
        const struct {
            const char *codigo, *nombre;
            int apl1, apl4;
        } contribuyentes[] = {
            {"A01", "Alfa", 0, 1}, {"b02", "Beta dos", 0, 1}, {"B01", "Beta", 1, 1}, {"C01", "Gamma", 1, 0}};
        for (const auto &c : contribuyentes)
            AnadirFila(BDGeneral(), QStringLiteral("Contribuyentes"),
                       {{QStringLiteral("Codigo"), QLatin1String(c.codigo)},
                        {QStringLiteral("Apellido1"), QString::fromUtf8(c.nombre)},
                        {QStringLiteral("Apellido2"), QStringLiteral("X")},
                        {QStringLiteral("Nombre"), QStringLiteral("Y")},
                        {QStringLiteral("Apl1"), c.apl1},
                        {QStringLiteral("Apl4"), c.apl4}});
        // R2 goes in before R1, and below "210 R" before "210 I", so a list in insertion order
        // cannot pass for a sorted one. It also fixes the counters of the rentas: "210 R" gets 1
        // and "210 I" gets 2.
        for (const char *nif : {"R2", "R1"})
            AnadirFila(BDEjercicio(), QStringLiteral("Representantes"),
                       {{QStringLiteral("Codigo"), QStringLiteral("EMP1")},
                        {QStringLiteral("Nif"), QLatin1String(nif)},
                        {QStringLiteral("Clase"), QStringLiteral("4-Administrador")}});
        for (const char *tipo : {"210 R", "210 I"})
            AnadirFila(BDEjercicio(), QStringLiteral("TipoRenta"),
                       {{QStringLiteral("Codigo"), QStringLiteral("EMP1")},
                        {QStringLiteral("TipoRenta"), QLatin1String(tipo)},
                        {QStringLiteral("FechaDevengo"), QDateTime(QDate(2025, 6, 30), QTime(0, 0))}});
    }
    void TearDown() override
    {
        // Closed here because m_dir, which holds both files, is destroyed after TearDown.
        BDGeneral().close();
        BDEjercicio().close();
    }

    // Abre el modelo del tipo sobre la base que le toca.
    ModeloBrw &modelo(const char *tipo, const QString &codigo = QString())
    {
        // The type must be a known one, as the optional is used without a check. Every call
        // reopens the same m_modelo, so a reference kept from an earlier call shows the new list
        // from then on.
        const auto def = DefinicionDeTipoBrw(QLatin1String(tipo), codigo);
        m_modelo.abrir(def->baseGeneral ? BDGeneral() : BDEjercicio(), *def);
        return m_modelo;
    }
    // Covers the rows loaded so far; on a long list that is one window of it, not the whole table.
    QStringList columna0(const ModeloBrw &m)
    {
        QStringList l;
        for (int i = 0; i < m.rowCount(); ++i)
            l << m.data(m.index(i, 0), Qt::DisplayRole).toString();
        return l;
    }
    // Llama al buscador y, ya abierto, hace `accion` con él.
    QString llamar(const QString &tipo, const QString &codigo, std::function<void(BrwMnt &)> accion)
    {
        // Queued before BrwLlamada because that call blocks until the window closes; the timer
        // then fires inside the modal loop. The action must close the window, or the call would
        // not return.
        QTimer::singleShot(0, [accion] {
            auto *b = dynamic_cast<BrwMnt *>(QApplication::activeModalWidget());
            if (!b) {
                ADD_FAILURE() << "no se abre el buscador";
                return;
            }
            // Lets the window finish its pending events before the action touches it.
            QApplication::processEvents();
            accion(*b);
        });
        return BrwLlamada(tipo, codigo);
    }

    CarpetaTemporal m_dir;
    GuionInstalado m_guion;
    ModeloBrw m_modelo;
};

TEST_F(BrwMntTest, TiposConSusListasYColumnas)
{
    ModeloBrw &kel = modelo("EntradaDatos");
    // C01 is left out because its Apl4 is 0.
    EXPECT_EQ(columna0(kel), (QStringList{QStringLiteral("A01"), QStringLiteral("B01"), QStringLiteral("b02")}));
    EXPECT_EQ(kel.columnCount(), 5);
    EXPECT_EQ(kel.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Razón Social"));
    EXPECT_EQ(kel.definicion().titulo, QStringLiteral("Búsqueda de Sociedades (Sólo de la aplicación KEL)"));

    ModeloBrw &todos = modelo("EntradaDatosT");
    ASSERT_EQ(todos.rowCount(), 4);
    EXPECT_EQ(todos.columnCount(), 9);
    EXPECT_EQ(todos.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Tor"));
    // Row 3 is C01: its Apl1 is 1 and shows a cross, its Apl4 is 0 and shows nothing.
    EXPECT_EQ(todos.data(todos.index(3, 5), Qt::DisplayRole).toString(), QStringLiteral("×"));
    EXPECT_EQ(todos.data(todos.index(3, 8), Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(todos.data(todos.index(3, 8), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    ModeloBrw &nr = modelo("EntradaDatosNRT");
    // The name is put together as first surname, space, second surname, comma, given name.
    EXPECT_EQ(nr.data(nr.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("Alfa X,Y"));
    EXPECT_EQ(nr.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Apellidos y nombre"));

    // Los representantes responden el NIF; las rentas, el contador.
    ModeloBrw &rep = modelo("Representantes", QStringLiteral("EMP1"));
    EXPECT_EQ(columna0(rep), (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
    EXPECT_EQ(rep.clave(0), QStringLiteral("R1"));
    // The stored value is "4-Administrador"; the number and the dash are not shown.
    EXPECT_EQ(rep.data(rep.index(0, 5), Qt::DisplayRole).toString(), QStringLiteral("Administrador"));
    ModeloBrw &renta = modelo("TipoRenta210", QStringLiteral("EMP1"));
    EXPECT_EQ(columna0(renta), (QStringList{QStringLiteral("210 I"), QStringLiteral("210 R")}));
    // "210 I" comes first in the list but was inserted second, so its key is 2. A position in the
    // list would have given another number.
    EXPECT_EQ(renta.clave(0), QStringLiteral("2"));
    // Un código con una comilla va como parámetro: no rompe la consulta ni encuentra nada.
    EXPECT_EQ(modelo("Representantes", QStringLiteral("E' OR '1'='1")).rowCount(), 0);
    // An unknown type gives an empty optional, which BrwLlamada turns into a message.
    EXPECT_FALSE(DefinicionDeTipoBrw(QStringLiteral("Otro"), QString()));
}

TEST_F(BrwMntTest, PosicionInicialBusquedaYOrden)
{
    ModeloBrw &m = modelo("EntradaDatosT");
    // The list is A01, B01, b02, C01. "b" lands on the first code not below it, row 1, and "ZZZ",
    // beyond all of them, stays on the last row, 3.
    EXPECT_EQ(m.filaDesdeCodigo(QString()), 0);
    EXPECT_EQ(m.filaDesdeCodigo(QStringLiteral("b")), 1);
    EXPECT_EQ(m.filaDesdeCodigo(QStringLiteral("ZZZ")), 3);
    EXPECT_EQ(m.buscar(0, QStringLiteral("b0")), 1);
    EXPECT_EQ(m.buscar(0, QString()), 0);
    // Unlike filaDesdeCodigo, a search past the end reports nothing found and does not fall back
    // to the last row.
    EXPECT_EQ(m.buscar(0, QStringLiteral("Z")), std::nullopt);
    // Segundo clic en la cabecera del código: descendente; la búsqueda da el
    // menor código igual o posterior, buscado desde el final.
    EXPECT_TRUE(m.ordenar(0, 0));
    // The second argument of ordenar is the column that was current. When it equals the first the
    // direction flips, otherwise the direction is kept; the result tells whether the new column
    // can be searched.
    EXPECT_TRUE(m.origen().endsWith(QStringLiteral("order by Codigo DESC;")));
    EXPECT_EQ(columna0(m).first(), QStringLiteral("C01"));
    // The list is now C01, b02, B01, A01, and "B" must give B01, the last row still not below it,
    // rather than C01, the first one.
    EXPECT_EQ(columna0(m).at(*m.buscar(0, QStringLiteral("B"))), QStringLiteral("B01"));
    // Por una aplicación: sin búsqueda, y las filas iguales por código.
    EXPECT_FALSE(m.ordenar(5, 0));
    EXPECT_TRUE(m.origen().endsWith(QStringLiteral("order by Apl1 DESC,Codigo;")));
    // B01 and C01 have Apl1 = 1 and go first; A01 and b02 have 0. Inside each pair the code still
    // ascends although the column descends.
    EXPECT_EQ(columna0(m), (QStringList{QStringLiteral("B01"), QStringLiteral("C01"), QStringLiteral("A01"),
                                        QStringLiteral("b02")}));
    EXPECT_TRUE(m.ordenar(2, 5));
    // Sorted by surname, still descending, so Gamma leads.
    EXPECT_EQ(columna0(m).first(), QStringLiteral("C01"));

    // En una columna de fechas, un número suelto no busca.
    ModeloBrw &renta = modelo("TipoRenta210", QStringLiteral("EMP1"));
    EXPECT_EQ(renta.buscar(3, QStringLiteral("31")), std::nullopt);
    // The date is accepted with dashes although the column shows it with slashes. Both rentas
    // share it, so the first row answers.
    EXPECT_EQ(renta.buscar(3, QStringLiteral("30-06-2025")), 0);
    EXPECT_EQ(renta.data(renta.index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("30/06/2025"));
}

// Con más filas que una ventana: se leen las que se ven y un margen, y
// bajar, subir, buscar y los extremos leen las que faltan en su orden.
TEST_F(BrwMntTest, ListaLargaSeLeePorVentanas)
{
    // Adds X000 to X149. Every third row has a Null surname and the rest repeat N0 to N6, so the
    // surname alone cannot tell where a page ends. With the three fixture rows of this application
    // the list has 153.
    for (int i = 0; i < 150; ++i)
        AnadirFila(BDGeneral(), QStringLiteral("Contribuyentes"),
                   {{QStringLiteral("Codigo"), QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0'))},
                    {QStringLiteral("Apellido1"), i % 3 ? QVariant(QStringLiteral("N%1").arg(i % 7)) : QVariant()},
                    {QStringLiteral("Apl4"), 1}});
    ModeloBrw &m = modelo("EntradaDatos");
    // Opening reads a single page; the rest arrives through fetchMore.
    ASSERT_EQ(m.rowCount(), ModeloBrw::kPagina);
    EXPECT_TRUE(m.canFetchMore({}));
    EXPECT_EQ(columna0(m).first(), QStringLiteral("A01"));
    while (m.canFetchMore({}))
        m.fetchMore({});
    const QStringList todas = columna0(m);
    ASSERT_EQ(todas.size(), 153);
    // The first three places belong to A01, B01 and b02.
    EXPECT_EQ(todas.at(3), QStringLiteral("X000"));
    EXPECT_EQ(todas.last(), QStringLiteral("X149"));

    const int fila = *m.buscar(0, QStringLiteral("x1"));
    EXPECT_EQ(m.data(m.index(fila, 0), Qt::DisplayRole).toString(), QStringLiteral("X100"));
    // X100 is row 103 of the full list, but the search reloads the model around it, leaving
    // kMargen rows above. Row numbers therefore count from the loaded window, and a number
    // obtained before a search no longer points to the same record.
    EXPECT_EQ(fila, ModeloBrw::kMargen);
    EXPECT_TRUE(m.hayAnteriores());
    // The call itself loads the previous rows and returns how many it added, so the body is empty
    // and 0 means that the start was reached.
    while (m.anteriores() > 0) {
    }
    EXPECT_EQ(columna0(m), todas.mid(0, m.rowCount()));
    // There is no such code: it falls between X050 and X051, so the next one answers.
    EXPECT_EQ(m.filaDesdeCodigo(QStringLiteral("x0505")), ModeloBrw::kMargen);
    EXPECT_EQ(m.data(m.index(ModeloBrw::kMargen, 0), Qt::DisplayRole).toString(), QStringLiteral("X051"));
    // alFinal and alPrincipio return the row to go to, in the window they have just loaded.
    EXPECT_EQ(m.data(m.index(m.alFinal(), 0), Qt::DisplayRole).toString(), QStringLiteral("X149"));
    EXPECT_EQ(m.data(m.index(m.alPrincipio(), 0), Qt::DisplayRole).toString(), QStringLiteral("A01"));

    // Por razón social descendente, con nulos y repetidos: el mismo orden que
    // leyéndolas todas de una vez, bajando y subiendo por ventanas.
    m.ordenar(2, 0);
    // The call before came from another column and kept the ascending direction; this one repeats
    // the column and flips it.
    m.ordenar(2, 2);
    ASSERT_TRUE(m.origen().endsWith(QStringLiteral("order by Apellido1 DESC;")));
    // Reading everything in one go gives the reference order that the paged readings must match.
    m.leerTodo();
    QStringList entera;
    // Compares keys and not surnames, because swapped rows with equal or Null surnames would look
    // the same.
    for (int i = 0; i < m.rowCount(); ++i)
        entera << m.clave(i);
    ASSERT_EQ(entera.size(), 153);
    m.ordenar(2, 0); // otra columna antes: el mismo sentido, desde la primera fila
    ASSERT_TRUE(m.origen().endsWith(QStringLiteral("order by Apellido1 DESC;")));
    ASSERT_EQ(m.rowCount(), ModeloBrw::kPagina);
    while (m.canFetchMore({}))
        m.fetchMore({});
    QStringList porVentanas;
    for (int i = 0; i < m.rowCount(); ++i)
        porVentanas << m.clave(i);
    EXPECT_EQ(porVentanas, entera);
    // Now the other way round: starts from the last window and loads upwards until nothing is left
    // above.
    m.alFinal();
    while (m.anteriores() > 0) {
    }
    QStringList subiendo;
    for (int i = 0; i < m.rowCount(); ++i)
        subiendo << m.clave(i);
    EXPECT_EQ(subiendo, entera);
    // La búsqueda en descendente da la última fila con el texto igual o mayor.
    const int n5 = *m.buscar(2, QStringLiteral("n5"));
    EXPECT_EQ(m.data(m.index(n5, 2), Qt::DisplayRole).toString(), QStringLiteral("N5"));
    // The row after the match is already N4, which proves that the match was the last N5 and not
    // the first.
    EXPECT_EQ(m.data(m.index(n5 + 1, 2), Qt::DisplayRole).toString(), QStringLiteral("N4"));
}

TEST_F(BrwMntTest, LaVentanaRespondeLaFilaElegida)
{
    QString titulo;
    int visibles = 0;
    // The code arrives with spaces around it and in lower case, yet the window opens on B01, and
    // Return answers it. The lambda can write to local variables because it runs before llamar
    // returns.
    const QString r = llamar(QStringLiteral("EntradaDatos"), QStringLiteral(" b "), [&](BrwMnt &b) {
        titulo = b.windowTitle();
        visibles = b.filasVisibles();
        EXPECT_EQ(b.cuadroBusqueda()->text(), QStringLiteral("(escriba aquí el valor que desea buscar)"));
        EXPECT_EQ(b.barra()->text(), QStringLiteral(" Código") + QString(100, QLatin1Char('.')));
        EXPECT_EQ(b.cuadroBusqueda()->toolTip(), QStringLiteral(" Buscar un valor por Código "));
        QTest::keyClick(b.rejilla(), Qt::Key_Return);
    });
    EXPECT_EQ(r, QStringLiteral("B01"));
    EXPECT_EQ(titulo, QStringLiteral("Búsqueda de Sociedades (Sólo de la aplicación KEL)"));
    // The list has three rows but the window still makes room for five.
    EXPECT_EQ(visibles, 5);
    // The answer must not linger in the shared state, where the next dialog could take it for its
    // own.
    EXPECT_TRUE(Estado().RetornoDialogo.isEmpty());

    // La rueda hacia el usuario baja una fila; Esc no responde nada.
    EXPECT_EQ(llamar(QStringLiteral("EntradaDatos"), QString(),
                     [](BrwMnt &b) {
                         // An angle of -120 is one wheel notch downwards, which takes the
                         // selection from A01 to B01. The event goes to the viewport, where a
                         // scroll area receives the wheel.
                         QWheelEvent rueda(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                                           Qt::NoModifier, Qt::NoScrollPhase, false);
                         QApplication::sendEvent(b.rejilla()->viewport(), &rueda);
                         QTest::keyClick(b.rejilla(), Qt::Key_Return);
                     }),
              QStringLiteral("B01"));
    EXPECT_EQ(llamar(QStringLiteral("EntradaDatos"), QString(),
                     [](BrwMnt &b) { QTest::keyClick(b.rejilla(), Qt::Key_Escape); }),
              QString());
    // Lo que se teclea en el cuadro de búsqueda lleva a la fila.
    EXPECT_EQ(llamar(QStringLiteral("EntradaDatosT"), QString(),
                     [](BrwMnt &b) {
                         b.cuadroBusqueda()->setFocus();
                         // Taking the focus removes the hint text, so the typed letter is not
                         // appended to it.
                         EXPECT_TRUE(b.cuadroBusqueda()->text().isEmpty());
                         QTest::keyClicks(b.cuadroBusqueda(), QStringLiteral("c"));
                         QTest::keyClick(b.cuadroBusqueda(), Qt::Key_Return);
                     }),
              QStringLiteral("C01"));
    EXPECT_EQ(llamar(QStringLiteral("TipoRenta210"), QStringLiteral("EMP1"),
                     [](BrwMnt &b) {
                         // There are two rows, so the second step has nowhere to go and stays on
                         // the last one, "210 R", whose counter is 1.
                         b.MoverData(QStringLiteral("SIG"));
                         b.MoverData(QStringLiteral("SIG"));
                         b.RetornaValor();
                     }),
              QStringLiteral("1"));
    EXPECT_TRUE(m_guion->mensajes().empty());
}

TEST_F(BrwMntTest, OrdenPorCabeceraYFilasVisibles)
{
    for (int i = 0; i < 40; ++i)
        AnadirFila(BDEjercicio(), QStringLiteral("TipoRenta"),
                   {{QStringLiteral("Codigo"), QStringLiteral("EMP2")},
                    {QStringLiteral("TipoRenta"), QStringLiteral("210 G")}});
    int visibles = 0;
    llamar(QStringLiteral("TipoRenta210"), QStringLiteral("EMP2"), [&](BrwMnt &b) {
        visibles = b.filasVisibles();
        b.reject();
    });
    // With 40 rows the window stops at 27 visible ones and leaves the rest to scrolling.
    EXPECT_EQ(visibles, 27);

    EXPECT_EQ(llamar(QStringLiteral("EntradaDatosT"), QString(),
                     [](BrwMnt &b) {
                         // The position comes from the header itself, five pixels inside column 5,
                         // so the click does not depend on fixed widths.
                         const int x = b.rejilla()->horizontalHeader()->sectionViewportPosition(5) + 5;
                         QTest::mouseClick(b.rejilla()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                                           QPoint(x, 5));
                         // A column of crosses has nothing to type, so the search box is disabled
                         // until a searchable column is chosen again.
                         EXPECT_FALSE(b.cuadroBusqueda()->isEnabled());
                         EXPECT_TRUE(b.modelo().origen().endsWith(QStringLiteral("order by Apl1 ASC,Codigo;")));
                         EXPECT_EQ(b.columnaActual(), 5);
                         EXPECT_EQ(b.barra()->text(), QStringLiteral(" Tor") + QString(100, QLatin1Char('.')));
                         b.ordenarPor(0);
                         EXPECT_TRUE(b.cuadroBusqueda()->isEnabled());
                         // Otra columna toma el sentido de la lista; la misma lo cambia.
                         EXPECT_TRUE(b.modelo().origen().endsWith(QStringLiteral("order by Codigo ASC;")));
                         b.ordenarPor(0);
                         EXPECT_TRUE(b.modelo().origen().endsWith(QStringLiteral("order by Codigo DESC;")));
                         // Home goes to the first row of the descending list, C01; in ascending
                         // order it would have answered A01.
                         QTest::keyClick(b.rejilla(), Qt::Key_Home);
                         QTest::keyClick(b.rejilla(), Qt::Key_Return);
                     }),
              QStringLiteral("C01"));
}

TEST_F(BrwMntTest, VentanaDeSociedadesBuscaPorCodigoYGrabaLasAplicaciones)
{
    VentanaMnt v(QStringLiteral("EntradaDatos"));
    DefinirCampos(&v);
    v.crearChInterviene();
    v.crearLbCodigo();
    v.db = BDGeneral();
    v.rs = v.db.openRecordset(QStringLiteral("Contribuyentes"), RecordsetType::Table);
    // The index has to be set before moving: it decides which record is first and is where the
    // finder's answer is looked up.
    v.rs.setIndex(QStringLiteral("Principal"));
    v.rs.moveFirst();
    RegPresentar(&v, v.rs);
    EXPECT_EQ(v.LbCodigo()->text(), QStringLiteral("A01"));
    // Box 4 shows Apl4, which is 1 for A01, and box 1 shows Apl1, which is 0.
    EXPECT_TRUE(v.ChInterviene(4)->isChecked());
    EXPECT_FALSE(v.ChInterviene(1)->isChecked());

    // La respuesta del buscador se busca en el índice del recordset.
    QTimer::singleShot(0, [] {
        auto *b = dynamic_cast<BrwMnt *>(QApplication::activeModalWidget());
        ASSERT_TRUE(b);
        // Row 2 of A01, B01, b02 is b02.
        b->setFilaActual(2);
        b->RetornaValor();
    });
    // Blocks while the finder is open, which is why the timer above is queued first. It moves the
    // recordset but the fields change with the RegPresentar that follows.
    RegSituar(2, v.rs, QStringLiteral("EntradaDatos"));
    RegPresentar(&v, v.rs);
    EXPECT_EQ(v.Cmp(0)->text(), QStringLiteral("b02"));

    v.Cmp(19)->setText(QStringLiteral("B12345678"));
    v.ChInterviene(2)->setChecked(true);
    // A save that goes through answers -1.
    EXPECT_EQ(RegGrabar(&v), -1);
    // Reads the row again with a query of its own, so the checks see what reached the database and
    // not what the form holds. Apl2 was ticked just now and Apl4 must keep its 1.
    Recordset rs = BDGeneral().openRecordset(QStringLiteral("SELECT * FROM Contribuyentes WHERE Codigo = 'b02'"),
                                             RecordsetType::Snapshot);
    EXPECT_EQ(rs.value(QStringLiteral("Apl2")).toInt(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("Apl4")).toInt(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("Nif")).toString(), QStringLiteral("B12345678"));
    // Disabling the fields also clears the boxes.
    HabilitarCampos(&v, false);
    EXPECT_FALSE(v.ChInterviene(4)->isChecked());
    EXPECT_FALSE(v.Cmp(0)->isEnabled());
    EXPECT_TRUE(m_guion->mensajes().empty());
}

// Un escritorio que anota lo que se le pide abrir.
class EscritorioAnota final : public Escritorio
{
public:
    // Not owned: the vector belongs to the test and has to outlive this object.
    std::vector<QUrl> *abiertos;
    explicit EscritorioAnota(std::vector<QUrl> *a) : abiertos(a) {}
    bool abrir(const QUrl &u) override
    {
        abiertos->push_back(u);
        // Reports success without launching a program, so the export carries on as if the file had
        // been opened.
        return true;
    }
    int ejecutarYEsperar(const QString &, const QStringList &, int) override { return 0; }
    bool iniciar(const QString &, const QStringList &) override { return true; }
};

TEST_F(BrwMntTest, ExportaLaRejillaAUnaHoja)
{
    // On Unix Qt takes its temporary folder from TMPDIR, so the exported sheet is written inside
    // the test's own folder.
    qputenv("TMPDIR", m_dir.ruta().toUtf8());
    std::vector<QUrl> abiertos;
    instalarEscritorio(std::make_unique<EscritorioAnota>(&abiertos));
    QString pista;
    llamar(QStringLiteral("EntradaDatos"), QStringLiteral("B"), [&](BrwMnt &b) {
        pista = b.pista()->text();
        b.ExportarExcel();
        // The export may use the hint label for its progress, but must give back the original
        // text.
        EXPECT_EQ(b.pista()->text(), pista);
        // Opening with "B" had selected B01, the second row; after exporting, the selection is on
        // the first.
        EXPECT_EQ(b.filaActual(), 0);
        b.reject();
    });
    // Removes the desktop that points to abiertos before that vector goes out of scope.
    instalarEscritorio(nullptr);
    qunsetenv("TMPDIR");
    EXPECT_EQ(pista, QStringLiteral(" Seleccione con el ratón la cabecera de una columna para ordenarla."));
    ASSERT_EQ(abiertos.size(), 1u);
    EXPECT_TRUE(abiertos[0].toLocalFile().endsWith(QStringLiteral(".xlsx")));
    EXPECT_TRUE(QFile::exists(abiertos[0].toLocalFile()));
    EXPECT_TRUE(m_guion->mensajes().empty());
}

TEST_F(BrwMntTest, ListaVaciaYTipoDesconocido)
{
    // Called without a timer because no window should open: an empty list gives a message and
    // returns at once.
    EXPECT_EQ(BrwLlamada(QStringLiteral("Representantes"), QStringLiteral("NADIE")), QString());
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("No existe información a presentar."));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Buscar"));
    // An unknown type also returns empty, with its name in the message.
    EXPECT_EQ(BrwLlamada(QStringLiteral("Cuentas"), QString()), QString());
    ASSERT_EQ(m_guion->mensajes().size(), 2u);
    EXPECT_EQ(m_guion->mensajes()[1].texto, QStringLiteral("Cuentas no tiene definido el Brw"));
}

TEST_F(BrwMntTest, BuscarDesdeUnaVentanaRelacionada)
{
    VentanaSubficha v(QStringLiteral("Representantes"), QStringLiteral("E"));
    v.abrirRegistros(BDEjercicio(), QStringLiteral("EMP1"));
    v.show();
    QApplication::processEvents();
    QApplication::processEvents();
    // The subform opens on R2, the first inserted, while the finder lists R1 first. The two
    // differ, so ending on R1 proves that the answer moved the record.
    ASSERT_EQ(v.Cmp(0)->text(), QStringLiteral("R2"));
    QTimer::singleShot(0, [] {
        auto *b = dynamic_cast<BrwMnt *>(QApplication::activeModalWidget());
        ASSERT_TRUE(b);
        EXPECT_EQ(b->filaActual(), 0);
        b->RetornaValor();
    });
    // The key press does not return until the finder closes, so the timer that answers it is
    // already waiting.
    QTest::keyClick(v.Cmp(1), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(v.Cmp(0)->text(), QStringLiteral("R1"));
    EXPECT_TRUE(m_guion->mensajes().empty());
}

} // namespace
