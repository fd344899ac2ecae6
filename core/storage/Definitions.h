#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Tipos de campo con los números de Jet que usan las rutinas.
namespace JetType {
inline constexpr int Boolean = 1;
inline constexpr int Byte = 2;
inline constexpr int Integer = 3;
inline constexpr int Long = 4;
inline constexpr int Currency = 5;
inline constexpr int Single = 6;
inline constexpr int Double = 7;
inline constexpr int Date = 8;
inline constexpr int Binary = 9;
inline constexpr int Text = 10;
inline constexpr int LongBinary = 11;
inline constexpr int Memo = 12;
} // namespace JetType

// Atributos de campo y de tabla de Jet.
namespace JetAttr {
inline constexpr int FixedField = 1;
inline constexpr int VariableField = 2;
inline constexpr int AutoIncrField = 16;   // con FixedField: 17, el contador
inline constexpr int SystemObject = static_cast<int>(0x80000002u);
inline constexpr int AttachedTable = 0x40000000;
} // namespace JetAttr

// Un campo: nombre, tipo Jet, tamaño (el declarado en los textos), atributos.
struct FieldDef {
    QString name;
    int type = JetType::Text;
    int size = 0;
    int attributes = 0;
    bool required = false;
    bool allowZeroLength = false;
    QVariant defaultValue;
    int ordinalPosition = 0;

    FieldDef() = default;
    FieldDef(QString n, int t, int s = 0) : name(std::move(n)), type(t), size(s) {}
    bool isCounter() const { return type == JetType::Long && (attributes & JetAttr::AutoIncrField); }
};

// Un índice de Jet: su nombre es de la tabla; `sqlName` es el nombre que lleva
// en el fichero (único en toda la base de datos).
struct IndexDef {
    QString name;
    QStringList fields;
    QList<bool> descending; // uno por campo
    bool primary = false;
    bool unique = false;
    bool ignoreNulls = false;
    bool required = false;
    QString sqlName;

    // Añade un campo al índice.
    void appendField(const QString &f, bool desc = false) { fields << f; descending << desc; }
};

// Una tabla: campos en su orden, índices en su orden. `connect` es
// ";DATABASE=" + fichero en una tabla vinculada (vacío en una local).
struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
    int attributes = 0;
    QString connect;
    QString sourceTable;

    TableDef() = default;
    explicit TableDef(QString n) : name(std::move(n)) {}
    bool isSystem() const { return (attributes & JetAttr::SystemObject) == JetAttr::SystemObject; }
    bool isLinked() const { return !connect.isEmpty(); }
    // Posición del campo o del índice (sin distinguir mayúsculas); -1 si no está.
    int fieldIndex(const QString &n) const;
    int indexIndex(const QString &n) const;
    const FieldDef *field(const QString &n) const;
    const IndexDef *index(const QString &n) const;
    FieldDef &appendField(const QString &n, int type, int size = 0);
    IndexDef &appendIndex(const QString &n);
};

// El tipo SQL de Jet de un campo ("TEXT", "CURRENCY", "COUNTER"...).
QString jetSqlTypeName(const FieldDef &f);
