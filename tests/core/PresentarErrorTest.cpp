// El informe de errores: el texto, el correo al soporte y la ventana.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrlQuery>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EsquemaColor.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/InformeError.h"
#include "core/TratarError.h"
#include "core/support/EscritorioFalso.h"
#include "core/ui/PresentarError.h"

namespace {

// Each test gets a fresh fixture. The three helper members are built before SetUp runs and torn
// down in reverse order after the test, so the fake desktop goes first and the temporary folder
// last.
class PresentarErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Estado() outlives each test, so it is put back to its defaults first. The company name
        // has to be assigned after the reset, which would otherwise wipe it.
        Estado() = EstadoAplicacion{};
        AsignaColorAPL(2);
        Estado().NombreEmpresaUsuaria = QStringLiteral("Asesoría Pérez & Hijos");
    }
    CarpetaTemporal tmp;
    GuionInstalado g;
    EscritorioInstalado esc;
};

// Builds the same error 3265 on each call and varies only the file. The empty default covers
// errors that have no file to name.
DatosError error(const QString &fichero = {})
{
    return {QStringLiteral("EntradaDatos"), QStringLiteral("RegGrabar()"), fichero, 3265,
            QStringLiteral("Elemento no encontrado en esta colección.")};
}

TEST_F(PresentarErrorTest, ElInformeLlevaCadaParteEnSuLinea)
{
    // A file name is put in front of the description as its own "Fichero: ..." line. With no file
    // that line vanishes instead of staying blank.
    const ValoresInformeError v = ValoresDe(error(QStringLiteral("/datos/KEL26.MDB")));
    EXPECT_EQ(v.aplicacion, QStringLiteral("KEL26 - Versión 1.03"));
    EXPECT_EQ(v.numero, QStringLiteral("3265"));
    EXPECT_EQ(v.descripcion,
              QStringLiteral("Fichero: /datos/KEL26.MDB\r\nElemento no encontrado en esta colección."));
    EXPECT_EQ(ValoresDe(error()).descripcion, QStringLiteral("Elemento no encontrado en esta colección."));

    // The adjacent literals join into one string that is compared whole, so the dot padding, the
    // blank lines and the CRLF endings all count. The user's comment starts on a new line after
    // "Comentario: ", which keeps its trailing space.
    const QString esperado = QStringLiteral(
        "Se ha detectado algún problema en:\r\n"
        "\r\n"
        "Aplicación ...  KEL26 - Versión 1.03\r\n"
        "Pantalla .....  EntradaDatos\r\n"
        "Rutina .......  RegGrabar()\r\n"
        "\r\n"
        "\r\n"
        "Nº Error .....  3265\r\n"
        "\r\n"
        "Fichero: /datos/KEL26.MDB\r\nElemento no encontrado en esta colección.\r\n"
        "\r\n"
        "Comentario: \r\n"
        "Estaba grabando");
    EXPECT_EQ(TextoInformeError(v, QStringLiteral("Estaba grabando")), esperado);
}

TEST_F(PresentarErrorTest, ElInformeNuncaLlevaSecretos)
{
    // Two ways of hiding are checked: "s3cr3t0" is registered and must go from both the
    // description and the comment, while "otraClave" is not registered and has to be caught by the
    // PWD= in front of it.
    RegistrarSecreto(QStringLiteral("s3cr3t0"));
    DatosError d = error();
    d.descripcion = QStringLiteral("No se pudo enlazar ;PWD=otraClave;DATABASE=/d/KEL26.MDB con s3cr3t0");
    const QString t = TextoInformeError(ValoresDe(d), QStringLiteral("la clave es s3cr3t0"));
    EXPECT_FALSE(t.contains(QStringLiteral("s3cr3t0")));
    EXPECT_FALSE(t.contains(QStringLiteral("otraClave")));
    // Masking stops at the semicolon, so the rest of the connection string stays readable.
    EXPECT_TRUE(t.contains(QStringLiteral(";DATABASE=/d/KEL26.MDB")));
    EXPECT_EQ(SinSecretos(QStringLiteral("MONKEY=1; PRAGMA key = 'x1'")), QStringLiteral("MONKEY=1; PRAGMA key = ********"));
}

TEST_F(PresentarErrorTest, ElCorreoCodificaCadaParte)
{
    // The padding spaces check that the address is trimmed before it goes into the mailto path.
    GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), ClaveCorreoSoporte(),
              QStringLiteral("  soporte@zov.example  "));
    const QString texto = QStringLiteral("Línea 1 & más?\r\nLínea=2 #3");
    const QUrl u = CorreoInformeError(texto);
    EXPECT_EQ(u.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(u.path(), QStringLiteral("soporte@zov.example"));
    // QUrlQuery splits on raw & and = before decoding, so these texts only come back whole if each
    // part was encoded by itself. The company name set in SetUp brings an & into the subject too.
    const QUrlQuery q(u);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("De Asesoría Pérez & Hijos (Informar de un problema)"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), texto);
    // Decoded values cannot show how the text travelled, so the raw bytes are checked as well: &
    // as %26, the line break as %0D%0A and no bare space.
    const QByteArray crudo = u.toEncoded();
    EXPECT_TRUE(crudo.contains("%26")) << crudo.constData();
    EXPECT_TRUE(crudo.contains("%0D%0A"));
    EXPECT_FALSE(crudo.contains(' '));

    // Sin dirección de soporte el correo se abre igual, sin destinatario.
    GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), ClaveCorreoSoporte(), QString());
    EXPECT_TRUE(CorreoInformeError(texto).path().isEmpty());
}

TEST_F(PresentarErrorTest, LaVentanaMuestraElErrorParpadeaYEnviaElCorreo)
{
    // The labels and the timer are checked after cargar() and before show(), so loading alone must
    // fill the window and start the blinking.
    PresentarError w(ValoresDe(error(QStringLiteral("KEL26.MDB"))));
    w.cargar();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Información"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("LbMsg0"))->text(), QStringLiteral("KEL26 - Versión 1.03"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("LbMsg3"))->text(), QStringLiteral("3265"));
    EXPECT_EQ(w.temporizador()->interval(), 500);
    EXPECT_TRUE(w.temporizador()->isActive());

    w.show();
    // Saves a picture only when the variable holds a path; the checks do not depend on it.
    if (!qEnvironmentVariable("VELMORA_CAPTURA_ERROR").isEmpty())
        w.grab().save(qEnvironmentVariable("VELMORA_CAPTURA_ERROR"));
    // The warning counts as visible only once its window is shown, hence the show() above. The
    // loop pumps events until the 500 ms timer flips the state, and gives up after 3 seconds.
    const bool antes = w.aviso()->isVisible();
    QElapsedTimer reloj;
    reloj.start();
    while (w.aviso()->isVisible() == antes && reloj.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_NE(w.aviso()->isVisible(), antes);

    // The edit box holds a bare \n, which Mensaje() must turn into \r\n like the rest of the
    // report.
    w.comentario()->setPlainText(QStringLiteral("Grababa\nuna sociedad"));
    EXPECT_TRUE(w.Mensaje().endsWith(QStringLiteral("Comentario: \r\nGrababa\r\nuna sociedad")));
    w.OpEMail();
    ASSERT_EQ(esc->abiertos.size(), 1u);
    EXPECT_EQ(QUrlQuery(esc->abiertos[0]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), w.Mensaje());
    EXPECT_TRUE(w.isVisible()); // sigue abierta tras el correo
    w.close();
    EXPECT_FALSE(w.temporizador()->isActive());
}

TEST_F(PresentarErrorTest, TratarErrorAbreLaVentanaYEscLaCierraConCero)
{
    InstalarPresentarError();
    QString visto;
    // TratarError blocks while the modal window is open, so the check is queued beforehand and
    // runs inside that window's event loop.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        // Inside a lambda a failed ASSERT leaves only the lambda, not the test.
        ASSERT_NE(w, nullptr);
        visto = w->findChild<QLabel *>(QStringLiteral("LbMsg2"))->text();
        // This local esc hides the fixture member of the same name.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &esc);
    });
    const int r = TratarError(QStringLiteral("EntradaDatos"), QStringLiteral("RegGrabar()"),
                              ErrorVelmora(3265, QStringLiteral("Elemento no encontrado")));
    // Removes the installed window handler so that it does not stay active for later tests.
    instalarVentanaError({});
    EXPECT_EQ(r, RespuestaError::Mostrado);
    EXPECT_EQ(visto, QStringLiteral("RegGrabar()"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
