/*
 * Drives the pickers TipoMUNI, TipoPAIS, TipoADMON and TipoDeVia with simulated keys and clicks
 * over small tables written to a temporary folder. The constructor takes that folder, so the files
 * must exist before a picker is built. TipoMUNI answers through the global Estado().RetornoTexto,
 * which AsignarMunicipio turns into field values; the others answer through camposEscritos(), and
 * the tag set before show() decides which fields those are. Messages are collected by the
 * installed script instead of waiting for a user.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/base/Texto1252.h"
#include "records/ui/SelectorReferencia.h"

namespace
{

class SelectorReferenciaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A leftover answer, so that finding RetornoTexto empty later proves that TipoMUNI cleared
        // it and not that it was empty from the start.
        Estado().RetornoTexto = QStringLiteral("respuesta anterior");
        // Rows 0, 1 and 2 contain "alfa" in different case and position, and BETA at row 3 does
        // not, so successive matches can be told apart by row number.
        escribir("MUNICIPIOS.TAB", "12345 ALFA\r\n12001 Alfa\r\n01002 CASTELLÓN DE LA ALFA\r\n02003 BETA\r\n");
        QString provincias;
        // One arg() call fills both "%1" marks with the number padded to two digits: 1 gives
        // "01;Provincia 01".
        for (int n = 1; n <= 12; ++n)
            provincias += QStringLiteral("%1;Provincia %1\r\n").arg(n, 2, 10, QLatin1Char('0'));
        m_carpeta.escribir(QStringLiteral("PROVINCIAS.TAB"), aWindows1252(provincias));
        escribir("PAISES.TXT", "FR FRANCIA\r\nES ESPAÑA\r\n");
        // The two-digit line names the group of the five-digit codes that begin with it: 12600
        // belongs to 12, BETA.
        escribir("ADMON.TAB", "12   BETA\r\n12600GAMMA\r\n");
        escribir("TIPOVIA.TAB", "CL   CALLE\r\nAV   AVENIDA\r\n");
    }
    void TearDown() override { Estado().RetornoTexto.clear(); }

    void escribir(const char *nombre, const char *texto) const
    {
        // The literals are UTF-8 in the source but the tables are written as Windows-1252, so
        // names such as ESPAÑA test the decoding too.
        m_carpeta.escribir(QString::fromLatin1(nombre), aWindows1252(QString::fromUtf8(texto)));
    }
    QString carpeta() const { return m_carpeta.ruta(); }
    static QLineEdit *caja(QWidget &d) { return d.findChild<QLineEdit *>(QStringLiteral("Cmp")); }
    static QListWidget *lista(QWidget &d) { return d.findChild<QListWidget *>(QStringLiteral("List1")); }
    // Clears the box first because keyClicks adds to the text already there; Return then launches
    // the search.
    static void buscar(QWidget &d, const QString &texto)
    {
        caja(d)->clear();
        QTest::keyClicks(caja(d), texto);
        QTest::keyClick(caja(d), Qt::Key_Return);
    }
    // Returns the messages gathered since the previous call and empties the script, so each check
    // sees only what its own steps caused.
    QStringList mensajes()
    {
        QStringList textos;
        for (const auto &m : m_guion->mensajes())
            textos.append(m.texto);
        m_guion->limpiar();
        return textos;
    }

    CarpetaTemporal m_carpeta;
    GuionInstalado m_guion;
};

TEST_F(SelectorReferenciaTest, MunicipioBuscaConSiguienteYRespondeEnRetornoTexto)
{
    TipoMUNI d(carpeta());
    // Building the dialog is enough to drop the leftover answer; nothing has been shown or chosen
    // yet.
    EXPECT_TRUE(Estado().RetornoTexto.isEmpty());
    d.setParametros(QStringLiteral("  alfa "));
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Seleccione la población"));
    EXPECT_EQ(lista(d)->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(caja(d)->text(), QStringLiteral("alfa"));
    EXPECT_EQ(lista(d)->currentRow(), -1);

    // "alfa" se busca sin mirar mayúsculas ni acentos: la primera línea, luego
    // "Alfa" y luego la tercera.
    QTest::keyClick(caja(d), Qt::Key_Return);
    EXPECT_EQ(lista(d)->currentRow(), 0);
    auto *siguiente = d.findChild<QPushButton *>(QStringLiteral("Siguiente"));
    QTest::mouseClick(siguiente, Qt::LeftButton);
    EXPECT_EQ(lista(d)->currentRow(), 1);
    QTest::mouseClick(siguiente, Qt::LeftButton);
    EXPECT_EQ(lista(d)->currentRow(), 2);
    EXPECT_TRUE(mensajes().isEmpty());
    // A fourth search finds nothing after row 2: it does not wrap round to row 0, it warns and
    // leaves the selection where it was.
    QTest::mouseClick(siguiente, Qt::LeftButton);
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("El valor no se ha encontrado.")});
    EXPECT_EQ(lista(d)->currentRow(), 2);

    QTest::keyClick(lista(d), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The province is looked up by the first two digits of the code: 01002 gives 01 and so
    // "Provincia 01".
    EXPECT_EQ(Estado().RetornoTexto, QStringLiteral("01002;CASTELLÓN DE LA ALFA;Provincia 01;"));
    EXPECT_EQ(AsignarMunicipio(QStringLiteral("ENT")), (QList<ValorCampo>{{26, QStringLiteral("01002")},
                                                                          {13, QStringLiteral("CASTELLÓN DE LA ALFA")},
                                                                          {14, QStringLiteral("Provincia 01")}}));
}

TEST_F(SelectorReferenciaTest, MunicipioVolverALaCajaEmpiezaDesdeLaPrimeraLinea)
{
    TipoMUNI d(carpeta());
    d.show();
    d.activateWindow();
    // Focus is checked below, and a widget only holds it in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    buscar(d, QStringLiteral("ALFA"));
    // The key goes straight to the box whatever has the focus, so this second Return continues
    // from row 0 to row 1.
    QTest::keyClick(caja(d), Qt::Key_Return);
    EXPECT_EQ(lista(d)->currentRow(), 1);
    EXPECT_TRUE(lista(d)->hasFocus());

    // Returning to the box drops the selection, which makes the next search start again at row 0
    // instead of going on to row 2.
    QTest::mouseClick(caja(d), Qt::LeftButton);
    ASSERT_TRUE(caja(d)->hasFocus());
    EXPECT_EQ(lista(d)->currentRow(), -1);
    QTest::keyClick(caja(d), Qt::Key_Return);
    EXPECT_EQ(lista(d)->currentRow(), 0);
}

TEST_F(SelectorReferenciaTest, MunicipioConEscNoResponde)
{
    TipoMUNI d(carpeta());
    d.show();
    buscar(d, QStringLiteral("beta"));
    EXPECT_EQ(lista(d)->currentRow(), 3);
    QTest::keyClick(lista(d), Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(Estado().RetornoTexto.isEmpty());
    // With RetornoTexto empty there is no field to assign, so a cancelled choice changes nothing
    // in the caller.
    EXPECT_TRUE(AsignarMunicipio(QStringLiteral("ENT")).isEmpty());
}

TEST_F(SelectorReferenciaTest, PaisesAdministracionesYTiposDeViaEscribenLosCamposDeSuEtiqueta)
{
    {
        TipoPAIS d(carpeta());
        d.setTag(QStringLiteral("NR2"));
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Seleccione el país"));
        EXPECT_EQ(lista(d)->currentRow(), 0);
        buscar(d, QStringLiteral("fran"));
        // FRANCIA comes first in the file but is found at row 1: the list does not keep the order
        // of the file.
        EXPECT_EQ(lista(d)->currentRow(), 1);
        QTest::keyClick(lista(d), Qt::Key_Return);
        EXPECT_EQ(d.camposEscritos(), (QList<ValorCampo>{{45, QStringLiteral("FR")}, {46, QStringLiteral("FRANCIA")}}));
    }
    {
        TipoADMON d(carpeta());
        d.setTag(QStringLiteral("D"));
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Seleccione la Administración"));
        // The "12" line is not offered as the first row; it serves to give field 18 its text,
        // BETA.
        EXPECT_EQ(lista(d)->item(0)->text(), QStringLiteral("12600  GAMMA"));
        QListWidget *l = lista(d);
        const QPoint linea = l->visualItemRect(l->item(0)).center();
        // The click goes to the viewport because that is the widget that receives the mouse in an
        // item view; the double click then accepts the row.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, linea);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, linea);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.camposEscritos(),
                  (QList<ValorCampo>{
                      {16, QStringLiteral("12600")}, {17, QStringLiteral("GAMMA")}, {18, QStringLiteral("BETA")}}));
    }
    {
        TipoDeVia d(carpeta());
        d.setTag(QStringLiteral("210"));
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Seleccione Tipo de vía"));
        buscar(d, QStringLiteral("calle"));
        QTest::keyClick(lista(d), Qt::Key_Return);
        EXPECT_EQ(d.camposEscritos(), (QList<ValorCampo>{{35, QStringLiteral("CL")}}));
    }
    // Con otra etiqueta se cierra sin escribir nada.
    TipoDeVia d(carpeta());
    d.setTag(QStringLiteral("XX"));
    d.show();
    QTest::keyClick(lista(d), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.camposEscritos().isEmpty());
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(SelectorReferenciaTest, SinLineasSeCierraAlAbrirse)
{
    // SetUp has already written the table, so it is removed before the dialog reads the folder.
    QFile::remove(m_carpeta.ruta(QStringLiteral("PAISES.TXT")));
    TipoPAIS d(carpeta());
    const QStringList avisos = mensajes();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("No se encuentra el fichero de Paises:\r\n\r\n")));
    // exec() has to return by itself here, since no key or click is sent to close the dialog.
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.camposEscritos().isEmpty());
}

} // namespace
