#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/ui/Notas.h"

namespace {

const QString kT1 = QStringLiteral("Se ha de informar algún motivo o incidencia para exportar \r\nel código del Contribuyente.");
const QString kT2 = QStringLiteral("Se ha de informar la persona de contacto.");
const QString kT3 = QStringLiteral("Se ha de informar un teléfono o correo electrónico de contacto.");

// Una ventana de exportación abierta y rellena.
struct Expo {
    Expo(const char *texto, const char *persona, const char *telefono, const char *correo) : n(QStringLiteral("EXPO"))
    {
        Estado().RetornoDialogo = QStringLiteral("anterior");
        n.show();
        n.texto()->setPlainText(QString::fromUtf8(texto));
        n.campo(3)->setText(QString::fromUtf8(persona));
        n.campo(1)->setText(QString::fromUtf8(telefono));
        n.campo(2)->setText(QString::fromUtf8(correo));
    }
    void aceptar() { QTest::keyClick(n.texto(), Qt::Key_A, Qt::ControlModifier); }
    Notas n;
};

TEST(NotasExportar, TextoDeLaExportacion)
{
    const std::tuple<const char *, const char *, const char *, const char *, const char *> casos[] = {
        {"Motivo", "Ana", "", "ana@zov.es", "PERSONA:  Ana\r\nEMAIL:    ana@zov.es\r\n\r\nMotivo"},
        {"Motivo", "Ana", "600111222", "", "PERSONA:  Ana\r\nTELEFONO: 600111222\r\nMotivo"},
        {"  Motivo\nlargo\n\nfin  ", " Ana ", " 600 ", " a@b.es ",
         "PERSONA:  Ana\r\nTELEFONO: 600\r\nEMAIL:    a@b.es\r\n\r\nMotivo\r\nlargo\r\n\r\nfin"},
    };
    for (auto [texto, persona, telefono, correo, respuesta] : casos) {
        GuionInstalado g;
        Expo e(texto, persona, telefono, correo);
        e.aceptar();
        EXPECT_EQ(e.n.result(), QDialog::Accepted) << texto;
        EXPECT_EQ(Estado().RetornoDialogo, QString::fromUtf8(respuesta));
        EXPECT_TRUE(g->mensajes().empty());
    }
}

TEST(NotasExportar, DatosQueFaltanNoCierranLaVentana)
{
    const std::tuple<const char *, const char *, const char *, const char *, QString, int> casos[] = {
        {"   ", "Ana", "600", "", kT1, 0},
        {"Motivo", "  ", "600", "", kT2, 3},
        {"Motivo", "Ana", " ", " ", kT3, 1},
    };
    for (auto [texto, persona, telefono, correo, mensaje, foco] : casos) {
        GuionInstalado g;
        Expo e(texto, persona, telefono, correo);
        e.aceptar();
        EXPECT_TRUE(e.n.isVisible()) << texto;
        EXPECT_EQ(Estado().RetornoDialogo, QString());
        const auto m = g->mensajes();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].texto, mensaje);
        EXPECT_EQ(m[0].titulo, QStringLiteral("Exportar un código"));
        QWidget *esperado = foco == 0 ? static_cast<QWidget *>(e.n.texto()) : e.n.campo(foco);
        EXPECT_EQ(e.n.focusWidget(), esperado) << texto;
    }
}

TEST(NotasExportar, EscSaleSinTexto)
{
    Expo e("Motivo", "Ana", "600", "");
    QTest::keyClick(e.n.campo(1), Qt::Key_Escape);
    EXPECT_EQ(e.n.result(), QDialog::Rejected);
    EXPECT_FALSE(e.n.isVisible());
    EXPECT_EQ(Estado().RetornoDialogo, QString());
}

TEST(NotasExportar, IntroEnLosCamposDeContactoPasaAlSiguienteSinEscribirse)
{
    Expo e("Motivo", "Ana", "", "");
    e.n.campo(3)->setFocus();
    QTest::keyClick(e.n.campo(3), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(e.n.focusWidget(), e.n.campo(1));
    EXPECT_EQ(e.n.campo(3)->text(), QStringLiteral("Ana"));
    EXPECT_TRUE(e.n.isVisible());
    QTest::keyClick(e.n.campo(1), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(e.n.focusWidget(), e.n.campo(3));
}

TEST(NotasDeEmpresa, DevuelveElTextoAlAceptarYNadaAlSalir)
{
    for (const bool aceptar : {true, false}) {
        Estado().RetornoDialogo = QStringLiteral("sin tocar");
        Notas n(QStringLiteral("NOTA"));
        n.ponerNota(QStringLiteral("A01"), QStringLiteral("Primera línea\nSegunda"));
        n.show();
        EXPECT_EQ(n.windowTitle(), QStringLiteral("Anotar - A01"));
        EXPECT_EQ(n.nota(), QStringLiteral("Primera línea\nSegunda"));
        n.texto()->moveCursor(QTextCursor::End);
        QTest::keyClick(n.texto(), Qt::Key_Return); // el texto guarda Intro como salto de línea
        QTest::keyClicks(n.texto(), QStringLiteral("Tercera"));
        EXPECT_EQ(n.nota(), QStringLiteral("Primera línea\nSegunda\nTercera"));
        QTest::keyClick(n.texto(), aceptar ? Qt::Key_A : Qt::Key_Escape, aceptar ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(n.result(), aceptar ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("sin tocar"));
    }
}

} // namespace
