/*
 * Looks for a text in the rows of a database's ordinary tables and sends the matching lines to a
 * DestinoBusqueda. BuscarValor gets the table definitions and filters them; BuscarEnTabla walks
 * one table, turns each row into text with TextoFila and tests it with ContieneParaBuscar. The
 * reads run inside ConReintento, and a step that fails for good comes back as false and ends the
 * search.
 */
#include "records/BusquedaDatos.h"

#include <QByteArray>

#include "core/RelojArena.h"
#include "core/base/TextoBusqueda.h"
#include "core/TratarError.h"
#include "core/informes/FormatoValorInforme.h"
#include "core/storage/Database.h"

namespace
{

const QString kModulo = QStringLiteral("Buscar");
const QString kRutina = QStringLiteral("BuscarValor()");
constexpr int kAnchoTabla = 25;

// Las líneas de una tabla; false si un error acabó el recorrido de la base.
bool BuscarEnTabla(Database &db, const TableDef &tabla, const QString &valor, DestinoBusqueda &destino)
{
    Recordset rs;
    if (!ConReintento(kModulo, kRutina, tabla.name,
                      [&] { rs = db.openRecordset(tabla.name, RecordsetType::Dynaset, {}, true); }))
        return false;
    bool hubo = false;
    bool seguir = true;
    while (seguir && !rs.eof()) {
        QString texto;
        seguir = ConReintento(kModulo, kRutina, tabla.name, [&] { texto = TextoFila(rs, tabla); }).ok;
        // Leaves before the match test, because texto was not filled for this row.
        if (!seguir)
            break;
        if (ContieneParaBuscar(texto, valor)) {
            destino.anadir(LineaResultado(tabla.name, texto));
            hubo = true;
        }
        seguir = ConReintento(kModulo, kRutina, tabla.name, [&] { rs.moveNext(); }).ok;
    }
    rs.close();
    // This also runs after a failed step, so lines found before the error still get their closing
    // separator.
    if (hubo) {
        const QStringList lineas = destino.lineas();
        if (!lineas.isEmpty() && lineas.last() != kSeparadorBusqueda)
            destino.anadir(kSeparadorBusqueda);
    }
    return seguir;
}

} // namespace

bool FicheroAceptado(const QString &tabla)
{
    return tabla != QLatin1String("MSysQueries2") && tabla != QLatin1String("CodigosTraspasados");
}

QString ValorBuscado(const QString &texto)
{
    return texto.trimmed().toUpper();
}

QString TextoValorBusqueda(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull() || valor.typeId() == QMetaType::QByteArray)
        return {};
    return FormatoValorInforme(valor, QString());
}

QString TextoFila(const Recordset &rs, const TableDef &tabla)
{
    QString texto;
    // A Null field still adds its bar, so a, Null and b give "a||b|".
    for (const FieldDef &f : tabla.fields)
        texto += TextoValorBusqueda(rs.value(f.name)) + QLatin1Char('|');
    return texto;
}

QString LineaResultado(const QString &tabla, const QString &textoFila)
{
    // The row text starts at position 25 whatever the name's length: "Clientes" gets 17 blanks.
    return tabla.left(kAnchoTabla).leftJustified(kAnchoTabla, QLatin1Char(' ')) + TextoEnUnaLinea(textoFila);
}

void BuscarValor(Database &db, const QString &valor, DestinoBusqueda &destino)
{
    RelojArena reloj;
    QList<TableDef> tablas;
    if (!ConReintento(kModulo, kRutina, db.name(), [&] { tablas = db.tableDefs(); }))
        return;
    for (const TableDef &t : tablas) {
        if (t.attributes != 0 || t.isLinked() || !FicheroAceptado(t.name))
            continue;
        destino.avance(QStringLiteral("Buscando en fichero ...  ") + t.name);
        if (!BuscarEnTabla(db, t, valor, destino))
            break;
    }
}
