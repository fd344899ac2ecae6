/*
 * Fixes the column order of the plan grid and the rules of its cells (width, accepted keys,
 * amounts to and from text), and runs the queries that look for, seed and delete the plan of a
 * company. The column numbers used in these functions are positions in the list built by
 * ColumnasRejillaPlan, so a change in that list has to be carried to all of them.
 */
#include "accounts/PlanContable.h"

#include "core/base/FormatoEs.h"
#include "core/storage/Database.h"

namespace
{

bool EsCifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

const QStringList &ColumnasRejillaPlan()
{
    // Built once, on first use. An amount sits at 2 + 8 for the previous year + 2 * (period - 1) +
    // 1 for Haber, so HaberPeriodo3Ant is 2 + 8 + 4 + 1 = 15.
    static const QStringList c = [] {
        QStringList r{QStringLiteral("Cuenta"), QStringLiteral("Descripcion")};
        for (const QString &sufijo : {QString(), QStringLiteral("Ant")})
            for (int p = 1; p <= 4; ++p)
                for (const char *clase : {"Debe", "Haber"})
                    r << QLatin1String(clase) + QStringLiteral("Periodo") + QString::number(p) + sufijo;
        r << QStringLiteral("CasillaSoc") << QStringLiteral("Abreviada050") << QStringLiteral("Pyme051");
        return r;
    }();
    return c;
}

bool EsColumnaImporte(int columna)
{
    return columna >= 2 && columna <= 17;
}

int DgColSize(int columna)
{
    if (columna == 0)
        return 9;
    if (columna == 1)
        return 30;
    if (EsColumnaImporte(columna) || columna == 20)
        return 10;
    if (columna == 18 || columna == 19)
        return 6;
    return 0;
}

bool TeclaAdmitidaPlan(int columna, const QString &texto, QChar c)
{
    const int largo = DgColSize(columna);
    if (largo == 0 || texto.size() >= largo)
        return false;
    // Comes before the test for Descripcion, so the second comma is refused there as well.
    if (c == QLatin1Char(',') && texto.contains(QLatin1Char(',')))
        return false;
    if (columna == 1)
        return true;
    if (columna == 0 || columna == 18 || columna == 19)
        return EsCifra(c);
    return EsCifra(c) || c == QLatin1Char(',') || c == QLatin1Char('-');
}

std::optional<Importe> LeerImporteTecleado(const QString &texto)
{
    // Vacío es cero; lo demás, como cualquier número que se teclea en el programa.
    if (texto.trimmed().isEmpty())
        return Importe();
    return Importe::desdeTexto(texto.trimmed());
}

Importe ImporteDeValor(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    // Cells typed in the grid hold an Importe, while other values may be plain numbers, so both
    // forms are accepted.
    return valor.userType() == qMetaTypeId<Importe>() ? valor.value<Importe>() : Importe::desdeDouble(valor.toDouble());
}

QString TextoImportePlan(const QVariant &valor)
{
    const Importe i = ImporteDeValor(valor);
    if (i.esCero())
        return {};
    const double d = i.aDouble();
    return d < 0 ? FormatoEs(d, QStringLiteral("0.00")) : FormatoEs(d, QStringLiteral("#,##0.00"));
}

QString ConsultaPlanContable(const QString &orden)
{
    // A column name cannot be a bound parameter and goes into the SQL text, so only names from the
    // grid's list get through. The comparison is case sensitive: "descripcion" falls back to
    // Cuenta.
    const QString columna = ColumnasRejillaPlan().contains(orden) ? orden : QStringLiteral("Cuenta");
    return QStringLiteral(
               "parameters pCod text; select * from [Plan General Contable] where Codigo = pCod order by [") +
           columna + QStringLiteral("]");
}

bool TienePlanContable(Database &ejercicio, const QString &codigo)
{
    Recordset rs = ejercicio.openRecordset(
        QStringLiteral("parameters pCod text; select Cuenta from [Plan General Contable] where Codigo = pCod"),
        RecordsetType::Snapshot, {codigo}, true);
    return !rs.eof();
}

int SembrarPlanContable(Database &ejercicio, Database &referencia, const QString &codigo)
{
    // Adds the model accounts without checking whether the company already has some;
    // TienePlanContable answers that beforehand.
    Recordset modelo = referencia.openRecordset(QStringLiteral("PGContable"), RecordsetType::Snapshot, {}, true);
    Recordset plan = ejercicio.openRecordset(QStringLiteral("Plan General Contable"), RecordsetType::Table);
    const QStringList &columnas = ColumnasRejillaPlan();
    int n = 0;
    ejercicio.beginTrans();
    try {
        for (; !modelo.eof(); modelo.moveNext(), ++n) {
            plan.addNew();
            plan.setValue(QStringLiteral("Codigo"), codigo.trimmed());
            for (const char *c : {"Cuenta", "Descripcion", "CasillaSoc", "Abreviada050", "Pyme051"}) {
                const QString nombre = QLatin1String(c);
                // toString turns a Null in the model into empty text.
                plan.setValue(nombre, modelo.value(nombre).toString());
            }
            for (int i = 2; i <= 17; ++i)
                plan.setValue(columnas[i], Importe());
            plan.update();
        }
        ejercicio.commitTrans();
    } catch (...) {
        ejercicio.rollback();
        throw;
    }
    return n;
}

int BorrarPlanContable(Database &ejercicio, const QString &codigo)
{
    return ejercicio.execute(
        QStringLiteral("parameters pCod text; delete * from [Plan General Contable] where Codigo = pCod"), {codigo});
}
