/*
 * Stores, deletes and reads the rows of a return in the Liquidaciones table, identified by code,
 * model and type. Saving replaces the whole set: the old rows are deleted and the new ones added
 * in one transaction, so a failure halfway leaves the former return in place. Last year's return
 * takes two steps, a read from the earlier database and a write into the current one.
 */
#include "officialforms/LiquidacionesImpreso.h"

#include "core/storage/Database.h"
#include "core/storage/StorageError.h"

namespace
{

const QString kTabla = QStringLiteral("Liquidaciones");

// Opens no transaction of its own; callers that go on to add rows wrap it in EnTransaccion. The
// counter may be null.
void Borrar(Database &db, const QString &codigo, const QString &modelo, const QString &tipo, int *borradas)
{
    const int n = db.execute(QStringLiteral("DELETE * FROM Liquidaciones WHERE Codigo = ? AND Modelo = ? AND Tipo = ?"),
                             {codigo, modelo, tipo});
    if (borradas)
        *borradas = n;
}

// Las columnas de la tabla, buscadas por su nombre una vez en cada grabación.
struct Columnas {
    // The order must match that of the names below, since each position is used to look up its
    // name; N is last and gives the count.
    enum { Codigo, Modelo, Tipo, Hoja, IndexCampo, TipoCampo, ValorNume, ValorAlfa, N };
    int pos[N];

    explicit Columnas(const Recordset &rs)
    {
        static const char *const nombres[N] = {"Codigo",     "Modelo",    "Tipo",      "Hoja",
                                               "IndexCampo", "TipoCampo", "ValorNume", "ValorAlfa"};
        // A missing column throws here, before any row is added, and the caller's transaction then
        // brings back the rows already deleted.
        for (int i = 0; i < N; ++i)
            if ((pos[i] = rs.fieldIndex(QLatin1String(nombres[i]))) < 0)
                throwJetError(JetError::ItemNotFound, QLatin1String(nombres[i]));
    }
};

// The number comes apart from the row so that a caller can store a changed one without copying the
// row; f.ValorNume is not read here.
void Anadir(Recordset &rs, const Columnas &c, const FilaLiquidacion &f, double valorNume)
{
    rs.addNew();
    rs.setValue(c.pos[Columnas::Codigo], f.Codigo);
    rs.setValue(c.pos[Columnas::Modelo], f.Modelo);
    rs.setValue(c.pos[Columnas::Tipo], f.Tipo);
    rs.setValue(c.pos[Columnas::Hoja], f.Hoja);
    rs.setValue(c.pos[Columnas::IndexCampo], f.IndexCampo);
    rs.setValue(c.pos[Columnas::TipoCampo], f.TipoCampo);
    rs.setValue(c.pos[Columnas::ValorNume], valorNume);
    rs.setValue(c.pos[Columnas::ValorAlfa], f.ValorAlfa.value_or(QString()));
    rs.update();
}

// Ejecuta `cuerpo` dentro de una transacción; un fallo la deshace y se relanza.
template <typename F> void EnTransaccion(Database &db, F cuerpo)
{
    db.beginTrans();
    try {
        cuerpo();
        // Inside the try, so a commit that fails is rolled back too.
        db.commitTrans();
    } catch (...) {
        // A failure of the rollback itself is swallowed, so that the caller receives the original
        // error.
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
        // Deletion goes by the parameters, but each new row is written with its own key, so both
        // must agree. An empty list leaves the return without rows.
        Borrar(db, codigo, modelo, tipo, nullptr);
        Recordset rs = db.openRecordset(kTabla, RecordsetType::Table);
        rs.setIndex(QStringLiteral("Principal"));
        const Columnas c(rs);
        for (const FilaLiquidacion &f : filas)
            Anadir(rs, c, f, f.ValorNume);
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
    // The code arrives without its prefix, which is added here. Only sheets 1 to 11, field 31 of
    // sheet 14 and all of sheet 31 are read.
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
        // A Null text becomes an empty one, so rows from here always carry a value in ValorAlfa.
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
        const Columnas c(rs);
        for (const FilaLiquidacion &f : filas) {
            // On sheet 1, fields 5, 8 and 9 move up by one when positive: 7 is stored as 8, while
            // 0 stays 0. The rows received are not modified.
            const bool siguiente =
                f.Hoja == 1 && (f.IndexCampo == 5 || f.IndexCampo == 8 || f.IndexCampo == 9) && f.ValorNume > 0;
            Anadir(rs, c, f, siguiente ? f.ValorNume + 1 : f.ValorNume);
        }
    });
}
