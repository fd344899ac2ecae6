/*
 * Turns the remaining rows of a recordset into an in-memory report source, leaving the recordset
 * at its end.
 */
#include "core/informes/OrigenConsulta.h"

#include "core/storage/Recordset.h"

std::unique_ptr<OrigenMemoria> OrigenDeConsulta(Recordset &rs, const QStringList &calculadas,
                                                const std::function<QVariantList(const Recordset &)> &calcular,
                                                const std::function<QVariant(int, const QVariant &)> &convertir)
{
    QStringList columnas;
    for (int i = 0; i < rs.fieldCount(); ++i)
        columnas << rs.fieldName(i);
    auto datos = std::make_unique<OrigenMemoria>(columnas + calculadas);
    for (; !rs.eof(); rs.moveNext()) {
        QVariantList fila;
        for (int i = 0; i < rs.fieldCount(); ++i)
            fila << (convertir ? convertir(i, rs.value(i)) : rs.value(i));
        // `calcular` sees the recordset itself, so its values have not gone through `convertir`.
        // It should return one value per name in `calculadas`, in that order.
        if (calcular)
            fila << calcular(rs);
        datos->anadirFila(fila);
    }
    return datos;
}
