/*
 * Drives the update windows as a user would: the modal dialog that asks for the package, its file
 * search, and the progress window. ActualizarManual blocks while its dialog is open, so the tests
 * queue their clicks beforehand with alAbrir and check the state once the call returns. The
 * fixture leaves a signed package on disk and its path in ZOV.INI, which is where the dialog gets
 * its initial text.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "common/CarpetaTemporal.h"
#include "core/DialogosGuion.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/plataforma/ConfiguracionRed.h"
#include "core/ui/ActualizarBuscarUpdate.h"
#include "core/ui/ActualizarEnProceso.h"
#include "common/ImprimirQString.h"
#include "support/PaquetePrueba.h"
#include "support/PruebasTls.h"

namespace
{

class ActualizacionVentanasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_programaEditor = std::make_unique<ProgramaConClaveEditor>(m_carpeta.ruta(QStringLiteral("programa")),
                                                                    m_editor.publicaPem());
        m_carpeta.escribir(QStringLiteral("ZOVKEL.ZOV"), PaquetePrueba(m_programa, m_editor.firmar(m_programa)));
        m_paquete = m_carpeta.ruta(QStringLiteral("ZOVKEL.ZOV"));
        // Stored with ".EXE" because the setting holds the unpacked program. The dialog must
        // remove the suffix and open with the package path.
        GrabarIni(QStringLiteral("ZOV.INI"), QStringLiteral("General"), QStringLiteral("PathActualizacionKEL"),
                  m_paquete + QStringLiteral(".EXE"));
        m_principal.setWindowTitle(QStringLiteral("Velmora 2026"));
    }

    // Actúa sobre el diálogo modal en cuanto se abre.
    void alAbrir(std::function<void(BuscarUpdate &)> accion)
    {
        // A timer of zero fires once an event loop is running, here the dialog's own. It has to be
        // queued before ActualizarManual, which does not return until the dialog closes.
        QTimer::singleShot(0, [accion] {
            auto *d = qobject_cast<BuscarUpdate *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            accion(*d);
            // If the action left the dialog open, it is closed here. Otherwise the modal call
            // would never return and the test would hang.
            if (d->isVisible())
                d->reject();
        });
    }

    CarpetaTemporal m_carpeta;
    GuionInstalado m_guion;
    ClavePrueba m_editor;
    std::unique_ptr<ProgramaConClaveEditor> m_programaEditor;
    QByteArray m_programa = "#!/bin/sh\necho actualizador\n";
    QString m_paquete;
    QWidget m_principal;
    EstadoActualizacion m_estado;
};

TEST_F(ActualizacionVentanasTest, AceptarUnPaqueteDejaLaActualizacionPendiente)
{
    QString inicial;
    alAbrir([&](BuscarUpdate &d) {
        inicial = d.Cmp0->text();
        d.Aceptar->click();
    });
    int cerrada = 0;
    VentanaActualizacion v;
    // Closing is the one callback this path needs, so the others are left empty.
    v.Cerrar = [&] { ++cerrada; };
    ActualizarManual(m_estado, v, &m_principal);

    EXPECT_EQ(inicial, m_paquete);
    EXPECT_TRUE(m_guion->mensajes().empty());
    EXPECT_TRUE(m_estado.ActualizacionPendiente);
    EXPECT_EQ(m_estado.ExeActualizacion, m_paquete + QStringLiteral(".exe"));
    EXPECT_EQ(cerrada, 1);
    // The dialog passes its result through the shared application state, which must be empty again
    // afterwards so that the next dialog does not read it.
    EXPECT_TRUE(Estado().RetornoDialogo.isEmpty());
}

TEST_F(ActualizacionVentanasTest, SalirOUnNombreMaloNoDejanNadaPendiente)
{
    alAbrir([&](BuscarUpdate &d) {
        // This path does not exist, so Aceptar gives the notice and no package is unpacked.
        d.Cmp0->setText(m_carpeta.ruta(QStringLiteral("otro.zov")));
        d.Aceptar->click();
        // El aviso no cierra el diálogo; Salir sí.
        EXPECT_TRUE(d.isVisible());
        d.Salir->click();
    });
    ActualizarManual(m_estado, {}, &m_principal);
    ASSERT_EQ(m_guion->mensajes().size(), 1u);
    EXPECT_EQ(m_guion->mensajes()[0].texto, QStringLiteral("No existe el fichero de actualización."));
    EXPECT_FALSE(m_estado.ActualizacionPendiente);
    EXPECT_TRUE(m_estado.ExeActualizacion.isEmpty());
}

TEST_F(ActualizacionVentanasTest, BuscarPoneElFicheroElegido)
{
    // Queues one path. The second OpBuscar finds no answer left and acts as a cancelled file
    // dialog.
    m_guion->responderRuta(m_carpeta.ruta(QStringLiteral("ZOVNUEVO.ZOV")));
    BuscarUpdate d;
    d.show();
    d.OpBuscar();
    EXPECT_EQ(d.Cmp0->text(), m_carpeta.ruta(QStringLiteral("ZOVNUEVO.ZOV")));
    // Cancelar el diálogo de ficheros no cambia nada.
    d.OpBuscar();
    EXPECT_EQ(d.Cmp0->text(), m_carpeta.ruta(QStringLiteral("ZOVNUEVO.ZOV")));
}

TEST_F(ActualizacionVentanasTest, EnProcesoSeVeSinModalConElTituloPrincipal)
{
    const VentanaActualizacion v = AccionesVentanaPrincipal(&m_principal);
    v.VerEnProceso();
    // The progress window is created as a child of the main window, which is how the test reaches
    // it without a pointer of its own.
    EnProceso *e = m_principal.findChild<EnProceso *>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_FALSE(e->isModal());
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Velmora 2026"));
    EXPECT_EQ(e->LbMsg->text(), QStringLiteral("Actualizando ..."));
    v.OcultarEnProceso();
    EXPECT_FALSE(e->isVisible());
}

} // namespace
