/*
 * Fills and reads back rows of any table from its definition alone, so tests need not know its
 * columns. FilaCompleta derives each value from the column position, which makes neighbouring
 * columns differ and exposes values that land in the wrong one. FilasGuardadas returns the stored
 * values in table order, ready to compare between two databases.
 */
#include "accounts/support/FilasCodigo.h"

#include <QDateTime>

#include "core/base/Importe.h"

void FilaCompleta(Database &db, const QString &tabla, const QString &clave, int variante)
{
    const TableDef def = db.tableDef(tabla);
    Recordset rs = db.openRecordset(tabla, RecordsetType::Table);
    rs.addNew();
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields[i];
        if (f.isCounter())
            continue;
        // The key takes the given code, not a generated value, because FilasGuardadas searches by
        // it.
        if (f.name.compare(QLatin1String("Codigo"), Qt::CaseInsensitive) == 0) {
            rs.setValue(f.name, clave);
            continue;
        }
        // For example, the third column gets 3, or 103 with variante 1.
        const int n = i + 1 + variante * 100;
        switch (f.type) {
        case JetType::Boolean:
            rs.setValue(f.name, (n % 2) ? -1 : 0);
            break;
        case JetType::Byte:
            // The remainder keeps the number below 200, within the range of a byte.
            rs.setValue(f.name, n % 200);
            break;
        case JetType::Integer:
        case JetType::Long:
            rs.setValue(f.name, n);
            break;
        case JetType::Currency:
            rs.setValue(f.name, Importe::desdeDouble(n * 1000.1234));
            break;
        case JetType::Single:
            rs.setValue(f.name, n + 0.5);
            break;
        case JetType::Double:
            rs.setValue(f.name, n / 3.0);
            break;
        case JetType::Date:
            // Months stay within 1 to 12 and days within 1 to 28, so the date exists in any month.
            rs.setValue(f.name, QDateTime(QDate(2025, 1 + n % 12, 1 + n % 28), QTime(0, 0)));
            break;
        case JetType::Text:
        case JetType::Memo:
            // The text is cut to the column size, or to 50 when the definition gives none.
            rs.setValue(f.name, QStringLiteral("T%1 ñ").arg(n).left(f.size > 0 ? f.size : 50));
            break;
        default:
            break;
        }
    }
    rs.update();
}

QList<QVariantList> FilasGuardadas(const Database &db, const QString &tabla, const QString &clave)
{
    const TableDef def = db.tableDef(tabla);
    // Without an index called Principal this stays empty and the rows come in no fixed order.
    QString orden;
    if (const IndexDef *p = def.index(QStringLiteral("Principal")))
        for (const QString &f : p->fields)
            orden += (orden.isEmpty() ? QStringLiteral(" ORDER BY [") : QStringLiteral(", [")) + f + QLatin1Char(']');
    QList<QVariantList> filas;
    db.readRows(QStringLiteral("SELECT * FROM [") + tabla + QStringLiteral("] WHERE [Codigo] = ?") + orden, {clave},
                [&](const RowReader &r) {
                    QVariantList fila;
                    for (int i = 0; i < r.columnCount(); ++i) {
                        const FieldDef *f = def.field(r.columnName(i));
                        if (f && !f->isCounter() && f->name.compare(QLatin1String("Codigo"), Qt::CaseInsensitive) != 0)
                            fila << r.stored(i);
                    }
                    filas << fila;
                });
    return filas;
}
