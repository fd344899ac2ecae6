/*
 * Exercises the chart of accounts window with simulated keys and clicks: loading a company,
 * editing, deleting, sorting and listing. Loading a company that has no accounts copies them from
 * the legal database; one that has some keeps its own. An edited row stays pending in the model
 * until the cursor leaves it, and only then is it saved, so the tests move the cursor before they
 * expect stored data. The helpers need the window to be active, because typing goes to whichever
 * widget has the focus. The last test checks that registration makes the tab and the balance
 * listings available.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "accounts/ModeloPlanContable.h"
#include "accounts/support/PruebasContables.h"
#include "accounts/ui/PGC.h"
#include "accounts/ui/VentanasContables.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/VentanasRegistradas.h"
#include "records/AccesoContribuyentesBD.h"
#include "records/ui/PresentarInforme.h"
#include "records/ui/SubventanasContribuyente.h"

namespace
{

// Gives the expected size of a freshly copied chart, so the tests do not depend on an exact number
// of accounts.
int CuentasModelo()
{
    Recordset rs = BDLegal().openRecordset("select count(*) from PGContable", RecordsetType::Snapshot, {}, true);
    return rs.value(0).toInt();
}

// Abre la ventana y carga la sociedad tecleando su código y Enter.
void CargarCodigo(PGC &w, const QString &codigo)
{
    w.codigo()->setFocus();
    w.codigo()->setText(codigo);
    QTest::keyClick(w.codigo(), Qt::Key_Return);
}

// Teclea en la celda como el usuario: la primera tecla abre el editor.
void Teclear(PGC &w, int fila, int columna, const QString &texto)
{
    w.rejilla()->setFocus();
    w.rejilla()->setCurrentIndex(w.modelo().index(fila, columna));
    QTest::keyClicks(w.rejilla(), texto.left(1));
    // The first key went to the grid and opened the cell editor, which now has the focus, so the
    // rest must be sent there and not to the grid.
    QTest::keyClicks(QApplication::focusWidget(), texto.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents(); // el editor se cierra en diferido
}

void Mostrar(PGC &w)
{
    w.cargar();
    w.show();
    w.activateWindow();
    // Without an active window there is no focus widget, and Teclear() would have nowhere to send
    // its keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

class VentanaPGC : public ::testing::Test
{
protected:
    // The apostrophe in the code would cut short an SQL text built without escaping it, so
    // loading, saving and deleting are all tried with such a code.
    void SetUp() override { b.contribuyente("B'1", "Alfa Servicios"); }
    BasesContables b{true};
    GuionInstalado guion;
    AccesoContribuyentesBD contribuyentes;
};

TEST_F(VentanaPGC, SiembraEditaBorraYVuelveASembrar)
{
    const int modelo = CuentasModelo();
    // With an empty model the comparisons of counts below would hold as 0 = 0 and prove nothing.
    ASSERT_GT(modelo, 900);
    {
        PGC w(contribuyentes);
        Mostrar(w);
        EXPECT_FALSE(w.boton(1)->isEnabled());
        CargarCodigo(w, "B'1");
        ASSERT_EQ(w.modelo().cuentas(), modelo);
        EXPECT_TRUE(w.boton(1)->isEnabled());
        EXPECT_EQ(w.nombre()->text().trimmed(), "Alfa Servicios");
        // The copied amounts are zero and zero is shown as blank, in the sixteen amount columns of
        // each account.
        for (int f = 0; f < w.modelo().cuentas(); ++f)
            for (int c = 2; c <= 17; ++c)
                ASSERT_EQ(w.modelo().data(w.modelo().index(f, c), Qt::DisplayRole).toString(), QString()) << f;
        // Column 10 is the first one of the previous year and column 2 the first of the current
        // year; only one group is visible at a time.
        EXPECT_TRUE(w.rejilla()->isColumnHidden(10));
        EXPECT_FALSE(w.rejilla()->isColumnHidden(2));
        Teclear(w, 3, 2, "1.5");
        Teclear(w, 3, 3, "2.5.0"); // el segundo "." se rechaza: "2,50"
        // Both cells belong to row 3, so they form a single pending change.
        EXPECT_EQ(w.modelo().filaPendiente(), 3);
        QTest::keyClick(w.rejilla(), Qt::Key_Down); // al salir de la fila se graba
        EXPECT_EQ(w.modelo().filaPendiente(), -1);
        EXPECT_EQ(w.modelo().data(w.modelo().index(3, 2), Qt::DisplayRole).toString(), "1,50");
        EXPECT_EQ(w.modelo().data(w.modelo().index(3, 3), Qt::DisplayRole).toString(), "2,50");
        w.boton(0)->click();
    }
    {
        // A second window on the same databases: the "1,50" it shows was read from the table, and
        // the unchanged count means that nothing was copied again.
        PGC w(contribuyentes);
        Mostrar(w);
        CargarCodigo(w, "B'1");
        ASSERT_EQ(w.modelo().cuentas(), modelo);
        EXPECT_EQ(w.modelo().data(w.modelo().index(3, 2), Qt::DisplayRole).toString(), "1,50");
        // Una cuenta nueva sin número no se graba.
        Teclear(w, modelo, 1, "Sin cuenta");
        // Accounts take rows 0 to modelo - 1, so row modelo is the blank line for a new one.
        EXPECT_EQ(w.modelo().filaPendiente(), modelo);
        EXPECT_EQ(w.rejilla()->currentIndex().row(), modelo);
        QTest::keyClick(w.rejilla(), Qt::Key_Up);
        ASSERT_FALSE(guion->mensajes().empty());
        EXPECT_EQ(guion->mensajes().back().texto, "La cuenta debe estar informada.");
        // The refused save keeps the cursor on the row, so that the account number can be filled
        // in.
        EXPECT_EQ(w.rejilla()->currentIndex().row(), modelo);
        Teclear(w, modelo, 0, "5700099");
        QTest::keyClick(w.rejilla(), Qt::Key_Up);
        EXPECT_EQ(w.modelo().filaPendiente(), -1);
        EXPECT_EQ(w.modelo().cuentas(), modelo + 1);
        // The answer must be set before the click, because the question is asked while the click
        // is being handled.
        guion->responder(Respuesta::Si);
        w.boton(3)->click();
        EXPECT_EQ(guion->mensajes().back().texto, "¿Eliminar Plan General Contable?");
        EXPECT_EQ(guion->mensajes().back().titulo, "Eliminar");
        EXPECT_EQ(w.modelo().cuentas(), 0);
        // Counts the whole table with no filter, which works because B'1 is the only company given
        // accounts here.
        Recordset rs = BDEjercicio().openRecordset("select count(*) from [Plan General Contable]",
                                                   RecordsetType::Snapshot, {}, true);
        EXPECT_EQ(rs.value(0).toInt(), 0);
        CargarCodigo(w, "B'1");
        EXPECT_EQ(w.modelo().cuentas(), modelo);
        // The earlier "1,50" is gone: these rows are fresh copies of the model.
        EXPECT_EQ(w.modelo().data(w.modelo().index(3, 2), Qt::DisplayRole).toString(), QString());
    }
}

TEST_F(VentanaPGC, CodigoQueNoExisteYEjercicioAnterior)
{
    PGC w(contribuyentes);
    Mostrar(w);
    CargarCodigo(w, "NADIE");
    EXPECT_EQ(guion->mensajes().back().texto, "El código no existe");
    EXPECT_FALSE(w.modelo().cargado());
    w.codigo()->setText("B'1");
    // No Enter was pressed after the code; choosing the previous year loads it.
    w.opcion(1)->click();
    EXPECT_TRUE(w.modelo().cargado());
    EXPECT_FALSE(w.rejilla()->isColumnHidden(10));
    EXPECT_TRUE(w.rejilla()->isColumnHidden(2));
    const int cuentas = w.modelo().cuentas();

    // Supr con dos filas elegidas: "¿Eliminar cuenta?"; con una, "¿Eliminar linea?" (No la deja).
    const QString primera = w.modelo().valor(0, 0).toString(), tercera = w.modelo().valor(2, 0).toString();
    w.rejilla()->setFocus();
    w.rejilla()->selectRow(0);
    // Adds the second row to the selection; without the Rows flag only one cell of it would be
    // chosen.
    w.rejilla()->selectionModel()->select(w.modelo().index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    guion->responder(Respuesta::Si);
    QTest::keyClick(w.rejilla(), Qt::Key_Delete);
    EXPECT_EQ(guion->mensajes().back().texto, "¿Eliminar cuenta?");
    ASSERT_EQ(w.modelo().cuentas(), cuentas - 2);
    // With the first two rows gone, the old third one moves up to the top.
    EXPECT_EQ(w.modelo().valor(0, 0).toString(), tercera);
    w.rejilla()->clearSelection();
    w.rejilla()->setCurrentIndex(w.modelo().index(0, 0));
    guion->responder(Respuesta::No);
    QTest::keyClick(w.rejilla(), Qt::Key_Delete);
    EXPECT_EQ(guion->mensajes().back().texto, "¿Eliminar linea?");
    EXPECT_EQ(w.modelo().cuentas(), cuentas - 2);
    w.NuevoCodigo();
    w.codigo()->setText("B'1");
    w.ElegirCodigo();
    EXPECT_EQ(w.modelo().cuentas(), cuentas - 2); // borradas en la tabla, sin sembrar otra vez
    EXPECT_NE(w.modelo().valor(0, 0).toString(), primera);

    // El listado del ejercicio anterior.
    QString texto;
    // The first function shows a report and the second, left empty, prints it. The first one
    // refers to a local text, so the earlier output is put back right after the click.
    const SalidaListados anterior =
        instalarSalidaListados({[&](const Informe &i) { texto = TextoPdf(i, b.carpeta().ruta("anterior.pdf")); }, {}});
    w.boton(1)->click();
    instalarSalidaListados(anterior);
    EXPECT_TRUE(texto.contains("Ejercicio 2025"));
}

// Ordenar por "Descripcion" e imprimir: el listado sigue ese orden.
TEST_F(VentanaPGC, OrdenarPorDescripcionEImprimir)
{
    PGC w(contribuyentes);
    Mostrar(w);
    CargarCodigo(w, "B'1");
    ASSERT_GT(w.modelo().cuentas(), 900);
    // Sends the header's signal directly, which spares working out where to click.
    emit w.rejilla()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(w.modelo().orden(), "Descripcion");
    EXPECT_EQ(w.modelo().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Descripcion");
    // Las primeras descripciones cortas, en el orden de la rejilla.
    QStringList primeras;
    // Takes the first six descriptions under 28 characters, in grid order, so that each can be
    // searched for whole in the text of the PDF.
    for (int f = 0; f < w.modelo().cuentas() && primeras.size() < 6; ++f) {
        const QString d = w.modelo().valor(f, 1).toString();
        if (d.size() < 28)
            primeras << d;
    }
    ASSERT_EQ(primeras.size(), 6);
    QStringList ordenadas = primeras;
    std::sort(ordenadas.begin(), ordenadas.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // The grid order must match a sort that ignores case.
    EXPECT_EQ(primeras, ordenadas);
    EXPECT_NE(w.modelo().valor(0, 0).toString(), "1"); // ya no va por cuenta
    // Para mirar la ventana: VELMORA_CAPTURAS=<carpeta> deja allí su imagen.
    if (const QString capturas = qEnvironmentVariable("VELMORA_CAPTURAS"); !capturas.isEmpty())
        w.grab().save(capturas + QStringLiteral("/PGC.png"));

    QString texto;
    const SalidaListados anterior =
        instalarSalidaListados({[&](const Informe &i) { texto = TextoPdf(i, b.carpeta().ruta("plan.pdf")); }, {}});
    w.boton(1)->click();
    instalarSalidaListados(anterior);
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(texto.contains("Plan General Contable"));
    EXPECT_TRUE(texto.simplified().contains("Código B'1 Alfa Servicios"));
    EXPECT_TRUE(texto.contains("Ejercicio 2026"));
    // Each search starts where the last description was found, so one that is printed out of order
    // is not found. indexOf() then gives -1, the check fails, and max() keeps the start from
    // moving back.
    qsizetype desde = 0;
    for (const QString &d : primeras) {
        const qsizetype i = texto.indexOf(d, desde);
        EXPECT_GE(i, desde) << d.toStdString();
        desde = std::max(desde, i);
    }
}

// La pestaña "P.G.C." de la ventana de sociedades y las tres opciones de
// balances de la ventana principal quedan disponibles al registrarlas.
TEST(VentanasContables, SeRegistranLaPestanaYLosListados)
{
    // Holds only if no earlier test left the tab registered, and for the same reason this test
    // removes everything at the end.
    EXPECT_FALSE(PlanContable());
    RegistrarVentanasContables();
    EXPECT_TRUE(PlanContable());
    EXPECT_TRUE(ventanaRegistrada(Ventana::LimitesSumasSaldos));
    EXPECT_TRUE(ventanaRegistrada(Ventana::LimitesSituaExplota));
    QuitarSubventanas();
    quitarVentanasRegistradas();
}

} // namespace
