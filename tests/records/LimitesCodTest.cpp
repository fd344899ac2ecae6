/*
 * Exercises the LimitesCod dialog, which asks for a lower and an upper code and hands them back as
 * one text in Estado().RetornoDialogo. The two codes are padded with spaces to nine characters and
 * joined by a comma, and an empty text means that nothing was accepted. Widgets are found by
 * object name and driven with simulated keys and clicks, while a test double for the taxpayer data
 * supplies the search result and records what was looked up.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "records/ui/LimitesCod.h"
#include "support/ContribuyentesPrueba.h"

namespace
{

class LimitesCodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bd.anadir(QStringLiteral("A1"));
        // A leftover answer is planted so that the tests can tell whether the dialog clears it.
        Estado().RetornoDialogo = QStringLiteral("respuesta anterior");
    }
    // The state is global, so an accepted range would otherwise reach the next test.
    void TearDown() override { Estado().RetornoDialogo.clear(); }

    // Relies on the object names Cmp0 and Cmp1; findChild returns null if they are renamed.
    static QLineEdit *campo(QWidget &d, int i) { return d.findChild<QLineEdit *>(QStringLiteral("Cmp%1").arg(i)); }
    // Sends real key events, so the text goes through the field's own input handling, which
    // setText would bypass.
    static void teclear(QLineEdit *c, const QString &texto)
    {
        c->clear();
        QTest::keyClicks(c, texto);
    }
    // CmOp1 accepts and CmOp0 cancels.
    static QPushButton *boton(QWidget &d, int i) { return d.findChild<QPushButton *>(QStringLiteral("CmOp%1").arg(i)); }

    GuionInstalado m_guion;
    ContribuyentesPrueba m_bd;
};

TEST_F(LimitesCodTest, AceptadoSinTocarDaTodosLosCodigos)
{
    LimitesCod d(m_bd);
    // Checked before show(): the constructor itself discards the old answer.
    EXPECT_TRUE(Estado().RetornoDialogo.isEmpty());
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Seleccionar Contribuyentes ..."));
    EXPECT_EQ(campo(d, 0)->text(), QString());
    EXPECT_EQ(campo(d, 1)->text(), QStringLiteral("ZZZZZZZZZ"));
    QTest::mouseClick(boton(d, 1), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // An untouched lower limit becomes nine spaces, which sort before the letters and digits of a
    // code, and the upper one is already nine characters long.
    EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("         ,ZZZZZZZZZ"));
}

TEST_F(LimitesCodTest, IntervaloAlReves)
{
    LimitesCod d(m_bd);
    d.show();
    teclear(campo(d, 0), QStringLiteral("B"));
    // Enter en Desde pasa al campo siguiente sin aceptar.
    QTest::keyClick(campo(d, 0), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    teclear(campo(d, 1), QStringLiteral("A"));
    QTest::keyClick(campo(d, 1), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The limits come back as typed, B before A; putting them in order is left to whoever reads
    // the text.
    EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("B        ,A        "));
    EXPECT_TRUE(m_guion->mensajes().empty());
    // Neither code is looked up, so limits that match no taxpayer are accepted without a message.
    EXPECT_TRUE(m_bd.codigosBuscados.isEmpty());
}

TEST_F(LimitesCodTest, SinNingunLimiteSeQuedaAbierto)
{
    LimitesCod d(m_bd);
    d.show();
    // The upper field starts filled with Z, so it has to be overwritten to leave both limits
    // blank. Spaces alone count as blank.
    teclear(campo(d, 1), QStringLiteral("  "));
    QTest::mouseClick(boton(d, 1), Qt::LeftButton);
    const auto m = m_guion->mensajes();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].titulo, QStringLiteral("Validaciones"));
    EXPECT_EQ(m[0].texto, QStringLiteral("Verificar los siguientes datos:\r\r- Se ha de informar algún límite.\r"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(Estado().RetornoDialogo.isEmpty());

    QTest::mouseClick(boton(d, 0), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(Estado().RetornoDialogo.isEmpty());
}

TEST_F(LimitesCodTest, ElBuscadorEscribeEnElCampoDelFoco)
{
    m_bd.elegidoEnBuscador = QStringLiteral("A1");
    LimitesCod d(m_bd);
    d.show();
    d.activateWindow();
    // Focus changes only reach the fields in an active window, and the search writes to the
    // focused field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    campo(d, 1)->setFocus();
    QCoreApplication::processEvents();
    auto *imagen = d.findChild<QToolButton *>(QStringLiteral("ImBrw"));
    // The search button moves next to the focused field, one pixel above its top edge.
    EXPECT_EQ(imagen->y(), campo(d, 1)->y() - 1);
    QTest::mouseClick(imagen, Qt::LeftButton);
    EXPECT_EQ(campo(d, 1)->text(), QStringLiteral("A1"));
    EXPECT_EQ(campo(d, 0)->text(), QString());

    m_bd.elegidoEnBuscador = QStringLiteral("A0");
    campo(d, 0)->setFocus();
    // Ctrl+L opens the same search from the keyboard, now for the lower field.
    QTest::keyClick(campo(d, 0), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(campo(d, 0)->text(), QStringLiteral("A0"));
    // Sin elegir nada en el buscador el campo queda como estaba.
    m_bd.elegidoEnBuscador.clear();
    QTest::keyClick(campo(d, 0), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(campo(d, 0)->text(), QStringLiteral("A0"));
    // One click and two Ctrl+L; the search that returned nothing counts too.
    EXPECT_EQ(m_bd.busquedas, 3);
}

} // namespace
