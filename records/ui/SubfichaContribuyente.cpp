/*
 * Runs the life of a window over one taxpayer's rows: open the query on first activation, guard
 * unsaved changes while in use, close the recordset at the end. The database, query and owner line
 * are kept from construction until activation, when the base class takes over with the rows
 * already open.
 */
#include "records/ui/SubfichaContribuyente.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

#include "records/ui/DisposicionSubficha.h"
#include "records/ui/OperacionesMnt.h"

SubfichaContribuyente::SubfichaContribuyente(const QString &nombre, const QString &modo, const Database &base,
                                             const QString &codigo, const QString &lineaDueno, const QString &sql,
                                             const QString &rutina, QWidget *padre)
    : VentanaSubficha(nombre, modo, padre), m_base(base), m_lineaDueno(lineaDueno), m_sql(sql), m_rutina(rutina)
{
    codigoPropietario = codigo;
}

void SubfichaContribuyente::alActivarPrimeraVez()
{
    const bool abiertas = AbrirConReintento(this, m_rutina, m_sql, [this] {
        db = m_base;
        rs = db.openRecordset(m_sql, RecordsetType::Dynaset, {codigoPropietario});
        // Se visita el final para que la cuenta de filas sea la buena.
        if (rs.recordCount() > 0) {
            rs.moveLast();
            rs.moveFirst();
        }
    });
    if (!abiertas) {
        // The rejection is queued so that the activation in progress can return before the dialog
        // closes.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    MarcarPestanaPropia(this);
    setWindowTitle(windowTitle() + QStringLiteral(" - Registros"));
    LbCod()->setText(m_lineaDueno);
    // The base activation comes last because the recordset, title and owner label are in place by
    // then.
    VentanaSubficha::alActivarPrimeraVez();
}

bool SubfichaContribuyente::LbOp_Click(int opcion)
{
    if (opcion == 0)
        MarcarCambioEnCurso(this);
    return VentanaSubficha::LbOp_Click(opcion);
}

void SubfichaContribuyente::closeEvent(QCloseEvent *e)
{
    // The edit in progress is marked first so that RegSalir can take it into account; a nonzero
    // result keeps the window open.
    MarcarCambioEnCurso(this);
    if (RegSalir(this) != 0) {
        e->ignore();
        return;
    }
    VentanaSubficha::closeEvent(e);
}

void SubfichaContribuyente::done(int r)
{
    // Accepting and rejecting both end here, so the rows are released whichever way the dialog
    // finishes.
    rs.close();
    VentanaSubficha::done(r);
}
