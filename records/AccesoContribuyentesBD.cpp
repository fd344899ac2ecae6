/*
 * Answers the taxpayer queries from the general database. Questions about one code go through
 * TbContribuyentes, whose current record ExisteCodigo sets and IvaMensual reuses, while the list
 * is read from its own snapshot.
 */
#include "records/AccesoContribuyentesBD.h"

#include "core/BasesDatos.h"

AccesoContribuyentesBD::AccesoContribuyentesBD(std::function<QString()> buscador) : m_buscador(std::move(buscador)) {}

bool AccesoContribuyentesBD::ExisteCodigo(const QString &codigo)
{
    // The left test must run first: it places TbContribuyentes on the code, and Apl4 is read from
    // that record.
    return ::ExisteCodigo(codigo) && TbContribuyentes().value(QStringLiteral("Apl4")).toInt() == 1;
}

QString AccesoContribuyentesBD::IvaMensual(const QString &codigo)
{
    Recordset &rs = TbContribuyentes();
    const bool situado = !rs.eof() && !rs.bof() &&
                         rs.value(QStringLiteral("Codigo")).toString().compare(codigo, Qt::CaseInsensitive) == 0;
    // The search runs only when the recordset is elsewhere; rs is a reference, so it follows the
    // new position.
    if (!situado && !::ExisteCodigo(codigo))
        return QString();
    return rs.value(QStringLiteral("IvaMensual")).toString();
}

bool AccesoContribuyentesBD::HayContribuyentes()
{
    return ::HayContribuyentes();
}

QString AccesoContribuyentesBD::BuscarCodigo()
{
    return m_buscador ? m_buscador() : QString();
}

QVector<FilaCodigo> AccesoContribuyentesBD::ListarCodigos(OrdenCodigos orden, bool soloConEmail)
{
    Recordset rs =
        BDGeneral().openRecordset(ConsultaListaCodigos(orden, soloConEmail), RecordsetType::Snapshot, {}, true);
    QVector<FilaCodigo> filas;
    for (; !rs.eof(); rs.moveNext())
        filas.append({rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString()});
    return filas;
}
