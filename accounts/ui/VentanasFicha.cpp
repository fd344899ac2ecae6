#include "accounts/ui/VentanasFicha.h"

#include <QApplication>

#include "accounts/ui/Ficha.h"
#include "accounts/ui/TelEmail.h"
#include "core/VentanasRegistradas.h"
#include "records/ui/ListarSubFicha.h"
#include "records/ui/OperacionesMnt.h"

void RegistrarVentanasFicha()
{
    // "Listar" de una ventana de registros: la vista previa de su apartado.
    InstalarListarFicha([](int tipo, const QString &codigo, const QString &titulo) {
        ListarSubFicha(tipo, codigo, titulo, true, true, nullptr, QApplication::activeWindow());
        LiberarSubFichas();
    });
    registrarVentana(Ventana::AbrirFichasSociedad, [](const LlamadaVentana &) {
        AbrirFichasSociedad([](const QString &codigo, const QString &nombre) {
            // Una ventana nueva por sociedad: los dos apartados marcados y la portada no.
            Ficha ventana(QApplication::activeWindow());
            ventana.setTag(codigo);
            ventana.NombreFicha = nombre;
            ventana.mostrarModal();
        });
    });
    registrarVentana(Ventana::TelEmail, [](const LlamadaVentana &) {
        TelEmail ventana(QApplication::activeWindow());
        ventana.mostrarModal();
    });
}
