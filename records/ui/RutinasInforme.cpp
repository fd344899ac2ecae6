/*
 * Adapts a report object before it is shown: window geometry, colours of the shared layout and two
 * extra export formats. The three tasks are independent and change the caller's Informe in place,
 * with no state kept here. Colouring describes each change as a Retoque and hands it to retocar,
 * which finds the controls by section and name.
 */
#include "records/ui/RutinasInforme.h"

#include <QGuiApplication>
#include <QScreen>

namespace
{

// Los retoques de un control; uno que no existe se pasa por alto.
struct Retoque {
    // An unset optional leaves the control's own value alone. The two flags work one way: false
    // means no change, so a Retoque can remove a border or centre text but cannot undo either.
    std::optional<bool> opaco;
    std::optional<QColor> fondo, texto, borde;
    bool sinBorde = false;
    bool centrado = false;
};

// Each name is looked up on its own, so one list can serve reports that hold only some of the
// controls, and a missing section ends the call early.
void retocar(Informe &informe, const char *seccion, std::initializer_list<const char *> controles, const Retoque &r)
{
    SeccionInforme *s = informe.seccion(QLatin1String(seccion));
    if (!s)
        return;
    for (const char *nombre : controles) {
        ControlInforme *c = s->control(QLatin1String(nombre));
        if (!c)
            continue;
        if (r.opaco)
            c->opaco = *r.opaco;
        if (r.fondo)
            c->colorFondo = *r.fondo;
        if (r.texto)
            c->colorTexto = *r.texto;
        if (r.borde)
            c->colorBorde = *r.borde;
        if (r.sinBorde)
            c->estiloBorde = EstiloBorde::Ninguno;
        if (r.centrado)
            c->alineacion = Alineacion::Centro;
    }
}

FormatoExportacion formato(const char *clave, TipoExportacion tipo, const char *descripcion, const char *filtro)
{
    FormatoExportacion f;
    f.clave = QLatin1String(clave);
    f.tipo = tipo;
    f.descripcion = QString::fromUtf8(descripcion);
    f.filtro = QLatin1String(filtro);
    return f;
}

} // namespace

// With a 15360 x 11520 twip screen and the narrow width, the height becomes 10720 and the base
// position is (1180, 400), to which the two offsets are added.
void SituarInforme(Informe &informe, QSize pantalla, int arriba, int izquierda, bool ancho)
{
    VentanaInforme &v = informe.ventana();
    v.alto = pantalla.height() - 800;
    v.ancho = ancho ? 17500 : 13000;
    if (pantalla.height() > 8000)
        v.posicion = QPoint((pantalla.width() - v.ancho) / 2 + izquierda, (pantalla.height() - v.alto) / 2 + arriba);
}

void SituarInforme(Informe &informe, int arriba, int izquierda, bool ancho)
{
    // 1024 x 768 pixels stand in when Qt reports no primary screen.
    QSize pantalla(1024 * 15, 768 * 15);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        pantalla = s->size() * 15;
    SituarInforme(informe, pantalla, arriba, izquierda, ancho);
}

void ColorearInforme(Informe &informe, const ColoresInforme &k)
{
    Retoque titulo;
    titulo.sinBorde = true;
    titulo.opaco = true;
    titulo.fondo = k.ColorResalte;
    titulo.texto = k.ColorLetra3;
    titulo.centrado = true;
    retocar(informe, "pagina", {"lbtitulo"}, titulo);
    // The braces fill Retoque in field order: opaque, background, text, border. An empty pair of
    // braces leaves that property untouched.
    retocar(informe, "pagina", {"lbcodigo", "LbNombre", "LbNif"}, {true, k.ColorFondo2, k.ColorLetra2, {}});
    retocar(informe, "pagina", {"Forma5"}, {{}, {}, {}, k.ColorResalte});
    retocar(informe, "pagina", {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8"},
            {true, k.ColorFondo3, k.ColorLetra2, k.ColorFondo});
    retocar(informe, "grupo1", {"Label1"}, {true, k.ColorBorde, k.ColorLetra3, {}});
    retocar(informe, "grupo11", {"Label3", "Label7", "Label8"}, {true, k.ColorFondo3, k.ColorLetra2, {}});
    retocar(informe, "detalle", {"Forma5", "Forma2", "Forma3", "Forma4", "Forma6", "Forma7"},
            {{}, {}, {}, k.ColorResalte});
    // The footer bands take ColorBorde as their background, while the labels over them change only
    // their text colour.
    Retoque banda;
    banda.fondo = k.ColorBorde;
    banda.sinBorde = true;
    retocar(informe, "piepagina", {"frame1", "forma1"}, banda);
    retocar(informe, "piepagina", {"lbEmpresa", "Etiqueta9", "Etiqueta7", "Etiqueta8", "Etiqueta10"},
            {{}, {}, k.ColorLetra3, {}});
}

// Formats are appended without looking for existing keys, so call this once per report.
void RptFormatosExportacion(Informe &informe)
{
    auto &formatos = informe.formatosExportacion();
    formatos.push_back(formato("RptXls", TipoExportacion::Hoja, "Documento Excel (*.xlsx)", "*.XLSX"));
    formatos.push_back(formato("RptDoc", TipoExportacion::Rtf, "Documento Word (*.doc)", "*.DOC"));
}
