/*
 * Drives the record maintenance window through its widgets, its keys and the free functions that
 * save, leave and validate. The fixture gives each test a database file in a temporary folder and
 * a script that answers the dialogs and records their messages. Tests usually call abrir(), act on
 * the numbered boxes, and then compare three places: what the window shows, which messages were
 * raised, and what a new query finds in the table. An answer has to be scripted before the action
 * that raises the question. Two tests also build a VentanaMnt directly, without a database, to
 * check validation and captions.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "common/CarpetaTemporal.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "records/support/BasePrueba.h"
#include "records/ui/CamposMnt.h"
#include "records/ui/EventosCampo.h"
#include "records/ui/OperacionesMnt.h"
#include "records/ui/VentanaComun.h"
#include "records/ui/VentanaSubficha.h"

namespace
{

// Una ventana de representantes de la sociedad EMP1 sobre una base de prueba
// con tres representantes suyos y uno de otra sociedad.
class VentanaMntTest : public ::testing::Test
{
protected:
    // Runs before each test, so edits and deletions made by one test never reach another.
    void SetUp() override
    {
        m_db = CrearBasePrueba(m_dir.ruta("KEL26.MDB"));
        for (const char *nif : {"A1", "B2", "C3"})
            AnadirFila(m_db, QStringLiteral("Representantes"),
                       {{QStringLiteral("Codigo"), QStringLiteral("EMP1")},
                        {QStringLiteral("Nif"), QLatin1String(nif)},
                        {QStringLiteral("Clase"), QStringLiteral("4-Administrador")},
                        {QStringLiteral("Nominal"), 1234.5}});
        // This row must never be counted or deleted by the EMP1 window; the deletion test looks
        // for Z9 at the end.
        AnadirFila(m_db, QStringLiteral("Representantes"),
                   {{QStringLiteral("Codigo"), QStringLiteral("OTRA")}, {QStringLiteral("Nif"), QStringLiteral("Z9")}});
        // Only the path is set here. The focus test writes the file itself before opening the
        // window.
        Estado().FicheroIniAyudas = m_dir.ruta("KEL26.INI");
    }

    // Abre la ventana y espera a su primera activación.
    void abrir(const QString &codigo = QStringLiteral("EMP1"))
    {
        // Assigning a new window destroys the one left by an earlier call. The record filter is
        // the company code given to abrirRegistros.
        m_v = std::make_unique<VentanaSubficha>(QStringLiteral("Representantes"), QStringLiteral("E"));
        m_v->abrirRegistros(m_db, codigo);
        m_v->show();
        QApplication::setActiveWindow(m_v.get());
        QApplication::processEvents();
        // The second pass gives work left queued by the first a chance to run before the test
        // looks at the window.
        QApplication::processEvents();
    }

    // Box 0 shows the Nif, which is different in each seeded row, so it tells which record is on
    // screen.
    QString nif() const { return m_v->Cmp(0)->text(); }
    // Reads the stored value with a new snapshot instead of trusting the window. It searches by
    // Nif alone, so rows of other companies are found too. With no such row it returns an invalid
    // QVariant, which is how the tests see a deletion; after toString() that looks the same as an
    // empty column.
    QVariant columna(const QString &nifFila, const char *col)
    {
        Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM Representantes WHERE Nif = ?"),
                                          RecordsetType::Snapshot, {nifFila});
        return rs.recordCount() ? rs.value(QLatin1String(col)) : QVariant();
    }

    // Members are destroyed in reverse order: the window goes before the database it was opened
    // on, and the database handle before the folder that holds its file.
    CarpetaTemporal m_dir;
    GuionInstalado m_guion;
    Database m_db;
    std::unique_ptr<VentanaSubficha> m_v;
};

TEST_F(VentanaMntTest, AbreConElNumeroDeRegistrosYElPrimero)
{
    abrir();
    EXPECT_EQ(m_v->windowTitle(), QStringLiteral("Representantes (3)"));
    EXPECT_EQ(nif(), QStringLiteral("A1"));
    // The table holds "4-Administrador"; the box shows the value without its number and dash.
    EXPECT_EQ(m_v->Cmp(8)->text(), QStringLiteral("Administrador"));
    EXPECT_EQ(m_v->Cmp(28)->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(m_v->Cmp(28)->property(kPropiedadLongitud).toInt(), 14);
    EXPECT_EQ(m_v->LbZov()->text(), QStringLiteral("EJERCICIO 2026"));
    EXPECT_TRUE(m_v->marcaCambios.isEmpty());
    EXPECT_TRUE(m_guion->mensajes().empty());
    // El límite de la caja es para lo que se teclea: un importe grande se enseña entero.
    FicheroToCampo(m_v->Cmp(28), 12345678901.25);
    // The formatted amount has 17 characters against a limit of 14, so text put in by the program
    // is not cut.
    EXPECT_EQ(m_v->Cmp(28)->text(), QStringLiteral("12.345.678.901,25"));
    m_v->Cmp(0)->clear();
    // Real key presses are needed here, because the limit acts on typing: of the eleven letters
    // only the first nine stay.
    QTest::keyClicks(m_v->Cmp(0), QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(m_v->Cmp(0)->text(), QStringLiteral("ABCDEFGHI"));
    // El título ya con un número lo cambia por el nuevo.
    EXPECT_EQ(TituloConNumRegistros(QStringLiteral("Representantes (3)"), 2), QStringLiteral("Representantes (2)"));
}

TEST_F(VentanaMntTest, SinRegistrosOfreceCrearUnoYSiNoSeCierra)
{
    // The question is raised while the window opens, so its answer has to be waiting before
    // abrir().
    m_guion->responder(Respuesta::No);
    abrir(QStringLiteral("NADIE"));
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("No existen registros. ¿Crear un registro ahora?"));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Nuevo"));
    // The window is checked only after another event pass, so a close that was left queued has
    // taken effect.
    QApplication::processEvents();
    EXPECT_FALSE(m_v->isVisible());
    // Grabar sin filas no comprueba nada y responde -1.
    EXPECT_EQ(RegGrabar(m_v.get()), -1);
}

TEST_F(VentanaMntTest, NuevoConSusValoresYMarcadoSinGrabar)
{
    abrir();
    // Option 3 adds a record. The row goes into the table at once, so the title counts 3 + 1 = 4,
    // and the change marker is set as well although nothing has been typed.
    ASSERT_TRUE(m_v->LbOp_Click(3));
    EXPECT_EQ(m_v->windowTitle(), QStringLiteral("Representantes (4)"));
    EXPECT_EQ(m_v->marcaCambios, QStringLiteral("*"));
    EXPECT_EQ(m_v->Cmp(8)->text(), QStringLiteral("Representante"));
    EXPECT_EQ(m_v->Cmp(11)->text(), QStringLiteral("CALLE"));
    for (int i : {29, 30, 31})
        EXPECT_EQ(m_v->Cmp(i)->text(), QStringLiteral("No")) << i;
    EXPECT_EQ(m_v->Cmp(27)->text(), QStringLiteral("0,00"));
    // A new row is stored with a single space as its Nif, not an empty string, so the query looks
    // for ' '.
    Recordset rs = m_db.openRecordset(
        QStringLiteral("SELECT * FROM Representantes WHERE Codigo = 'EMP1' AND Nif = ' '"), RecordsetType::Snapshot);
    ASSERT_EQ(rs.recordCount(), 1);
    // The stored value keeps its number, "2-Representante", while box 8 above shows only the name.
    EXPECT_EQ(rs.value(QStringLiteral("Clase")).toString(), QStringLiteral("2-Representante"));
    EXPECT_EQ(rs.value(QStringLiteral("ParticipacionB2")).toString(), QStringLiteral("No"));
    EXPECT_EQ(rs.value(QStringLiteral("TipoVia")).toString(), QStringLiteral("CALLE"));
    // A date without a default stays null instead of getting a made-up value.
    EXPECT_FALSE(rs.value(QStringLiteral("FechaPoder")).isValid());
    // Four rows were seeded, so a counter that goes on from them must be above 4.
    EXPECT_GT(rs.value(QStringLiteral("Contador")).toInt(), 4);
}

TEST_F(VentanaMntTest, PreguntaAlSalirConCambios)
{
    abrir();
    // Sin cambios se cierra sin preguntar.
    EXPECT_EQ(RegSalir(m_v.get()), 0);
    EXPECT_TRUE(m_guion->mensajes().empty());

    // The text is set from code, so the test sets the marker itself; without it RegSalir would not
    // ask. RegSalir answers 0 when the window may close and -1 when it must stay.
    m_v->Cmp(1)->setText(QStringLiteral("García"));
    m_v->marcaCambios = QStringLiteral("*");
    m_guion->responder(Respuesta::Cancelar);
    EXPECT_EQ(RegSalir(m_v.get()), -1);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("¿ Grabar antes de Salir ?"));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Salir"));
    EXPECT_EQ(m_guion->mensajes()[0].botones, Botones::SiNoCancelar);

    // Answering No lets the window go and writes nothing, so the surname in the table is still
    // empty. The edit remains in the boxes and the steps below go on with it.
    m_guion->responder(Respuesta::No);
    EXPECT_EQ(RegSalir(m_v.get()), 0);
    EXPECT_EQ(columna(QStringLiteral("A1"), "Apellido1").toString(), QString());

    // Sí con un fallo de la comprobación se queda abierta con el mensaje.
    m_v->Cmp(27)->setText(QStringLiteral("150"));
    m_guion->responder(Respuesta::Si);
    // Drops the messages recorded so far, so the two counted next are the exit question and the
    // validation notice.
    m_guion->limpiar();
    EXPECT_EQ(RegSalir(m_v.get()), -1);
    ASSERT_EQ(m_guion->mensajes().size(), 2u);
    EXPECT_EQ(m_guion->mensajes()[1].titulo, QStringLiteral("Validaciones"));

    // With 12,5 in place of the rejected 150 the same answer saves the row. The decimal comma is
    // read as 12.5, and the surname typed earlier is stored with it.
    m_v->Cmp(27)->setText(QStringLiteral("12,5"));
    m_guion->responder(Respuesta::Si);
    EXPECT_EQ(RegSalir(m_v.get()), 0);
    EXPECT_EQ(columna(QStringLiteral("A1"), "Apellido1").toString(), QStringLiteral("García"));
    EXPECT_DOUBLE_EQ(columna(QStringLiteral("A1"), "PorcentajeParticipacion").toDouble(), 12.5);

    // Esc en una caja con cambios pregunta; No cierra la ventana.
    m_v->marcaCambios = QStringLiteral("*");
    m_guion->responder(Respuesta::No);
    QTest::keyClick(m_v->Cmp(2), Qt::Key_Escape);
    EXPECT_FALSE(m_v->isVisible());
}

TEST_F(VentanaMntTest, LosMovimientosNoPasanDeLosExtremos)
{
    abrir();
    // Movement 3 goes to the next record and 4 to the last. Starting on A1, the calls give A1, B2,
    // C3 and again C3: a move past an end leaves the record as it is.
    m_v->LbMov_Click(1);
    EXPECT_EQ(nif(), QStringLiteral("A1"));
    m_v->LbMov_Click(3);
    EXPECT_EQ(nif(), QStringLiteral("B2"));
    m_v->LbMov_Click(4);
    EXPECT_EQ(nif(), QStringLiteral("C3"));
    m_v->LbMov_Click(3);
    EXPECT_EQ(nif(), QStringLiteral("C3"));
    // Las teclas F5 a F8 mueven lo mismo.
    QTest::keyClick(m_v->Cmp(1), Qt::Key_F5);
    EXPECT_EQ(nif(), QStringLiteral("A1"));
    QTest::keyClick(m_v->Cmp(1), Qt::Key_F6);
    EXPECT_EQ(nif(), QStringLiteral("A1"));
    // Shift is held here, and F8 still goes to the last record.
    QTest::keyClick(m_v->Cmp(1), Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(nif(), QStringLiteral("C3"));
    QTest::keyClick(m_v->Cmp(1), Qt::Key_F7);
    EXPECT_EQ(nif(), QStringLiteral("C3"));
    // Ctrl+A no hace nada en una ventana sin la opción 6.
    QTest::keyClick(m_v->Cmp(1), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(m_v->isVisible());
    EXPECT_TRUE(m_guion->mensajes().empty());
}

TEST_F(VentanaMntTest, BorrarElUltimoEnsenaElNuevoUltimoYBorrarTodosCierra)
{
    abrir();
    // Deletion acts on the record on screen, so the test moves to C3 first. The No that follows
    // must leave all three rows.
    m_v->LbMov_Click(4);
    m_guion->responder(Respuesta::No);
    m_v->LbOp_Click(1);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("¿Eliminar el registro?"));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Eliminar"));
    EXPECT_EQ(m_v->windowTitle(), QStringLiteral("Representantes (3)"));

    m_guion->responder(Respuesta::Si);
    m_v->LbOp_Click(1);
    EXPECT_EQ(m_v->windowTitle(), QStringLiteral("Representantes (2)"));
    EXPECT_EQ(nif(), QStringLiteral("B2"));
    // An invalid value means the row itself is gone from the table, not just from the window.
    EXPECT_FALSE(columna(QStringLiteral("C3"), "Nif").isValid());

    m_guion->responder(Respuesta::Si);
    m_v->LbOp_Click(1);
    EXPECT_EQ(nif(), QStringLiteral("A1"));
    // Cleared before the last deletion, so that exactly two messages remain: the question and the
    // notice that no records are left.
    m_guion->limpiar();
    m_guion->responder(Respuesta::Si);
    m_v->LbOp_Click(1);
    ASSERT_EQ(m_guion->mensajes().size(), 2u);
    EXPECT_EQ(m_guion->mensajes()[1].texto, QStringLiteral("Se han eliminado todos los registros."));
    EXPECT_EQ(m_v->windowTitle(), QStringLiteral("Representantes (0)"));
    EXPECT_TRUE(nif().isEmpty());
    EXPECT_FALSE(m_v->isVisible());
    // Emptying the window removed only the rows of EMP1; the row of the other company is still
    // there.
    EXPECT_TRUE(columna(QStringLiteral("Z9"), "Nif").isValid());
}

TEST_F(VentanaMntTest, UnNumeroQueNoSeLeeNoSeGraba)
{
    abrir();
    m_v->Cmp(1)->setText(QStringLiteral("Pérez"));
    m_v->Cmp(28)->setText(QStringLiteral("12x"));
    // RegGrabar answers 0 when it could not save and -1 when it did. The marker must stay set
    // after a failure, so the pending edit is not taken for a saved one.
    EXPECT_EQ(RegGrabar(m_v.get()), 0);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("El campo Nominal ha de tener un valor numérico."));
    EXPECT_EQ(m_v->marcaCambios, QStringLiteral("*"));
    // A failed save must not leave a transaction open, or later writes would fall inside it.
    EXPECT_EQ(m_db.transactionDepth(), 0);
    EXPECT_DOUBLE_EQ(columna(QStringLiteral("A1"), "Nominal").toDouble(), 1234.5);
    // The surname was valid, yet it is not stored either: the row is saved whole or not at all.
    EXPECT_EQ(columna(QStringLiteral("A1"), "Apellido1").toString(), QString());
    // Corregido, se graba.
    m_v->Cmp(28)->setText(QStringLiteral("1.000,25"));
    // Dates are read day first, so 05-03-2025 becomes 5 March. In the amount the dot groups
    // thousands and the comma marks decimals: 1.000,25 is stored as 1000.25.
    m_v->Cmp(9)->setText(QStringLiteral("05-03-2025"));
    EXPECT_EQ(RegGrabar(m_v.get()), -1);
    EXPECT_DOUBLE_EQ(columna(QStringLiteral("A1"), "Nominal").toDouble(), 1000.25);
    EXPECT_EQ(columna(QStringLiteral("A1"), "FechaPoder").toDateTime().date(), QDate(2025, 3, 5));
    EXPECT_EQ(columna(QStringLiteral("A1"), "Apellido1").toString(), QStringLiteral("Pérez"));
    EXPECT_TRUE(m_v->marcaCambios.isEmpty());
}

TEST_F(VentanaMntTest, LaComprobacionMarcaLosCamposYLlevaElFocoAlPrimero)
{
    abrir();
    // Day 32 and month 13 do not exist, and 101 is just over the top of the 0 to 100 range. Both
    // faults are collected into one message, in box order, instead of stopping at the first.
    m_v->Cmp(9)->setText(QStringLiteral("32-13-2025"));
    m_v->Cmp(33)->setText(QStringLiteral("101"));
    EXPECT_EQ(RegGrabar(m_v.get()), 0);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto,
              QStringLiteral("Verificar los siguientes datos:\r\r=> La fecha poder es incorrecta.\r"
                             "=> El campo ParticipacionesEspecial ha de tener un valor entre 0 y 100.\r"));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Validaciones"));
    EXPECT_EQ(m_guion->mensajes()[0].icono, Icono::Informacion);
    // Asks the window for its focus widget, not the application, so the check does not depend on
    // the window being active.
    EXPECT_EQ(m_v->focusWidget(), m_v->Cmp(9));
    EXPECT_EQ(m_v->Cmp(33)->palette().color(QPalette::Base), Colores().ColorFondo4);
    // Al dejar la caja vuelve al color normal, corregida o no.
    m_v->Cmp(33)->setFocus();
    m_v->Cmp(1)->setFocus();
    EXPECT_EQ(m_v->Cmp(33)->palette().color(QPalette::Base), Colores().ColorFondo3);
}

TEST_F(VentanaMntTest, FocoEnLasCajasYLaListaDesplegable)
{
    // Has to be written before the focus reaches box 8. The bar in the entry separates the two
    // lines of the help, which are read back joined by a CR and with seven spaces in front.
    m_dir.escribir(QStringLiteral("KEL26.INI"), "[Representantes]\n8=Clase del representante|Elija de la lista\n");
    abrir();
    ASSERT_EQ(QApplication::focusWidget(), m_v->Cmp(0));
    // Receiving the focus is enough to open the list, with the current value already selected.
    m_v->Cmp(8)->setFocus();
    EXPECT_TRUE(m_v->LsCmp()->isVisible());
    EXPECT_EQ(m_v->LsCmp()->count(), 4);
    EXPECT_EQ(m_v->LsCmp()->currentItem()->text(), QStringLiteral("Administrador"));
    // La ayuda parte sus líneas con un CR solo; la línea de ayuda las enseña partidas.
    EXPECT_EQ(LeerAyudaCampo(m_v.get(), QStringLiteral("8")), QStringLiteral("       Clase del representante\rElija de la lista"));
    EXPECT_EQ(m_v->LbAyuda()->text(), QStringLiteral("       Clase del representante\nElija de la lista"));
    EXPECT_TRUE(m_v->ImInfo()->isVisible());
    EXPECT_EQ(m_v->ultimoCampo, QStringLiteral("8"));
    m_v->Cmp(1)->setFocus();
    EXPECT_FALSE(m_v->LsCmp()->isVisible());
    EXPECT_FALSE(m_v->ImInfo()->isVisible());
    EXPECT_TRUE(m_v->LbAyuda()->text().isEmpty());

    // Abajo lleva a la lista; Esc en ella vuelve a la caja sin cambios.
    m_v->Cmp(29)->setFocus();
    QTest::keyClick(m_v->Cmp(29), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), m_v->LsCmp());
    QTest::keyClick(m_v->LsCmp(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), m_v->Cmp(29));
    EXPECT_EQ(m_v->Cmp(29)->text(), QString());
    EXPECT_TRUE(m_v->marcaCambios.isEmpty());
    // Elegir "Sí" con doble clic lo pone, marca el registro y pasa al campo siguiente.
    m_v->LsCmp()->setCurrentRow(1);
    AceptarLista(m_v.get());
    QApplication::processEvents();
    EXPECT_EQ(m_v->Cmp(29)->text(), QStringLiteral("Sí"));
    EXPECT_EQ(m_v->marcaCambios, QStringLiteral("*"));
    EXPECT_EQ(QApplication::focusWidget(), m_v->Cmp(30));

    // Un importe: sin miles con el foco, con ellos al dejarlo; sin cambio no marca.
    m_v->marcaCambios.clear();
    m_v->Cmp(28)->setFocus();
    EXPECT_EQ(m_v->Cmp(28)->text(), QStringLiteral("1234,50"));
    // The whole text is selected, so the first key typed replaces the amount.
    EXPECT_EQ(m_v->Cmp(28)->selectedText(), QStringLiteral("1234,50"));
    m_v->Cmp(27)->setFocus();
    EXPECT_EQ(m_v->Cmp(28)->text(), QStringLiteral("1.234,50"));
    EXPECT_TRUE(m_v->marcaCambios.isEmpty());
    m_v->Cmp(28)->setFocus();
    // 1234,5 and 1234,50 are the same amount, but the text differs from the one shown on entry,
    // and that is enough to mark the record.
    m_v->Cmp(28)->setText(QStringLiteral("1234,5"));
    m_v->Cmp(27)->setFocus();
    EXPECT_EQ(m_v->Cmp(28)->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(m_v->marcaCambios, QStringLiteral("*"));

    // Una fecha tecleada en cifras se normaliza.
    m_v->Cmp(9)->setFocus();
    // Five digits lack the leading zero of the day: 10125 is taken as 01, 01 and 25.
    m_v->Cmp(9)->setText(QStringLiteral("10125"));
    m_v->Cmp(10)->setFocus();
    EXPECT_EQ(m_v->Cmp(9)->text(), QStringLiteral("01-01-25"));
}

TEST_F(VentanaMntTest, F4AbreLaCalculadoraSoloEnLosNumeros)
{
    abrir();
    QString abierta;
    // Notes the title of the open modal window and cancels it. If there is none, abierta stays
    // empty, which is what the second half of the test expects.
    auto cerrar = [&abierta] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            abierta = w->windowTitle();
            static_cast<QDialog *>(w)->reject();
        }
    };
    m_v->Cmp(28)->setFocus();
    // Set before the key press, because the modal calculator holds up keyClick until it closes;
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, cerrar);
    QTest::keyClick(m_v->Cmp(28), Qt::Key_F4);
    EXPECT_EQ(abierta, QStringLiteral("Calculadora"));
    // Cancelada, el importe queda como estaba (en su forma de presentación: la
    // calculadora se llevó el foco).
    EXPECT_EQ(m_v->Cmp(28)->text(), QStringLiteral("1.234,50"));
    abierta.clear();
    m_v->Cmp(1)->setFocus();
    QTimer::singleShot(0, cerrar);
    QTest::keyClick(m_v->Cmp(1), Qt::Key_F4);
    // Lets the timer fire while the local string captured by the lambda still exists.
    QApplication::processEvents();
    EXPECT_TRUE(abierta.isEmpty());
}

TEST_F(VentanaMntTest, SociedadSinNifCompletaLaCuentaYLlevaElFocoAlNif)
{
    // The window is neither shown nor tied to a database; DefinirCampos has to run first so that
    // the boxes have their field definitions.
    VentanaMnt v(QStringLiteral("EntradaDatos"));
    DefinirCampos(&v);
    v.Cmp(30)->setText(QStringLiteral("32-13-2025"));
    // Bank, branch and account number, with the check digits in box 23 left empty. The weighted
    // sums are 95 for bank and branch and 105 for the account; the remainders over 11 are 7 and 6,
    // and taking them from 11 gives 4 and 5, hence 45.
    v.Cmp(15)->setText(QStringLiteral("2100"));
    v.Cmp(22)->setText(QStringLiteral("0418"));
    v.Cmp(24)->setText(QStringLiteral("0200051332"));
    EXPECT_FALSE(ValidarPantalla(&v));
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto,
              QStringLiteral("Verificar los siguientes datos:\r\r=> Se ha de informar el Nif.\r"
                             "=> La fecha del periodo inicial es incorrecta.\r"));
    // Box 30 also fails, but the missing Nif is reported first and so takes the focus. The account
    // is completed even though the validation as a whole fails.
    EXPECT_EQ(v.focusWidget(), v.Cmp(19));
    EXPECT_EQ(v.Cmp(23)->text(), QStringLiteral("45"));
    EXPECT_EQ(v.Cmp(35)->text(), QStringLiteral("ES91"));
    // Sin oficina no se comprueba la cuenta y el IBAN queda vacío.
    v.Cmp(19)->setText(QStringLiteral("B12345678"));
    // An empty date is accepted; only one that is filled in and wrong is reported.
    v.Cmp(30)->clear();
    v.Cmp(22)->clear();
    EXPECT_TRUE(ValidarPantalla(&v));
    // The old check digits are kept, while the IBAN from the earlier pass is cleared because it no
    // longer matches a complete account.
    EXPECT_EQ(v.Cmp(23)->text(), QStringLiteral("45"));
    EXPECT_TRUE(v.Cmp(35)->text().isEmpty());
}

TEST_F(VentanaMntTest, PestanasYRespuestaDelSelectorDeMunicipios)
{
    VentanaMnt sinPestanas(QStringLiteral("Representantes"));
    PresentarPantallaMnt(&sinPestanas, QStringLiteral("E"));
    EXPECT_EQ(sinPestanas.LbZov()->text(), QStringLiteral("EJERCICIO 2026"));
    VentanaMnt conPestanas(QStringLiteral("IngresoDev"));
    // The tabs are created before PresentarPantallaMnt gives them their captions.
    conPestanas.crearOpciones({}, false, 3);
    PresentarPantallaMnt(&conPestanas, QStringLiteral("R"));
    EXPECT_EQ(conPestanas.LbMnt(0)->text(), QStringLiteral("Representantes"));
    EXPECT_EQ(conPestanas.LbMnt(1)->text(), QStringLiteral("Doc.Ingreso"));
    EXPECT_EQ(conPestanas.LbMnt(2)->text(), QStringLiteral("210 Tipo Renta"));
    // Una ventana sin tabla de campos lo dice con su nombre como título.
    DefinirCampos(&conPestanas);
    VentanaMnt otra(QStringLiteral("Otra"));
    DefinirCampos(&otra);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("No existe deficición de campos."));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Otra"));

    abrir();
    // The selector leaves its choice as parts that each end in a semicolon; they go in order to
    // boxes 22, 23 and 24. AsignarMunicipio also empties the text, so one choice cannot be applied
    // twice.
    Estado().RetornoTexto = QStringLiteral("28079;Madrid;Madrid;");
    PonerValoresCampos(m_v.get(), AsignarMunicipio(QStringLiteral("REP")));
    EXPECT_EQ(m_v->Cmp(22)->text(), QStringLiteral("28079"));
    EXPECT_EQ(m_v->Cmp(23)->text(), QStringLiteral("Madrid"));
    EXPECT_EQ(m_v->Cmp(24)->text(), QStringLiteral("Madrid"));
    EXPECT_TRUE(Estado().RetornoTexto.isEmpty());
}

} // namespace
