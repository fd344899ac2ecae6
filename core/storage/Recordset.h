#pragma once

#include <memory>
#include <QByteArray>
#include <QString>
#include <QVariant>

#include "core/base/Importe.h"

Q_DECLARE_METATYPE(Importe)

enum class RecordsetType { Table = 1, Dynaset = 2, Snapshot = 4 };
enum class EditMode { None = 0, Edit = 1, Add = 2 };

struct RecordsetData;

// Un recordset (el de DAO). Lee lo que necesita y deja la sentencia
// reiniciada, de modo que un recordset abierto toda la sesión nunca retiene un
// bloqueo. El de tipo tabla sigue un índice (setIndex) y se sitúa con seek;
// los de SQL tienen sus filas leídas al abrir (requery las lee de nuevo).
// Los errores llegan como ErrorVelmora con los números de Jet.
class Recordset {
public:
    Recordset() = default;

    bool isOpen() const { return static_cast<bool>(m_d); }
    void close() { m_d.reset(); }
    RecordsetType type() const;

    // --- Índice y búsqueda (tipo tabla) ---
    // Índice actual por su nombre de Jet; 3265 si la tabla no lo tiene.
    void setIndex(const QString &index);
    QString index() const;
    // Busca por la parte inicial de la clave con "=", ">=", ">", "<=" o "<"
    // en el orden del índice; noMatch() dice si no la encontró (la posición no cambia).
    void seek(const QString &comparison, const QVariantList &key);
    void seek(const QString &comparison, const QVariant &key) { seek(comparison, QVariantList{key}); }
    bool noMatch() const;

    // --- Movimientos ---
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool eof() const;
    bool bof() const;
    int recordCount() const;
    void requery();

    // Criterio de Jet ("Codigo >= 'A'", "[Nombre] Like 'G*'").
    void findFirst(const QString &criterion);
    void findLast(const QString &criterion);
    void findNext(const QString &criterion);
    void findPrevious(const QString &criterion);

    // --- Campos ---
    int fieldCount() const;
    QString fieldName(int i) const;
    int fieldType(int i) const;        // número de tipo de Jet (0 si es una expresión)
    int fieldAttributes(int i) const;  // atributos de Jet del campo (17 el contador; 0 en una expresión)
    int fieldIndex(const QString &name) const; // -1 si no está
    // Valor del campo en el registro actual (o en el búfer de AddNew/Edit).
    // Null es un QVariant vacío. 3265 si no existe; 3021 sin registro actual.
    QVariant value(const QString &field) const;
    QVariant value(int i) const;
    // El campo de moneda como Importe (0 si es Null).
    Importe importe(const QString &field) const;
    void setValue(const QString &field, const QVariant &v);
    void setValue(int i, const QVariant &v);
    void setValue(const QString &field, Importe v) { setValue(field, QVariant::fromValue(v)); }

    // --- Cambios ---
    void addNew();
    void edit();
    // Graba el búfer; 3163 texto más largo que su tamaño, 3022 clave repetida,
    // 3058/3314 requerido en Null, 3260 bloqueado. Tras un fallo el búfer sigue.
    void update();
    void cancelUpdate();
    // Borra el registro actual; el siguiente movimiento parte de su sitio.
    void deleteRecord();
    EditMode editMode() const;
    bool updatable() const;

    // --- Marcadores y copias ---
    QByteArray bookmark() const;
    void setBookmark(const QByteArray &b);
    QByteArray lastModified() const;
    Recordset clone() const;

private:
    friend class Database;
    explicit Recordset(std::shared_ptr<RecordsetData> d) : m_d(std::move(d)) {}
    RecordsetData &d() const;
    RecordsetData &settled() const; // d(), ya situado en el primero si estaba pendiente
    std::shared_ptr<RecordsetData> m_d;
};
