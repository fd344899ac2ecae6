#include "officialforms/LiquidacionesImpreso.h"

#include "core/storage/Database.h"

namespace
{

const QString kTabla = QStringLiteral("Liquidaciones");

void Borrar(Database &db, const QString &codigo, const QString &modelo, const QString &tipo, int *borradas)
{
    const int n = db.execute(QStringLiteral("DELETE * FROM Liquidaciones WHERE Codigo = ? AND Modelo = ? AND Tipo = ?"),
                             {codigo, modelo, tipo});
    if (borradas)
        *borradas = n;
}

void Anadir(Recordset &rs, const FilaLiquidacion &f, double valorNume)
{
    rs.addNew();
    rs.setValue(QStringLiteral("Codigo"), f.Codigo);
    rs.setValue(QStringLiteral("Modelo"), f.Modelo);
    rs.setValue(QStringLiteral("Tipo"), f.Tipo);
    rs.setValue(QStringLiteral("Hoja"), f.Hoja);
    rs.setValue(QStringLiteral("IndexCampo"), f.IndexCampo);
    rs.setValue(QStringLiteral("TipoCampo"), f.TipoCampo);
    rs.setValue(QStringLiteral("ValorNume"), valorNume);
    rs.setValue(QStringLiteral("ValorAlfa"), f.ValorAlfa.value_or(QString()));
    rs.update();
}

// Ejecuta `cuerpo` dentro de una transacción; un fallo la deshace y se relanza.
template <typename F> void EnTransaccion(Database &db, F cuerpo)
{
    db.beginTrans();
    try {
        cuerpo();
        db.commitTrans();
    } catch (...) {
        try {
            db.rollback();
        } catch (...) {
        }
        throw;
    }
}

} // namespace

void GrabarLiquidaciones(Database &db, const QString &codigo, const QString &modelo, const QString &tipo,
                         const std::vector<FilaLiquidacion> &filas)
{
    EnTransaccion(db, [&] {
        Borrar(db, codigo, modelo, tipo, nullptr);
        Recordset rs = db.openRecordset(kTabla, RecordsetType::Table);
        rs.setIndex(QStringLiteral("Principal"));
        for (const FilaLiquidacion &f : filas)
            Anadir(rs, f, f.ValorNume);
    });
}

int EliminarLiquidaciones(Database &db, const QString &codigo, const QString &modelo, const QString &tipo)
{
    int n = 0;
    Borrar(db, codigo, modelo, tipo, &n);
    return n;
}

std::vector<FilaLiquidacion> LiquidacionesEjercicioAnterior(Database &anterior, const QString &codigo)
{
    Recordset rs = anterior.openRecordset(
        QStringLiteral("SELECT * FROM Liquidaciones WHERE Codigo = ? AND Modelo = ? AND Tipo = ? AND "
                       "((Hoja >= 1 AND Hoja <= 11) OR (Hoja = 14 AND IndexCampo = 31) OR Hoja = 31) "
                       "ORDER BY Hoja, IndexCampo"),
        RecordsetType::Snapshot, {QStringLiteral("E") + codigo, QStringLiteral("200E"), QStringLiteral("A")}, true);
    std::vector<FilaLiquidacion> r;
    for (; !rs.eof(); rs.moveNext()) {
        FilaLiquidacion f;
        f.Codigo = rs.value(QStringLiteral("Codigo")).toString();
        f.Modelo = rs.value(QStringLiteral("Modelo")).toString();
        f.Tipo = rs.value(QStringLiteral("Tipo")).toString();
        f.Hoja = rs.value(QStringLiteral("Hoja")).toInt();
        f.IndexCampo = rs.value(QStringLiteral("IndexCampo")).toInt();
        f.TipoCampo = rs.value(QStringLiteral("TipoCampo")).toString();
        f.ValorNume = rs.value(QStringLiteral("ValorNume")).toDouble();
        const QVariant alfa = rs.value(QStringLiteral("ValorAlfa"));
        f.ValorAlfa = alfa.isNull() ? QString() : alfa.toString();
        r.push_back(std::move(f));
    }
    return r;
}

void TraerEjercicioAnterior(Database &db, const QString &codigo, const std::vector<FilaLiquidacion> &filas)
{
    EnTransaccion(db, [&] {
        Borrar(db, QStringLiteral("E") + codigo, QStringLiteral("200E"), QStringLiteral("A"), nullptr);
        Recordset rs = db.openRecordset(kTabla, RecordsetType::Table);
        rs.setIndex(QStringLiteral("Principal"));
        for (const FilaLiquidacion &f : filas) {
            const bool siguiente =
                f.Hoja == 1 && (f.IndexCampo == 5 || f.IndexCampo == 8 || f.IndexCampo == 9) && f.ValorNume > 0;
            Anadir(rs, f, siguiente ? f.ValorNume + 1 : f.ValorNume);
        }
    });
}
