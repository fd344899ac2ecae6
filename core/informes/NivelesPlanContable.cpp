/*
 * Builds a three-level tree of accounts from one table, joining parents and children by the first
 * characters of the account code. It works from the bottom up: the longest accounts are read and
 * grouped first, then the two-character ones take them as children and add up their amounts, and
 * last the one-character ones take those. The totals are thus known when each parent row is
 * written. An account whose parent is not in the table appears nowhere and adds to no total.
 */
#include "core/informes/NivelesPlanContable.h"

#include <map>
#include <vector>

#include "core/base/Importe.h"
#include "core/storage/Database.h"

namespace
{

// Los cuatro totales de una cuenta: debe y haber del ejercicio y del anterior.
struct Sumas {
    Importe debeAct, haberAct, debeAnt, haberAnt;

    void anadir(const Sumas &o)
    {
        debeAct += o.debeAct;
        haberAct += o.haberAct;
        debeAnt += o.debeAnt;
        haberAnt += o.haberAnt;
    }
    // Looks at the four amounts one by one, so an account with 100 in debit and 100 in credit does
    // not count as empty.
    bool ceros() const { return debeAct.esCero() && haberAct.esCero() && debeAnt.esCero() && haberAnt.esCero(); }
};

QVariant v(Importe i)
{
    return QVariant::fromValue(i);
}

Importe periodos(const Recordset &rs, const QString &clase, const QString &sufijo)
{
    Importe s;
    // The field names are put together from their parts: "Debe" with "Ant" reads DebePeriodo1Ant
    // to DebePeriodo4Ant, and with an empty suffix DebePeriodo1 to DebePeriodo4.
    for (int p = 1; p <= 4; ++p)
        s += rs.importe(clase + QStringLiteral("Periodo") + QString::number(p) + sufijo);
    return s;
}

struct Cuenta3 {
    QVariant c11, codigo, cuenta, descripcion;
    Sumas s;
};

std::vector<Cuenta3> leerNivel3(Database &db, const QString &codigo)
{
    Recordset rs = db.openRecordset(QStringLiteral("parameters vCodigo text; SELECT * FROM [Plan General Contable] "
                                                   "WHERE Codigo = vCodigo AND Len(Cuenta) > 2 ORDER BY Cuenta"),
                                    RecordsetType::Snapshot, {codigo}, true);
    std::vector<Cuenta3> r;
    for (; !rs.eof(); rs.moveNext()) {
        Cuenta3 c;
        c.cuenta = rs.value(QStringLiteral("Cuenta"));
        c.c11 = c.cuenta.toString().left(2);
        c.codigo = rs.value(QStringLiteral("Codigo"));
        c.descripcion = rs.value(QStringLiteral("Descripcion"));
        const QString debe = QStringLiteral("Debe"), haber = QStringLiteral("Haber"), ant = QStringLiteral("Ant");
        // The values must follow the order of the fields in Sumas: debeAct, haberAct, debeAnt,
        // haberAnt.
        c.s = {periodos(rs, debe, QString()), periodos(rs, haber, QString()), periodos(rs, debe, ant),
               periodos(rs, haber, ant)};
        if (!c.s.ceros())
            r.push_back(std::move(c));
    }
    return r;
}

// Las cuentas de `codigo` de la condición dada, por Cuenta.
Recordset leerCuentas(Database &db, const QString &parametros, const QString &condicion, const QVariantList &valores)
{
    return db.openRecordset(parametros +
                                QStringLiteral("SELECT Codigo, Cuenta, Descripcion FROM [Plan General Contable] "
                                               "WHERE Codigo = vCodigo AND ") +
                                condicion + QStringLiteral(" ORDER BY Cuenta"),
                            RecordsetType::Snapshot, valores, true);
}

QString clave(const QString &cuenta, int largo)
{
    // Upper case makes codes that differ only in case meet under one key. The keys of nivel3 are
    // built the same way and must stay so.
    return cuenta.left(largo).toUpper();
}

} // namespace

std::unique_ptr<OrigenMemoria> NivelesPlanContable(Database &ejercicio, const QString &codigo, const QString &desde,
                                                   const QString &hasta)
{
    // Las hijas de cada cuenta, por los primeros caracteres de la suya.
    std::map<QString, std::vector<Cuenta3>> nivel3;
    // Grouping in memory saves a query for each parent. Appending keeps the order by Cuenta inside
    // each group.
    for (Cuenta3 &c : leerNivel3(ejercicio, codigo))
        nivel3[c.c11.toString().toUpper()].push_back(std::move(c));
    // The rows are filled by position, so their values must follow this order. Here both debit
    // amounts come before the credit ones, while columnas2 alternates debit and credit.
    const QStringList columnas3{QStringLiteral("C11"),         QStringLiteral("Codigo"),   QStringLiteral("Cuenta"),
                                QStringLiteral("Descripcion"), QStringLiteral("SDebeAct"), QStringLiteral("SDebeAnt"),
                                QStringLiteral("SHaberAct"),   QStringLiteral("SHaberAnt")};
    const QStringList columnas2{
        QStringLiteral("C1"),           QStringLiteral("C11"),         QStringLiteral("Codigo"),
        QStringLiteral("Cuenta"),       QStringLiteral("Descripcion"), QStringLiteral("SumaDebeAct"),
        QStringLiteral("SumaHaberAct"), QStringLiteral("SumaDebeAnt"), QStringLiteral("SumaHaberAnt")};
    struct Nivel2 {
        std::unique_ptr<OrigenMemoria> filas;
        Sumas total;
    };
    std::map<QString, Nivel2> nivel2;
    Recordset rs2 = leerCuentas(ejercicio, QStringLiteral("parameters vCodigo text; "),
                                QStringLiteral("Len(Cuenta) = 2"), {codigo});
    for (; !rs2.eof(); rs2.moveNext()) {
        const QString cuenta = rs2.value(QStringLiteral("Cuenta")).toString();
        auto pc = std::make_unique<OrigenMemoria>(columnas3);
        Sumas total;
        // A code without children gets an empty list here, so its row still appears, with totals
        // of zero and an empty child source. With 430 at 100 and 431 at 50, account 43 gets 150.
        for (const Cuenta3 &c : nivel3[clave(cuenta, 2)]) {
            pc->anadirFila({c.c11, c.codigo, c.cuenta, c.descripcion, v(c.s.debeAct), v(c.s.debeAnt), v(c.s.haberAct),
                            v(c.s.haberAnt)});
            total.anadir(c.s);
        }
        // Created by the first two-character account with this initial; later ones add their rows
        // and totals to it, so 43 and 47 both end up under 4.
        Nivel2 &n = nivel2[clave(cuenta, 1)];
        if (!n.filas)
            n.filas = std::make_unique<OrigenMemoria>(columnas2);
        const int f = n.filas->anadirFila({cuenta.left(1), cuenta, rs2.value(QStringLiteral("Codigo")), cuenta,
                                           rs2.value(QStringLiteral("Descripcion")), v(total.debeAct),
                                           v(total.haberAct), v(total.debeAnt), v(total.haberAnt)});
        // The children are tied to the row just added, through the index that anadirFila returned.
        n.filas->ponerHijos(f, std::move(pc));
        n.total.anadir(total);
    }

    auto pc1 = std::make_unique<OrigenMemoria>(QStringList{
        QStringLiteral("Codigo"), QStringLiteral("C1"), QStringLiteral("Descripcion"), QStringLiteral("TSumaDebeAct"),
        QStringLiteral("TSumaHaberAct"), QStringLiteral("TSumaDebeAnt"), QStringLiteral("TSumaHaberAnt")});
    // The range from `desde` to `hasta` filters this level only; the lower levels were read whole,
    // and groups outside it are simply not picked up.
    Recordset rs1 =
        leerCuentas(ejercicio, QStringLiteral("parameters vCodigo text, vDesde text, vHasta text; "),
                    QStringLiteral("Len(Cuenta) = 1 AND Cuenta Between vDesde And vHasta"), {codigo, desde, hasta});
    for (; !rs1.eof(); rs1.moveNext()) {
        const QString c1 = rs1.value(QStringLiteral("Cuenta")).toString();
        Nivel2 n = std::move(nivel2[clave(c1, 1)]);
        // Without two-character accounts the row still gets a child source with its columns, so a
        // report can find their names even when there are no rows.
        if (!n.filas)
            n.filas = std::make_unique<OrigenMemoria>(columnas2);
        const int f =
            pc1->anadirFila({rs1.value(QStringLiteral("Codigo")), c1, rs1.value(QStringLiteral("Descripcion")),
                             v(n.total.debeAct), v(n.total.haberAct), v(n.total.debeAnt), v(n.total.haberAnt)});
        pc1->ponerHijos(f, std::move(n.filas));
    }
    return pc1;
}
