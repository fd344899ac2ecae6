/*
 * Exports the rows stored under one code to a text file and imports such a file in place of the
 * rows the code had. Tables are known by their position in TablasDeCodigo: 0 is in the general
 * database and the rest in the ejercicio one. PrepararFilas turns the whole file into INSERT
 * statements before anything is deleted. ImportadorTraspaso then runs them through the general
 * connection, to which the other database is attached, so that a single transaction covers both.
 */
#include "accounts/TraspasoCodigos.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "core/BasesDatos.h"
#include "core/ErrorVelmora.h"
#include "core/RutinasGenerales.h"
#include "core/base/Importe.h"
#include "records/OperacionesContribuyente.h"
#include "records/TablasDeCodigo.h"

namespace
{

// A position in TablasDeCodigo, not a key: it has to change if that list is reordered.
constexpr int kPosLiquidaciones = 1;

QString ClaveTabla(int posicion, const QString &codigo)
{
    // In that table the code is stored with an "E" in front, so "123" is looked up and deleted
    // there as "E123".
    return posicion == kPosLiquidaciones ? QStringLiteral("E") + codigo : codigo;
}

Database &BaseDe(int posicion, Database &general, Database &ejercicio)
{
    return posicion == 0 ? general : ejercicio;
}

QString Corchetes(const QString &nombre)
{
    return QLatin1Char('[') + nombre + QLatin1Char(']');
}

bool EsMarcaAplicacion(const QString &campo)
{
    // Takes "Apl" followed only by digits, in any case: "Apl7" and "APL12" match, "Aplazado" does
    // not.
    static const QRegularExpression re(QStringLiteral("^Apl\\d+$"), QRegularExpression::CaseInsensitiveOption);
    return re.match(campo).hasMatch();
}

// El valor del fichero para la columna de destino; nada si la columna se
// deja sin valor (una fecha que no lo es). `motivo` dice por qué no cabe.
std::optional<QVariant> ValorDestino(const CampoLeido &c, const FieldDef &f, QString &motivo)
{
    // There are three outcomes: a value; nothing with an empty motivo, where the column is left
    // out and the import goes on; and nothing with a motivo, which makes PrepararFilas reject the
    // file. It is cleared first so that an earlier reason is not taken for this column's.
    motivo.clear();
    const bool numero = c.letra == 'N';
    if (c.letra == 'F') {
        // An invalid date, or a date meant for a column of another type, is left out without a
        // reason, so it does not stop the import.
        if (!c.valor.toDateTime().isValid() || f.type != JetType::Date)
            return std::nullopt;
        return c.valor;
    }
    if (numero) {
        const Importe v = c.valor.value<Importe>();
        switch (f.type) {
        case JetType::Boolean:
            // Any amount other than zero becomes -1, the value Jet uses for true.
            return QVariant(qint64(v.esCero() ? 0 : -1));
        case JetType::Byte:
        case JetType::Integer:
        case JetType::Long: {
            const qint64 min = f.type == JetType::Byte      ? 0
                               : f.type == JetType::Integer ? -32768
                                                            : std::numeric_limits<qint32>::min();
            const qint64 max = f.type == JetType::Byte      ? 255
                               : f.type == JetType::Integer ? 32767
                                                            : std::numeric_limits<qint32>::max();
            // Rounded before the range is checked: for a Byte column 255.4 becomes 255 and fits,
            // while 255.6 becomes 256 and is rejected.
            const double d = std::nearbyint(v.aDouble());
            if (d < min || d > max) {
                motivo = QStringLiteral("el número de la columna %1 no cabe en ella").arg(f.name);
                return std::nullopt;
            }
            return QVariant(qint64(d));
        }
        case JetType::Currency:
            return QVariant::fromValue(v);
        case JetType::Single:
        case JetType::Double:
            return QVariant(v.aDouble());
        case JetType::Date:
            return std::nullopt;
        // Text and Memo columns leave the switch here and take the number as text in the block
        // below.
        default:
            break;
        }
    }
    if (f.type == JetType::Text || f.type == JetType::Memo) {
        const QString t = numero ? TextoValorTraspaso(c.valor, JetType::Currency) : c.valor.toString();
        // Only Text columns with a declared size have a limit. Longer text is rejected, not cut,
        // so that nothing is lost unnoticed.
        if (f.type == JetType::Text && f.size > 0 && t.size() > f.size) {
            motivo = QStringLiteral("el texto de la columna %1 tiene %2 caracteres y en ella caben %3")
                         .arg(f.name)
                         .arg(t.size())
                         .arg(f.size);
            return std::nullopt;
        }
        return QVariant(t);
    }
    motivo = QStringLiteral("la columna %1 es numérica y el fichero trae un texto").arg(f.name);
    return std::nullopt;
}

struct FilaPreparada {
    QString sql;
    QVariantList valores;
};

} // namespace

QString ContenidoFicheroTraspaso(Database &general, Database &ejercicio, const QString &codigo, const QString &nota)
{
    const QStringList tablas = TablasDeCodigo();
    QList<TablaTraspaso> contenido;
    QString nombre;
    for (int i = 0; i < tablas.size(); ++i) {
        Database &db = BaseDe(i, general, ejercicio);
        TablaTraspaso t;
        t.nombre = tablas[i];
        t.existe = db.hasTable(tablas[i]);
        if (t.existe) {
            const TableDef def = db.tableDef(tablas[i]);
            t.definicion = DefinicionCampos(def);
            // These pointers refer to the fields inside def, so def must outlive them and stay
            // unchanged. Their order is also the order of the values on each line.
            QList<const FieldDef *> campos;
            for (const FieldDef &f : def.fields)
                if (LetraTipo(f.type))
                    campos << &f;
            Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM ") + Corchetes(def.name) +
                                                QStringLiteral(" WHERE Codigo = ?"),
                                            RecordsetType::Snapshot, {ClaveTabla(i, codigo)}, true);
            QStringList valores;
            for (; !rs.eof(); rs.moveNext()) {
                valores.clear();
                for (const FieldDef *f : campos) {
                    const QVariant v = rs.value(f->name);
                    // A Currency value is read again as an Importe; a Null keeps its empty
                    // variant.
                    valores << TextoValorTraspaso(
                        f->type == JetType::Currency && v.isValid() ? QVariant::fromValue(rs.importe(f->name)) : v,
                        f->type);
                }
                // The name for the file comes from the first row of table 0 that has a non-empty
                // Apellido1.
                if (i == 0 && nombre.isEmpty())
                    nombre = rs.value(QStringLiteral("Apellido1")).toString();
                t.lineas << valores.join(QLatin1Char('|'));
            }
        }
        // A table that does not exist is added too, with existe false, so that positions in
        // contenido still match TablasDeCodigo.
        contenido << t;
    }
    return ComponerFicheroTraspaso(nombre, nota, contenido);
}

QString ExportarCodigoTraspaso(Database &general, Database &ejercicio, const QString &codigo, const QString &carpeta,
                               const QString &nota)
{
    // The code becomes part of the path, so it is checked before the path is built or anything is
    // read.
    if (!Traspaso::CodigoValido(codigo))
        throw ErrorVelmora(52, QStringLiteral("El código «%1» no se puede usar como nombre de fichero").arg(codigo));
    const QString ruta = ConBarra(carpeta) + codigo + Traspaso::kExtension;
    GrabarFichero(ruta, ContenidoFicheroTraspaso(general, ejercicio, codigo, nota));
    return ruta;
}

ImportadorTraspaso::ImportadorTraspaso(Database &general, Database &ejercicio)
    : m_general(general), m_ejercicio(ejercicio), m_alias(QStringLiteral("ejercicio_traspaso"))
{
    // Attaching lets one connection write to both databases. The object keeps references to them,
    // so both must outlive it.
    m_general.attachDatabase(m_alias, m_ejercicio.name(), ContrasenaBasesDatos());
}

ImportadorTraspaso::~ImportadorTraspaso()
{
    // Destructors are noexcept by default, so an error that escaped while detaching would end the
    // program.
    try {
        m_general.detachDatabase(m_alias);
    } catch (const ErrorVelmora &) {
    }
}

QString ImportadorTraspaso::tablaDestino(int posicion) const
{
    const QString t = Corchetes(TablasDeCodigo().value(posicion));
    // Statements run on the general connection, so its own table goes unqualified and the others
    // need the alias in front.
    return posicion == 0 ? t : m_alias + QLatin1Char('.') + t;
}

namespace
{
// Las filas del fichero como instrucciones INSERT con sus valores; vacío y
// `error` con el motivo si alguna no cabe en su tabla.
QList<FilaPreparada> PrepararFilas(const FicheroTraspasoLeido &fichero, Database &general, Database &ejercicio,
                                   const std::function<QString(int)> &destino, QString &error)
{
    const QStringList tablas = TablasDeCodigo();
    QList<FilaPreparada> filas;
    QHash<int, TableDef> defs;
    for (const FilaLeida &fila : fichero.filas) {
        // Each table's definition is fetched once, on the first row that needs it, and reused for
        // the rest.
        if (!defs.contains(fila.posicion)) {
            Database &db = BaseDe(fila.posicion, general, ejercicio);
            if (!db.hasTable(tablas[fila.posicion])) {
                error = QStringLiteral("línea %1: la tabla %2 no existe en esta instalación")
                            .arg(fila.linea)
                            .arg(tablas[fila.posicion]);
                return {};
            }
            defs.insert(fila.posicion, db.tableDef(tablas[fila.posicion]));
        }
        const TableDef &def = defs[fila.posicion];
        FilaPreparada p;
        QStringList columnas, marcas;
        for (const CampoLeido &c : fila.campos) {
            const FieldDef *f = def.field(c.nombre);
            // Una columna que esta tabla no tiene se pasa por alto; el contador lo pone la base.
            if (!f || f->isCounter())
                continue;
            QString motivo;
            const auto v = ValorDestino(c, *f, motivo);
            // The reason is tested before the missing value, because a rejected column also comes
            // back empty and would otherwise be skipped in silence.
            if (!motivo.isEmpty()) {
                error = QStringLiteral("línea %1: %2").arg(fila.linea).arg(motivo);
                return {};
            }
            if (!v)
                continue;
            // The three lists grow together, so each "?" has its value in the same position. The
            // name is taken from the table's definition, not from the file.
            columnas << Corchetes(f->name);
            marcas << QStringLiteral("?");
            p.valores << *v;
        }
        p.sql = QStringLiteral("INSERT INTO ") + destino(fila.posicion) + QStringLiteral(" (") +
                columnas.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) +
                QLatin1Char(')');
        filas << p;
    }
    return filas;
}
} // namespace

QString ImportadorTraspaso::comprobar(const FicheroTraspasoLeido &fichero) const
{
    QString error;
    // A trial run: it prepares the rows just as importar does and keeps only the error, without
    // writing anything.
    PrepararFilas(
        fichero, m_general, m_ejercicio, [this](int p) { return tablaDestino(p); }, error);
    return error;
}

void ImportadorTraspaso::importar(const QString &codigo, const FicheroTraspasoLeido &fichero)
{
    QString error;
    // Everything is converted before the transaction starts, so a row that does not fit is
    // reported with the existing data untouched.
    const QList<FilaPreparada> filas = PrepararFilas(
        fichero, m_general, m_ejercicio, [this](int p) { return tablaDestino(p); }, error);
    if (!error.isEmpty())
        throw ErrorVelmora(3163, error);
    const QStringList tablas = TablasDeCodigo();
    // Las marcas de las otras aplicaciones que el código tiene en esta instalación.
    const TableDef contribuyentes = m_general.tableDef(tablas[0]);
    QStringList marcas;
    QVariantList valoresMarcas;
    {
        // Read before the delete below, which removes the row that holds these marks. The block
        // also ends the recordset's life before the transaction begins.
        Recordset rs = m_general.openRecordset(QStringLiteral("SELECT * FROM [Contribuyentes] WHERE Codigo = ?"),
                                               RecordsetType::Snapshot, {codigo}, true);
        for (const FieldDef &f : contribuyentes.fields) {
            if (!EsMarcaAplicacion(f.name))
                continue;
            marcas << Corchetes(f.name) + QStringLiteral(" = ?");
            const bool esta = f.name.compare(QStringLiteral("Apl%1").arg(kAplicacionKel), Qt::CaseInsensitive) == 0;
            // This application's own mark is always 1. The others keep the value they had here, or
            // 0 if the code was not in this installation.
            valoresMarcas << (esta ? QVariant(qint64(1)) : rs.eof() ? QVariant(qint64(0)) : rs.value(f.name));
        }
    }
    m_general.beginTrans();
    try {
        for (int i = 0; i < tablas.size(); ++i)
            if (BaseDe(i, m_general, m_ejercicio).hasTable(tablas[i]))
                m_general.execute(QStringLiteral("DELETE FROM ") + tablaDestino(i) +
                                      QStringLiteral(" WHERE Codigo = ?"),
                                  {ClaveTabla(i, codigo)});
        int n = 0;
        for (const FilaPreparada &p : filas) {
            m_general.execute(p.sql, p.valores);
            if (trasFila)
                trasFila(++n);
        }
        if (!marcas.isEmpty()) {
            // Has to follow the inserts, because it updates the row they have just created and
            // replaces the marks that came in the file. The code goes last in the values, for the
            // "?" of the WHERE.
            m_general.execute(QStringLiteral("UPDATE [Contribuyentes] SET ") + marcas.join(QLatin1Char(',')) +
                                  QStringLiteral(" WHERE Codigo = ?"),
                              valoresMarcas + QVariantList{codigo});
        }
        m_general.commitTrans();
    } catch (...) {
        // A failure while rolling back is swallowed so that the throw below passes on the original
        // error. The depth is checked because the transaction may already be closed.
        try {
            if (m_general.transactionDepth() > 0)
                m_general.rollback();
        } catch (const ErrorVelmora &) {
        }
        throw;
    }
}

QString ImportarFicheroTraspaso(ImportadorTraspaso &importador, const QString &ruta, const QString &codigo,
                                QString *nota)
{
    // Problems in the file's contents come back as text, and an empty result means it was
    // imported. Errors thrown while reading or writing are not caught here.
    const QString contenido = LeerFichero(ruta);
    QString error;
    const auto fichero = LeerFicheroTraspaso(contenido, codigo, error);
    if (!fichero)
        return error;
    error = importador.comprobar(*fichero);
    if (!error.isEmpty())
        return error;
    // Filled in before the import, so the caller has the note even if importar throws.
    if (nota)
        *nota = fichero->nota;
    importador.importar(codigo, *fichero);
    return {};
}
