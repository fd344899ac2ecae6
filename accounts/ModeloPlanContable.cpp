/*
 * Keeps the accounts of one company in memory, serves them to a Qt view and writes edits back one
 * row at a time. cargar fills m_filas; setData changes a row only in memory, after copying it to
 * m_copiaPendiente and recording its index in m_pendiente. While a row is pending no other row
 * accepts an edit, so the caller must finish with grabarPendiente or descartarPendiente before
 * moving on. Row number cuentas() is the blank line: it has no entry in m_filas until something is
 * typed in it.
 */
#include "accounts/ModeloPlanContable.h"

#include "accounts/PlanContable.h"
#include "core/base/FormatoEs.h"
#include "core/storage/Database.h"

namespace
{

const QString kTabla = QStringLiteral("Plan General Contable");

QString Cabecera(int columna)
{
    if (columna == 0)
        return QStringLiteral("Cuenta");
    if (columna == 1)
        return QStringLiteral("Descripcion");
    if (EsColumnaImporte(columna)) {
        // Columns 2 to 9 and 10 to 17 repeat the same headings, hence the modulo. Column 15 gives
        // (13 % 8) / 2 + 1 = 3 and is odd, so it reads "Periodo 3", "Haber".
        const int p = ((columna - 2) % 8) / 2 + 1;
        return QStringLiteral("Periodo %1\n%2")
            .arg(p)
            .arg(columna % 2 == 0 ? QStringLiteral("Debe") : QStringLiteral("Haber"));
    }
    if (columna == 18)
        return QStringLiteral("Casillas\nSoc");
    return columna == 19 ? QStringLiteral("\nAbrev") : QStringLiteral("\nPyme");
}

} // namespace

ModeloPlanContable::ModeloPlanContable(QObject *padre) : QAbstractTableModel(padre) {}

void ModeloPlanContable::cargar(Database &ejercicio, const QString &codigo, const QString &orden)
{
    beginResetModel();
    m_filas.clear();
    m_pendiente = -1;
    m_cargado = false;
    m_codigo = codigo;
    m_orden = orden;
    try {
        Recordset rs = ejercicio.openRecordset(ConsultaPlanContable(orden), RecordsetType::Snapshot, {codigo}, true);
        const QStringList &columnas = ColumnasRejillaPlan();
        std::vector<int> indices;
        // Positions are looked up once by name, so the values of a row follow the grid order
        // whatever order "select *" returns.
        for (const QString &c : columnas)
            indices.push_back(rs.fieldIndex(c));
        for (; !rs.eof(); rs.moveNext()) {
            Fila f;
            for (size_t i = 0; i < indices.size(); ++i)
                f.valores << rs.value(indices[i]);
            // The key is kept apart from the editable cell, so that the record can still be found
            // after its Cuenta has been retyped.
            f.cuentaGuardada = f.valores[0].toString();
            m_filas.push_back(std::move(f));
        }
        m_cargado = true;
    } catch (...) {
        // The reset has to be closed on this path too, or attached views would stay waiting for
        // its end. m_cargado is still false, so rowCount gives 0 and not even the blank line
        // shows.
        m_filas.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void ModeloPlanContable::vaciar()
{
    beginResetModel();
    m_filas.clear();
    m_pendiente = -1;
    m_cargado = false;
    m_codigo.clear();
    endResetModel();
}

bool ModeloPlanContable::esFilaAnadida(int fila) const
{
    return fila >= 0 && fila < cuentas() && m_filas[size_t(fila)].nueva;
}

bool ModeloPlanContable::cuentaEnBlanco(int fila) const
{
    return fila >= 0 && fila < cuentas() && m_filas[size_t(fila)].valores[0].toString().trimmed().isEmpty();
}

void ModeloPlanContable::grabarPendiente(Database &ejercicio)
{
    if (m_pendiente < 0)
        return;
    Fila &f = m_filas[size_t(m_pendiente)];
    Recordset rs = ejercicio.openRecordset(kTabla, RecordsetType::Table);
    rs.setIndex(QStringLiteral("Principal"));
    bool anadir = f.nueva;
    if (!anadir) {
        // Searches by the stored key, not by the typed one: if 430 was changed to 431, the record
        // 430 is found and rewritten as 431.
        rs.seek(QStringLiteral("="), QVariantList{m_codigo, f.cuentaGuardada});
        anadir = rs.noMatch(); // otro puesto la borró: se vuelve a escribir
    }
    if (anadir) {
        rs.addNew();
        rs.setValue(QStringLiteral("Codigo"), m_codigo);
    } else {
        rs.edit();
    }
    const QStringList &columnas = ColumnasRejillaPlan();
    for (int i = 0; i < columnas.size(); ++i)
        rs.setValue(columnas[i], f.valores[i]);
    rs.update();
    // The row's state changes only once update has returned. An exception before this point leaves
    // the row pending with its typed values and its old key, so saving can be tried again.
    f.nueva = false;
    f.cuentaGuardada = f.valores[0].toString();
    m_pendiente = -1;
}

void ModeloPlanContable::descartarPendiente()
{
    if (m_pendiente < 0)
        return;
    const int fila = m_pendiente;
    // Cleared before the signals below, so slots that run during them already see no pending row.
    m_pendiente = -1;
    if (m_filas[size_t(fila)].nueva) {
        beginRemoveRows({}, fila, fila);
        m_filas.erase(m_filas.begin() + fila);
        endRemoveRows();
        return;
    }
    // The copy was taken before the first edit of the row, so every cell changed since then goes
    // back at once.
    m_filas[size_t(fila)] = m_copiaPendiente;
    emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
}

void ModeloPlanContable::borrarFilas(Database &ejercicio, std::vector<int> filas)
{
    // Repeated indexes would erase a neighbouring row in the second loop, and the blank line has
    // no entry to erase. With 9 accounts, {5, 2, 5, 9} becomes {2, 5}.
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    std::erase_if(filas, [this](int f) { return f < 0 || f >= cuentas(); });
    ejercicio.beginTrans();
    try {
        // Rows that were never saved have no record, so they are only taken out of memory further
        // down.
        for (auto f = filas.rbegin(); f != filas.rend(); ++f)
            if (!m_filas[size_t(*f)].nueva)
                ejercicio.execute(QStringLiteral("parameters pCod text, pCuenta text; delete * from [Plan General "
                                                 "Contable] where Codigo = pCod and Cuenta = pCuenta"),
                                  {m_codigo, m_filas[size_t(*f)].cuentaGuardada});
        ejercicio.commitTrans();
    } catch (...) {
        ejercicio.rollback();
        throw;
    }
    // Memory is touched only after the commit, so a failed delete leaves the grid as it was. Going
    // from last to first keeps the lower indexes valid while rows disappear.
    for (auto f = filas.rbegin(); f != filas.rend(); ++f) {
        // The pending index follows its row: if row 7 is pending and rows 5 and 2 are deleted, it
        // goes to 6 and then to 5. If the pending row itself is deleted, its unsaved changes go
        // with it.
        if (m_pendiente == *f)
            m_pendiente = -1;
        else if (m_pendiente > *f)
            --m_pendiente;
        beginRemoveRows({}, *f, *f);
        m_filas.erase(m_filas.begin() + *f);
        endRemoveRows();
    }
}

QVariant ModeloPlanContable::valor(int fila, int columna) const
{
    if (fila < 0 || fila >= cuentas() || columna < 0 || columna >= columnCount())
        return {};
    return m_filas[size_t(fila)].valores[columna];
}

int ModeloPlanContable::rowCount(const QModelIndex &padre) const
{
    if (padre.isValid() || !m_cargado)
        return 0;
    return cuentas() + 1;
}

int ModeloPlanContable::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(ColumnasRejillaPlan().size());
}

QVariant ModeloPlanContable::data(const QModelIndex &indice, int rol) const
{
    // The blank line has no entry in m_filas, so it answers with nothing for any role.
    if (!indice.isValid() || indice.row() >= cuentas())
        return {};
    const QVariant v = valor(indice.row(), indice.column());
    const bool importe = EsColumnaImporte(indice.column());
    if (rol == Qt::DisplayRole)
        return importe ? QVariant(TextoImportePlan(v)) : QVariant(v.toString());
    if (rol == Qt::EditRole) {
        if (!importe)
            return v.toString();
        // The editor gets the number without thousands separators, and a zero opens as an empty
        // cell.
        const Importe i = ImporteDeValor(v);
        return i.esCero() ? QString() : FormatoEs(i.aDouble(), QStringLiteral("0.00"));
    }
    if (rol == Qt::ToolTipRole && indice.column() == 1)
        return v.toString(); // el nombre entero, que la columna corta
    if (rol == Qt::TextAlignmentRole && importe)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool ModeloPlanContable::setData(const QModelIndex &indice, const QVariant &valor, int rol)
{
    if (!indice.isValid() || rol != Qt::EditRole || !m_cargado)
        return false;
    const int columna = indice.column();
    const QString texto = valor.toString();
    QVariant nuevo;
    if (EsColumnaImporte(columna)) {
        const auto importe = LeerImporteTecleado(texto);
        if (!importe)
            return false;
        // LeerImporteTecleado turns blank text into zero, but here a cleared cell is kept as Null.
        nuevo = texto.trimmed().isEmpty() ? QVariant() : QVariant::fromValue(*importe);
    } else {
        nuevo = texto.left(DgColSize(columna));
    }
    int fila = indice.row();
    // Tested before the blank line is turned into an account, so a refused edit adds no row.
    if (m_pendiente >= 0 && m_pendiente != fila)
        return false; // la ventana graba antes de pasar a otra fila
    if (esLineaNueva(fila)) {
        // IniciarLinea: la cuenta nueva lleva el código y una Cuenta en blanco.
        Fila f;
        for (int i = 0; i < columnCount(); ++i)
            f.valores << QVariant();
        // The single space counts as blank for cuentaEnBlanco, so a row begun in another column is
        // still reported as lacking its Cuenta.
        f.valores[0] = QStringLiteral(" ");
        f.nueva = true;
        // La línea nueva pasa a ser la cuenta y otra línea nueva aparece
        // debajo: la fila actual de la rejilla sigue en la que se teclea.
        beginInsertRows({}, fila + 1, fila + 1);
        // With 12 accounts the blank line is row 12. After this, row 12 has its entry and rowCount
        // goes from 13 to 14, which matches the one row announced.
        m_filas.push_back(std::move(f));
        endInsertRows();
    }
    Fila &f = m_filas[size_t(fila)];
    if (m_pendiente < 0) {
        // Copied only on the first edit of the row; later edits must not overwrite it, or
        // discarding would bring back half-edited values.
        m_copiaPendiente = f;
        m_pendiente = fila;
    }
    f.valores[columna] = nuevo;
    emit dataChanged(index(fila, columna), index(fila, columna));
    return true;
}

Qt::ItemFlags ModeloPlanContable::flags(const QModelIndex &indice) const
{
    if (!indice.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant ModeloPlanContable::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (rol != Qt::DisplayRole)
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    if (orientacion == Qt::Vertical)
        return QString(); // el selector de fila, sin número
    return Cabecera(seccion);
}
