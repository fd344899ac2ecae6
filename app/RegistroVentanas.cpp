#include "RegistroVentanas.h"

#include "accounts/ui/VentanasAnterior.h"
#include "accounts/ui/VentanasContables.h"
#include "accounts/ui/RegistroTraspasos.h"
#include "accounts/ui/VentanasCartas.h"
#include "accounts/ui/VentanasFicha.h"
#include "core/AyudaYManuales.h"
#include "core/BasesDatos.h"
#include "core/OpcionesPrincipal.h"
#include "core/VentanasRegistradas.h"
#include "filing/ui/Imprimir.h"
#include "filing/ui/VentanasPresentacion.h"
#include "officialforms/FuenteImpresoBD.h"
#include "officialforms/TextoNumero.h"
#include "officialforms/ui/ImpresosPan.h"
#include "records/ui/Buscar.h"
#include "records/ui/ContribuyentesPrograma.h"
#include "records/ui/ListadosInforme.h"
#include "records/ui/VentanasRegistros.h"

void RegistrarVentanasPrograma()
{
    RegistrarVentanasRegistros();
    RegistrarVentanasPresentacion();
    RegistrarVentanasContables();
    RegistrarVentanasTraspasos();
    RegistrarVentanasAnterior();
    RegistrarVentanasFicha();
    RegistrarVentanasCartas();
    registrarVentana(Ventana::Buscar, [](const LlamadaVentana &) {
        Buscar w;
        w.exec();
    });
    // El impreso sobre las bases abiertas, con sus tres recordsets abiertos
    // mientras la ventana está cargada; si no se abren, la ventana no se muestra.
    registrarVentana(Ventana::ImpresosPan, [](const LlamadaVentana &llamada) {
        FuenteImpresoBD fuente;
        if (!fuente.AbrirFicheros())
            return;
        ServiciosImpresosPan servicios;
        servicios.pedirCodigo = PedirCodigoConSelecCodigo(ContribuyentesPrograma());
        servicios.abrirAyuda = [] { AbrirAyuda(); };
        // El diálogo de salida, para el impreso que muestra la ventana y su contribuyente.
        ImpresosPan *ventana = nullptr;
        servicios.abrirImprimir = [&ventana, &fuente](const QString &tag, const QString &parametros) {
            AbrirImprimir(tag, parametros, ventana ? ventana->impreso() : nullptr,
                          [&fuente](const QString &columna) { return TextoDeValor(fuente.datoContribuyente(columna)); },
                          ventana);
        };
        ImpresosPan w(fuente, BDEjercicio(), servicios);
        ventana = &w;
        w.setTag(llamada.tag);
        // Parametros trae el número de la opción de la ventana principal.
        w.setTituloOpcion(CaptionOpcion(llamada.parametros.toInt()));
        w.exec();
        fuente.CerrarFicheros();
    });
    registrarVentana(Ventana::ListadoSociedades,
                     [](const LlamadaVentana &) { ListadoSociedades(ContribuyentesPrograma()); });
    registrarVentana(Ventana::ListadoResultado,
                     [](const LlamadaVentana &) { ListadoResultado(ContribuyentesPrograma()); });
}
