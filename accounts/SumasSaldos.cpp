/*
 * Checks the limits typed for a trial balance and builds its rows in PGCGrupos. LlenarSumasSaldos
 * reads the accounts with LeerCuentas, passes them through Agrupar (levels 3 and 4) or Detalle
 * (level D) and writes what is left in one transaction, with Sumas carrying the four totals all
 * the way. It does not validate its period or level, so the caller should pass the values that
 * ComprobarSumasSaldos has accepted.
 */
#include "accounts/SumasSaldos.h"

#include <map>
#include <vector>

#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"
#include "core/storage/Database.h"

namespace
{

// Una cuenta con sus sumas del periodo y acumuladas.
struct Sumas {
    // The "Act" pair belongs to the requested period alone; the "Acum" pair adds up periods 1 to
    // that one.
    Importe debeAct, haberAct, debeAcum, haberAcum;

    void anadir(const Sumas &o)
    {
        debeAct += o.debeAct;
        haberAct += o.haberAct;
        debeAcum += o.debeAcum;
        haberAcum += o.haberAcum;
    }
};

struct CuentaLeida {
    QString cuenta, descripcion;
    Sumas s;
};

// Cierto si los `largo` primeros caracteres de la cuenta son cifras (el
// "Like '###*'" de la consulta).
bool EmpiezaPorCifras(const QString &cuenta, int largo)
{
    // An account shorter than the prefix is refused: "570" passes at level 3 but is left out at
    // level 4 and in the detail, which asks for five digits.
    if (cuenta.size() < largo)
        return false;
    for (int i = 0; i < largo; ++i)
        if (cuenta[i] < QLatin1Char('0') || cuenta[i] > QLatin1Char('9'))
            return false;
    return true;
}

// PGC_Auxiliar: las cuentas de la sociedad cuyos `largo` primeros caracteres
// son cifras, por Cuenta, con las sumas del periodo p.
std::vector<CuentaLeida> LeerCuentas(Database &ejercicio, const QString &codigo, int periodo, int largo)
{
    QString columnas = QStringLiteral("Cuenta, Descripcion");
    // Only the periods needed are selected, so period p always sits at columns 2p and 2p + 1:
    // period 3 is read from 6 and 7.
    for (int p = 1; p <= periodo; ++p)
        columnas += QStringLiteral(", DebePeriodo%1, HaberPeriodo%1").arg(p);
    Recordset rs = ejercicio.openRecordset(QStringLiteral("parameters pCod text; select ") + columnas +
                                               QStringLiteral(" from [Plan General Contable] where Codigo = pCod "
                                                              "order by Cuenta"),
                                           RecordsetType::Snapshot, {codigo}, true);
    // Las columnas, por su posición en la consulta: Cuenta, Descripcion y el
    // debe y el haber de cada periodo.
    const auto importe = [&rs](int i) {
        const QVariant v = rs.value(i);
        return v.isValid() ? Importe::desdeDouble(v.toDouble()) : Importe();
    };
    std::vector<CuentaLeida> r;
    for (; !rs.eof(); rs.moveNext()) {
        CuentaLeida c;
        c.cuenta = rs.value(0).toString();
        if (!EmpiezaPorCifras(c.cuenta, largo))
            continue;
        c.descripcion = rs.value(1).toString();
        for (int p = 1; p <= periodo; ++p) {
            const Importe debe = importe(2 * p), haber = importe(2 * p + 1);
            // For period 2, debits of 100 and 50 give debeAcum = 150 and debeAct = 50, since only
            // the last turn of the loop sets the period's own figures.
            c.s.debeAcum += debe;
            c.s.haberAcum += haber;
            if (p == periodo) {
                c.s.debeAct = debe;
                c.s.haberAct = haber;
            }
        }
        r.push_back(std::move(c));
    }
    return r;
}

// PGC_Grupos de los niveles 3 y 4: una fila por prefijo que es cuenta del
// plan, con las sumas de todas las cuentas que empiezan por él.
std::vector<CuentaLeida> Agrupar(const std::vector<CuentaLeida> &cuentas, int largo)
{
    std::map<QString, CuentaLeida> grupos;
    // The first pass creates a group for each account whose code is exactly as long as the prefix,
    // so that the second can add amounts without depending on the reading order.
    for (const CuentaLeida &c : cuentas)
        if (c.cuenta.size() == largo)
            grupos[c.cuenta] = {c.cuenta, c.descripcion, {}};
    for (const CuentaLeida &c : cuentas) {
        // The group's own account is added too. At level 3, 570 and 57000001 both go to group 570,
        // while 43000001 is left out of the balance if the plan has no account 430.
        auto g = grupos.find(c.cuenta.left(largo));
        if (g != grupos.end())
            g->second.s.anadir(c.s);
    }
    std::vector<CuentaLeida> r;
    // The map is ordered by its key, so the rows come out by ascending prefix.
    for (auto &[prefijo, g] : grupos)
        r.push_back(std::move(g));
    return r;
}

// PGC_Grupos del detalle: cada cuenta con sus cinco primeras cifras, por
// ellas y luego por la descripción.
std::vector<CuentaLeida> Detalle(std::vector<CuentaLeida> cuentas)
{
    // Cut before sorting, so that accounts sharing five digits are ordered by description. They
    // stay as separate rows: 57000001 and 57000002 give two rows "57000", not one sum.
    for (CuentaLeida &c : cuentas)
        c.cuenta = c.cuenta.left(5);
    // A stable sort leaves accounts with the same prefix and description in the Cuenta order of
    // the query.
    std::stable_sort(cuentas.begin(), cuentas.end(), [](const CuentaLeida &a, const CuentaLeida &b) {
        if (a.cuenta != b.cuenta)
            return a.cuenta < b.cuenta;
        return a.descripcion.compare(b.descripcion, Qt::CaseInsensitive) < 0;
    });
    return cuentas;
}

} // namespace

ComprobacionSumasSaldos ComprobarSumasSaldos(const CamposSumasSaldos &campos,
                                             const std::function<bool(const QString &)> &existeCodigo, const QDate &hoy)
{
    ComprobacionSumasSaldos r;
    const auto falta = [&r](int campo, const QString &texto) {
        r.faltas << QStringLiteral("- ") + texto;
        // Only the first fault sets the field, so the checks below have to run in field order.
        if (r.primerCampo < 0)
            r.primerCampo = campo;
    };
    const QString codigo = campos.codigo.trimmed();
    if (codigo.isEmpty())
        falta(0, QStringLiteral("Se ha de informar un Código."));
    else if (!existeCodigo(codigo))
        falta(0, QStringLiteral("No existe el código ") + codigo + QStringLiteral("."));
    r.periodo = campos.periodo.trimmed();
    // The length is tested as well because the comparison is between texts: "12" lies between "1"
    // and "4".
    if (r.periodo.size() != 1 || r.periodo < QLatin1String("1") || r.periodo > QLatin1String("4")) {
        r.periodo = QStringLiteral("1");
        falta(1, QStringLiteral("Se ha de informar un periodo entre 1 y 4."));
    }
    const auto fecha = [&](int campo, const QString &texto, const QString &nombre) {
        if (texto.trimmed().isEmpty())
            falta(campo, QStringLiteral("Se ha de informar algún valor en la fecha '") + nombre + QStringLiteral("'."));
        else if (!LeerFechaEs(texto.trimmed(), hoy))
            falta(campo, QStringLiteral("La fecha '") + nombre + QStringLiteral("' es incorrecta."));
    };
    fecha(2, campos.desde, QStringLiteral("Desde"));
    fecha(3, campos.hasta, QStringLiteral("Hasta"));
    r.nivel = campos.nivel.trimmed().toUpper();
    if (r.nivel != QLatin1String("D") && r.nivel != QLatin1String("3") && r.nivel != QLatin1String("4")) {
        r.nivel = QStringLiteral("D");
        falta(4, QStringLiteral("Se ha de informar el nivel de cuenta (3, 4 ó D)."));
    }
    // Unlike the other two dates, this one may be blank; it is checked only if something was
    // typed.
    if (!campos.fechaListado.trimmed().isEmpty() && !LeerFechaEs(campos.fechaListado.trimmed(), hoy))
        falta(5, QStringLiteral("La fecha del listado es incorrecta."));
    return r;
}

int LlenarSumasSaldos(Database &ejercicio, Database &trabajo, const QString &codigo, int periodo, const QString &nivel,
                      const std::function<void(const QString &)> &alCopiar)
{
    const bool detalle = nivel.trimmed().toUpper() == QLatin1String("D");
    // toInt gives 3 or 4 for the grouped levels; the detail needs the five digits that Detalle
    // keeps.
    const int largo = detalle ? 5 : nivel.trimmed().toInt();
    const std::vector<CuentaLeida> cuentas = LeerCuentas(ejercicio, codigo, periodo, largo);
    const std::vector<CuentaLeida> filas = detalle ? Detalle(cuentas) : Agrupar(cuentas, largo);
    int n = 0;
    trabajo.beginTrans();
    try {
        // Emptied inside the transaction, so a later failure brings back the previous contents of
        // the table.
        trabajo.execute(QStringLiteral("delete * from PGCGrupos"));
        Recordset rs = trabajo.openRecordset(QStringLiteral("PGCGrupos"), RecordsetType::Table);
        std::vector<int> col;
        for (const char *c : {"Codigo", "Cuenta", "Descripcion", "SDebeAct", "SHaberAct", "SDebeAcum", "SHaberAcum",
                              "SSaldoDebe", "SSaldoHaber"})
            col.push_back(rs.fieldIndex(QLatin1String(c)));
        const auto importe = [](Importe i) { return QVariant::fromValue(i); };
        for (const CuentaLeida &f : filas) {
            const Importe saldo = f.s.debeAcum - f.s.haberAcum;
            // The balance goes to one side only. Accumulated debit 300 and credit 450 give -150,
            // written as saldoDebe 0 and saldoHaber 150.
            const Importe saldoDebe = saldo >= Importe() ? saldo : Importe();
            const Importe saldoHaber = saldo < Importe() ? -saldo : Importe();
            // An account with 100 on each side has a zero balance but is still written, because
            // its sums are not zero.
            if (f.s.debeAct.esCero() && f.s.haberAct.esCero() && f.s.debeAcum.esCero() && f.s.haberAcum.esCero() &&
                saldoDebe.esCero() && saldoHaber.esCero())
                continue;
            // Called inside the transaction and before the row is added; an exception thrown by it
            // undoes the whole balance.
            if (alCopiar)
                alCopiar(f.cuenta);
            rs.addNew();
            rs.setValue(col[0], codigo);
            rs.setValue(col[1], f.cuenta);
            rs.setValue(col[2], f.descripcion);
            rs.setValue(col[3], importe(f.s.debeAct));
            rs.setValue(col[4], importe(f.s.haberAct));
            rs.setValue(col[5], importe(f.s.debeAcum));
            rs.setValue(col[6], importe(f.s.haberAcum));
            rs.setValue(col[7], importe(saldoDebe));
            rs.setValue(col[8], importe(saldoHaber));
            rs.update();
            ++n;
        }
        trabajo.commitTrans();
    } catch (...) {
        trabajo.rollback();
        throw;
    }
    return n;
}
