/*
 * Describes the options of the main window and the entries of its menus as two constant tables,
 * and looks options up by number. Nothing is carried out here: each row only names an action, with
 * the window, tag or parameters that go with it, for the caller to act on. Both tables are built
 * on first request and then shared by reference. The rows are filled by position, so the order of
 * the values has to match the fields of the structs.
 */
#include "core/OpcionesPrincipal.h"

#include "core/EstadoAplicacion.h"
#include "core/VentanasRegistradas.h"

namespace {

using E = EstadoOpcion;
using A = AccionOpcion;
using M = AccionMenu;

// Every row made here opens the same window, Ventana::ImpresosPan, so the tag is what tells one
// form from another. Captions are decoded as UTF-8, which means this source has to be saved in
// that encoding for the accents to come out right.
OpcionPrincipal impreso(int i, const char *caption, int grupo, const char *tag, E estado = E::Normal)
{
    return {i, QString::fromUtf8(caption), estado, A::Impreso, grupo, Ventana::ImpresosPan,
            QString::fromUtf8(tag), false, {}};
}

// Fixes the group, the action and the normal state, so a report row only supplies its window. The
// tag is needed when two reports share one: "Balance de situación" and "Pérdidas y ganancias" both
// use LimitesSituaExplota, with "S" and "E".
OpcionPrincipal listado(int i, const char *caption, const QString &ventana, const char *tag = "")
{
    return {i, QString::fromUtf8(caption), E::Normal, A::Ventana, Grupo::Listados, ventana,
            QString::fromUtf8(tag), true, {}};
}

// The first value of each row is the key BuscarOpcion searches for, so it must be unique, and
// renumbering a row affects the callers that ask for it. Options that cannot be used stay in the
// table as Deshabilitada or Oculta, so their numbers can still be found.
std::vector<OpcionPrincipal> construirOpciones()
{
    return {
        {0, QStringLiteral("Sociedades"), E::Normal, A::Entrada, Grupo::EntradaDatos, Ventana::EntradaDatos,
         QStringLiteral("E"), false, {}},
        {1, QStringLiteral("No Residentes"), E::Normal, A::Entrada, Grupo::EntradaDatos, Ventana::EntradaDatosNR,
         QStringLiteral("R"), false, {}},
        impreso(2, "Abreviada", Grupo::Memorias, "A052"),
        impreso(3, "Pymes", Grupo::Memorias, "A053"),
        impreso(4, "Abreviada", Grupo::Cuentas, "A050"),
        impreso(5, "Pymes", Grupo::Cuentas, "A051"),
        impreso(6, "Autocartera", Grupo::Cuentas, "A054"),
        impreso(7, "Modelo 210", Grupo::NoResidentes, "A210"),
        impreso(8, "Modelo 211", Grupo::NoResidentes, "A211", E::Deshabilitada),
        impreso(9, "Modelo 213", Grupo::NoResidentes, "A213", E::Deshabilitada),
        listado(10, "Ficha de la Sociedad", Ventana::AbrirFichasSociedad),
        listado(11, "Listado de Sociedades", Ventana::ListadoSociedades),
        listado(12, "Resultado de Sociedades", Ventana::ListadoResultado),
        listado(13, "Balance sumas y saldos", Ventana::LimitesSumasSaldos),
        listado(14, "Balance de situación", Ventana::LimitesSituaExplota, "S"),
        listado(15, "Pérdidas y ganancias", Ventana::LimitesSituaExplota, "E"),
        impreso(16, "Modelo 123", Grupo::Liquidaciones, "T123"),
        impreso(17, "Modelo 193", Grupo::Liquidaciones, "A193", E::Deshabilitada),
        impreso(18, "Modelo 200", Grupo::Liquidaciones, "A200"),
        impreso(19, "Modelo 202", Grupo::Liquidaciones, "T202"),
        {28, QStringLiteral("Certificado modelo 193"), E::Deshabilitada, A::Certificado, Grupo::Liquidaciones,
         Ventana::ImpresosPan, QStringLiteral("A007"), true, {}},
        {100, QStringLiteral("Zov Wim"), E::Normal, A::OtraAplicacion, Grupo::AccederA, {}, QStringLiteral("WIM"),
         false, QStringLiteral("Zov Wim 2026")},
        {101, QStringLiteral("Zov Bex"), E::Oculta, A::OtraAplicacion, Grupo::AccederA, {}, QStringLiteral("BEX"),
         false, QStringLiteral("Zov Bex 2026")},
        {102, QStringLiteral("Zov Tor"), E::Normal, A::OtraAplicacion, Grupo::AccederA, {}, QStringLiteral("TOR"),
         false, QStringLiteral("Zov Tor 2026")},
        {103, QStringLiteral("Zov Juv"), E::Oculta, A::OtraAplicacion, Grupo::AccederA, {}, QStringLiteral("JUV"),
         false, {}},
        {110, QStringLiteral("UTILIDADES"), E::Normal, A::Utilidades, Grupo::Otras, {}, {}, false, {}},
        {111, QStringLiteral("Traspaso de datos"), E::Deshabilitada, A::TraspasoDatos, Grupo::Otras,
         Ventana::TraspasoEjer, {}, false, {}},
        {112, QStringLiteral("Ejercicios anteriores"), E::Normal, A::ExesAnteriores, Grupo::Otras, {}, {}, false, {}},
        {113, QStringLiteral("Actualizar versión"), E::Normal, A::Actualizar, Grupo::Otras,
         Ventana::ActualizarAutomatica, {}, false, {}},
        {120, QString(), E::Normal, A::Web, Grupo::Otras, {}, {}, false, {}},
        {121, QString(), E::Normal, A::Correo, Grupo::Otras, {}, {}, false, {}},
    };
}

// The defaults suit a plain entry. As arguments go by position, an entry that only needs codigos
// or estado must still write the earlier ones as {}, as "Buscar un Valor" does.
EntradaMenu entrada(const char *menu, int i, const char *caption, M accion, const QString &ventana = {},
                    const QString &tag = {}, const QString &parametros = {}, bool codigos = false,
                    E estado = E::Normal)
{
    return {QString::fromUtf8(menu), i, QString::fromUtf8(caption), estado, accion, ventana, tag, parametros, codigos};
}

// The entries of all the menus share one flat list, and the first argument says which menu each
// belongs to. Numbers start again in each menu (5 and 10 appear in MnUti, MnCod and MnBD), so an
// entry is identified only by menu and number together.
std::vector<EntradaMenu> construirMenus()
{
    // What the text arguments hold depends on the action. A Submenu entry puts the name of the
    // child menu where others put a window, and it must match the first argument of the child
    // entries exactly. EjecutarExe leaves the window empty and carries a title as tag and the
    // program file as parameter. The entries with M::Nada are all Oculta.
    return {
        entrada("MnUti", 2, "Documentos y Actas", M::Ventana, Ventana::SelDoc),
        entrada("MnUti", 5, "Cambiar Directorio de Datos", M::CambiarDirectorio),
        entrada("MnUti", 10, "Gestión de Códigos", M::Submenu, QStringLiteral("MnCod")),
        entrada("MnUti", 20, "Teléfonos y Email", M::Ventana, Ventana::TelEmail, {}, {}, true),
        entrada("MnUti", 25, "Edición de Cartas", M::EjecutarExe, {}, QStringLiteral("Zov - Edición de Cartas"),
                QStringLiteral("ZovEdit.exe"), true),
        entrada("MnUti", 30, "Etiquetas Postales", M::EjecutarExe, {}, QStringLiteral("Zov - Etiquetas Postales"),
                QStringLiteral("ZovEtiq.exe"), true),
        entrada("MnUti", 45, "Utilidades para Base de Datos", M::Submenu, QStringLiteral("MnBD")),
        entrada("MnUti", 47, "Toma previa de Datos", M::Nada, {}, {}, {}, false, E::Oculta),
        entrada("MnUti", 51, "Cambiar de color", M::CambiarColor),
        entrada("MnUti", 52, "Actualizador de Versiones", M::Ventana, Ventana::ActualizarManual),
        entrada("MnUti", 54, "Manual de la A.E.A.T.", M::AbrirManual),
        entrada("MnUti", 55, "Manual de Ayuda", M::AbrirAyuda),
        entrada("MnUti", 60, "Acerca de Velmora ...", M::AcercaDe),
        entrada("MnCod", 0, "Duplicar", M::Ventana, Ventana::CambiarDuplicarCodigo, QStringLiteral("D"), {}, true),
        entrada("MnCod", 5, "Cambiar", M::Ventana, Ventana::CambiarDuplicarCodigo, QStringLiteral("C"), {}, true,
                E::Oculta),
        entrada("MnCod", 10, "Importar", M::Ventana, Ventana::TraspasarCodigos, QStringLiteral("T"),
                QStringLiteral("I")),
        entrada("MnCod", 15, "Exportar", M::Ventana, Ventana::TraspasarCodigos, QStringLiteral("T"),
                QStringLiteral("E")),
        entrada("MnBD", 0, "Buscar un Valor", M::Ventana, Ventana::Buscar, {}, {}, true),
        entrada("MnBD", 5, "Copia de Seguridad", M::Nada, {}, {}, {}, false, E::Oculta),
        entrada("MnBD", 6, "Restaurar Copia Seguridad", M::Nada, {}, {}, {}, false, E::Oculta),
        entrada("MnBD", 10, "Analizar la Base de Datos", M::AnalizarBD),
    };
}

} // namespace

const std::vector<OpcionPrincipal> &OpcionesPrincipal()
{
    // Built on the first call and not at program start. The vector is never changed afterwards, so
    // references and pointers to its rows stay good until the process ends.
    static const std::vector<OpcionPrincipal> o = construirOpciones();
    return o;
}

// Searches by number and not by position, since the numbering has gaps: option 28 is at position
// 20. The result points into the shared table and must not be deleted; an unknown number such as
// 20 gives nullptr.
const OpcionPrincipal *BuscarOpcion(int indice)
{
    for (const auto &o : OpcionesPrincipal())
        if (o.indice == indice)
            return &o;
    return nullptr;
}

QString CaptionOpcion(int indice)
{
    const OpcionPrincipal *o = BuscarOpcion(indice);
    // An empty text can mean an unknown number or an option without a caption, such as 120 and
    // 121; BuscarOpcion tells the two apart.
    return o ? o->caption : QString();
}

// Returns the entries of every menu together, so the caller has to filter by menu name.
const std::vector<EntradaMenu> &EntradasMenu()
{
    static const std::vector<EntradaMenu> m = construirMenus();
    return m;
}

QString AvisoNoDisponible()
{
    // The blanks at both ends are part of the text, so a comparison has to include them.
    return QStringLiteral(" Esta opción todavía no está disponible en esta edición. ");
}

QString TituloPrincipal()
{
    // Shows the tax year, 2025, and not kAnoPrograma, 2026, which names the folder in carpetaAno.
    return QStringLiteral("Velmora ") + QString::number(EstadoAplicacion::kEjercicio);
}
