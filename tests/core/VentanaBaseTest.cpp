// Las dos etapas de las ventanas y su respuesta modal.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>

#include "core/EstadoAplicacion.h"
#include "core/ui/VentanaBase.h"

namespace {

// Probe window that records each stage in pasos together with the tag or parameters in force, so a
// single list comparison checks order, count and data.
class VentanaDePrueba final : public VentanaBase {
public:
    QStringList pasos;
    bool cerrarAlActivar = false;

protected:
    void alCargar() override { pasos << QStringLiteral("carga:") + tag(); }
    void alActivarPrimeraVez() override
    {
        pasos << QStringLiteral("activación:") + parametros();
        // Closing from inside the hook exercises reject() while mostrarModal() is still running;
        // the text goes into the shared Estado() first.
        if (cerrarAlActivar) {
            Estado().RetornoDialogo = QStringLiteral("nada que mostrar");
            reject();
        }
    }
};

TEST(VentanaBase, CargaUnaVezYSeActivaUnaSolaVez)
{
    VentanaDePrueba v;
    v.setTag(QStringLiteral("E"));
    v.setParametros(QStringLiteral("A,200"));
    v.cargar();
    v.cargar();
    EXPECT_EQ(v.pasos, QStringList{QStringLiteral("carga:E")});
    EXPECT_FALSE(v.activada());

    // The wait cursor is set before showing so that the nullptr check below proves it was removed
    // along the way.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The outer timer needs a running event loop, and the inner one defers accept() to a later
    // pass.
    QTimer::singleShot(0, &v, [&] {
        QTimer::singleShot(0, &v, [&] { v.accept(); });
    });
    EXPECT_EQ(v.mostrarModal(), QDialog::Accepted);
    EXPECT_EQ(v.pasos, (QStringList{QStringLiteral("carga:E"), QStringLiteral("activación:A,200")}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Volver a mostrarla no repite ninguna de las dos etapas.
    QTimer::singleShot(0, &v, [&] { v.accept(); });
    v.mostrarModal();
    EXPECT_EQ(v.pasos.size(), 2);
}

TEST(VentanaBase, SeCierraDesdeSuPrimeraActivacion)
{
    // Estado() outlives each test, so old text is cleared first.
    Estado().RetornoDialogo.clear();
    VentanaDePrueba v;
    v.cerrarAlActivar = true;
    EXPECT_EQ(v.mostrarModal(), QDialog::Rejected);
    EXPECT_EQ(Estado().RetornoDialogo, QStringLiteral("nada que mostrar"));
    EXPECT_FALSE(v.isVisible());
}

} // namespace
