/*
 * Runs the IngresoDev window against a temporary copy of the exercise database and checks the
 * message boxes, the window's visibility and the stored IngresoDevolucion row together. A test
 * inserts the row if it needs one, sets the scripted answer, opens the window and then acts
 * through its operations, its tabs or close(). The answer has to be set before the action that
 * raises the question. The row is read back with a new query, so those checks prove what was saved
 * and not just what the boxes show.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "records/support/BasePrueba.h"
#include "records/support/PlantillaEjercicio.h"
#include "records/ui/IngresoDev.h"
#include "records/ui/VentanaMnt.h"

namespace {

const QString kCodigo = QStringLiteral("NR1");
const QString kSalir = QStringLiteral("¿ Grabar antes de Salir ?");

// Los datos de ingreso y devolución del no residente NR1 en una copia de la
// plantilla del ejercicio.
class IngresoDevTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Estado().FicheroIniAyudas = m_dir.ruta("KEL26.INI");
        m_db = AbrirCopiaPlantillaEjercicio(m_dir);
    }

    // Kept out of SetUp because the two SinFila tests depend on the table having no row for NR1.
    void anadirFila()
    {
        AnadirFila(m_db, QStringLiteral("IngresoDevolucion"),
                   {{QStringLiteral("Codigo"), kCodigo},
                    {QStringLiteral("NIF"), QStringLiteral("X1234567L")},
                    {QStringLiteral("Titular"), QStringLiteral("JOHN SMITH")},
                    {QStringLiteral("Entidad_ESP"), QStringLiteral("2100")}});
    }

    void abrir()
    {
        // On a second call the new window is built first and only then is the previous one
        // destroyed by the assignment, so both exist for a moment over the same database.
        m_v = std::make_unique<IngresoDev>(m_db, kCodigo, QStringLiteral("  NR1 - SMITH JONES, JOHN"));
        m_v->Parametros = QStringLiteral("1");
        m_v->show();
        QApplication::setActiveWindow(m_v.get());
        // The first pass may post further events while it runs; the second gives those a turn
        // before the test looks at the window.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Lo que el usuario teclea en una caja: el registro queda con cambios al salir de ella.
    void teclear(int i, const QString &texto)
    {
        // The focus goes in, and its events are handled, before the text changes, so that the box
        // is the one being left when the next action runs.
        m_v->Cmp(i)->setFocus();
        QApplication::processEvents();
        m_v->Cmp(i)->setText(texto);
    }

    // Opens a snapshot on each call. Keeping one recordset across an action would compare against
    // the data from before it.
    Recordset fila()
    {
        return m_db.openRecordset(QStringLiteral("SELECT * FROM IngresoDevolucion WHERE Codigo = ?"),
                                  RecordsetType::Snapshot, {kCodigo});
    }
    // Calls the tab's handler directly, so no mouse event or position is involved.
    void pulsarPestana(int i) { m_v->LbMnt(i)->alPulsar(); }

    // Members are destroyed in reverse order: the window goes before the database it was given,
    // and the folder that holds the database copy goes last. Keep this order when adding members.
    CarpetaTemporal m_dir;
    GuionInstalado m_guion;
    Database m_db;
    std::unique_ptr<IngresoDev> m_v;
};

TEST_F(IngresoDevTest, SinFilaLaCreaEnBlancoAlAceptarYSalirLaDeja)
{
    // Set before abrir() because the question about creating a record appears while the window is
    // opening.
    m_guion->responder(Respuesta::Si);
    abrir();
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("No existen registros. ¿Crear un registro ahora?"));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Nuevo"));
    EXPECT_EQ(fila().recordCount(), 1);
    // The new row holds a single space in Titular, not an empty string or null.
    EXPECT_EQ(fila().value(QStringLiteral("Titular")).toString(), QStringLiteral(" "));
    EXPECT_EQ(m_v->LbCod()->text(), QStringLiteral("  NR1 - SMITH JONES, JOHN"));
    GuardarCaptura(m_v.get(), QStringLiteral("IngresoDev"));
    // Operation 0 leaves the window. Nothing has been edited, so the message count stays at one
    // and the blank row remains in the table.
    m_v->LbOp_Click(0);
    EXPECT_FALSE(m_v->isVisible());
    EXPECT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(fila().recordCount(), 1);
}

TEST_F(IngresoDevTest, SinFilaYSinCrearlaSeCierra)
{
    m_guion->responder(Respuesta::No);
    abrir();
    // One more pass than abrir() already makes, so that a close still waiting in the event queue
    // is done before the check.
    QApplication::processEvents();
    EXPECT_FALSE(m_v->isVisible());
    EXPECT_EQ(fila().recordCount(), 0);
}

TEST_F(IngresoDevTest, GrabarCompruebaLaPantallaYSoloCierraSiHaGrabado)
{
    anadirFila();
    abrir();
    EXPECT_EQ(m_v->Cmp(0)->text(), QStringLiteral("X1234567L"));
    // Box 1 is the Titular column. Left empty, it makes operation 2 stop at the validation
    // message, before anything is written.
    m_v->Cmp(1)->clear();
    m_v->LbOp_Click(2);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Validaciones"));
    EXPECT_EQ(m_guion->mensajes()[0].texto,
              QStringLiteral("Verificar los siguientes datos:\r\r=> Se ha de informar la descripción.\r"));
    EXPECT_TRUE(m_v->isVisible());

    // Un titular más largo que su columna no se graba: se dice el error y la ventana sigue abierta.
    m_v->Cmp(1)->setText(QString(120, QLatin1Char('A')));
    m_v->LbOp_Click(2);
    ASSERT_EQ(m_guion->mensajes().size(), 2u);
    // Only the number is searched for, so the rest of the wording can vary; the full text is
    // printed if the check fails.
    EXPECT_NE(m_guion->mensajes()[1].texto.indexOf(QStringLiteral("3163")), -1)
        << m_guion->mensajes()[1].texto.toStdString();
    EXPECT_TRUE(m_v->isVisible());
    // The rejected save must leave the old value in the row, not a cut-off one.
    EXPECT_EQ(fila().value(QStringLiteral("Titular")).toString(), QStringLiteral("JOHN SMITH"));

    m_v->Cmp(1)->setText(QStringLiteral("JOHN A. SMITH"));
    m_v->Cmp(14)->setText(QStringLiteral("GB"));
    m_v->LbOp_Click(2);
    // A successful save adds no message: the count is still the two from the failed attempts, and
    // the window closes.
    EXPECT_EQ(m_guion->mensajes().size(), 2u);
    EXPECT_FALSE(m_v->isVisible());
    EXPECT_EQ(fila().value(QStringLiteral("Titular")).toString(), QStringLiteral("JOHN A. SMITH"));
    EXPECT_EQ(fila().value(QStringLiteral("CodigoPaisBanco")).toString(), QStringLiteral("GB"));
    // A column that the test did not edit has to come through the save with its value intact.
    EXPECT_EQ(fila().value(QStringLiteral("Entidad_ESP")).toString(), QStringLiteral("2100"));
}

TEST_F(IngresoDevTest, SalirConCambiosPreguntaAntesDePerderlos)
{
    anadirFila();
    abrir();
    teclear(1, QStringLiteral("OTRO TITULAR"));
    // Cancelar keeps the window open with the edit still pending, which is why the same window can
    // ask again below.
    m_guion->responder(Respuesta::Cancelar);
    m_v->LbOp_Click(0);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, kSalir);
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Salir"));
    EXPECT_TRUE(m_v->isVisible());

    m_guion->responder(Respuesta::Si);
    m_v->LbOp_Click(0);
    EXPECT_FALSE(m_v->isVisible());
    EXPECT_EQ(fila().value(QStringLiteral("Titular")).toString(), QStringLiteral("OTRO TITULAR"));

    // A new window over the row just saved; the refused edit must leave OTRO TITULAR in place.
    abrir();
    teclear(1, QStringLiteral("SIN GRABAR"));
    m_guion->responder(Respuesta::No);
    // Closing the window directly has to raise the same question as operation 0, otherwise the
    // edit would be lost without warning.
    m_v->close();
    EXPECT_FALSE(m_v->isVisible());
    // The earlier questions of this test are still in the list, so the newest one is taken from
    // the end.
    EXPECT_EQ(m_guion->mensajes().back().texto, kSalir);
    EXPECT_EQ(fila().value(QStringLiteral("Titular")).toString(), QStringLiteral("OTRO TITULAR"));
}

TEST_F(IngresoDevTest, EliminarPreguntaConNoPorDefecto)
{
    anadirFila();
    abrir();
    m_guion->responder(Respuesta::No);
    m_v->LbOp_Click(1);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("¿Eliminar registro?"));
    // The default button matters because a stray Enter would otherwise delete the row.
    EXPECT_EQ(m_guion->mensajes()[0].defecto, Respuesta::No);
    EXPECT_TRUE(m_v->isVisible());
    EXPECT_EQ(fila().recordCount(), 1);
    m_guion->responder(Respuesta::Si);
    m_v->LbOp_Click(1);
    EXPECT_FALSE(m_v->isVisible());
    EXPECT_EQ(fila().recordCount(), 0);
}

TEST_F(IngresoDevTest, LasPestanasGrabanYLaDelTipoDeRentaQuedaPendiente)
{
    anadirFila();
    abrir();
    // Box 13 is CiudadBanco. Pressing tab 1 saves it without any question and keeps the window
    // open.
    m_v->Cmp(13)->setText(QStringLiteral("LONDON"));
    pulsarPestana(1);
    EXPECT_TRUE(m_v->isVisible());
    EXPECT_EQ(fila().value(QStringLiteral("CiudadBanco")).toString(), QStringLiteral("LONDON"));
    // -1 means that no sub-form is waiting to be opened.
    EXPECT_EQ(m_v->subFichaPendiente(), -1);

    // With the NIF box empty, tab 2 must neither close the window nor leave a pending sub-form, so
    // a failed check cannot lead on to the next form.
    m_v->Cmp(0)->clear();
    pulsarPestana(2);
    EXPECT_TRUE(m_v->isVisible());
    EXPECT_EQ(m_v->subFichaPendiente(), -1);
    m_v->Cmp(0)->setText(QStringLiteral("X1234567L"));
    pulsarPestana(2);
    EXPECT_FALSE(m_v->isVisible());
    // The window is hidden but m_v still owns it, so the pending number can be read after closing;
    // it matches the index of the tab pressed.
    EXPECT_EQ(m_v->subFichaPendiente(), 2);
}

} // namespace
