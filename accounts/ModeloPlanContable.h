#pragma once

#include <QAbstractTableModel>
#include <QVariantList>
#include <vector>

class Database;

// Las cuentas de una sociedad tal como las muestra y edita la rejilla de la
// ventana PGC: una fila por cuenta con las 21 columnas de
// ColumnasRejillaPlan() y, al final, la línea en blanco en que se añade una
// cuenta nueva. Los cambios de una fila quedan pendientes hasta que la
// ventana la graba (al salir de ella); sólo esa fila se escribe.
class ModeloPlanContable : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloPlanContable(QObject *padre = nullptr);

    // Lee las cuentas de la sociedad por la columna `orden` (el código como
    // valor ligado). Lanza ErrorVelmora; el modelo queda entonces vacío.
    void cargar(Database &ejercicio, const QString &codigo, const QString &orden = QStringLiteral("Cuenta"));
    // Sin sociedad ni filas (la rejilla vacía).
    void vaciar();
    bool cargado() const { return m_cargado; }
    const QString &codigo() const { return m_codigo; }
    const QString &orden() const { return m_orden; }
    // Cuentas leídas o añadidas (sin la línea nueva).
    int cuentas() const { return int(m_filas.size()); }
    // Cierto en la línea en blanco del final.
    bool esLineaNueva(int fila) const { return m_cargado && fila == cuentas(); }

    // La fila con cambios sin grabar, o -1.
    int filaPendiente() const { return m_pendiente; }
    bool esFilaAnadida(int fila) const;
    // Cierto si la Cuenta de la fila está en blanco.
    bool cuentaEnBlanco(int fila) const;
    // Graba la fila pendiente (añadida o cambiada) en la tabla. Lanza
    // ErrorVelmora (la fila sigue pendiente, con lo tecleado).
    void grabarPendiente(Database &ejercicio);
    // Deja la fila pendiente como estaba en la tabla (una fila añadida desaparece).
    void descartarPendiente();
    // Borra de la tabla las cuentas de esas filas, de la última a la primera,
    // todas o ninguna. Lanza ErrorVelmora.
    void borrarFilas(Database &ejercicio, std::vector<int> filas);

    // El valor guardado de una columna de la rejilla (Null: QVariant vacío).
    QVariant valor(int fila, int columna) const;

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

private:
    struct Fila {
        QVariantList valores;   // las 21 columnas
        QString cuentaGuardada; // la clave con que está en la tabla; vacía si es nueva
        bool nueva = false;
    };
    std::vector<Fila> m_filas;
    Fila m_copiaPendiente;
    int m_pendiente = -1;
    bool m_cargado = false;
    QString m_codigo;
    QString m_orden = QStringLiteral("Cuenta");
};
