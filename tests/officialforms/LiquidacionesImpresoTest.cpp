/*
 * Checks that bringing in the previous year's rows replaces the stored ones completely or leaves
 * them alone. The test stores two rows, makes one import fail and then runs a valid one, reading
 * the table back through SQL after each.
 */
#include <gtest/gtest.h>

#include "core/ErrorVelmora.h"
#include "officialforms/LiquidacionesImpreso.h"
#include "officialforms/support/VentanaPrueba.h"

namespace
{

// The key columns are fixed to the values passed to GrabarLiquidaciones, so tests vary just sheet,
// index, number and text.
FilaLiquidacion Fila(int hoja, int indice, double n, const QString &alfa = QString())
{
    return {
        QStringLiteral("EC1"), QStringLiteral("200E"), QStringLiteral("A"), hoja, indice, QStringLiteral("N"), n, alfa};
}

int Filas(Database &db)
{
    return db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM Liquidaciones"), RecordsetType::Snapshot)
        .value(0)
        .toInt();
}

} // namespace

TEST(LiquidacionesImpreso, TraerElEjercicioAnteriorEsTodoONada)
{
    CarpetaTemporal d;
    Database db = VentanaPrueba::crearBaseLiquidaciones(d.ruta(QStringLiteral("KEL26.MDB")), QStringLiteral("k"));
    GrabarLiquidaciones(db, QStringLiteral("EC1"), QStringLiteral("200E"), QStringLiteral("A"),
                        {Fila(1, 5, 2025), Fila(20, 1, 3)});
    // Una fila que no cabe (texto de más de 255) a mitad: nada se borra ni se copia.
    EXPECT_THROW(TraerEjercicioAnterior(db, QStringLiteral("C1"),
                                        {Fila(1, 5, 2024), Fila(2, 1, 1, QString(300, QLatin1Char('x')))}),
                 ErrorVelmora);
    // Had the delete and the first, valid row stuck, this would count 1.
    EXPECT_EQ(Filas(db), 2);
    EXPECT_EQ(
        db.openRecordset(QStringLiteral("SELECT ValorNume FROM Liquidaciones WHERE Hoja = 1"), RecordsetType::Snapshot)
            .value(0)
            .toDouble(),
        2025.0);

    // Three rows, not four or five: the old 1/5 and 20/1 must both go.
    TraerEjercicioAnterior(db, QStringLiteral("C1"), {Fila(1, 5, 2024), Fila(1, 9, 0), Fila(1, 7, 3)});
    EXPECT_EQ(Filas(db), 3);
    // Sorting by IndexCampo gives 5, 7, 9, although the rows went in as 5, 9, 7.
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT IndexCampo, ValorNume FROM Liquidaciones ORDER BY IndexCampo"), RecordsetType::Snapshot);
    const double esperados[] = {2025, 3, 0}; // 5 sube un año, 7 no se toca, 9 a 0 sigue a 0
    for (double e : esperados) {
        ASSERT_FALSE(rs.eof());
        EXPECT_DOUBLE_EQ(rs.value(1).toDouble(), e) << rs.value(0).toInt();
        rs.moveNext();
    }
    db.close();
}
