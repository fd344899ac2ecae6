/*
 * Copies and deletes the rows of one code with SQL built from table definitions, on a connection
 * that can span several files. A caller builds a ConexionCombinada, attaches the other files,
 * describes each table with tabla under the same alias, and then copies and deletes inside
 * enTransaccion; the two row functions open no transaction themselves.
 */
#include "accounts/CopiaCodigo.h"

#include "core/BasesDatos.h"
#include "core/ErrorVelmora.h"

QString TablaCopia::nombreSql() const
{
    const QString t = QLatin1Char('[') + def.name + QLatin1Char(']');
    return alias.isEmpty() ? t : alias + QLatin1Char('.') + t;
}

bool TipoNumerico(int tipo)
{
    // Relies on the numeric types being consecutive in JetType, from Boolean to Double.
    return tipo >= JetType::Boolean && tipo <= JetType::Double;
}

int CopiarFilasCodigo(Database &db, const TablaCopia &destino, const TablaCopia &origen, const QString &claveNueva,
                      const QString &claveOrigen, const ConservarNumero &conservar)
{
    QStringList columnas, valores;
    for (const FieldDef &f : destino.def.fields) {
        if (f.isCounter())
            continue; // la tabla numera la fila nueva
        const QString c = QLatin1Char('[') + f.name + QLatin1Char(']');
        const FieldDef *o = origen.def.field(f.name);
        QString v;
        // Tested before the type so that Codigo takes the new key. Its ? comes before the one in
        // WHERE, which fixes the order of the two parameters below.
        if (f.name.compare(QLatin1String("Codigo"), Qt::CaseInsensitive) == 0)
            v = QStringLiteral("?");
        else if (TipoNumerico(f.type))
            v = o && TipoNumerico(o->type) && (!conservar || conservar(f.name)) ? QStringLiteral("Nz(%1, 0)").arg(c)
                                                                                : QStringLiteral("0");
        else if (f.type == JetType::Text || f.type == JetType::Memo)
            v = o ? QStringLiteral("Nz(%1, ' ')").arg(c) : QStringLiteral("' '");
        else if (o)
            v = c;
        else
            continue; // fechas y binarios que el origen no tiene: Null
        columnas << c;
        valores << v;
    }
    // The order matters when the destination has a counter, as rows are numbered while they are
    // inserted.
    QString orden;
    if (const IndexDef *p = origen.def.index(QStringLiteral("Principal")))
        for (const QString &f : p->fields)
            orden += (orden.isEmpty() ? QStringLiteral(" ORDER BY [") : QStringLiteral(", [")) + f + QLatin1Char(']');
    const QString sql = QStringLiteral("INSERT INTO ") + destino.nombreSql() + QStringLiteral(" (") +
                        columnas.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                        valores.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + origen.nombreSql() +
                        QStringLiteral(" WHERE [Codigo] = ?") + orden;
    return db.execute(sql, {claveNueva, claveOrigen});
}

int BorrarFilasCodigo(Database &db, const TablaCopia &tabla, const QString &clave)
{
    return db.execute(QStringLiteral("DELETE FROM ") + tabla.nombreSql() + QStringLiteral(" WHERE [Codigo] = ?"),
                      {clave});
}

ConexionCombinada::ConexionCombinada(const QString &ficheroGeneral)
    : m_db(Database::open(ficheroGeneral, OpenOptions(ContrasenaBasesDatos())))
{
}

ConexionCombinada::~ConexionCombinada()
{
    for (const QString &a : m_alias) {
        // A destructor must not throw, so a failed detach is ignored and the remaining ones still
        // get their turn.
        try {
            m_db.detachDatabase(a);
        } catch (const ErrorVelmora &) {
        }
    }
    m_db.close();
}

void ConexionCombinada::adjuntar(const QString &alias, const QString &fichero)
{
    m_db.attachDatabase(alias, fichero, ContrasenaBasesDatos());
    // Noted after the attach succeeds, so the destructor does not try to detach an alias that was
    // never attached.
    m_alias << alias;
}

TablaCopia ConexionCombinada::tabla(const QString &alias, const Database &abierta, const QString &nombre)
{
    return {alias, abierta.tableDef(nombre)};
}

void ConexionCombinada::enTransaccion(const std::function<void()> &trabajo)
{
    m_db.beginTrans();
    try {
        trabajo();
        // Inside the try so that a failed commit is rolled back too.
        m_db.commitTrans();
    } catch (...) {
        // An ErrorVelmora from the rollback is swallowed so that the caller receives the first
        // error.
        try {
            if (m_db.transactionDepth() > 0)
                m_db.rollback();
        } catch (const ErrorVelmora &) {
        }
        throw;
    }
}
