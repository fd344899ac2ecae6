/*
 * Gathers the rows of one section of a taxpayer's record, ready for a report. BuscarTipoSubFicha
 * finds the section's description, which DatosSubFicha uses to load the value lists of its window,
 * choose the query and its database, and pass the open recordset to OrigenDeConsulta. Two
 * functions go with it: one fills the calculated columns of a row, the other swaps a stored value
 * for its list text. Column names are put in lower case on both sides of every list lookup.
 */
#include "records/SubFichas.h"

#include <QHash>
#include <array>

#include "core/storage/Database.h"
#include "records/DefinicionCampo.h"
#include "records/DefinicionesCampos.h"
#include "core/informes/OrigenConsulta.h"

namespace
{

const std::array<TipoSubFicha, 5> &Tipos()
{
    // Static, so the pointers that BuscarTipoSubFicha hands out stay valid after it returns.
    static const std::array<TipoSubFicha, 5> tipos = {{
        {0, QStringLiteral("FContribuyentes"), QStringLiteral("Sociedad"), QStringLiteral("Contribuyentes"),
         QStringLiteral("EntradaDatos")},
        {1, QStringLiteral("FContribuyentesNR"), QStringLiteral("Contribuyente NR"), QStringLiteral("Contribuyentes"),
         QStringLiteral("EntradaDatosNR")},
        {10, QStringLiteral("FRepresentantes"), QStringLiteral("Representantes"), QStringLiteral("Representantes"),
         QStringLiteral("Representantes")},
        {11, QStringLiteral("FIngresoDev"), QStringLiteral("Ingreso - Devolución"), QStringLiteral("IngresoDev"),
         QStringLiteral("IngresoDev")},
        {12, QStringLiteral("FTipoRenta210"), QStringLiteral("Tipo Renta 210"), QStringLiteral("TipoRenta210"),
         QStringLiteral("TipoRenta210")},
    }};
    return tipos;
}

// Las listas de valores de las columnas de la ventana, por columna en minúsculas.
QHash<QString, QString> ListasDeVentana(const QString &ventana)
{
    QHash<QString, QString> listas;
    // A window without field definitions leaves the table empty, and its columns then show what is
    // stored. If two fields share a column, the last one with a list wins.
    if (const auto campos = CamposDeVentana(ventana))
        for (const DefinicionCampo &d : *campos)
            if (TieneLista(d.lista))
                listas.insert(d.columna.toLower(), d.lista);
    return listas;
}

// Una columna "v…": el texto de la lista, o el guardado sin su código ("1-").
QVariant SinCodigo(const QHash<QString, QString> &listas, const Recordset &rs, const QString &columna)
{
    const QVariant guardado = rs.value(columna);
    if (guardado.isNull())
        return {};
    const QString mostrado = TextoMostrado(listas.value(columna.toLower()), guardado);
    // With a stored "3-Otros" that the list does not know, the first two characters go and "Otros"
    // remains. A longer code would not be removed whole.
    return mostrado.isEmpty() ? QVariant(guardado.toString().mid(2)) : QVariant(mostrado);
}

QString Texto(const Recordset &rs, const char *campo)
{
    return rs.value(QLatin1String(campo)).toString();
}

// The names in calculadas and the values from calcular are matched by position, so both need the
// same number and order. The database is only pointed to, not owned; calcular may be empty when
// there is nothing to calculate.
struct Consulta {
    Database *db;
    QString sql;
    QStringList calculadas;
    std::function<QVariantList(const Recordset &)> calcular;
};

// The functions returned keep a reference to listas, which must therefore outlive the Consulta.
Consulta ConsultaDe(const TipoSubFicha &t, const QHash<QString, QString> &listas, Database &general,
                    Database &ejercicio)
{
    switch (t.tipo) {
    case 0:
        return {&general,
                QStringLiteral("Select * from [Contribuyentes] where Codigo = ?"),
                {QStringLiteral("vTipoEjercicio"), QStringLiteral("vDevolucion")},
                [&listas](const Recordset &rs) {
                    return QVariantList{SinCodigo(listas, rs, QStringLiteral("TipoEjercicio")),
                                        SinCodigo(listas, rs, QStringLiteral("Devolucion"))};
                }};
    case 1:
        return {&general, QStringLiteral("Select * from [Contribuyentes] where Codigo = ?"), {}, {}};
    case 10:
        return {&ejercicio,
                QStringLiteral("select * from [Representantes] where Codigo = ? order by Nif"),
                {QStringLiteral("vNom"), QStringLiteral("vClase")},
                [&listas](const Recordset &rs) {
                    // Same order as the names above: first vNom, as "Apellido1 Apellido2, Nombre",
                    // then vClase.
                    return QVariantList{Texto(rs, "Apellido1") + QLatin1Char(' ') + Texto(rs, "Apellido2") +
                                            QStringLiteral(", ") + Texto(rs, "Nombre"),
                                        SinCodigo(listas, rs, QStringLiteral("Clase"))};
                }};
    case 11:
        return {&ejercicio, QStringLiteral("Select * from [IngresoDevolucion] where Codigo = ?"), {}, {}};
    // Type 12 ends here, as would any type without a case of its own.
    default:
        return {&ejercicio, QStringLiteral("Select * from [TipoRenta] where Codigo = ?"), {}, {}};
    }
}

} // namespace

const TipoSubFicha *BuscarTipoSubFicha(int tipo)
{
    for (const TipoSubFicha &t : Tipos())
        if (t.tipo == tipo)
            return &t;
    return nullptr;
}

QString TextoMostrado(const QString &lista, const QVariant &guardado)
{
    // Empty is the signal for "no text to show"; SinCodigo and mostrar each fall back on the
    // stored value in their own way.
    if (!TieneLista(lista) || guardado.isNull())
        return {};
    return TextoDeValor(lista, guardado.toString());
}

std::unique_ptr<OrigenMemoria> DatosSubFicha(const TipoSubFicha &tipo, const QString &codigo, Database &general,
                                             Database &ejercicio)
{
    // Kept in a local variable because the functions in c refer to it until the end of this call.
    const QHash<QString, QString> listas = ListasDeVentana(tipo.ventana);
    Consulta c = ConsultaDe(tipo, listas, general, ejercicio);
    Recordset rs = c.db->openRecordset(c.sql, RecordsetType::Snapshot, {codigo});
    QStringList calculadas = c.calculadas;
    // The section expects the column even when the table lacks it. Its name goes last in
    // calculadas, and calcular appends an empty value last as well, so the positions still agree.
    const bool sinGravamen = tipo.tipo == 0 && rs.fieldIndex(QStringLiteral("TipoGravamen")) < 0;
    if (sinGravamen)
        calculadas << QStringLiteral("TipoGravamen");
    // Las columnas con lista llevan el texto mostrado (cuando la lista tiene el valor).
    QHash<int, QString> listaDeCampo;
    // Lists are noted by field number because mostrar receives the number of the field and not its
    // name.
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (listas.contains(rs.fieldName(i).toLower()))
            listaDeCampo.insert(i, listas.value(rs.fieldName(i).toLower()));
    const auto calcular = [&](const Recordset &r) {
        QVariantList v = c.calcular ? c.calcular(r) : QVariantList();
        if (sinGravamen)
            v << QVariant();
        return v;
    };
    // A value with no list text passes through with its own type, so numbers and dates do not
    // become strings.
    const auto mostrar = [&](int campo, const QVariant &valor) {
        const QString mostrado = TextoMostrado(listaDeCampo.value(campo), valor);
        return mostrado.isEmpty() ? valor : QVariant(mostrado);
    };
    return OrigenDeConsulta(rs, calculadas, calcular, mostrar);
}
