/*
 * Builds the field table of an entry window: for each field its index, column name, format and, in
 * the formats starting with "L", the drop-down text. CamposDeVentana picks the table by window
 * name; the table functions make their rows through Campo, and Lista fetches the options from
 * ListaValores. Nothing is cached, so every call builds the table again. The indices are also used
 * by kDestinos in records/ListaReferencia.cpp, so renumbering a field here means changing it there
 * too.
 */
#include "records/DefinicionesCampos.h"

#include "records/ListaValores.h"

namespace
{

// La descripción de lista con el ancho de la caja y las filas del desplegable.
QString Lista(const char *nombre, int filas)
{
    // The result is four asterisks, the row count in two digits and then the option pairs:
    // Lista("SINO", 2) gives "****02No|No|Sí|Sí". The zero padding keeps the pairs starting at the
    // seventh character for counts up to 99; rightJustified does not cut a longer number, so 100
    // would shift them by one. The row count is independent of the number of options: DIVISA_NR
    // asks for 10 rows and has 13 currencies.
    return QStringLiteral("****") + QString::number(filas).rightJustified(2, QLatin1Char('0')) +
           ListaValores(QLatin1String(nombre));
}

// Formato escrito sin los blancos finales, completado a 5 caracteres.
DefinicionCampo Campo(int indice, const char *columna, const char *formato, QString lista = kSinLista, int ayuda = 0)
{
    // The values follow the member order of DefinicionCampo, which differs from the parameter
    // order: ayuda goes first although it is the last argument. leftJustified only pads, so "A09"
    // becomes "A09" plus two blanks while "D0302" stays as it is, and a format longer than 5
    // characters would pass through uncut.
    return {ayuda, indice, QString::fromUtf8(columna), QString::fromLatin1(formato).leftJustified(5, QLatin1Char(' ')),
            std::move(lista)};
}

QList<DefinicionCampo> Sociedades()
{
    // The position in the list is not the field index: Nif is the second row but has index 19. The
    // indices 0 to 40 each appear once, so a new field needs 41 or above. The municipality
    // selector writes to 26, 13 and 14 under the label "ENT", and the administration selector to
    // 16, 17 and 18 under "D". The list has a name, instead of being returned directly, because
    // the loop below still changes its rows.
    QList<DefinicionCampo> c = {
        Campo(0, "Codigo", "A09"),
        Campo(19, "Nif", "A09"),
        Campo(1, "Apellido1", "A50"),
        Campo(37, "Apellido2", "A20"),
        Campo(36, "Nombre", "A15"),
        Campo(4, "Telefono", "A15"),
        Campo(20, "Movil", "A15"),
        Campo(25, "Fax", "A15"),
        Campo(5, "Email", "A50"),
        Campo(38, "PersonaContacto", "A60"),
        Campo(39, "TelefonoContacto", "A09"),
        Campo(33, "Notas", "M20"),
        Campo(2, "TipoEjercicio", "LA1", Lista("TIPOEJER", 3)),
        Campo(3, "CNAE", "n04"),
        Campo(30, "FechaPeriodoInicial", "F10"),
        Campo(29, "FechaPeriodoFinal", "F10"),
        Campo(27, "PersonalFijo", "D0302"),
        Campo(31, "PersonalNoFijo", "D0302"),
        Campo(32, "GravamenSociedades", "LA2", Lista("GRAVAMENSOC", 7)),
        Campo(40, "IvaMensual", "LA2", Lista("SINO", 2)),
        Campo(34, "CodigoRegistroMercantil", "A05"),
        Campo(21, "Devolucion", "LA1", Lista("DEVOLUCION", 3)),
        Campo(28, "Moneda", "LA1", Lista("MONEDA", 2)),
        Campo(6, "Siglas", "A02"),
        Campo(7, "Domicilio", "A40"),
        Campo(8, "Numero", "A04"),
        Campo(9, "Escalera", "A02"),
        Campo(10, "Piso", "A02"),
        Campo(11, "Puerta", "A02"),
        Campo(12, "CodigoPostal", "A05"),
        Campo(26, "CodigoPoblacion", "A05"),
        Campo(13, "Poblacion", "A40"),
        Campo(14, "Provincia", "A40"),
        Campo(35, "BancoIBAN", "A04"),
        Campo(15, "BancoEntidad", "A04"),
        Campo(22, "BancoOficina", "A04"),
        Campo(23, "BancoDC", "A02"),
        Campo(24, "BancoCuenta", "A10"),
        Campo(16, "CodigoAdministracion", "A05"),
        Campo(17, "AdministracionHacienda", "A20"),
        Campo(18, "DelegacionHacienda", "A15"),
    };
    // La ventana de sociedades da a cada caja su índice como número de ayuda,
    // menos al código, las notas y la moneda.
    for (DefinicionCampo &d : c)
        if (d.columna != QLatin1String("Codigo") && d.columna != QLatin1String("Notas") &&
            d.columna != QLatin1String("Moneda"))
            d.ayuda = d.indice;
    // By now Nif has left Campo's default help number 0 for 19, its own index, while Codigo, Notas
    // and Moneda keep 0. The exceptions are matched by column name, so renaming one of those
    // columns would give it a help number.
    return c;
}

QList<DefinicionCampo> NoResidentes()
{
    // Indices 0 to 46 are each used once, again out of list order. Selectors write here by number:
    // countries to 9, 10, or 45 and 46 depending on the label, the street type to 11, and the
    // municipality to 25, 22 and 24. The municipality name therefore lands in Municipio (22), not
    // in Poblacion (23). The help number stays 0 in every row.
    return {
        Campo(0, "Codigo", "A09"),
        Campo(1, "Nif", "A09"),
        Campo(4, "Apellido1", "A20"),
        Campo(5, "Apellido2", "A20"),
        Campo(3, "Nombre", "A15"),
        Campo(2, "NifPaisResidencia", "A15"),
        Campo(27, "Telefono", "A15"),
        Campo(28, "Movil", "A15"),
        Campo(29, "Fax", "A15"),
        Campo(39, "Notas", "M20"),
        Campo(11, "TipoVia", "A05"),
        Campo(12, "Domicilio", "A40"),
        Campo(13, "OtrosDatosHabitual", "A40"),
        Campo(14, "TipoNumeracion", "A03"),
        Campo(15, "Numero", "A05"),
        Campo(16, "Calificador", "A03"),
        Campo(17, "Bloque", "A03"),
        Campo(18, "Portal", "A03"),
        Campo(19, "Escalera", "A03"),
        Campo(20, "Piso", "A03"),
        Campo(21, "Puerta", "A03"),
        Campo(26, "CodigoPostal", "A05"),
        Campo(25, "CodigoPoblacion", "A05"),
        Campo(23, "Poblacion", "A40"),
        Campo(22, "Municipio", "A40"),
        Campo(24, "Provincia", "A40"),
        Campo(6, "Divisa", "LA3", Lista("DIVISA_NR", 10)),
        Campo(7, "FechaNacimiento", "F10"),
        Campo(8, "LugarNacimiento", "A50"),
        Campo(9, "PaisNacimiento", "A02"),
        Campo(10, "PaisFiscal", "A02"),
        Campo(30, "NifLiquidacion", "A09"),
        Campo(31, "PersonaLiquidacion", "A70"),
        Campo(32, "EnCondicionDe_S", "A01"),
        Campo(33, "EnCondicionDe_R", "A01"),
        Campo(34, "EnCondicionDe_P", "A01"),
        Campo(35, "EnCondicionDe_D", "A01"),
        Campo(36, "EnCondicionDe_G", "A01"),
        Campo(37, "EnCondicionDe_T", "A01"),
        Campo(38, "RepresentanteNif", "A09"),
        Campo(40, "DomicilioExtranjero", "A50"),
        Campo(41, "OtrosDatosExtranjero", "A40"),
        Campo(42, "PoblacionExtranjero", "A40"),
        Campo(43, "CodigoPostalExtranjero", "A10"),
        Campo(44, "ProvinciaExtranjero", "A40"),
        Campo(45, "PaisResidencia", "A02"),
        Campo(46, "PaisExtranjero", "A30"),
    };
}

QList<DefinicionCampo> Representantes()
{
    // Here the list order and the index agree, from 0 to 33. Under the label "REP" the
    // municipality selector fills 22, 23 and 24, so inserting a row in the middle and renumbering
    // the rest would send its values to other fields.
    return {
        Campo(0, "Nif", "A09"),
        Campo(1, "Apellido1", "A20"),
        Campo(2, "Apellido2", "A20"),
        Campo(3, "Nombre", "A20"),
        Campo(4, "Telefono", "A15"),
        Campo(5, "Movil", "A15"),
        Campo(6, "Fax", "A15"),
        Campo(7, "Email", "A50"),
        Campo(8, "Clase", "LA2", Lista("CLASEREPRE", 4)),
        Campo(9, "FechaPoder", "F10"),
        Campo(10, "Notaria", "A50"),
        Campo(11, "TipoVia", "A05"),
        Campo(12, "Domicilio", "A40"),
        Campo(13, "OtrosDatosDomicilio", "A40"),
        Campo(14, "TipoNumeracion", "A03"),
        Campo(15, "Numero", "A05"),
        Campo(16, "Calificador", "A03"),
        Campo(17, "Bloque", "A03"),
        Campo(18, "Portal", "A03"),
        Campo(19, "Escalera", "A03"),
        Campo(20, "Piso", "A03"),
        Campo(21, "Puerta", "A03"),
        Campo(22, "CodigoPoblacion", "A05"),
        Campo(23, "Poblacion", "A40"),
        Campo(24, "Provincia", "A40"),
        Campo(25, "PoblacionDif", "A40"),
        Campo(26, "CodigoPostal", "A05"),
        Campo(27, "PorcentajeParticipacion", "D0202"),
        Campo(28, "Nominal", "D1102"),
        Campo(29, "Representante", "LA2", Lista("SINO", 2)),
        Campo(30, "ParticipacionB1", "LA2", Lista("SINO", 2)),
        Campo(31, "ParticipacionB2", "LA2", Lista("SINO", 2)),
        Campo(32, "ParticipacionesInferior", "D0202"),
        Campo(33, "ParticipacionesEspecial", "D0202"),
    };
}

QList<DefinicionCampo> TiposRenta()
{
    // The first block skips index 2, which belongs to ValorCompraMejora near the end of the table.
    // With the blocks added below, the indices 0 to 64 are each used once, so a gap seen here is
    // not a free number.
    QList<DefinicionCampo> c = {
        Campo(0, "TipoRenta", "LA5", Lista("TIPORENTA", 4)),
        Campo(1, "Clase", "LA2", Lista("CLASE210", 28)),
        Campo(3, "Agrupacion", "LA2", Lista("SINO", 2)),
        Campo(4, "Periodo", "A02"),
        Campo(5, "FechaDevengo", "F10"),
        Campo(6, "BaseImponible", "D1102"),
        Campo(7, "TipoGravamen", "D0202"),
        Campo(8, "CuotaIntegra", "D1102"),
        Campo(9, "Donativos", "D1102"),
        Campo(10, "CuotaLey", "D1102"),
        Campo(11, "PorcentajeConvenio", "D0202"),
        Campo(12, "LimiteConevio", "D1102"),
        Campo(13, "ReduccionConvenio", "D1102"),
        Campo(14, "CuotaIntegraReducida", "D1102"),
        Campo(15, "Retenciones", "D1102"),
        Campo(16, "Resultado", "D1102"),
    };
    // La situación del inmueble, campos 35 a 50.
    const struct {
        const char *columna, *formato;
    } inmueble[] = {
        {"TipoVia", "A05"},        {"Domicilio", "A40"}, {"DatosComplementarios", "A40"},
        {"TipoNumeracion", "A03"}, {"Numero", "A05"},    {"Calificador", "A03"},
        {"Bloque", "A03"},         {"Portal", "A03"},    {"Escalera", "A03"},
        {"Piso", "A03"},           {"Puerta", "A03"},    {"CodigoPoblacion", "A05"},
        {"Municipio", "A40"},      {"Provincia", "A40"}, {"Poblacion", "A40"},
        {"CodigoPostal", "A05"},
    };
    // The index comes from the position in the array: TipoVia gets 35, CodigoPoblacion 46,
    // Municipio 47, Provincia 48 and CodigoPostal 50. The order of the array is therefore part of
    // the numbering. Swapping two rows would misdirect the street type and municipality selectors,
    // which write to 35 and to 46, 47 and 48 under the label "210", and a seventeenth row would
    // take 51, already used by ValorInmueble.
    int i = 35;
    for (const auto &d : inmueble)
        c << Campo(i++, d.columna, d.formato);
    // These rows carry explicit numbers because they don't run on in sequence: 51 to 64 come
    // first, then 17 to 26, then 2, then 27 to 34. The order of the list is kept apart from the
    // index, so a row can be moved without changing its number.
    c << Campo(51, "ValorInmueble", "D1102") << Campo(52, "ReferenciaCatastral", "A25")
      << Campo(53, "PorcentajePropiedad", "D0202") << Campo(54, "DiasUso", "n03")
      << Campo(55, "Revisado", "LA2", Lista("SINO", 2)) << Campo(56, "Descripcion1", "A50")
      << Campo(57, "Rendimientos", "D1102") << Campo(58, "Exencion", "D1102") << Campo(59, "Gastos", "D1102")
      << Campo(60, "Descripcion2", "A50") << Campo(61, "FechaAdquisicion", "F10")
      << Campo(62, "ValorAdquisicion", "D1102") << Campo(63, "ValorTransmision", "D1102")
      << Campo(64, "ValorPatrimonial2005", "D1102") << Campo(17, "Descripcion3", "A50")
      << Campo(18, "Justificante211", "A25") << Campo(19, "C/O", "A01") << Campo(20, "PorcentajeDeclarante", "D0202")
      << Campo(21, "NifConyuge", "A09") << Campo(22, "NombreConyuge", "A50") << Campo(23, "PorcentajeConyuge", "D0202")
      << Campo(24, "FechaCompra", "F10") << Campo(25, "FechaMejora", "F10") << Campo(26, "ValorCompra", "D1102")
      << Campo(2, "ValorCompraMejora", "D1102") << Campo(27, "ValorVenta", "D1102")
      << Campo(28, "ValorActualizado", "D1102") << Campo(29, "DiferenciaCompra", "D1102")
      << Campo(30, "GananciaCompra", "D1102") << Campo(31, "ValorVentaMejora", "D1102")
      << Campo(32, "ValorActualizadoMejora", "D1102") << Campo(33, "DiferenciaCompraMejora", "D1102")
      << Campo(34, "GananciaCompraMejora", "D1102");
    return c;
}

QList<DefinicionCampo> IngresosDevolucion()
{
    // List order and index agree, from 0 to 15. The country selector opened with the label "I/D"
    // writes the code to 14 and the name to 15.
    return {
        Campo(0, "NIF", "A15"),
        Campo(1, "Titular", "A99"),
        Campo(2, "DC_IBAN_ESP", "A02"),
        Campo(3, "Entidad_ESP", "A04"),
        Campo(4, "Oficina_ESP", "A04"),
        Campo(5, "DC_ESP", "A02"),
        Campo(6, "Cuenta_ESP", "A10"),
        Campo(7, "Cuenta_UE", "A34"),
        Campo(8, "SwiftBIC_EU", "A11"),
        Campo(9, "SwiftBIC_RestoPaises", "A11"),
        Campo(10, "Cuenta_RestoPaises", "A50"),
        Campo(11, "NombreBanco", "A99"),
        Campo(12, "DireccionBanco", "A99"),
        Campo(13, "CiudadBanco", "A50"),
        Campo(14, "CodigoPaisBanco", "A02"),
        Campo(15, "PaisBanco", "A50"),
    };
}

} // namespace

std::optional<QList<DefinicionCampo>> CamposDeVentana(const QString &ventana)
{
    // The names are compared exactly, including case, so "entradadatos" finds no table.
    if (ventana == QLatin1String("EntradaDatos"))
        return Sociedades();
    if (ventana == QLatin1String("EntradaDatosNR"))
        return NoResidentes();
    if (ventana == QLatin1String("Representantes"))
        return Representantes();
    if (ventana == QLatin1String("TipoRenta210"))
        return TiposRenta();
    if (ventana == QLatin1String("IngresoDev"))
        return IngresosDevolucion();
    // An unknown window gives no value at all, which a caller can tell apart from a table without
    // rows; the optional must be checked before it is used.
    return std::nullopt;
}
