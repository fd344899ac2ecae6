/*
 * Gives the table names as a new list on each call, so TablasBorradoContribuyente can remove and
 * add entries without changing what other callers get. Names with spaces need brackets in SQL.
 */
#include "records/TablasDeCodigo.h"

QStringList TablasDeCodigo()
{
    return {QStringLiteral("Contribuyentes"),
            QStringLiteral("Liquidaciones"),
            QStringLiteral("Plan General Contable"),
            QStringLiteral("TransparenciaFiscal"),
            QStringLiteral("TransparenciaFiscalSocios"),
            QStringLiteral("ActivoPasivo"),
            QStringLiteral("PerdidasGanancias"),
            QStringLiteral("Distribucion Resultados"),
            QStringLiteral("Correcciones Contables"),
            QStringLiteral("Deducciones"),
            QStringLiteral("Importes Pendientes"),
            QStringLiteral("Cooperativas"),
            QStringLiteral("Representantes")};
}
