/*
 * Exercises the Representantes window over a copy of the exercise template and checks both what
 * the screen shows and what reaches the table. SetUp seeds two rows for EMP1, abrir() builds and
 * activates the window on them, and the tests then move, edit or save through its fields and click
 * methods. Results are read back with columna(), which queries the database apart from the window.
 * Dialogs are caught by the installed script, whose message count accumulates within a test, so
 * later checks expect the running total.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "records/support/BasePrueba.h"
#include "records/support/PlantillaEjercicio.h"
#include "records/ui/Representantes.h"

namespace {

// Los representantes de la sociedad EMP1 en una copia de la plantilla del
// ejercicio: un socio con participaciones y un administrador.
class RepresentantesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Estado().FicheroIniAyudas = m_dir.ruta("KEL26.INI");
        m_db = AbrirCopiaPlantillaEjercicio(m_dir);
        // This is the row with participations. Its amounts are non-zero and two of its yes/no
        // columns hold "Sí", so a later reset to 0 and "No" is a visible change.
        AnadirFila(m_db, QStringLiteral("Representantes"),
                   {{QStringLiteral("Codigo"), QStringLiteral("EMP1")},
                    {QStringLiteral("Nif"), QStringLiteral("12345678Z")},
                    {QStringLiteral("Apellido1"), QStringLiteral("GARCÍA")},
                    {QStringLiteral("Clase"), QStringLiteral("3-participaciones")},
                    {QStringLiteral("PorcentajeParticipacion"), 40},
                    {QStringLiteral("Nominal"), 1500.5},
                    {QStringLiteral("Representante"), QStringLiteral("Sí")},
                    {QStringLiteral("ParticipacionB1"), QStringLiteral("Sí")},
                    {QStringLiteral("ParticipacionB2"), QStringLiteral("No")},
                    {QStringLiteral("ParticipacionesInferior"), 3},
                    {QStringLiteral("ParticipacionesEspecial"), 2}});
        // The administrator row gives no participation values. Its Nif sorts after the first one,
        // which makes it the second record in the window.
        AnadirFila(m_db, QStringLiteral("Representantes"),
                   {{QStringLiteral("Codigo"), QStringLiteral("EMP1")},
                    {QStringLiteral("Nif"), QStringLiteral("87654321X")},
                    {QStringLiteral("Clase"), QStringLiteral("4-Administrador")}});
    }

    // Activation and event processing come before any keyboard or focus check, because
    // QApplication::focusWidget() reports a widget only once the window holds the focus.
    void abrir()
    {
        m_v = std::make_unique<Representantes>(m_db, QString(), QStringLiteral("EMP1"),
                                               QStringLiteral("  EMP1 - CONSTRUCCIONES DEL NORTE SL"));
        m_v->show();
        QApplication::setActiveWindow(m_v.get());
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Reads one column straight from the table through a snapshot. A missing row gives an empty
    // QVariant, which converts to "" or 0.0, so a test expecting those values should also check a
    // non-empty column of the same row.
    QVariant columna(const QString &nif, const char *col)
    {
        Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM Representantes WHERE Nif = ?"),
                                          RecordsetType::Snapshot, {nif});
        return rs.recordCount() ? rs.value(QLatin1String(col)) : QVariant();
    }

    // Members are destroyed in reverse order: the window goes first, then the database it was
    // built on, then the dialog script, and the folder holding the copy goes last.
    CarpetaTemporal m_dir;
    GuionInstalado m_guion;
    Database m_db;
    std::unique_ptr<Representantes> m_v;
};

TEST_F(RepresentantesTest, AbreEnOrdenDeNifConLasParticipacionesDeLaFila)
{
    abrir();
    GuardarCaptura(m_v.get(), QStringLiteral("Representantes"));
    // The title carries the record count, here the two rows seeded for EMP1.
    EXPECT_EQ(m_v->windowTitle(), QStringLiteral("Representantes - Registros (2)"));
    EXPECT_EQ(m_v->LbCod()->text(), QStringLiteral("  EMP1 - CONSTRUCCIONES DEL NORTE SL"));
    EXPECT_EQ(m_v->Cmp(0)->text(), QStringLiteral("12345678Z"));
    // La clase se enseña antes que las participaciones: las de la fila no se pierden.
    EXPECT_TRUE(m_v->participacionesVisibles());
    // Numbers are shown in Spanish format with two decimals: 40 becomes 40,00 and 1500.5 becomes
    // 1.500,50.
    EXPECT_EQ(m_v->Cmp(27)->text(), QStringLiteral("40,00"));
    EXPECT_EQ(m_v->Cmp(28)->text(), QStringLiteral("1.500,50"));
    EXPECT_EQ(m_v->Cmp(29)->text(), QStringLiteral("Sí"));
    EXPECT_TRUE(m_guion->mensajes().empty());
    // Movement 3 leaves the first row for the administrator, whose class hides the participation
    // block.
    m_v->LbMov_Click(3);
    EXPECT_EQ(m_v->Cmp(0)->text(), QStringLiteral("87654321X"));
    EXPECT_FALSE(m_v->participacionesVisibles());
}

TEST_F(RepresentantesTest, CambiarLaClaseEsconderLasParticipacionesYGrabaCeroYNo)
{
    abrir();
    // setText emits textChanged, so the class change takes effect at once, without leaving the
    // field or saving.
    m_v->Cmp(8)->setText(QStringLiteral("Administrador"));
    EXPECT_FALSE(m_v->participacionesVisibles());
    // Hiding the block also resets its fields: the four numeric ones go to zero and the three
    // yes/no ones to "No".
    for (int i : {27, 28, 32, 33})
        EXPECT_EQ(m_v->Cmp(i)->text(), QStringLiteral("0,00")) << i;
    for (int i : {29, 30, 31})
        EXPECT_EQ(m_v->Cmp(i)->text(), QStringLiteral("No")) << i;
    // Going back to a participation class shows the block again; the final change to Representante
    // is the one that gets saved.
    m_v->Cmp(8)->setText(QStringLiteral("Otras participaciones"));
    EXPECT_TRUE(m_v->participacionesVisibles());
    m_v->Cmp(8)->setText(QStringLiteral("Representante"));
    // The save must succeed before the columns are read, otherwise the checks below would be
    // looking at the seeded values.
    ASSERT_TRUE(m_v->LbOp_Click(2));
    EXPECT_TRUE(m_guion->mensajes().empty());
    // The field was given the bare name, yet the table receives it with its number in front:
    // Representante is stored as 2-Representante.
    EXPECT_EQ(columna(QStringLiteral("12345678Z"), "Clase").toString(), QStringLiteral("2-Representante"));
    // The reset reaches the table too: 40, 1500.5, 3 and 2 all become 0.
    for (const char *c : {"PorcentajeParticipacion", "Nominal", "ParticipacionesInferior", "ParticipacionesEspecial"})
        EXPECT_EQ(columna(QStringLiteral("12345678Z"), c).toDouble(), 0.0) << c;
    for (const char *c : {"Representante", "ParticipacionB1", "ParticipacionB2"})
        EXPECT_EQ(columna(QStringLiteral("12345678Z"), c).toString(), QStringLiteral("No")) << c;
}

TEST_F(RepresentantesTest, NifDeOtroRepresentanteSeRechazaAlPulsarIntroYAlGrabar)
{
    abrir();
    m_v->LbMov_Click(3);
    QLineEdit *nif = m_v->Cmp(0);
    // The key event needs the field focused, and the focus check further down needs to know where
    // it started.
    nif->setFocus();
    QApplication::processEvents();
    // The check letter follows from the number modulo 23: 12345678 leaves 14, which maps to Z, and
    // that makes the Nif equal to the first row's.
    nif->setText(QStringLiteral("12345678"));
    QTest::keyClick(nif, Qt::Key_Return);
    // El NIF se completa con su letra y es el del primer representante.
    EXPECT_EQ(nif->text(), QStringLiteral("12345678Z"));
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("Ya existe un representante con este Nif."));
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Información"));
    // A rejected Nif keeps the cursor in its field instead of moving on.
    EXPECT_EQ(QApplication::focusWidget(), nif);

    // Sin pasar por Intro tampoco se graba.
    m_v->LbOp_Click(2);
    // The message from the Return key still counts, so the refusal to save is the second one.
    ASSERT_EQ(m_guion->mensajes().size(), 2u);
    EXPECT_EQ(m_guion->mensajes()[1].titulo, QStringLiteral("Validaciones"));
    EXPECT_EQ(m_guion->mensajes()[1].texto,
              QStringLiteral("Verificar los siguientes datos:\r\r=> Ya existe un representante con este Nif.\r"));
    // The row being edited keeps its old Nif and class, and the count below shows that no second
    // 12345678Z was written.
    EXPECT_EQ(columna(QStringLiteral("87654321X"), "Clase").toString(), QStringLiteral("4-Administrador"));
    Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM Representantes WHERE Nif = '12345678Z'"),
                                      RecordsetType::Snapshot);
    EXPECT_EQ(rs.recordCount(), 1);

    // El propio NIF de la fila, y uno nuevo, sí pasan.
    nif->setText(QStringLiteral("11111111H"));
    // Saving with a free Nif updates the row in place: looking it up by the new Nif finds the same
    // administrator class.
    m_v->LbOp_Click(2);
    EXPECT_EQ(m_guion->mensajes().size(), 2u);
    EXPECT_EQ(columna(QStringLiteral("11111111H"), "Clase").toString(), QStringLiteral("4-Administrador"));
    // Now the Nif on screen is already stored in the row itself, so the duplicate check has to
    // leave that row out.
    m_v->LbOp_Click(2);
    EXPECT_EQ(m_guion->mensajes().size(), 2u);
}

TEST_F(RepresentantesTest, UnaGrabacionFallidaNoDiceActualizandoNiGrabaAMedias)
{
    abrir();
    // A valid change goes together with an invalid one, so the test can tell whether a failed save
    // writes part of the record.
    m_v->Cmp(3)->setText(QStringLiteral("PEDRO"));
    // Más largo que su columna: la base lo rechaza y se dice el error.
    m_v->Cmp(1)->setText(QString(30, QLatin1Char('A')));
    m_v->LbOp_Click(2);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_NE(m_guion->mensajes()[0].texto.indexOf(QStringLiteral("3163")), -1);
    // The change mark survives the failure, so the edits still count as pending.
    EXPECT_EQ(m_v->marcaCambios, QStringLiteral("*"));
    // PEDRO did not reach the table. The surname check that follows also proves the row was found,
    // since an absent row would read as empty here.
    EXPECT_EQ(columna(QStringLiteral("12345678Z"), "Nombre").toString(), QString());
    EXPECT_EQ(columna(QStringLiteral("12345678Z"), "Apellido1").toString(), QStringLiteral("GARCÍA"));
    EXPECT_TRUE(m_v->isVisible());
}

} // namespace
