#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QString>
#include <QVariant>

#include "core/storage/Definitions.h"
#include "core/storage/Recordset.h"

namespace storage_detail { struct Connection; }
struct sqlite3_stmt;

// Una fila de Database::readRows: sus columnas leídas del motor tal cual, sin
// pasar por un QVariant (las conversiones son las de Recordset::value).
class RowReader {
public:
    int columnCount() const;
    QString columnName(int i) const;
    int columnType(int i) const;  // número de tipo de Jet (0 en una expresión)
    bool isNull(int i) const;
    int toInt(int i) const;       // un sí/no da -1 o 0
    bool toBool(int i) const;
    double toDouble(int i) const; // la moneda, en euros
    QString text(int i) const;    // Null: texto vacío
    QVariant value(int i) const;  // como Recordset::value
    QVariant stored(int i) const; // tal como se guarda (para volver a ligarlo)

private:
    friend class Database;
    RowReader(sqlite3_stmt *st, const QVector<int> &types) : m_st(st), m_types(types) {}
    sqlite3_stmt *m_st;
    const QVector<int> &m_types;
};

// Cómo se abre una base de datos.
struct OpenOptions {
    QString key;          // contraseña; vacía: fichero sin cifrar
    bool readOnly = false;
    QString linkKey;      // contraseña de los ficheros de las tablas vinculadas

    OpenOptions(QString k = {}, bool ro = false, QString lk = {})
        : key(std::move(k)), readOnly(ro), linkKey(std::move(lk)) {}
};

// Una base de datos abierta (el objeto Database de DAO). Es un asa: las copias
// comparten la conexión; se cierra con close() o al soltar la última copia.
// Los errores llegan como ErrorVelmora con los números de Jet.
class Database {
public:
    Database() = default;

    // Abre un fichero existente. 3024 si no existe; 3031 si la contraseña no
    // lo descifra o no es una base de datos; 3260 si está bloqueado.
    static Database open(const QString &path, const OpenOptions &options = {});
    // Crea un fichero nuevo (con su catálogo) y lo deja abierto. 3204 si ya existe.
    static Database create(const QString &path, const QString &key = QString());
    // Copia entera de `source` en `target` con la contraseña `targetKey`: se
    // escribe en un temporal junto al destino y se renombra sobre él, de modo
    // que un fallo deja el destino como estaba.
    static void exportCopy(const QString &source, const QString &sourceKey, const QString &target,
                           const QString &targetKey);
    // Copia del fichero tal cual (cifrado o no) tomada con el bloqueo de lectura
    // del motor, para que la escritura de otro puesto no la rompa; temporal y
    // renombrado. Lanza 3260 si otro puesto está escribiendo, 53/75 si no se puede leer o escribir.
    // Con `checkKey`, la copia pasa la comprobación de integridad con esa
    // contraseña antes de sustituir al destino; si no la pasa, lanza 3049 y el
    // destino queda como estaba (un fichero que esa contraseña no abre, ni la
    // copia ni el original, es de otra aplicación y no se comprueba).
    static void copyFileConsistent(const QString &source, const QString &target,
                                   const std::optional<QString> &checkKey = std::nullopt);

    // Comprobación entera del fichero: vacía si está bien, si no los problemas
    // que da el motor. Lanza 3049 si no llega a leerlo.
    QStringList integrityCheck() const;

    bool isOpen() const;
    void close();
    QString name() const;
    bool isReadOnly() const;

    // --- SQL de Jet ---
    // Ejecuta una instrucción (también CREATE TABLE/INDEX, ALTER TABLE … ADD
    // COLUMN, DROP). Los valores van siempre como parámetros: por orden de la
    // cláusula "parameters" o de los "?". Devuelve las filas afectadas.
    int execute(const QString &jetSql, const QVariantList &params = {});
    // Recordset sobre una tabla (tipo tabla o dynaset de toda la tabla) o sobre
    // una instrucción SELECT (dynaset o snapshot).
    Recordset openRecordset(const QString &tableOrSql, RecordsetType type = RecordsetType::Dynaset,
                            const QVariantList &params = {}, bool readOnly = false);
    // Lee de una vez las filas de un SELECT y da cada una a `fila`, sin hacer
    // un recordset (para quien las pasa a sus propias estructuras); al volver
    // la sentencia queda reiniciada. Devuelve cuántas filas leyó.
    int readRows(const QString &jetSql, const QVariantList &params,
                 const std::function<void(const RowReader &)> &fila) const;
    // Hace las lecturas de `lecturas` con una sola apertura de lectura del
    // fichero (dentro de una transacción en curso, sin más): varias consultas
    // seguidas no piden y sueltan el bloqueo cada una. Al volver no queda nada abierto.
    void readTogether(const std::function<void()> &lecturas) const;

    // --- Definiciones ---
    QList<TableDef> tableDefs() const;
    // La definición de una tabla; 3265 si no existe.
    TableDef tableDef(const QString &name) const;
    bool hasTable(const QString &name) const;
    // Crea la tabla con sus campos e índices. 3010 si existe; 3191 si un campo se repite.
    void createTable(const TableDef &def);
    void appendField(const QString &table, const FieldDef &field);
    void appendIndex(const QString &table, const IndexDef &index);
    void deleteTableDef(const QString &name);
    void setAllowZeroLength(const QString &table, const QString &field, bool allow);
    // Tabla vinculada: `name` muestra la tabla `sourceTable` del fichero `file`
    // (se abre con la contraseña de vínculos de la apertura).
    void attachTable(const QString &name, const QString &file, const QString &sourceTable);
    // Cambia la contraseña con que se abren los ficheros vinculados y los vuelve a abrir.
    void setLinkKey(const QString &key);

    // Adjunta otro fichero a esta conexión con el nombre `alias` (sus tablas se
    // nombran "alias.Tabla" en el SQL): una transacción de esta base abarca
    // entonces los dos ficheros y se confirma o se deshace entera en ambos.
    void attachDatabase(const QString &alias, const QString &file, const QString &key);
    void detachDatabase(const QString &alias);

    // --- Transacciones (anidables; abarcan los ficheros adjuntos) ---
    void beginTrans();
    void commitTrans();
    void rollback();
    int transactionDepth() const;

    qint64 lastInsertId() const;

private:
    friend class Recordset;
    explicit Database(std::shared_ptr<storage_detail::Connection> c) : m_c(std::move(c)) {}
    storage_detail::Connection &conn() const;
    bool executeDdl(const QString &sql);
    void installLinks();
    void reinstallLinks();

    std::shared_ptr<storage_detail::Connection> m_c;
};
