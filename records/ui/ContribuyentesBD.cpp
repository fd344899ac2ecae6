/*
 * Answers the code dialogs from the open general database, passing most questions on to global
 * functions.
 */
#include "records/ui/ContribuyentesBD.h"

#include "core/BasesDatos.h"
#include "records/ui/BrwMnt.h"

bool ContribuyentesBD::ExisteCodigo(const QString &codigo)
{
    // The :: is essential: without it the method would call itself without end.
    return ::ExisteCodigo(codigo);
}

QString ContribuyentesBD::IvaMensual(const QString &codigo)
{
    if (!::ExisteCodigo(codigo))
        return {};
    // Reads the table's current record, so it relies on the ExisteCodigo call just before it.
    return TbContribuyentes().value(QStringLiteral("IvaMensual")).toString();
}

bool ContribuyentesBD::HayContribuyentes()
{
    return ::HayContribuyentes();
}

QString ContribuyentesBD::BuscarCodigo()
{
    return BrwLlamada(QStringLiteral("EntradaDatos"), QString());
}

QVector<FilaCodigo> ContribuyentesBD::ListarCodigos(OrdenCodigos orden, bool soloConEmail)
{
    QVector<FilaCodigo> filas;
    Recordset rs = BDGeneral().openRecordset(ConsultaListaCodigos(orden, soloConEmail), RecordsetType::Snapshot, {}, true);
    for (; !rs.eof(); rs.moveNext())
        filas.push_back({rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString()});
    return filas;
}
