/*
 * Copies database rows into the plain structs of the form engine and answers single-key lookups.
 * Lookups get their recordset from tabla, which hands over the one left open by AbrirFicheros or
 * opens one just for that call; the bulk reads run their own queries and work without
 * AbrirFicheros. Help texts are kept in memory model by model until CerrarFicheros empties them.
 * Contributor data depends on call order: situarContribuyente must run before datoContribuyente,
 * since both work on the shared TbContribuyentes recordset.
 */
#include "officialforms/FuenteImpresoBD.h"

#include <algorithm>
#include <tuple>

#include "core/BasesDatos.h"
#include "core/TratarError.h"
#include "core/storage/StorageError.h"

namespace
{

const QString kPosiciones = QStringLiteral("Posiciones");
const QString kAyudas = QStringLiteral("Ayudas");
const QString kLiquidaciones = QStringLiteral("Liquidaciones");

// Accepts only ASCII 0 to 9, so digits of other scripts are rejected, and an empty text gives
// false.
bool soloCifras(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

std::optional<Importe> importeONull(const Recordset &rs, const QString &columna)
{
    // The Null test comes first so that a missing amount stays distinct from an amount of zero.
    if (!rs.value(columna).isValid())
        return std::nullopt;
    return rs.importe(columna);
}

} // namespace

bool FuenteImpresoBD::AbrirFicheros()
{
    // Closing first also empties the help cache, so a repeated call starts from scratch.
    CerrarFicheros();
    const struct {
        Recordset *rs;
        Database *db;
        const QString &tabla;
        bool soloLectura;
    } pasos[] = {{&m_liquidaciones, &BDEjercicio(), kLiquidaciones, false},
                 {&m_posiciones, &BDLegal(), kPosiciones, true},
                 {&m_ayudas, &BDLegal(), kAyudas, true}};
    for (const auto &p : pasos) {
        // Opening and choosing the index form one step, so a retry repeats both on a new
        // recordset.
        const ResultadoPaso r =
            ConReintento(QStringLiteral("ImpresosPan"), QStringLiteral("AbrirFicheros%()"), p.tabla, [&] {
                *p.rs = p.db->openRecordset(p.tabla, RecordsetType::Table, {}, p.soloLectura);
                p.rs->setIndex(QStringLiteral("Principal"));
            });
        if (!r) {
            // All three are closed, even those that opened well: ficherosAbiertos looks only at
            // Liquidaciones, the first one opened, and would otherwise report a half-finished
            // opening as complete.
            CerrarFicheros();
            return false;
        }
    }
    return true;
}

void FuenteImpresoBD::CerrarFicheros()
{
    m_liquidaciones.close();
    m_posiciones.close();
    m_ayudas.close();
    // Both caches must be emptied together. If a model stayed marked as read without its texts,
    // RetornaAyuda would answer empty for it and not query again.
    m_ayudasLeidas.clear();
    m_modelosLeidos.clear();
}

Recordset FuenteImpresoBD::tabla(Recordset &abierto, const QString &nombre)
{
    if (abierto.isOpen())
        return abierto;
    // Only Liquidaciones belongs to the year's database; any other name is looked up in BDLegal,
    // so another table from the year's database would need its own case here.
    Database &db = nombre == kLiquidaciones ? BDEjercicio() : BDLegal();
    Recordset rs = db.openRecordset(nombre, RecordsetType::Table, {}, true);
    rs.setIndex(QStringLiteral("Principal"));
    return rs;
}

bool FuenteImpresoBD::HayValores(const QString &codigo, const QString &modelo, const QString &tipo, int hoja)
{
    Recordset rs = tabla(m_liquidaciones, kLiquidaciones);
    if (rs.recordCount() == 0)
        return false;
    // Lands on the first key not below the one asked for. Asking from sheet 3 finds a row saved on
    // sheet 5; if only sheets 1 and 2 are saved, it lands on another form or on nothing. Hence the
    // check of the three columns below; the sheet needs none, because the index order already puts
    // it at 3 or later.
    rs.seek(QStringLiteral(">="), QVariantList{codigo, modelo, tipo, hoja});
    if (rs.noMatch() || rs.eof())
        return false;
    const auto igual = [&](const char *columna, const QString &valor) {
        return rs.value(QLatin1String(columna)).toString().compare(valor, Qt::CaseInsensitive) == 0;
    };
    return igual("Codigo", codigo) && igual("Modelo", modelo) && igual("Tipo", tipo);
}

QString FuenteImpresoBD::RetornaAyuda(const QString &codAyuda)
{
    // Las claves de un modelo (tres caracteres y cinco cifras) salen de la
    // lectura de todas las suyas; cualquier otra se busca en el índice.
    if (codAyuda.size() == 8 && soloCifras(QStringView(codAyuda).mid(3))) {
        // Una clave toda de cifras no tiene nada que pasar a mayúsculas.
        const QString clave = soloCifras(QStringView(codAyuda).left(3)) ? codAyuda : codAyuda.toUpper();
        // For "20001014" the model is "200", and its first request loads the whole range from
        // "20000000" to "20099999".
        if (!m_modelosLeidos.contains(QStringView(clave).left(3).toString()))
            leerAyudasModelo(clave.left(3));
        // A key missing from the cache gives an empty text without going back to the table.
        return m_ayudasLeidas.value(clave);
    }
    Recordset rs = tabla(m_ayudas, kAyudas);
    rs.seek(QStringLiteral("="), codAyuda);
    return rs.noMatch() ? QString() : rs.value(QStringLiteral("Ayuda")).toString();
}

void FuenteImpresoBD::leerAyudasModelo(const QString &modelo)
{
    Recordset rs = BDLegal().openRecordset(
        QStringLiteral("SELECT CodAyuda, Ayuda FROM [Ayudas] WHERE CodAyuda Between ? And ?"), RecordsetType::Snapshot,
        {modelo + QStringLiteral("00000"), modelo + QStringLiteral("99999")}, true);
    for (; !rs.eof(); rs.moveNext()) {
        const QString clave = rs.value(0).toString().toUpper();
        // Between compares texts, so the range can also let in keys such as "200001" or
        // "2000000A"; those are left to the index search in RetornaAyuda.
        if (clave.size() == 8 && soloCifras(QStringView(clave).mid(3)))
            m_ayudasLeidas.insert(clave, rs.value(1).toString());
    }
    // Marked only once the loop has ended: if the read throws, the next request tries again. A
    // model with no help texts is marked too, which avoids repeating the query.
    m_modelosLeidos.insert(modelo);
}

bool FuenteImpresoBD::existePosicion(const QString &modelo, const QString &tipo, int hoja, int tabCampo)
{
    Recordset rs = tabla(m_posiciones, kPosiciones);
    rs.seek(QStringLiteral("="), QVariantList{modelo, tipo, hoja, tabCampo});
    return !rs.noMatch();
}

std::vector<FilaPosicion> FuenteImpresoBD::posiciones(const QString &modelo, const QString &tipo)
{
    // Las filas se leen directamente a las del motor del impreso.
    std::vector<FilaPosicion> filas;
    // The numbers passed to the reader are positions in this SELECT, so a change in the column
    // list must be carried over to them.
    BDLegal().readRows(
        QStringLiteral(
            "SELECT Hoja, TabCampo, IndexCampo, TipoCampo, NumCar, Accesible, PCurrX, PCurrY, PAncho, PAlto, "
            "IFila, IColumna, Calculo, Ayuda FROM [Posiciones] WHERE Modelo = ? AND Tipo = ?"),
        {modelo, tipo}, [&](const RowReader &r) {
            FilaPosicion &f = filas.emplace_back();
            f.Modelo = modelo;
            f.Tipo = tipo;
            f.Hoja = r.toInt(0);
            f.TabCampo = r.toInt(1);
            f.IndexCampo = r.toInt(2);
            f.TipoCampo = r.text(3);
            f.NumCar = r.toInt(4);
            f.Accesible = r.toBool(5);
            f.PCurrX = r.toInt(6);
            f.PCurrY = r.toInt(7);
            f.PAncho = r.toInt(8);
            f.PAlto = r.toInt(9);
            f.IFila = r.toInt(10);
            f.IColumna = r.toInt(11);
            f.Calculo = r.text(12);
            f.Ayuda = r.text(13);
        });
    // El orden de hoja y hueco se pone aquí: con dos índices que empiezan por
    // Modelo y Tipo, el motor ordenaría las filas comparando textos.
    const auto antes = [](const FilaPosicion &a, const FilaPosicion &b) {
        return std::tie(a.Hoja, a.TabCampo) < std::tie(b.Hoja, b.TabCampo);
    };
    // Compares numbers, so sheet 2 goes before sheet 10. Rows already in order skip the sort, and
    // rows with equal keys keep the order they were read in.
    if (!std::is_sorted(filas.begin(), filas.end(), antes))
        std::stable_sort(filas.begin(), filas.end(), antes);
    return filas;
}

std::vector<FilaLiquidacion> FuenteImpresoBD::liquidaciones(const QString &codigo, const QString &modelo,
                                                            const QString &tipo)
{
    std::vector<FilaLiquidacion> filas;
    // No order is requested, so callers can't rely on the sequence of these rows.
    BDEjercicio().readRows(
        QStringLiteral("SELECT Hoja, IndexCampo, TipoCampo, ValorNume, ValorAlfa FROM [Liquidaciones] "
                       "WHERE Codigo = ? AND Modelo = ? AND Tipo = ?"),
        {codigo, modelo, tipo}, [&](const RowReader &r) {
            FilaLiquidacion &f = filas.emplace_back();
            f.Codigo = codigo;
            f.Modelo = modelo;
            f.Tipo = tipo;
            f.Hoja = r.toInt(0);
            f.IndexCampo = r.toInt(1);
            f.TipoCampo = r.text(2);
            f.ValorNume = r.toDouble(3);
            // A Null leaves ValorAlfa without a value, distinct from a saved empty text.
            if (!r.isNull(4))
                f.ValorAlfa = r.text(4);
        });
    return filas;
}

std::vector<FilaEscala> FuenteImpresoBD::escalas(const QString &modelo)
{
    Recordset rs = BDLegal().openRecordset(
        QStringLiteral(
            "SELECT Modelo, Indice, base, Cuota, Porcentaje FROM [Escalas] WHERE Modelo = ? ORDER BY Indice"),
        RecordsetType::Snapshot, {modelo}, true);
    std::vector<FilaEscala> filas;
    for (; !rs.eof(); rs.moveNext())
        filas.push_back({rs.value(0).toString(), rs.value(1).toInt(), importeONull(rs, QStringLiteral("base")),
                         importeONull(rs, QStringLiteral("Cuota")), importeONull(rs, QStringLiteral("Porcentaje"))});
    return filas;
}

bool FuenteImpresoBD::situarContribuyente(const QString &codigo)
{
    // The result is remembered because, after a failed search, datoContribuyente must not read
    // whatever row the recordset stands on.
    m_situado = ExisteCodigo(codigo);
    return m_situado;
}

QVariant FuenteImpresoBD::datoContribuyente(const QString &columna)
{
    Recordset &rs = TbContribuyentes();
    if (!m_situado) {
        // An unknown column fails even with no contributor, so a wrong name isn't mistaken for a
        // Null.
        if (rs.fieldIndex(columna) < 0)
            throw ErrorVelmora(JetError::ItemNotFound, QStringLiteral("Elemento no encontrado en esta colección."));
        return QVariant();
    }
    return rs.value(columna);
}
