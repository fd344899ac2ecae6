/*
 * Selects the companies of a code range in one database, looks up their stored figures in a second
 * and keeps those that have any in the work table Listados of a third. DatosSociedades goes
 * straight from the query to report data. The other list takes two steps, LlenarListados and then
 * DatosListados, which reads whatever rows the table holds at that moment.
 */
#include "records/ListadosSociedades.h"

#include <optional>

#include "core/base/Importe.h"
#include "core/storage/Collation.h"
#include "core/storage/Database.h"
#include "core/informes/OrigenConsulta.h"

namespace
{

// Los límites de menor a mayor según la comparación de la base de datos (el
// Between de Jet los acepta en cualquier orden).
QVariantList Intervalo(const LimitesListado &l)
{
    // Without the swap, limits typed as 200 and 100 would ask for Codigo >= 200 and <= 100 and
    // find nothing. The direction of the list still comes from the limits as typed.
    if (compareNoCaseEs(l.desde, l.hasta) > 0)
        return {l.hasta, l.desde};
    return {l.desde, l.hasta};
}

QString FiltroSociedades(const LimitesListado &l)
{
    return QStringLiteral(" from [Contribuyentes] where Codigo >= ? and Codigo <= ? and Apl4 = 1 order by Apellido1") +
           (l.descendente() ? QStringLiteral(" DESC") : QString());
}

QString Texto(const Recordset &rs, const QString &campo)
{
    return rs.value(campo).toString(); // Null: texto vacío
}

QString NombreCompleto(const Recordset &rs)
{
    // An empty part keeps its separator: with only Apellido1 filled in, as ACME, the result is
    // ACME followed by two blanks.
    return Texto(rs, QStringLiteral("Apellido1")) + QLatin1Char(' ') + Texto(rs, QStringLiteral("Apellido2")) +
           QLatin1Char(' ') + Texto(rs, QStringLiteral("Nombre"));
}

struct ValoresResultado {
    // Unset means that no row was read for that figure, so a stored zero still counts as a value
    // in alguno().
    std::optional<Importe> resultado, base, cuota, liquido;
    bool alguno() const { return resultado || base || cuota || liquido; }
};

ValoresResultado LeerValores(Database &ejercicio, const QString &codigo)
{
    Recordset rs = ejercicio.openRecordset(
        QStringLiteral("Select ValorNume, IndexCampo, Hoja from Liquidaciones where Codigo = ? and Modelo = '200E' "
                       "and ((Hoja = 12 and IndexCampo in (2)) or (Hoja = 29 and IndexCampo in (14, 15, 16)))"),
        RecordsetType::Snapshot, {QStringLiteral("E") + codigo});
    ValoresResultado v;
    for (; !rs.eof(); rs.moveNext()) {
        const int hoja = rs.value(QStringLiteral("Hoja")).toInt();
        const int campo = rs.value(QStringLiteral("IndexCampo")).toInt();
        const Importe valor = Importe::desdeDouble(rs.value(QStringLiteral("ValorNume")).toDouble());
        // The query admits sheet 12 only with field 2, so the field needs no check here and the
        // branches below are left with sheet 29.
        if (hoja == 12)
            v.resultado = valor;
        else if (campo == 14)
            v.base = valor;
        else if (campo == 15)
            v.cuota = valor;
        else if (campo == 16)
            v.liquido = valor;
    }
    return v;
}

void Poner(Recordset &rs, const char *campo, const std::optional<Importe> &v)
{
    if (v)
        rs.setValue(QLatin1String(campo), *v);
}

} // namespace

LimitesListado LimitesDeRango(const QString &rango)
{
    // A text of 18 characters splits into two halves; in a shorter one they overlap, so a single
    // code of 9 characters gives both limits the same value.
    return {rango.left(9).trimmed(), rango.right(9).trimmed()};
}

std::unique_ptr<OrigenMemoria> DatosSociedades(Database &general, const LimitesListado &limites)
{
    Recordset rs = general.openRecordset(QStringLiteral("select *") + FiltroSociedades(limites),
                                         RecordsetType::Snapshot, Intervalo(limites));
    return OrigenDeConsulta(rs, {QStringLiteral("vNom")},
                            [](const Recordset &r) { return QVariantList{NombreCompleto(r)}; });
}

void VaciarListados(Database &trabajo)
{
    trabajo.execute(QStringLiteral("delete * from Listados"));
}

int LlenarListados(Database &general, Database &ejercicio, Database &trabajo, const LimitesListado &limites)
{
    Recordset soc = general.openRecordset(QStringLiteral("select Codigo, Nif, Apellido1, Apellido2, Nombre") +
                                              FiltroSociedades(limites),
                                          RecordsetType::Snapshot, Intervalo(limites));
    // Counts the whole range, including companies the loop skips for lack of figures, so a
    // positive result doesn't mean that Listados has rows.
    const int sociedades = soc.recordCount();
    // Emptied before the early return, so that a range without companies doesn't keep the rows of
    // an earlier run.
    VaciarListados(trabajo);
    if (sociedades == 0)
        return 0;
    Recordset lis = trabajo.openRecordset(QStringLiteral("Listados"), RecordsetType::Table);
    for (; !soc.eof(); soc.moveNext()) {
        const QString codigo = Texto(soc, QStringLiteral("Codigo"));
        const ValoresResultado v = LeerValores(ejercicio, codigo);
        if (!v.alguno())
            continue;
        lis.addNew();
        lis.setValue(QStringLiteral("Codigo"), codigo);
        lis.setValue(QStringLiteral("Nif"), Texto(soc, QStringLiteral("Nif")));
        lis.setValue(QStringLiteral("RazonSocial"), NombreCompleto(soc));
        Poner(lis, "ResultadoContable", v.resultado);
        Poner(lis, "BaseImponible", v.base);
        Poner(lis, "CuotaIntegra", v.cuota);
        Poner(lis, "ImporteLiquido", v.liquido);
        // With 250 and 200 stored the result is 50. It is written even when ResultadoContable is
        // the only figure found.
        const Importe deducciones = v.cuota.value_or(Importe()) - v.liquido.value_or(Importe());
        lis.setValue(QStringLiteral("Deducciones"), deducciones);
        lis.update();
    }
    return sociedades;
}

std::unique_ptr<OrigenMemoria> DatosListados(Database &trabajo, const LimitesListado &limites)
{
    // The limits only give the direction here; which companies appear was settled when the table
    // was filled.
    Recordset rs = trabajo.openRecordset(QStringLiteral("select * from Listados order by RazonSocial") +
                                             (limites.descendente() ? QStringLiteral(" DESC") : QString()),
                                         RecordsetType::Snapshot);
    return OrigenDeConsulta(rs);
}
