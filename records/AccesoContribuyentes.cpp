/*
 * Builds the SQL text for the list of taxpayer codes, with the optional e-mail condition placed
 * before the order by clause.
 */
#include "records/AccesoContribuyentes.h"

QString ConsultaListaCodigos(OrdenCodigos orden, bool soloConEmail)
{
    // ListarCodigos reads these columns by position, so their order must stay.
    QString sql = QStringLiteral("Select Codigo, Nif, (Apellido1 & ' ' & Apellido2 & ' ' & Nombre) as vNombre "
                                 "from [Contribuyentes]  where Apl4=1");
    if (soloConEmail)
        sql += QStringLiteral(" and trim(EMail)<>''");
    sql += QStringLiteral(" order by ");
    switch (orden) {
    case OrdenCodigos::Codigo:
        return sql + QStringLiteral("Codigo");
    case OrdenCodigos::Nif:
        return sql + QStringLiteral("Nif");
    case OrdenCodigos::Nombre:
        break;
    }
    return sql + QStringLiteral("Apellido1");
}
