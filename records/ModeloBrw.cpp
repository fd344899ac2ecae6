#include "records/ModeloBrw.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

#include "core/base/FormatoEs.h"
#include "core/storage/Collation.h"

namespace
{

const QString kSociedades = QStringLiteral("EntradaDatos");
const QString kSociedadesT = QStringLiteral("EntradaDatosT");
const QString kContribuyentesT = QStringLiteral("EntradaDatosNRT");

QList<ColumnaBrw> ColumnasContribuyentes(const QString &nombre, bool aplicaciones)
{
    QList<ColumnaBrw> c = {{QStringLiteral("Codigo"), QStringLiteral("Código"), 1450},
                           {QStringLiteral("Nif"), QStringLiteral("NIF"), 1250},
                           {QStringLiteral("vA0"), nombre, 4000},
                           {QStringLiteral("Telefono"), QStringLiteral("Teléfono"), 1300},
                           {QStringLiteral("Movil"), QStringLiteral("Móvil"), 1300}};
    if (aplicaciones)
        c << ColumnaBrw{QStringLiteral("vA1"), QStringLiteral("Tor"), 400, true}
          << ColumnaBrw{QStringLiteral("vA2"), QStringLiteral("Wim"), 400, true}
          << ColumnaBrw{QStringLiteral("vA3"), QStringLiteral("Bex"), 400, true}
          << ColumnaBrw{QStringLiteral("vA4"), QStringLiteral("Kel"), 400, true};
    return c;
}

QString SqlContribuyentes(const QString &tipo)
{
    const bool todos = tipo != kSociedades;
    QString sql = QStringLiteral("Select Codigo,Nif,Telefono,Movil,");
    sql += tipo == kContribuyentesT ? QStringLiteral("Apellido1 & ' ' & Apellido2  & ',' & Nombre as vA0")
                                    : QStringLiteral("Apellido1 as vA0");
    if (todos)
        sql += QStringLiteral(",(iif(Apl1=1,'×','')) as vA1,(iif(Apl2=1,'×','')) as vA2,"
                              "(iif(Apl3=1,'×','')) as vA3,(iif(Apl4=1,'×','')) as vA4");
    sql += QStringLiteral(" from [Contribuyentes] ");
    if (!todos)
        sql += QStringLiteral("Where Apl4=1");
    return sql + QStringLiteral(" order by codigo;");
}

bool EsTexto(int tipo)
{
    return tipo == JetType::Text || tipo == JetType::Memo || tipo == 0;
}

// Compara el valor de la fila con el buscado (fechas como fechas, números
// como números, textos como los compara Jet): negativo, cero o positivo;
// ninguno si el de la fila es Null.
std::optional<int> Comparar(const QVariant &v, const QVariant &buscado)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    auto signo = [](auto a, auto b) { return a < b ? -1 : (a == b ? 0 : 1); };
    auto fecha = [](const QVariant &x) {
        return x.typeId() == QMetaType::QDateTime ? x.toDateTime().date() : x.toDate();
    };
    switch (buscado.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return signo(fecha(v), fecha(buscado));
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return signo(v.toDouble(), buscado.toDouble());
    default:
        return compareNoCaseEs(v.toString(), buscado.toString());
    }
}

QString TextoCelda(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return FechaCortaEs(v.toDateTime().date());
    if (v.typeId() == QMetaType::Double)
        return FormatoEs(v.toDouble(), QStringLiteral("0.##"));
    return v.toString();
}

} // namespace

bool EsTipoContribuyentes(const QString &tipo)
{
    return tipo == kSociedades || tipo == kSociedadesT || tipo == kContribuyentesT;
}

std::optional<DefinicionBrw> DefinicionDeTipoBrw(const QString &tipo, const QString &codigo)
{
    DefinicionBrw d;
    d.tipo = tipo;
    if (EsTipoContribuyentes(tipo)) {
        d.titulo = tipo == kContribuyentesT ? QStringLiteral("Búsqueda de Contribuyentes (Todos)")
                   : tipo == kSociedadesT   ? QStringLiteral("Búsqueda de Sociedades (Todos)")
                                            : QStringLiteral("Búsqueda de Sociedades (Sólo de la aplicación KEL)");
        d.sql = SqlContribuyentes(tipo);
        d.columnas = ColumnasContribuyentes(tipo == kContribuyentesT ? QStringLiteral("Apellidos y nombre")
                                                                     : QStringLiteral("Razón Social"),
                                            tipo != kSociedades);
        return d;
    }
    d.baseGeneral = false;
    d.parametros = {codigo};
    if (tipo == QLatin1String("Representantes")) {
        d.titulo = QStringLiteral("Búsqueda de Representantes");
        d.sql = QStringLiteral("Select Contador,Nif,Apellido1,Apellido2,Nombre,Telefono,Mid(Clase,3) as vClaseRep "
                               "from [Representantes] where Codigo=? order by Nif;");
        d.columnas = {{QStringLiteral("Nif"), QStringLiteral("Nif"), 1300},
                      {QStringLiteral("Apellido1"), QStringLiteral("1r Apellido"), 2100},
                      {QStringLiteral("Apellido2"), QStringLiteral("2º Apellido"), 2100},
                      {QStringLiteral("Nombre"), QStringLiteral("Nombre"), 1600},
                      {QStringLiteral("Telefono"), QStringLiteral("Teléfono"), 1100},
                      {QStringLiteral("vClaseRep"), QStringLiteral("Clase"), 1900}};
        return d;
    }
    if (tipo == QLatin1String("TipoRenta210")) {
        d.titulo = QStringLiteral("Búsqueda de Tipo de renta 210");
        d.sql = QStringLiteral("Select Contador,TipoRenta,Clase,Periodo,FechaDevengo from [TipoRenta] "
                               "where Codigo=? order by TipoRenta,Clase;");
        d.columnas = {{QStringLiteral("TipoRenta"), QStringLiteral("Tipo renta"), 1100},
                      {QStringLiteral("Clase"), QStringLiteral("Clase"), 6100},
                      {QStringLiteral("Periodo"), QStringLiteral("Periodo"), 800},
                      {QStringLiteral("FechaDevengo"), QStringLiteral("Fecha devengo"), 1600}};
        return d;
    }
    return std::nullopt;
}

void ModeloBrw::abrir(const Database &db, const DefinicionBrw &def)
{
    m_db = db;
    m_def = def;
    m_origen = def.sql;
    // Cada tipo empieza ordenado por el campo de su primera columna.
    m_columnaOrden = 0;
    leer();
}

void ModeloBrw::leer()
{
    Recordset rs = m_db.openRecordset(m_origen, RecordsetType::Snapshot, m_def.parametros, true);
    beginResetModel();
    m_campos.clear();
    m_tipos.clear();
    m_filas.clear();
    for (int i = 0; i < rs.fieldCount(); ++i) {
        m_campos << rs.fieldName(i);
        m_tipos << rs.fieldType(i);
    }
    m_columnas.clear();
    for (const ColumnaBrw &c : m_def.columnas)
        m_columnas << campo(c.campo);
    const int n = rs.fieldCount();
    if (rs.recordCount() > 0) {
        m_filas.reserve(rs.recordCount());
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QVector<QVariant> fila(n);
            for (int i = 0; i < n; ++i)
                fila[i] = rs.value(i);
            m_filas.push_back(std::move(fila));
        }
    }
    if (m_columnaOrden >= 0 && !ordenadaPor(m_columnaOrden, m_origen.contains(QLatin1String("DESC;"))))
        m_columnaOrden = -1;
    endResetModel();
}

bool ModeloBrw::ordenadaPor(int columna, bool descendente) const
{
    const int c = columna < m_columnas.size() ? m_columnas.at(columna) : -1;
    if (c < 0)
        return false;
    for (int i = 1; i < m_filas.size(); ++i) {
        const QVariant &a = m_filas.at(i - 1).at(c), &b = m_filas.at(i).at(c);
        const bool nulaA = !a.isValid() || a.isNull(), nulaB = !b.isValid() || b.isNull();
        if (nulaA || nulaB) {
            // Los Null van primero en orden ascendente y al final en descendente.
            if (descendente ? nulaA && !nulaB : nulaB && !nulaA)
                return false;
            continue;
        }
        const int cmp = *Comparar(a, b);
        if (descendente ? cmp < 0 : cmp > 0)
            return false;
    }
    return true;
}

int ModeloBrw::campo(const QString &nombre) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos.at(i).compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ModeloBrw::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : static_cast<int>(m_filas.size());
}

int ModeloBrw::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : static_cast<int>(m_def.columnas.size());
}

QVariant ModeloBrw::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size() || indice.column() >= m_columnas.size())
        return {};
    if (rol == Qt::TextAlignmentRole)
        return m_def.columnas.at(indice.column()).centrada ? int(Qt::AlignCenter)
                                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (rol != Qt::DisplayRole)
        return {};
    const int c = m_columnas.at(indice.column());
    return c < 0 ? QVariant() : TextoCelda(m_filas.at(indice.row()).at(c));
}

QVariant ModeloBrw::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (o != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 || seccion >= m_def.columnas.size())
        return QAbstractTableModel::headerData(seccion, o, rol);
    return m_def.columnas.at(seccion).cabecera;
}

QVariant ModeloBrw::valor(int fila, const QString &nombre) const
{
    const int c = campo(nombre);
    if (fila < 0 || fila >= m_filas.size() || c < 0)
        return {};
    return m_filas.at(fila).at(c);
}

QString ModeloBrw::clave(int fila) const
{
    if (EsTipoContribuyentes(m_def.tipo) || m_def.tipo == QLatin1String("Representantes"))
        return data(index(fila, 0), Qt::DisplayRole).toString().trimmed();
    return TextoCelda(valor(fila, QStringLiteral("Contador"))).trimmed();
}

int ModeloBrw::filaDesdeCodigo(const QString &codigo) const
{
    if (m_filas.isEmpty() || codigo.isEmpty())
        return 0;
    const int c = campo(QStringLiteral("Codigo"));
    for (int i = 0; i < m_filas.size(); ++i) {
        const auto cmp = Comparar(m_filas.at(i).at(c), codigo);
        if (cmp && *cmp >= 0)
            return i;
    }
    return static_cast<int>(m_filas.size()) - 1;
}

bool ModeloBrw::ordenar(int columna, int columnaActual)
{
    if (columna < 0 || columna >= m_def.columnas.size())
        return true;
    QString sentido;
    if (m_origen.contains(QLatin1String("ASC,")) || m_origen.contains(QLatin1String("DESC,")))
        sentido = m_origen.contains(QLatin1String("DESC,")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    else
        sentido = m_origen.contains(QLatin1String("DESC;")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    if (columna == columnaActual)
        sentido = sentido == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");

    const QString nombre = m_def.columnas.at(columna).campo;
    bool busqueda = true;
    QString expresion;
    static const QRegularExpression aplicacion(QStringLiteral("^vA([1-4])$"));
    if (const auto m = aplicacion.match(nombre); m.hasMatch()) {
        expresion = QStringLiteral("Apl") + m.captured(1) + sentido + QLatin1Char(',') + m_def.columnas.at(0).campo;
        busqueda = false;
    } else if (nombre == QLatin1String("vA0")) {
        expresion = QStringLiteral("Apellido1") + sentido;
    } else if (nombre == QLatin1String("vClaseRep")) {
        expresion = QStringLiteral("mid(Clase,3)") + sentido;
    } else {
        expresion = nombre + sentido;
    }
    m_columnaOrden = busqueda ? columna : -1;
    const int corte = m_origen.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    m_origen = (corte < 0 ? m_origen + QLatin1Char(' ') : m_origen.left(corte)) + QStringLiteral("order by ") +
               expresion + QLatin1Char(';');
    leer();
    return busqueda;
}

std::optional<int> ModeloBrw::buscar(int columna, const QString &texto) const
{
    if (m_filas.isEmpty() || columna < 0 || columna >= m_columnas.size() || m_columnas.at(columna) < 0)
        return std::nullopt;
    const int c = m_columnas.at(columna);
    const int tipo = m_tipos.at(c);
    QVariant buscado;
    if (tipo == JetType::Date) {
        const auto f = LeerFechaEs(texto, QDate::currentDate());
        if (!f)
            return std::nullopt;
        buscado = *f;
    }
    if (texto.isEmpty())
        return 0;
    if (tipo != JetType::Date) {
        if (EsTexto(tipo)) {
            buscado = texto;
        } else {
            const auto n = LeerNumeroEs(texto);
            if (!n)
                return std::nullopt;
            buscado = *n;
        }
    }
    const bool descendente = m_origen.contains(QLatin1String("DESC;"));
    const int n = static_cast<int>(m_filas.size());
    auto menor = [&](const QVector<QVariant> &fila) {
        const auto cmp = Comparar(fila.at(c), buscado);
        return !cmp || *cmp < 0;
    };
    if (columna == m_columnaOrden) {
        // Filas ordenadas por el campo: las que no llegan al valor van todas
        // delante (ascendente) o todas detrás (descendente).
        if (!descendente) {
            const auto it = std::partition_point(m_filas.begin(), m_filas.end(), menor);
            return it == m_filas.end() ? std::nullopt : std::optional<int>(int(it - m_filas.begin()));
        }
        const auto it = std::partition_point(m_filas.begin(), m_filas.end(), [&](const auto &f) { return !menor(f); });
        return it == m_filas.begin() ? std::nullopt : std::optional<int>(int(it - m_filas.begin()) - 1);
    }
    for (int k = 0; k < n; ++k) {
        const int i = descendente ? n - 1 - k : k;
        const auto cmp = Comparar(m_filas.at(i).at(c), buscado);
        if (cmp && *cmp >= 0)
            return i;
    }
    return std::nullopt;
}
