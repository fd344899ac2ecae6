/*
 * Drives the code selection dialog as a user would, with real clicks and keys on its controls,
 * against three taxpayers held in memory. The tag, set before showing it, selects the mode: "L"
 * lists them all and "M" those with an e-mail address. After that come the choice of order, the
 * marking of rows and a button, and the tests read result() and respuesta(). Messages are
 * collected by m_guion instead of waiting for someone to close them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "core/DialogosGuion.h"
#include "records/ui/EdLim.h"
#include "support/ContribuyentesPrueba.h"

namespace
{

class EdLimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each order gives a different sequence, so a mix-up shows: by code A1, B2, C3; by the
        // third argument B2, C3, A1; by name C3, B2, A1. The e-mail of a single blank in B2 must
        // count as none.
        m_bd.anadir(QStringLiteral("C3"), false, QStringLiteral("B1"), QStringLiteral("ALFA  "),
                    QStringLiteral("a@b.es"));
        m_bd.anadir(QStringLiteral("A1"), false, QStringLiteral("C2"), QStringLiteral("GAMMA  "));
        m_bd.anadir(QStringLiteral("B2"), false, QStringLiteral("A3"), QStringLiteral("BETA  "), QStringLiteral(" "));
    }
    // Controls are found by object name; a renamed one gives a null pointer, which the tests use
    // without checking.
    static QTreeWidget *lista(QWidget &d) { return d.findChild<QTreeWidget *>(QStringLiteral("Ls")); }
    static QPushButton *boton(QWidget &d, int i) { return d.findChild<QPushButton *>(QStringLiteral("CmOp%1").arg(i)); }
    static QRadioButton *orden(QWidget &d, int i)
    {
        return d.findChild<QRadioButton *>(QStringLiteral("OpOrden%1").arg(i));
    }
    static QStringList codigos(QTreeWidget *ls)
    {
        QStringList c;
        for (int i = 0; i < ls->topLevelItemCount(); ++i)
            c.append(ls->topLevelItem(i)->text(0));
        return c;
    }
    // Un clic con Ctrl en la línea: la añade a las elegidas o la quita.
    static void marcar(QTreeWidget *ls, int linea)
    {
        // The rectangle is in viewport coordinates, so the click must go to the viewport and the
        // dialog must already be shown.
        const QRect r = ls->visualItemRect(ls->topLevelItem(linea));
        QTest::mouseClick(ls->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    }

    GuionInstalado m_guion;
    ContribuyentesPrueba m_bd;
};

TEST_F(EdLimTest, DevuelveLasElegidasEnElOrdenDeLaLista)
{
    EdLim d(m_bd);
    d.setTag(QStringLiteral("L"));
    d.show();
    QTreeWidget *ls = lista(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Selección de Códigos"));
    EXPECT_TRUE(orden(d, 2)->isChecked());
    EXPECT_EQ(codigos(ls), (QStringList{QStringLiteral("C3"), QStringLiteral("B2"), QStringLiteral("A1")}));
    EXPECT_EQ(ls->selectedItems().size(), 1);
    EXPECT_EQ(ls->currentItem(), ls->topLevelItem(0));

    orden(d, 0)->click();
    EXPECT_EQ(codigos(ls), (QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}));
    // La primera ya está elegida: se quita y se eligen la tercera y la segunda.
    marcar(ls, 0);
    marcar(ls, 2);
    marcar(ls, 1);
    QTest::mouseClick(boton(d, 1), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // C3 was marked before B2, but the answer follows the order of the rows.
    EXPECT_EQ(d.respuesta(), QStringLiteral("B2|C3"));
    EXPECT_TRUE(m_guion->mensajes().empty());
}

TEST_F(EdLimTest, TodosYNinguno)
{
    EdLim d(m_bd);
    d.setTag(QStringLiteral("L"));
    d.show();
    orden(d, 1)->click();
    // Button 3 clears the selection made on opening, so button 1 finds nothing to accept: it warns
    // and leaves the dialog open.
    QTest::mouseClick(boton(d, 3), Qt::LeftButton);
    QTest::mouseClick(boton(d, 1), Qt::LeftButton);
    const auto m = m_guion->mensajes();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].texto, QStringLiteral("No se ha seleccionado ningún código."));
    EXPECT_EQ(m[0].titulo, QStringLiteral("Informacion"));
    EXPECT_TRUE(d.isVisible());

    QTest::mouseClick(boton(d, 2), Qt::LeftButton);
    // Return on the list accepts just as button 1 does, here after button 2 has selected every
    // row.
    QTest::keyClick(lista(d), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.respuesta(), QStringLiteral("B2|C3|A1"));
}

TEST_F(EdLimTest, PorCorreoSinDireccionesSoloDejaCancelar)
{
    // Removes the one usable address before the dialog is created; the others are missing or
    // blank.
    m_bd.filas[0].email.clear();
    EdLim d(m_bd);
    d.setTag(QStringLiteral("M"));
    d.show();
    EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("LbLista"))->text(),
              QStringLiteral("Lista de códigos disponibles: (con e-mail)"));
    const auto m = m_guion->mensajes();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].texto, QStringLiteral("No existen codigos para seleccionar."));
    EXPECT_EQ(m[0].titulo, QStringLiteral("Información"));
    EXPECT_FALSE(lista(d)->isEnabled());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(boton(d, i)->isEnabled()) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(orden(d, i)->isEnabled()) << i;
    // Cancelling has to remain possible, and it leaves an empty answer.
    EXPECT_TRUE(boton(d, 0)->isEnabled());
    QTest::mouseClick(boton(d, 0), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.respuesta().isEmpty());
}

TEST_F(EdLimTest, PorCorreoSoloLosQueTienenDireccion)
{
    EdLim d(m_bd);
    d.setTag(QStringLiteral("M"));
    d.show();
    EXPECT_EQ(codigos(lista(d)), QStringList{QStringLiteral("C3")});
    // No row is marked first: the one selected on opening is enough to accept.
    QTest::mouseClick(boton(d, 1), Qt::LeftButton);
    EXPECT_EQ(d.respuesta(), QStringLiteral("C3"));
}

} // namespace
