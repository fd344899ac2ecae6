/*
 * Exercises the TipoRenta210 window on a copy of the year's template database: choice of type,
 * recalculation, validation, saving and movement of the focus. Each test adds rows with anadir,
 * opens the window with abrir, writes in boxes by number with poner and compares the boxes or the
 * stored rows. Rows have to be added before abrir, which loads them. With no rows at all, the
 * window asks whether to create one, so an answer must be queued first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "records/support/BasePrueba.h"
#include "records/support/PlantillaEjercicio.h"
#include "records/ui/TipoRenta210.h"

namespace {

// Code shared by the rows added, the window opened and the query in filas; the three must agree
// for a test to see its own data.
const QString kCodigo = QStringLiteral("NR1");

// Las rentas del no residente NR1 en una copia de la plantilla del ejercicio.
class TipoRenta210Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The help settings file is also placed in the temporary folder, so the tests do not
        // depend on one from an installation.
        Estado().FicheroIniAyudas = m_dir.ruta("KEL26.INI");
        m_db = AbrirCopiaPlantillaEjercicio(m_dir);
    }

    void anadir(const QString &tipo, const QList<QPair<QString, QVariant>> &mas = {})
    {
        QList<QPair<QString, QVariant>> valores = {
            {QStringLiteral("Codigo"), kCodigo},
            {QStringLiteral("TipoRenta"), tipo},
            {QStringLiteral("TipoGravamen"), tipo == QLatin1String("210 G") ? 20 : 24}};
        // The extra columns go last, so a test can give its own value for one already listed: a
        // TipoGravamen of 19 is what the window shows, not the 20 of "210 G".
        AnadirFila(m_db, QStringLiteral("TipoRenta"), valores + mas);
    }

    void abrir()
    {
        m_v = std::make_unique<TipoRenta210>(m_db, kCodigo, QStringLiteral("  NR1 - SMITH JONES, JOHN"));
        m_v->Parametros = QStringLiteral("2");
        m_v->show();
        // The focus test needs an active window, and the second round of events attends to
        // whatever the first one left queued.
        QApplication::setActiveWindow(m_v.get());
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QString campo(int i) const { return m_v->Cmp(i)->text(); }
    // setText stands in for typing: the window has to react to the change of text itself, without
    // keys or a change of focus.
    void poner(int i, const char *texto) { m_v->Cmp(i)->setText(QString::fromUtf8(texto)); }
    // Opens a new snapshot on each call, so it shows what is stored at that moment and not what
    // the boxes hold.
    Recordset filas()
    {
        return m_db.openRecordset(QStringLiteral("SELECT * FROM TipoRenta WHERE Codigo = ?"), RecordsetType::Snapshot,
                                  {kCodigo});
    }

    CarpetaTemporal m_dir;
    GuionInstalado m_guion;
    // Members are destroyed in reverse order: first the window, then the database it uses, and
    // last the folder that holds the file.
    Database m_db;
    std::unique_ptr<TipoRenta210> m_v;
};

TEST_F(TipoRenta210Test, SinRentasCreaUnaInmobiliariaAl24)
{
    // Queued before opening, because the question about creating a record appears while the window
    // is being opened.
    m_guion->responder(Respuesta::Si);
    abrir();
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("No existen registros. ¿Crear un registro ahora?"));
    EXPECT_EQ(m_v->windowTitle(), QStringLiteral("210 - Tipo de renta - Registros (1)"));
    EXPECT_EQ(m_v->LbCod()->text(), QStringLiteral("  NR1 - SMITH JONES, JOHN"));
    EXPECT_EQ(campo(0), QStringLiteral("210 I"));
    EXPECT_EQ(campo(7), QStringLiteral("24,00"));
    EXPECT_EQ(campo(4), QStringLiteral("0A"));
    EXPECT_TRUE(m_v->panelVisible(0));
    Recordset rs = filas();
    ASSERT_EQ(rs.recordCount(), 1);
    // The new row is already stored with its rate, without pressing the save button.
    EXPECT_EQ(rs.value(QStringLiteral("TipoGravamen")).toDouble(), 24.0);
    GuardarCaptura(m_v.get(), QStringLiteral("TipoRenta210-I"));
}

TEST_F(TipoRenta210Test, ElTipoCambiaElPanelYElTipoDeGravamenYVaciaLosDemas)
{
    // Every column given here has a value other than the empty one, so the emptying checked at the
    // end can be noticed.
    anadir(QStringLiteral("210 I"), {{QStringLiteral("Revisado"), QStringLiteral("Sí")},
                                     {QStringLiteral("ValorInmueble"), 90000},
                                     {QStringLiteral("Rendimientos"), 700}});
    abrir();
    EXPECT_EQ(campo(55), QStringLiteral("Sí"));
    // The round ends in "210 I", the type the row started with: returning to it must not bring
    // back the values it had.
    const struct { const char *tipo; int panel; const char *gravamen; } casos[] = {
        {"210 G", 2, "20,00"}, {"210 R", 1, "24,00"}, {"210 H", 3, "24,00"}, {"210 I", 0, "24,00"}};
    for (const auto &c : casos) {
        poner(0, c.tipo);
        EXPECT_EQ(m_v->tipoActual(), c.panel) << c.tipo;
        // Checks the four panels each time, so that only the one of the current type is visible.
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(m_v->panelVisible(p), p == c.panel) << c.tipo << " panel " << p;
        EXPECT_EQ(campo(7), QString::fromLatin1(c.gravamen)) << c.tipo;
        if (c.panel == 3)
            GuardarCaptura(m_v.get(), QStringLiteral("TipoRenta210-H"));
        if (c.panel == 2)
            GuardarCaptura(m_v.get(), QStringLiteral("TipoRenta210-G"));
    }
    // Al pasar a otro tipo se vaciaron los paneles de los demás.
    EXPECT_EQ(campo(55), QStringLiteral("No"));
    EXPECT_EQ(campo(51), QStringLiteral("0"));
    EXPECT_EQ(campo(57), QStringLiteral("0"));
    // Un texto que no es un tipo deja el tipo que había.
    poner(0, "210 X");
    // Type 0 is the "210 I" that ended the round; the unknown text neither changes it nor raises a
    // message.
    EXPECT_EQ(m_v->tipoActual(), 0);
    EXPECT_TRUE(m_guion->mensajes().empty());
}

TEST_F(TipoRenta210Test, VolverAInmobiliariaPoneSuClaseYPeriodo)
{
    anadir(QStringLiteral("210 G"), {{QStringLiteral("Clase"), QStringLiteral("04-Dividendos")},
                                     {QStringLiteral("Periodo"), QStringLiteral("1T")},
                                     {QStringLiteral("TipoGravamen"), 19}});
    abrir();
    // Los valores de la fila sustituyen a los que pone el tipo.
    EXPECT_EQ(campo(1), QStringLiteral("04-Dividendos"));
    EXPECT_EQ(campo(4), QStringLiteral("1T"));
    EXPECT_EQ(campo(7), QStringLiteral("19,00"));
    // Changing the type by hand does overwrite the class and the period, unlike loading a row,
    // where the stored values win.
    poner(0, "210 I");
    EXPECT_EQ(campo(1), QStringLiteral("02-Rentas imputadas de inmuebles urbanos y/o rústicos"));
    EXPECT_EQ(campo(4), QStringLiteral("0A"));
}

TEST_F(TipoRenta210Test, RecalculaSoloConLosDatosDeSuTipo)
{
    anadir(QStringLiteral("210 G"));
    anadir(QStringLiteral("210 R"));
    abrir();
    ASSERT_EQ(campo(0), QStringLiteral("210 G"));
    poner(62, "1000");
    poner(63, "1500");
    // 1500 - 1000 = 500, and 20 % of that is 100.
    EXPECT_EQ(campo(6), QStringLiteral("500,00"));
    EXPECT_EQ(campo(8), QStringLiteral("100,00"));
    EXPECT_EQ(campo(16), QStringLiteral("100,00"));

    // Moves to the other row, whose amounts are worked out from boxes 57 and 59 instead of 62 and
    // 63.
    m_v->LbMov_Click(3);
    ASSERT_EQ(campo(0), QStringLiteral("210 R"));
    poner(57, "1000");
    EXPECT_EQ(campo(6), QStringLiteral("1.000,00"));
    // 24 % of 1000.
    EXPECT_EQ(campo(14), QStringLiteral("240,00"));
    // El límite del convenio no recalcula hasta que cambia un dato del tipo.
    poner(12, "100");
    EXPECT_EQ(campo(14), QStringLiteral("240,00"));
    poner(59, "10");
    // (1000 - 10) × 24 % = 237,60. The limit of 100 written earlier now takes effect: the
    // reduction is 237,60 - 100 = 137,60 and the reduced amount stays at 100.
    EXPECT_EQ(campo(8), QStringLiteral("237,60"));
    EXPECT_EQ(campo(13), QStringLiteral("137,60"));
    EXPECT_EQ(campo(14), QStringLiteral("100,00"));
    // Un límite negativo nunca sube la cuota.
    poner(12, "-100");
    poner(59, "20");
    // (1000 - 20) × 24 % = 235,20. With the limit at -100 the reduction is 0, so the amount passes
    // whole to box 14.
    EXPECT_EQ(campo(10), QStringLiteral("235,20"));
    EXPECT_EQ(campo(13), QStringLiteral("0,00"));
    EXPECT_EQ(campo(14), QStringLiteral("235,20"));
    poner(15, "300");
    // Withholdings do recalculate at once, and the result may be negative: 235,20 - 300 = -64,80.
    EXPECT_EQ(campo(16), QStringLiteral("-64,80"));
    m_v->LbOp_Click(2);
    EXPECT_TRUE(m_guion->mensajes().empty());
    Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM TipoRenta WHERE TipoRenta = '210 R'"),
                                      RecordsetType::Snapshot);
    // The comparison is exact, so what is stored must be the same double as the literal, with no
    // residue from the multiplication.
    EXPECT_EQ(rs.value(QStringLiteral("CuotaIntegraReducida")).toDouble(), 235.2);
    EXPECT_EQ(rs.value(QStringLiteral("Resultado")).toDouble(), -64.8);
}

TEST_F(TipoRenta210Test, InmobiliariaConDiasDeUsoYFueraDeRango)
{
    anadir(QStringLiteral("210 I"));
    abrir();
    poner(51, "10000");
    poner(53, "50");
    poner(54, "183");
    // 2 % of 10000 is 200, 50 % of it is 100, and 183 of 366 days leave 50; the 24 % of that is
    // 12.
    EXPECT_EQ(campo(6), QStringLiteral("50,00"));
    EXPECT_EQ(campo(8), QStringLiteral("12,00"));
    EXPECT_EQ(campo(16), QStringLiteral("12,00"));
    // Más de 366 días no se liquidan ni se graban.
    poner(54, "400");
    // The previous amounts stay as they were, and the reason is shown in the help label without
    // opening a message.
    EXPECT_EQ(campo(6), QStringLiteral("50,00"));
    EXPECT_TRUE(m_v->LbAyuda()->text().contains(QStringLiteral("Los días de uso no pueden ser más de 366.")));
    // A second fault, to see that saving gathers all the failures in one message, the date before
    // the days.
    poner(5, "01-06-2024");
    m_v->LbOp_Click(2);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].titulo, QStringLiteral("Validaciones"));
    EXPECT_EQ(m_guion->mensajes()[0].texto,
              QStringLiteral("Verificar los siguientes datos:\r\r"
                             "=> El año de la fecha de devengo no puede ser menor que 2025\r"
                             "=> Los días de uso no pueden ser más de 366.\r"));
    // Nothing of the row was saved, not even the valid boxes' neighbour that failed: the days
    // remain at 0.
    EXPECT_EQ(filas().value(QStringLiteral("DiasUso")).toInt(), 0);
    poner(54, "366");
    poner(5, "01-06-2025");
    m_v->LbOp_Click(2);
    // The script was not emptied, so a count still at 1 means that this save raised no new
    // message.
    EXPECT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(filas().value(QStringLiteral("DiasUso")).toInt(), 366);
    // With the 366 days the fraction is 1 and the whole 100 is left as the base.
    EXPECT_EQ(filas().value(QStringLiteral("BaseImponible")).toDouble(), 100.0);
}

TEST_F(TipoRenta210Test, IntroEnLaFechaDeDevengoVaAlPanelYEnLasRetencionesSeQueda)
{
    anadir(QStringLiteral("210 H"));
    abrir();
    m_v->Cmp(5)->setFocus();
    QApplication::processEvents();
    QTest::keyClick(m_v->Cmp(5), Qt::Key_Return);
    // Box 17 belongs to the panel of the type, so Return leaves the common boxes and goes into the
    // panel that is visible.
    EXPECT_EQ(QApplication::focusWidget(), m_v->Cmp(17));
    m_v->Cmp(15)->setFocus();
    QApplication::processEvents();
    QTest::keyClick(m_v->Cmp(15), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), m_v->Cmp(15));
}

} // namespace
