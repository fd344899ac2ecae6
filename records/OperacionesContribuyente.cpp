/*
 * Works on one taxpayer's row and on the rows that hang from its code. Deletion takes its table
 * list from TablasBorradoContribuyente and runs over both databases as one transaction, while
 * SituarContribuyente moves the recordset past rows that DeOtraAplicacion rejects. The remaining
 * functions only compose text from their arguments or from the current row.
 */
#include "records/OperacionesContribuyente.h"

#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "core/RutinasGenerales.h"
#include "core/ErrorVelmora.h"
#include "core/storage/Database.h"
#include "core/storage/StorageError.h"
#include "records/TablasDeCodigo.h"

bool CaracterCodigoValido(QChar c)
{
    const ushort u = c.unicode();
    // Plain ASCII ranges, so accented letters, blanks and other signs are refused; Ç and Ñ have to
    // be admitted by name below.
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-')
        return true;
    return QStringLiteral("ÇçÑñ").contains(c);
}

QStringList TablasBorradoContribuyente()
{
    // Two tables are taken out because BorrarContribuyente treats them apart: the Contribuyentes
    // row goes through the recordset, and Liquidaciones is keyed by "E" plus the code.
    QStringList tablas = TablasDeCodigo();
    tablas.removeAll(QStringLiteral("Contribuyentes"));
    tablas.removeAll(QStringLiteral("Liquidaciones"));
    // Las rentas del 210 y los datos de ingreso o devolución son también del
    // contribuyente: sin ellos, un código nuevo con el mismo nombre heredaría filas ajenas.
    tablas << QStringLiteral("TipoRenta") << QStringLiteral("IngresoDevolucion");
    return tablas;
}

void BorrarContribuyente(Database &general, Database &ejercicio, Recordset &rs, const QString &codigo)
{
    const QString c = codigo.trimmed();
    // La base del ejercicio se adjunta a la general: un solo compromiso borra en
    // los dos ficheros o en ninguno.
    const QString alias = QStringLiteral("ejercicio_borrado");
    general.attachDatabase(alias, ejercicio.name(), ContrasenaBasesDatos());
    // Built before beginTrans, so it detaches after the commit or rollback on either way out. The
    // error is swallowed because an exception leaving a destructor would end the program.
    struct Soltar {
        Database &db;
        QString alias;
        ~Soltar()
        {
            try {
                db.detachDatabase(alias);
            } catch (const ErrorVelmora &) {
            }
        }
    } soltar{general, alias};
    general.beginTrans();
    try {
        general.execute(QStringLiteral("DELETE FROM ") + alias + QStringLiteral(".Liquidaciones WHERE Codigo = ?"),
                        {QStringLiteral("E") + c});
        // The brackets are needed because some names contain spaces, such as Plan General
        // Contable.
        for (const QString &tabla : TablasBorradoContribuyente())
            general.execute(QStringLiteral("DELETE FROM ") + alias + QStringLiteral(".[") + tabla +
                                QStringLiteral("] WHERE Codigo = ?"),
                            {c});
        // Deletes the row rs stands on, while codigo only selects the rows of the other tables:
        // both must refer to the same taxpayer.
        rs.deleteRecord();
        general.commitTrans();
    } catch (...) {
        // A failing rollback must not replace the first error, which is the one rethrown.
        try {
            if (general.transactionDepth() > 0)
                general.rollback();
        } catch (const ErrorVelmora &) {
        }
        throw;
    }
}

namespace {
bool DeOtraAplicacion(const Recordset &rs)
{
    // A Null converts to 0 too, so such a row is also skipped.
    return rs.value(QStringLiteral("Apl4")).toInt() == 0;
}
} // namespace

void SituarContribuyente(int como, Recordset &rs)
{
    switch (como) {
    case 0: rs.moveFirst(); break;
    case 1:
        rs.movePrevious();
        while (!rs.bof() && DeOtraAplicacion(rs))
            rs.movePrevious();
        // With no rows there is nowhere to return to, so the recordset stays at bof.
        if (rs.bof() && rs.recordCount() > 0)
            rs.moveFirst();
        break;
    case 3:
        rs.moveNext();
        while (!rs.eof() && DeOtraAplicacion(rs))
            rs.moveNext();
        if (rs.eof() && rs.recordCount() > 0)
            rs.moveLast();
        break;
    case 4: rs.moveLast(); break;
    default: break;
    }
}

QString DireccionDatosFiscales(const QString &sede)
{
    // The year goes in as two digits with its zero kept: 2005 would give "05".
    return SinBarraFinal(sede.trimmed()) +
           QStringLiteral("/wlpl/OVCT-CXEW/DialogoRepresentacion?ref=%2Fwlpl%2FIIIC-DFIS%2FVisuSocDF") +
           QString::number(EstadoAplicacion::kEjercicio % 100).rightJustified(2, QLatin1Char('0')) +
           QStringLiteral("Net");
}

QString NombreNoResidente(const QString &apellido1, const QString &apellido2, const QString &nombre)
{
    return apellido1 + QLatin1Char(' ') + apellido2 + QStringLiteral(", ") + nombre;
}

QString NombreRepresentante(const Recordset &rs)
{
    return (rs.value(QStringLiteral("Apellido1")).toString() + QLatin1Char(' ') +
            rs.value(QStringLiteral("Apellido2")).toString() + QLatin1Char(' ') +
            rs.value(QStringLiteral("Nombre")).toString())
        .trimmed();
}
