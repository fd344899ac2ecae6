#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

#include "core/storage/Database.h"

// Los tipos de lista del buscador (TipoBrw) y el modelo de la rejilla, sobre
// la base de datos ya abierta (no se vuelve a abrir el fichero).

struct ColumnaBrw {
    QString campo;    // campo de la consulta
    QString cabecera; // título de la columna
    int ancho = 0;    // twips
    bool centrada = false;
};

struct DefinicionBrw {
    QString tipo;
    QString titulo;          // título de la ventana
    bool baseGeneral = true; // si no, la del ejercicio
    QString sql;             // SQL de Jet con el código como parámetro "?"
    QVariantList parametros;
    QList<ColumnaBrw> columnas;
};

// La definición del tipo con el código dado (el del contribuyente en los
// tipos de contribuyentes, el del dueño en los de subfichas); ninguna si el
// tipo no existe.
std::optional<DefinicionBrw> DefinicionDeTipoBrw(const QString &tipo, const QString &codigo);
// Cierto en los tipos de contribuyentes ("EntradaDatos", "EntradaDatosT", "EntradaDatosNRT").
bool EsTipoContribuyentes(const QString &tipo);

// Las filas de la rejilla son una ventana de la consulta: las que se ven y un
// margen, leídas por la clave del orden en curso (los campos del "order by" y
// el rowid), de modo que abrir la lista no lee la tabla entera. Bajando se
// leen más (fetchMore); subiendo por encima de la primera, anteriores();
// buscar y situarse leen la ventana alrededor de la fila encontrada.
class ModeloBrw final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Filas que se leen de una vez y margen que se deja antes de una fila buscada.
    static constexpr int kPagina = 30; // las 27 que se ven y tres más
    static constexpr int kMargen = 10;

    // Lee las primeras filas de la consulta de la definición en `db`. Lanza ErrorVelmora.
    void abrir(const Database &db, const DefinicionBrw &def);

    bool canFetchMore(const QModelIndex &padre) const override;
    void fetchMore(const QModelIndex &padre) override;
    // Lee las filas anteriores a la primera de la ventana y las pone delante;
    // cuántas (0 si la ventana ya empieza en la primera de la lista).
    int anteriores();
    bool hayAnteriores() const { return m_hayAntes; }
    // La ventana en la primera (o la última) fila de la lista; la fila en la ventana.
    int alPrincipio();
    int alFinal();
    // Lee todas las filas (para exportarlas).
    void leerTodo();

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;

    const DefinicionBrw &definicion() const { return m_def; }
    // El SQL con que se leen las filas ahora (con su "order by").
    const QString &origen() const { return m_origen; }
    // El valor de un campo de la consulta en una fila (Null: vacío).
    QVariant valor(int fila, const QString &campo) const;
    // La respuesta de la fila: el texto de la columna 0 recortado en los tipos
    // de contribuyentes y de representantes, si no el campo Contador.
    QString clave(int fila) const;

    // Primera fila con Codigo igual o posterior al código; la última si no hay
    // ninguna; la primera con el código vacío.
    int filaDesdeCodigo(const QString &codigo);
    // Ordena por la columna (clic en su cabecera): la misma columna cambia de
    // sentido; otra toma el sentido de la lista. Responde si el cuadro de
    // búsqueda queda habilitado (no lo está al ordenar por las aplicaciones).
    bool ordenar(int columna, int columnaActual);
    // La fila a la que lleva la búsqueda del texto en la columna: la primera
    // (la última si la lista va en sentido descendente) con el campo mayor o
    // igual que el texto; la primera con un texto vacío; ninguna si no hay
    // filas, el texto no sirve para el campo o nada coincide.
    std::optional<int> buscar(int columna, const QString &texto);

private:
    struct Fila {
        QVector<QVariant> valores;
        QVariantList clave; // valores del orden y rowid, tal como se guardan
    };
    void leer();
    void preparar();
    // Hasta `n` filas en el orden de la lista (al revés con `atras`), desde el
    // principio (o el final) o tras la clave `desde`, entre las que cumplen
    // `condicion` (con sus `valores`).
    std::vector<Fila> leerFilas(const QVariantList *desde, bool atras, int n, const QString &condicion = {},
                                const QVariantList &valores = {});
    // Pone la ventana alrededor de la primera fila (la última con `atras`) que
    // cumple la condición; su fila en la ventana, o ninguna.
    std::optional<int> situar(const QString &condicion, const QVariantList &valores, bool atras);
    void ponerVentana(std::vector<Fila> filas, bool hayAntes, bool hayDespues);
    int campo(const QString &nombre) const;

    Database m_db;
    DefinicionBrw m_def;
    QString m_origen;
    QStringList m_campos;
    QVector<int> m_tipos;
    QVector<int> m_columnas; // campo de cada columna de la rejilla
    // La consulta partida: lista del SELECT (con la expresión de cada alias),
    // FROM, condición y orden.
    QString m_lista, m_desde, m_donde;
    QStringList m_expresiones; // expresión de cada campo de la lista
    QStringList m_orden;       // expresiones del orden, con el rowid al final
    QList<bool> m_descendente;
    std::vector<Fila> m_filas; // la ventana
    bool m_hayAntes = false, m_hayDespues = false;
};
