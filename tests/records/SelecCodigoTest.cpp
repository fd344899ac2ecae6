/*
 * Drives the SelecCodigo and SelecUnCodigo dialogs with keystrokes and clicks against a test
 * source of contributors. Model and tag are set before showing the dialog; the user then types a
 * code and perhaps a period, and accepting either fills respuesta() or shows one "Validaciones"
 * message and leaves the dialog open. The last accepted code goes to the INI file and is the
 * starting text of the next SelecCodigo, so SetUp resets it to C1 for each test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "records/ui/SelecCodigo.h"
#include "records/ui/SelecUnCodigo.h"
#include "support/ContribuyentesPrueba.h"

namespace
{

// Section and key where SelecCodigo keeps the last accepted code.
const QString kGeneral = QStringLiteral("General");
const QString kUltimo = QStringLiteral("UltimoCodigoKEL");

class SelecCodigoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // C1 files by quarters; the second argument makes MES file by months, which changes how
        // model 123 reads its period.
        m_bd.anadir(QStringLiteral("C1"));
        m_bd.anadir(QStringLiteral("MES"), true);
        GrabarIni(Estado().FicheroIni, kGeneral, kUltimo, QStringLiteral("C1"));
    }

    // Abre el diálogo como lo hace la ventana del impreso.
    void abrir(SelecCodigo &d, const char *modelo, const char *tag)
    {
        d.setParametros(QString::fromLatin1(modelo));
        d.setTag(QString::fromLatin1(tag));
        d.show();
    }
    // Fields are found by object name, Cmp0 for the code and Cmp1 for the period. A renamed field
    // gives a null pointer here.
    static QLineEdit *campo(QWidget &d, int i) { return d.findChild<QLineEdit *>(QStringLiteral("Cmp%1").arg(i)); }
    // Clears first because keyClicks adds to the text already there. Typing goes through the
    // field's key handling, which setText would skip.
    static void teclear(QLineEdit *c, const QString &texto)
    {
        c->clear();
        QTest::keyClicks(c, texto);
    }
    static void aceptar(QWidget &d)
    {
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("CmOp1")), Qt::LeftButton);
    }
    // El único mensaje mostrado, que ha de ser el de "Validaciones".
    QString validaciones()
    {
        // This is a copy, so the text returned at the end is still valid after limpiar() empties
        // the script.
        const auto m = m_guion->mensajes();
        // With no message or several, the count is returned as text, so the caller's comparison
        // fails showing how many there were instead of indexing an empty list.
        if (m.size() != 1)
            return QStringLiteral("%1 mensajes").arg(m.size());
        EXPECT_EQ(m[0].titulo, QStringLiteral("Validaciones"));
        EXPECT_EQ(m[0].icono, Icono::Informacion);
        // Emptying the script lets the next call expect a single message again.
        m_guion->limpiar();
        return m[0].texto;
    }

    CarpetaTemporal m_carpeta;
    GuionInstalado m_guion;
    ContribuyentesPrueba m_bd;
};

TEST_F(SelecCodigoTest, AnualEmpiezaEnElUltimoCodigoYLoGuardaSinBlancos)
{
    SelecCodigo d(m_bd);
    abrir(d, "200", "A");
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Seleccionar ..."));
    EXPECT_EQ(campo(d, 0)->text(), QStringLiteral("C1"));
    EXPECT_EQ(campo(d, 0)->maxLength(), 9);
    // With tag "A" the period is already decided, so its field stays hidden and the A goes
    // straight into the answer.
    EXPECT_TRUE(campo(d, 1)->isHidden());

    // Con el periodo oculto, Enter en el código acepta; el código se busca sin
    // blancos pero la respuesta lleva el texto tecleado.
    teclear(campo(d, 0), QStringLiteral(" c1 "));
    QTest::keyClick(campo(d, 0), Qt::Key_Return);
    EXPECT_TRUE(m_guion->mensajes().empty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.respuesta(), QStringLiteral("E,A, c1 "));
    // One lookup is made, with the blanks removed, and c1 finds the contributor added as C1.
    EXPECT_EQ(m_bd.codigosBuscados, QStringList{QStringLiteral("c1")});
    // The INI gets the trimmed code, unlike the answer, which keeps the blanks.
    EXPECT_EQ(LeerIni(Estado().FicheroIni, kGeneral, kUltimo), QStringLiteral("c1"));
}

TEST_F(SelecCodigoTest, TrimestralSeQuedaAbiertoHastaUnPeriodoValido)
{
    SelecCodigo d(m_bd);
    // An empty tag leaves the period for the user to fill in.
    abrir(d, "202", "");
    EXPECT_FALSE(campo(d, 1)->isHidden());
    EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("Lb1"))->text(), QStringLiteral("Periodo"));
    EXPECT_EQ(campo(d, 1)->maxLength(), 1);
    // Only the horizontal flag is compared, because alignment() also carries the vertical one.
    EXPECT_EQ(campo(d, 1)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    // Enter en el código con el periodo a la vista no acepta.
    QTest::keyClick(campo(d, 0), Qt::Key_Return);
    EXPECT_TRUE(m_guion->mensajes().empty());
    EXPECT_TRUE(d.isVisible());

    // 5 fits the one-character field but lies outside 1 to 4, so it is the check on accepting that
    // stops it.
    teclear(campo(d, 1), QStringLiteral("5"));
    QTest::keyClick(campo(d, 1), Qt::Key_Return);
    EXPECT_EQ(validaciones(), QStringLiteral("Verificar los siguientes datos:\r\r"
                                             "- El valor del trimestre ha de ser  1,2,3 ó 4.\r"));
    EXPECT_TRUE(d.isVisible());
    // A rejected attempt leaves no partial answer behind.
    EXPECT_TRUE(d.respuesta().isEmpty());

    // The same dialog accepts once the period is corrected; the code typed earlier is still in
    // place.
    teclear(campo(d, 1), QStringLiteral("2"));
    aceptar(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.respuesta(), QStringLiteral("E,2,C1"));
}

TEST_F(SelecCodigoTest, Modelo123SegunElContribuyenteDeclarePorMesesOTrimestres)
{
    // The period is rewritten to suit the contributor: months take two digits, so 3 becomes 03 for
    // MES, while quarters take one, so 03 becomes 3 for C1.
    const struct {
        const char *codigo, *periodo, *respuesta;
    } casos[] = {{"MES", "3", "E,03,MES"}, {"MES", "12", "E,12,MES"}, {"C1", "03", "E,3,C1"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.respuesta);
        SelecCodigo d(m_bd);
        abrir(d, "123", "1");
        EXPECT_EQ(campo(d, 1)->maxLength(), 2);
        // Each accepted round changes the stored last code, so the code is typed in every round
        // instead of relying on the initial text.
        teclear(campo(d, 0), QString::fromLatin1(c.codigo));
        teclear(campo(d, 1), QString::fromLatin1(c.periodo));
        aceptar(d);
        EXPECT_EQ(d.respuesta(), QString::fromLatin1(c.respuesta));
    }
    EXPECT_TRUE(m_guion->mensajes().empty());

    SelecCodigo d(m_bd);
    abrir(d, "123", "");
    teclear(campo(d, 0), QStringLiteral("MES"));
    // 00 has the right length but is not a month from 01 to 12.
    teclear(campo(d, 1), QStringLiteral("00"));
    aceptar(d);
    EXPECT_EQ(validaciones(), QStringLiteral("Verificar los siguientes datos:\r\r- El valor del mes es incorrecto.\r"));
}

TEST_F(SelecCodigoTest, Modelo210PideUnIdentificador)
{
    SelecCodigo d(m_bd);
    abrir(d, "210", "A");
    QLabel *etiqueta = d.findChild<QLabel *>(QStringLiteral("Lb1"));
    EXPECT_EQ(etiqueta->text(), QStringLiteral("Identificador"));
    // The longer label starts 10 pixels to the left of the code's label.
    EXPECT_EQ(etiqueta->x(), d.findChild<QLabel *>(QStringLiteral("Lb0"))->x() - 10);
    EXPECT_FALSE(campo(d, 1)->isHidden());
    // Model 210 shows the field even with tag "A", and starts it at 0 instead of the tag.
    EXPECT_EQ(campo(d, 1)->text(), QStringLiteral("0"));

    // A blank counts as no identifier.
    teclear(campo(d, 1), QStringLiteral(" "));
    aceptar(d);
    EXPECT_EQ(validaciones(), QStringLiteral("Verificar los siguientes datos:\r\r"
                                             "- Se ha de informar un identificador para el modelo 210.\r"));
    teclear(campo(d, 1), QStringLiteral("B"));
    // Key_Enter is the keypad key; it accepts just as Key_Return does elsewhere.
    QTest::keyClick(campo(d, 1), Qt::Key_Enter);
    EXPECT_EQ(d.respuesta(), QStringLiteral("E,B,C1"));
}

TEST_F(SelecCodigoTest, MensajeDeVariasFaltasYCodigoInexistente)
{
    SelecCodigo d(m_bd);
    abrir(d, "202", "");
    // Blanks alone count as a missing code, and the period is still checked, so both faults arrive
    // in one message, the code first.
    teclear(campo(d, 0), QStringLiteral("   "));
    teclear(campo(d, 1), QStringLiteral("9"));
    aceptar(d);
    EXPECT_EQ(validaciones(), QStringLiteral("Verificar los siguientes datos:\r\r"
                                             "- Se ha de informar un Código.\r"
                                             "- El valor del trimestre ha de ser  1,2,3 ó 4.\r"));
    // The period is still the wrong 9, but an unknown code is reported alone.
    teclear(campo(d, 0), QStringLiteral("NOHAY"));
    aceptar(d);
    EXPECT_EQ(validaciones(), QStringLiteral("Verificar los siguientes datos:\r\r- No existe el código NOHAY.\r"));
    EXPECT_TRUE(d.isVisible());
}

TEST_F(SelecCodigoTest, SalirYEscNoEscribenNada)
{
    // The first round leaves through the exit button and the second through Esc.
    for (const bool conEsc : {false, true}) {
        SelecCodigo d(m_bd);
        abrir(d, "200", "A");
        teclear(campo(d, 0), QStringLiteral("MES"));
        if (conEsc)
            QTest::keyClick(campo(d, 0), Qt::Key_Escape);
        else
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("CmOp0")), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(d.respuesta().isEmpty());
    }
    // MES was typed in both rounds, yet the stored code is still the one from SetUp.
    EXPECT_EQ(LeerIni(Estado().FicheroIni, kGeneral, kUltimo), QStringLiteral("C1"));
}

TEST_F(SelecCodigoTest, CtrlLAbreElBuscadorSoloDesdeElCodigo)
{
    m_bd.elegidoEnBuscador = QStringLiteral("MES");
    SelecCodigo d(m_bd);
    abrir(d, "202", "");
    // With the focus on the period the shortcut does nothing, and the search count stays at 0.
    QTest::keyClick(campo(d, 1), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(m_bd.busquedas, 0);
    QTest::keyClick(campo(d, 0), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(m_bd.busquedas, 1);
    // The code picked in the search replaces the C1 the field started with.
    EXPECT_EQ(campo(d, 0)->text(), QStringLiteral("MES"));

    // Sin contribuyentes lo dice HayContribuyentes y el buscador no se abre.
    m_bd.filas.clear();
    QTest::keyClick(campo(d, 0), Qt::Key_L, Qt::ControlModifier);
    // The count stays at 1 and the notice takes the place of the search.
    EXPECT_EQ(m_bd.busquedas, 1);
    EXPECT_EQ(m_guion->mensajes().size(), 1u);
}

TEST_F(SelecCodigoTest, BaseBloqueadaAlComprobarPreguntaSiReintentar)
{
    SelecCodigo d(m_bd);
    abrir(d, "200", "A");
    // The two failures match the two scripted answers, taken in order: the first failure gets
    // Reintentar, the second Cancelar.
    m_bd.fallosPendientes = 2;
    m_guion->responder(Respuesta::Reintentar);
    m_guion->responder(Respuesta::Cancelar);
    aceptar(d);
    // Se reintentó una vez y luego se abandonó: el diálogo sigue abierto y sin respuesta.
    EXPECT_EQ(m_guion->mensajes().size(), 2u);
    EXPECT_EQ(m_guion->mensajes()[0].botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.respuesta().isEmpty());
    m_guion->limpiar();
    // No failures are pending now, so the same dialog accepts without a question.
    aceptar(d);
    EXPECT_TRUE(m_guion->mensajes().empty());
    EXPECT_EQ(d.respuesta(), QStringLiteral("E,A,C1"));
}

TEST_F(SelecCodigoTest, SelecUnCodigoRespondeElCodigoTecleado)
{
    SelecUnCodigo d(m_bd);
    d.setTag(QStringLiteral("NR"));
    d.show();
    // This dialog starts empty even though the INI holds C1, so Enter at once reports the missing
    // code.
    QTest::keyClick(campo(d, 0), Qt::Key_Return);
    EXPECT_EQ(validaciones(), QStringLiteral("Verificar los siguientes datos:\r\r- Se ha de informar un Código.\r"));
    teclear(campo(d, 0), QStringLiteral("mes "));
    QTest::keyClick(campo(d, 0), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The answer is the bare code as typed, trailing blank included, without the "E," and period
    // that SelecCodigo adds.
    EXPECT_EQ(d.respuesta(), QStringLiteral("mes "));
}

} // namespace
