/*
 * Serves a grid from a SQL query while holding only a window of its rows, read in pages by sort
 * key instead of by position. abrir keeps the definition and leer has its SQL text taken apart;
 * leerFilas joins the pieces again for each read, adding search conditions, a starting key and a
 * row limit. fetchMore and anteriores lengthen the window from the key of its last or first row,
 * while situar, alPrincipio, alFinal and leerTodo replace it. The current order lives in the text
 * m_origen, which ordenar rewrites before reading again. abrir has to run first.
 */
#include "records/ModeloBrw.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

#include "core/ErrorVelmora.h"
#include "core/base/FormatoEs.h"
#include "core/storage/Collation.h"
#include "core/storage/Keyset.h"

namespace
{

const QString kSociedades = QStringLiteral("EntradaDatos");
const QString kSociedadesT = QStringLiteral("EntradaDatosT");
const QString kContribuyentesT = QStringLiteral("EntradaDatosNRT");

// aplicaciones has to agree with the query: vA1 to vA4 are selected for the contributor types
// other than EntradaDatos, and a column whose field the query lacks would show empty cells.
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
    // The closing semicolon matters beyond the SQL itself: ordenar and buscar recognise a
    // descending list by finding "DESC;" in the text.
    return sql + QStringLiteral(" order by codigo;");
}

bool EsTexto(int tipo)
{
    return tipo == JetType::Text || tipo == JetType::Memo || tipo == 0;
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

// The contributor types don't use codigo and keep baseGeneral true; the remaining ones clear it
// and bind codigo to the one placeholder of their query.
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
        // Contador has no column in the grid, but clave() answers with it for this type, so it
        // must stay in the select list.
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
    leer();
}

namespace
{

// Parte un texto por las comas que no van entre paréntesis ni comillas.
QStringList PartirPorComas(const QString &t)
{
    // For "Nif,(iif(Apl1=1,'x','')) as vA1" the result is two pieces: the commas inside the iif
    // are at level 2 and don't cut.
    QStringList partes;
    int nivel = 0, desde = 0;
    QChar comilla;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // Inside quotes only the same quote character has any effect, so a comma or parenthesis in
        // a literal is passed over.
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            --nivel;
        } else if (c == QLatin1Char(',') && nivel == 0) {
            partes << t.mid(desde, i - desde).trimmed();
            desde = i + 1;
        }
    }
    // The last piece is added even when empty, so an empty text gives a list with one empty
    // string; preparar therefore checks for a blank order before calling.
    partes << t.mid(desde).trimmed();
    return partes;
}

} // namespace

void ModeloBrw::preparar()
{
    QString sql = m_origen.trimmed();
    // leerFilas writes conditions, order and limit after these pieces, so the terminator can't
    // remain.
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    const int corte = sql.lastIndexOf(QLatin1String("order by"), -1, Qt::CaseInsensitive);
    const QString orden = corte < 0 ? QString() : sql.mid(corte + 8);
    if (corte >= 0)
        sql.truncate(corte);
    // From "Select Codigo,Nif from [Contribuyentes] Where Apl4=1" it captures "Codigo,Nif", "from
    // [Contribuyentes]" and "Apl4=1". Without a where the third group is empty, and leerFilas then
    // adds no condition for it.
    static const QRegularExpression partes(
        QStringLiteral("^\\s*select\\s+(.*?)\\s+(from\\s+.*?)(?:\\s+where\\s+(.*?))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = partes.match(sql);
    if (!m.hasMatch())
        throw ErrorVelmora(3075, QStringLiteral("Consulta de la lista no válida: ") + m_origen);
    m_lista = m.captured(1);
    m_desde = m.captured(2);
    m_donde = m.captured(3);
    static const QRegularExpression alias(QStringLiteral("^(.*)\\s+as\\s+\\w+$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    m_expresiones.clear();
    for (const QString &campo : PartirPorComas(m_lista)) {
        // "Mid(Clase,3) as vClaseRep" leaves "Mid(Clase,3)", which a search can compare directly.
        // The list runs parallel to m_campos, so one index serves both; that holds as long as each
        // item of the select list gives exactly one column.
        const auto a = alias.match(campo);
        m_expresiones << (a.hasMatch() ? a.captured(1).trimmed() : campo);
    }
    m_orden.clear();
    m_descendente.clear();
    static const QRegularExpression sentido(QStringLiteral("\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
    if (!orden.trimmed().isEmpty())
        for (QString e : PartirPorComas(orden)) {
            const auto s = sentido.match(e);
            m_descendente << (s.hasMatch() && s.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0);
            if (s.hasMatch())
                e.truncate(s.capturedStart());
            m_orden << e.trimmed();
        }
    // The rowid makes the key unique. Without it, rows with equal order values at the edge of a
    // page could be skipped or repeated when the next page is read.
    m_orden << QStringLiteral("_rowid_");
    m_descendente << false;
}

std::vector<ModeloBrw::Fila> ModeloBrw::leerFilas(const QVariantList *desde, bool atras, int n,
                                                  const QString &condicion, const QVariantList &valores)
{
    // k counts the order expressions without the rowid. Result column 0 is the rowid, 1 to k are
    // the key values and the query's own fields begin at k + 1: with "order by TipoRenta,Clase", k
    // is 2 and the fields start at 3.
    const int k = static_cast<int>(m_orden.size()) - 1;
    QStringList lista{QStringLiteral("_rowid_ AS velmora_id")};
    for (int i = 0; i < k; ++i)
        lista << m_orden.at(i) + QStringLiteral(" AS velmora_k") + QString::number(i);
    QStringList orden;
    // Reading backwards inverts each direction, rowid included: an ascending expression takes DESC
    // and a descending one loses it. The rows then come out in reverse, and callers must turn them
    // round before adding them to the window.
    for (int i = 0; i <= k; ++i)
        orden << m_orden.at(i) + (m_descendente.at(i) != atras ? QStringLiteral(" DESC") : QString());
    QStringList base;
    if (!m_donde.isEmpty())
        base << QLatin1Char('(') + m_donde + QLatin1Char(')');
    if (!condicion.isEmpty())
        base << QLatin1Char('(') + condicion + QLatin1Char(')');
    // Values are bound in the order of the placeholders in the text: the query's own where, the
    // search condition and then the key.
    const QVariantList parametros = m_def.parametros + valores;

    std::vector<Fila> filas;
    auto consulta = [&](const QString &paso, const QVariantList &ligados) {
        QStringList donde = base;
        if (!paso.isEmpty())
            donde << paso;
        // Each query asks only for what is still lacking: with n = 30 and 4 rows already gathered,
        // the limit is 26. A negative n becomes -1, no limit, which leerTodo relies on.
        const QString sql = QStringLiteral("SELECT ") + lista.join(QLatin1Char(',')) + QLatin1Char(',') + m_lista +
                            QLatin1Char(' ') + m_desde +
                            (donde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + donde.join(QStringLiteral(" AND "))) +
                            QStringLiteral(" ORDER BY ") + orden.join(QLatin1Char(',')) + QStringLiteral(" LIMIT ") +
                            QString::number(n < 0 ? -1 : n - static_cast<int>(filas.size()));
        m_db.readRows(sql, ligados, [&](const RowReader &r) {
            // Names and types come from the first row read after leer clears them; a list with no
            // rows leaves both empty and campo() answers -1.
            if (m_campos.isEmpty())
                for (int i = k + 1; i < r.columnCount(); ++i) {
                    m_campos << r.columnName(i);
                    m_tipos << r.columnType(i);
                }
            Fila f;
            f.valores.resize(r.columnCount() - k - 1);
            for (int i = 0; i < f.valores.size(); ++i)
                f.valores[i] = r.value(i + k + 1);
            // The key follows the order of m_orden, with the rowid last, because the binds of each
            // step are positions in it.
            for (int i = 1; i <= k; ++i)
                f.clave << r.stored(i);
            f.clave << r.stored(0);
            filas.push_back(std::move(f));
        });
    };
    // Con una sola apertura de lectura del fichero para todas las consultas.
    m_db.readTogether([&] {
        if (!desde) {
            consulta(QString(), parametros);
            return;
        }
        // Rows of successive steps are appended one after another, so the steps must come in the
        // order of the reading; the loop ends once n rows are in.
        for (const KeysetStep &paso : keysetSteps(m_orden, m_descendente, *desde, !atras)) {
            if (n >= 0 && static_cast<int>(filas.size()) >= n)
                break;
            QVariantList ligados = parametros;
            for (int b : paso.binds)
                ligados << desde->at(b);
            consulta(paso.condition, ligados);
        }
    });
    return filas;
}

void ModeloBrw::ponerVentana(std::vector<Fila> filas, bool hayAntes, bool hayDespues)
{
    beginResetModel();
    m_filas = std::move(filas);
    m_hayAntes = hayAntes;
    m_hayDespues = hayDespues;
    endResetModel();
}

void ModeloBrw::leer()
{
    // The order of these steps counts: leerFilas needs the pieces made by preparar, and campo()
    // can only resolve the columns once a read has filled m_campos.
    preparar();
    m_campos.clear();
    m_tipos.clear();
    std::vector<Fila> filas = leerFilas(nullptr, false, kPagina);
    m_columnas.clear();
    for (const ColumnaBrw &c : m_def.columnas)
        m_columnas << campo(c.campo);
    // A full page is taken as a sign of more rows. If the list has exactly 30, the next fetchMore
    // reads none and turns the flag off.
    const bool mas = static_cast<int>(filas.size()) == kPagina;
    ponerVentana(std::move(filas), false, mas);
}

bool ModeloBrw::canFetchMore(const QModelIndex &padre) const
{
    return !padre.isValid() && m_hayDespues && !m_filas.empty();
}

void ModeloBrw::fetchMore(const QModelIndex &padre)
{
    if (!canFetchMore(padre))
        return;
    std::vector<Fila> mas = leerFilas(&m_filas.back().clave, false, kPagina);
    m_hayDespues = static_cast<int>(mas.size()) == kPagina;
    if (mas.empty())
        return;
    const int n = static_cast<int>(m_filas.size());
    // Qt takes an inclusive range and wants this call before the rows change: with 30 rows held,
    // 12 new ones are announced as 30 to 41.
    beginInsertRows(QModelIndex(), n, n + static_cast<int>(mas.size()) - 1);
    std::move(mas.begin(), mas.end(), std::back_inserter(m_filas));
    endInsertRows();
}

int ModeloBrw::anteriores()
{
    if (!m_hayAntes || m_filas.empty())
        return 0;
    std::vector<Fila> antes = leerFilas(&m_filas.front().clave, true, kPagina);
    m_hayAntes = static_cast<int>(antes.size()) == kPagina;
    if (antes.empty())
        return 0;
    // The backward read brings the row nearest to the window first; reversed, the block fits in
    // front of it. Rows already held move down by the returned count, which a caller needs to keep
    // its place.
    std::reverse(antes.begin(), antes.end());
    const int n = static_cast<int>(antes.size());
    beginInsertRows(QModelIndex(), 0, n - 1);
    m_filas.insert(m_filas.begin(), std::make_move_iterator(antes.begin()), std::make_move_iterator(antes.end()));
    endInsertRows();
    return n;
}

int ModeloBrw::alPrincipio()
{
    // A window that already starts the list is kept, together with the pages added to it.
    if (m_hayAntes) {
        std::vector<Fila> filas = leerFilas(nullptr, false, kPagina);
        const bool mas = static_cast<int>(filas.size()) == kPagina;
        ponerVentana(std::move(filas), false, mas);
    }
    return 0;
}

int ModeloBrw::alFinal()
{
    if (m_hayDespues) {
        // Without a key, a backward read starts at the end of the list.
        std::vector<Fila> filas = leerFilas(nullptr, true, kPagina);
        std::reverse(filas.begin(), filas.end());
        const bool antes = static_cast<int>(filas.size()) == kPagina;
        ponerVentana(std::move(filas), antes, false);
    }
    return static_cast<int>(m_filas.size()) - 1;
}

void ModeloBrw::leerTodo()
{
    // Skipped when the window already holds the whole list; otherwise it is read afresh from the
    // start, so the same record can end up at another row number.
    if (m_hayAntes || m_hayDespues)
        ponerVentana(leerFilas(nullptr, false, -1), false, false);
}

std::optional<int> ModeloBrw::situar(const QString &condicion, const QVariantList &valores, bool atras)
{
    std::vector<Fila> hallada, filas, despues;
    m_db.readTogether([&] {
        // The condition chooses just this row. Its neighbours are read without it, so the window
        // shows the list unfiltered, and atras has no bearing on them.
        hallada = leerFilas(nullptr, atras, 1, condicion, valores);
        if (hallada.empty())
            return;
        const QVariantList &clave = hallada.front().clave;
        filas = leerFilas(&clave, true, kMargen);
        despues = leerFilas(&clave, false, kPagina - 1);
    });
    if (hallada.empty())
        return std::nullopt;
    std::reverse(filas.begin(), filas.end());
    // The rows placed before it give the found row its index. With 4 of them it is row 4 and the
    // list begins at the window's top; with 10, the full margin, more are assumed above. The
    // window holds at most 40 rows: 10, the one found and 29 after it.
    const int fila = static_cast<int>(filas.size());
    filas.push_back(std::move(hallada.front()));
    const bool mas = static_cast<int>(despues.size()) == kPagina - 1;
    std::move(despues.begin(), despues.end(), std::back_inserter(filas));
    ponerVentana(std::move(filas), fila == kMargen, mas);
    return fila;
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
    if (!indice.isValid() || indice.row() >= static_cast<int>(m_filas.size()) || indice.column() >= m_columnas.size())
        return {};
    if (rol == Qt::TextAlignmentRole)
        return m_def.columnas.at(indice.column()).centrada ? int(Qt::AlignCenter)
                                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (rol != Qt::DisplayRole)
        return {};
    const int c = m_columnas.at(indice.column());
    return c < 0 ? QVariant() : TextoCelda(m_filas.at(indice.row()).valores.at(c));
}

QVariant ModeloBrw::headerData(int seccion, Qt::Orientation o, int rol) const
{
    // El selector de filas, sin números: los de la ventana leída no son los de la lista.
    if (o == Qt::Vertical && rol == Qt::DisplayRole)
        return QString();
    if (o != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 || seccion >= m_def.columnas.size())
        return QAbstractTableModel::headerData(seccion, o, rol);
    return m_def.columnas.at(seccion).cabecera;
}

QVariant ModeloBrw::valor(int fila, const QString &nombre) const
{
    // Unlike data(), this gives the value unformatted and reaches fields without a column, such as
    // Contador.
    const int c = campo(nombre);
    if (fila < 0 || fila >= static_cast<int>(m_filas.size()) || c < 0)
        return {};
    return m_filas.at(fila).valores.at(c);
}

QString ModeloBrw::clave(int fila) const
{
    // A row out of range gives an invalid index, and so an empty text.
    if (EsTipoContribuyentes(m_def.tipo) || m_def.tipo == QLatin1String("Representantes"))
        return data(index(fila, 0), Qt::DisplayRole).toString().trimmed();
    return TextoCelda(valor(fila, QStringLiteral("Contador"))).trimmed();
}

namespace
{

// La condición "el campo llega al valor" de la búsqueda, con los textos
// comparados como Jet: un campo suelto ya lleva su comparación (y así se busca
// por su índice); una expresión de texto la toma.
QString Llega(const QString &expresion, bool texto)
{
    static const QRegularExpression campo(QStringLiteral("^\\[?\\w+\\]?$"));
    if (campo.match(expresion).hasMatch())
        return expresion + QStringLiteral(" >= ?");
    return QLatin1Char('(') + expresion + QLatin1Char(')') +
           (texto ? QStringLiteral(" COLLATE ") + QLatin1String(kCollationName) : QString()) +
           QStringLiteral(" >= ?");
}

} // namespace

int ModeloBrw::filaDesdeCodigo(const QString &codigo)
{
    const int c = campo(QStringLiteral("Codigo"));
    if (m_filas.empty() || codigo.isEmpty() || c < 0)
        return 0;
    if (const auto fila = situar(Llega(m_expresiones.value(c, QStringLiteral("Codigo")), true), {codigo}, false))
        return *fila;
    return alFinal();
}

bool ModeloBrw::ordenar(int columna, int columnaActual)
{
    if (columna < 0 || columna >= m_def.columnas.size())
        return true;
    QString sentido;
    // The direction is read back from the order text: "DESC," appears when ordering by an
    // application, where a second field follows, and "DESC;" in the other cases. The initial
    // queries carry neither word, which counts as ascending.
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
        // A click on vA2 in an ascending list ordered by another column gives "Apl2 ASC,Codigo":
        // column 0 orders the rows that share the same mark.
        expresion = QStringLiteral("Apl") + m.captured(1) + sentido + QLatin1Char(',') + m_def.columnas.at(0).campo;
        busqueda = false;
    } else if (nombre == QLatin1String("vA0")) {
        expresion = QStringLiteral("Apellido1") + sentido;
    } else if (nombre == QLatin1String("vClaseRep")) {
        expresion = QStringLiteral("mid(Clase,3)") + sentido;
    } else {
        expresion = nombre + sentido;
    }
    const int corte = m_origen.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    // The new clause replaces the old one whole and ends in a semicolon, by which the next click
    // recognises its direction.
    m_origen = (corte < 0 ? m_origen + QLatin1Char(' ') : m_origen.left(corte)) + QStringLiteral("order by ") +
               expresion + QLatin1Char(';');
    leer();
    return busqueda;
}

std::optional<int> ModeloBrw::buscar(int columna, const QString &texto)
{
    if (m_filas.empty() || columna < 0 || columna >= m_columnas.size() || m_columnas.at(columna) < 0)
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
        return alPrincipio();
    if (tipo != JetType::Date) {
        if (EsTexto(tipo)) {
            buscado = texto;
        } else {
            // Text that can't be read as a number ends the search here, with the window untouched.
            const auto n = LeerNumeroEs(texto);
            if (!n)
                return std::nullopt;
            buscado = *n;
        }
    }
    // La primera fila de la lista (la última si va en sentido descendente)
    // con el campo igual o mayor, leída por el motor con la ventana a su alrededor.
    const bool descendente = m_origen.contains(QLatin1String("DESC;"));
    // In a descending list the values that reach the text come first, so the nearest is the last
    // of them: among 30, 20 and 10, a search for 15 matches 30 and 20 and settles on 20. In
    // ascending order 20 is the first match.
    return situar(Llega(m_expresiones.value(c), EsTexto(tipo)), {buscado}, descendente);
}
