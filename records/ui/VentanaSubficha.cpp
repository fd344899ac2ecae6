/*
 * Provides a generic related-records window, laid out from its field definitions instead of a
 * design of its own. abrirRegistros opens the owner's rows, alCargar places the controls and the
 * first activation fills them. Options and movements are handed to the shared record routines.
 */
#include "records/ui/VentanaSubficha.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "records/DefinicionesCampos.h"
#include "records/OperacionesRegistro.h"
#include "records/ui/CamposMnt.h"
#include "records/ui/OperacionesMnt.h"

VentanaSubficha::VentanaSubficha(const QString &nombre, const QString &modo, QWidget *padre)
    : VentanaMnt(nombre, padre), m_modo(modo)
{
    setWindowTitle(nombre);
    crearOpciones({0, 1, 2, 3, 4}, true);
}

void VentanaSubficha::abrirRegistros(const Database &base, const QString &codigo)
{
    db = base;
    codigoPropietario = codigo;
    // The table name is part of the SQL text because a parameter cannot stand for an identifier;
    // the code is bound as one.
    rs = db.openRecordset(QStringLiteral("SELECT * FROM [") + TablaDeFormulario(nombre()) +
                              QStringLiteral("] WHERE Codigo = ?"),
                          RecordsetType::Dynaset, {codigo});
}

void VentanaSubficha::alCargar()
{
    auto *todo = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    for (int i = 0; i < 9; ++i)
        if (LbOp(i))
            barra->addWidget(LbOp(i));
    for (int i = 0; i < 5; ++i)
        if (LbMov(i))
            barra->addWidget(LbMov(i));
    barra->addWidget(LbZov());
    todo->addWidget(LbTitulo());
    todo->addWidget(LbCod());
    todo->addLayout(barra);
    auto *rejilla = new QGridLayout;
    todo->addLayout(rejilla);
    todo->addWidget(LbAyuda());

    PresentarPantallaMnt(this, m_modo);
    DefinirCampos(this);
    if (const auto campos = CamposDeVentana(nombre())) {
        int n = 0;
        for (const DefinicionCampo &d : *campos) {
            // Two fields per row, each with label and box: the fourth (n = 3) goes to row 1,
            // columns 2 and 3.
            rejilla->addWidget(new QLabel(d.columna, this), n / 2, (n % 2) * 2);
            rejilla->addWidget(Cmp(d.indice), n / 2, (n % 2) * 2 + 1);
            ++n;
        }
    }
}

void VentanaSubficha::alActivarPrimeraVez()
{
    // The close is queued, so it happens once this activation has returned.
    if (!ActivarSubFicha(this))
        QTimer::singleShot(0, this, &QDialog::reject);
}

bool VentanaSubficha::LbOp_Click(int opcion)
{
    if (!LbOp(opcion))
        return false;
    RegOpcion(this, opcion, codigoPropietario);
    return true;
}

bool VentanaSubficha::LbMov_Click(int movimiento)
{
    if (!LbMov(movimiento))
        return false;
    // True means that the window has this movement, not that the record changed.
    RegMover(this, movimiento);
    return true;
}
