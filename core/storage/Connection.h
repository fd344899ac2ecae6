#pragma once

// Parte interna de la capa de almacenamiento: la conexión con el motor y las
// consultas preparadas. Sólo la incluyen los .cpp de core/storage.

#include <memory>
#include <unordered_map>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

// SQLCipher: declara sqlite3_key.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "core/storage/Definitions.h"
#include "core/storage/JetSql.h"

namespace storage_detail {

// Declaraciones de columna que guardan el tipo de Jet.
QString declaredType(const FieldDef &f);
int jetTypeFromDecl(const char *decl);
// Valor de Jet a valor que se enlaza (qint64, double, QString, QByteArray o nulo).
QVariant toStorage(const QVariant &v, int jetType);
// Valor de la columna `i` de la fila actual, según su tipo de Jet (0: el del motor).
QVariant fromStorage(sqlite3_stmt *st, int i, int jetType);
void bindValue(sqlite3_stmt *st, int i, const QVariant &v);

struct Link {
    QString table, file, source, alias;
};

struct Connection {
    sqlite3 *db = nullptr;
    QString path;
    bool readOnly = false;
    QString key;     // clave de este fichero; sólo en memoria (copias con la API de copia)
    QString linkKey; // clave de los ficheros vinculados; sólo en memoria
    int transDepth = 0;
    QHash<QString, sqlite3_stmt *> statements;
    QHash<sqlite3_stmt *, int> inUse; // sentencias con una Query viva: no se finalizan
    std::unordered_map<sqlite3_stmt *, QVector<int>> columnTypes; // nodos estables
    QHash<QString, JetSqlTranslation> translations;
    // Catálogo leído, válido mientras no cambie la versión del esquema.
    int catalogueVersion = -1;
    QList<TableDef> tables;
    QList<Link> links;
    QString registeredAs; // clave en openConnections(), una vez abierta

    ~Connection();
    sqlite3_stmt *prepare(const QString &sql);
    const QVector<int> &typesOf(sqlite3_stmt *st);
    void exec(const QString &sql);
    void invalidate() { catalogueVersion = -1; }
    // Cambia cada vez que esta conexión u otra escriben en el fichero.
    std::pair<qint64, qint64> changeStamp();
    const QList<TableDef> &catalogue();
    const TableDef *findTable(const QString &name);
    // Traducción del SQL de Jet (guardada), con los campos de moneda del catálogo.
    JetSqlTranslation translate(const QString &jetSql);
    void finalizeAll();   // suelta las sentencias guardadas que no se están usando
    void trimCache();
    void closeAll();      // todas, al cerrar
};

// Abre el fichero con el motor (sqlite3_open_v2 con `flags`): su clave, el
// tiempo de espera de bloqueo, la comparación de textos, la lectura de prueba
// del esquema y, con clave, los temporales en memoria. Devuelve SQLITE_OK o el
// código del error; la conexión queda en *db (también tras un error, para
// leerlo) y la cierra quien llama.
int openEngine(const QString &path, const QString &key, int flags, sqlite3 **db);
// ATTACH DATABASE de `file` como `alias` (ya entre comillas) con la clave
// derivada una vez por proceso; lanza ErrorVelmora como el ATTACH.
void attachKeyed(Connection &c, const QString &alias, const QString &file, const QString &key);
// Olvida las claves derivadas (las pruebas de rendimiento miden la primera apertura).
void forgetDerivedKeys();

// Abre (o crea) el fichero con su clave, la comparación de textos, el tiempo
// de espera de bloqueo y el diario DELETE. 3031 si la clave no lo descifra.
std::shared_ptr<Connection> openConnection(const QString &path, const QString &key, bool readOnly, bool create);
bool hasCatalogue(Connection &c);
void createCatalogue(Connection &c);

// Ejecuta `f` dentro de un punto de guardado: todo o nada.
template <typename F>
void atomically(Connection &c, F f);

// Conexiones abiertas en el proceso, por ruta canónica (para las copias); la
// última abierta de cada ruta es la que da value().
QMultiHash<QString, Connection *> &openConnections();
QString canonicalPath(const QString &path);
// Quita `c` de openConnections() (sólo esa conexión, no otras del mismo fichero).
void forgetConnection(Connection &c);

// Consulta sobre una sentencia preparada de la conexión: al destruirse la
// reinicia, de modo que ninguna sentencia queda a medias entre dos llamadas.
class Query {
public:
    Query(Connection &c, const QString &sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;
    Query &bind(int i, const QVariant &v) { bindValue(m_st, i, v); return *this; }
    Query &bindAll(const QVariantList &vs);
    int parameterIndex(const QString &name) const;
    // Avanza: true con una fila, false al terminar; lanza ErrorVelmora.
    bool step();
    // Ejecuta hasta el final y devuelve las filas cambiadas.
    int run();
    QVariant value(int i) const { return fromStorage(m_st, i, m_types->value(i)); }
    qint64 int64(int i) const { return sqlite3_column_int64(m_st, i); }
    QString text(int i) const;
    bool isNull(int i) const { return sqlite3_column_type(m_st, i) == SQLITE_NULL; }
    int columnCount() const { return sqlite3_column_count(m_st); }
    QString columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(m_st, i)); }
    int columnType(int i) const { return m_types->value(i); }
    sqlite3_stmt *handle() const { return m_st; }

private:
    Connection &m_c;
    sqlite3_stmt *m_st;
    const QVector<int> *m_types;
};

template <typename F>
inline void atomically(Connection &c, F f)
{
    c.exec(QStringLiteral("SAVEPOINT velmora_ddl"));
    try {
        f();
    } catch (...) {
        try {
            c.exec(QStringLiteral("ROLLBACK TO velmora_ddl"));
            c.exec(QStringLiteral("RELEASE velmora_ddl"));
        } catch (...) {
        }
        c.invalidate();
        throw;
    }
    c.exec(QStringLiteral("RELEASE velmora_ddl"));
    c.invalidate();
    c.columnTypes.clear();
}

} // namespace storage_detail
