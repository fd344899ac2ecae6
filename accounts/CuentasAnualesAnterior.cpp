/*
 * Carries the stored rows of model 050 or 051 into the liquidaciones table, renumbering the fields
 * by a fixed map. Traspasar050 and Traspasar051 differ only in the map column they pick; Traspasar
 * reads the rows, CampoCuentasAnuales finds the new field numbers, and rows without one are
 * dropped. Nothing here deletes existing rows or opens a transaction.
 */
#include "accounts/CuentasAnualesAnterior.h"

#include <QSet>
#include <vector>

namespace
{

// Un tramo del mapa: en la hoja, los campos de `desde` a `hasta` de `paso` en
// `paso` pasan al campo más `desplazamiento`. `modelos`: '0' el 050, '1' el 051, 'A' los dos.
struct TramoMapa {
    char modelos;
    int hoja, desde, hasta, paso, desplazamiento;
};

// With {'0', 1, 17, 23, 2, 1}, fields 17, 19, 21 and 23 of sheet 1 go to 18, 20, 22 and 24; field
// 18 itself matches no stretch and is dropped.
constexpr TramoMapa kMapa[] = {
    // Hoja 1: identificación y datos que se mueven un número fijo de campos.
    {'0', 1, 0, 16, 1, 0},
    {'0', 1, 37, 42, 1, 0},
    {'0', 1, 63, 64, 1, 0},
    {'0', 1, 17, 23, 2, 1},
    {'0', 1, 51, 53, 2, 1},
    {'0', 1, 55, 56, 1, 2},
    {'0', 1, 59, 60, 1, 2},
    {'0', 1, 25, 30, 1, 6},
    {'1', 1, 0, 12, 1, 0},
    {'1', 1, 33, 36, 1, 0},
    {'1', 1, 41, 41, 1, 0},
    {'1', 1, 59, 59, 1, 0},
    {'1', 1, 13, 19, 2, 1},
    {'1', 1, 37, 39, 2, 1},
    {'1', 1, 51, 52, 1, 2},
    {'1', 1, 55, 56, 1, 2},
    {'1', 1, 21, 23, 1, 3},
    {'1', 1, 27, 29, 1, 3},
    // Balance y cuentas: cada valor pasa al campo siguiente (el del año anterior).
    {'A', 2, 0, 30, 2, 1},
    {'A', 3, 3, 69, 3, 1},
    {'A', 4, 3, 87, 3, 1},
    {'A', 5, 3, 51, 3, 1},
    {'A', 6, 3, 90, 3, 1},
    // Hoja 9 entera, tal cual.
    {'A', 9, 0, 255, 1, 0},
};

void Traspasar(const QString &columnaMapa, Database &db, const QString &clave, const QString &modelo,
               const QString &anteriores, const QString &liquidaciones, QStringList &choques)
{
    struct Fila {
        int hoja, campo;
        QVariant tipoCampo, valorNume;
        QString valorAlfa;
    };
    // The rows are all read before the first INSERT, so the query is finished when the same
    // connection starts writing.
    std::vector<Fila> filas;
    db.readRows(QStringLiteral("SELECT Hoja, IndexCampo, TipoCampo, ValorNume, ValorAlfa FROM ") + anteriores +
                    QStringLiteral(" WHERE Codigo = ? AND Modelo = ? ORDER BY Tipo, Hoja, IndexCampo"),
                {clave, modelo}, [&](const RowReader &r) {
                    filas.push_back({r.toInt(0), r.toInt(1), r.stored(2), r.stored(3), r.text(4)});
                });
    QSet<qint64> puestos;
    for (const Fila &f : filas) {
        const std::optional<int> campo = CampoCuentasAnuales(columnaMapa, f.hoja, f.campo);
        if (!campo)
            continue;
        // Sheet in the high 32 bits, field in the low 32: sheet 3, field 4 gives 12884901892.
        const qint64 k = static_cast<qint64>(f.hoja) << 32 | static_cast<quint32>(*campo);
        // No two fields of a sheet share a target in kMapa, so a clash means a repeated Hoja and
        // IndexCampo, for example under another Tipo. All rows are written with Tipo 'A', and the
        // first in Tipo order stays.
        if (puestos.contains(k)) {
            choques << QStringLiteral("%1 %2 hoja %3 campo %4").arg(clave.mid(1), modelo).arg(f.hoja).arg(*campo);
            continue;
        }
        puestos.insert(k);
        db.execute(QStringLiteral("INSERT INTO ") + liquidaciones +
                       QStringLiteral(" (Codigo, Modelo, Tipo, Hoja, IndexCampo, TipoCampo, ValorNume, ValorAlfa) "
                                      "VALUES (?, ?, 'A', ?, ?, ?, ?, ?)"),
                   {clave, modelo, f.hoja, *campo, f.tipoCampo, f.valorNume, f.valorAlfa});
    }
}

} // namespace

std::optional<int> CampoCuentasAnuales(const QString &modelo, int hoja, int campo)
{
    // A name that does not start with 051 uses the 050 column.
    const char m = modelo.startsWith(QLatin1String("051")) ? '1' : '0';
    for (const TramoMapa &t : kMapa)
        if ((t.modelos == 'A' || t.modelos == m) && t.hoja == hoja && campo >= t.desde && campo <= t.hasta &&
            (campo - t.desde) % t.paso == 0)
            return campo + t.desplazamiento;
    return std::nullopt;
}

void Traspasar050(Database &db, const QString &clave, const QString &modelo, const QString &anteriores,
                  const QString &liquidaciones, QStringList &choques)
{
    // The map column is fixed here; modelo selects the rows to read and is written in the new
    // ones.
    Traspasar(QStringLiteral("050E"), db, clave, modelo, anteriores, liquidaciones, choques);
}

void Traspasar051(Database &db, const QString &clave, const QString &modelo, const QString &anteriores,
                  const QString &liquidaciones, QStringList &choques)
{
    Traspasar(QStringLiteral("051E"), db, clave, modelo, anteriores, liquidaciones, choques);
}
