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

class ModeloBrw final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Lee las filas de la consulta de la definición en `db`. Lanza ErrorVelmora.
    void abrir(const Database &db, const DefinicionBrw &def);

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
    int filaDesdeCodigo(const QString &codigo) const;
    // Ordena por la columna (clic en su cabecera): la misma columna cambia de
    // sentido; otra toma el sentido de la lista. Responde si el cuadro de
    // búsqueda queda habilitado (no lo está al ordenar por las aplicaciones).
    bool ordenar(int columna, int columnaActual);
    // La fila a la que lleva la búsqueda del texto en la columna: la primera
    // (la última si la lista va en sentido descendente) con el campo mayor o
    // igual que el texto; la primera con un texto vacío; ninguna si no hay
    // filas, el texto no sirve para el campo o nada coincide.
    std::optional<int> buscar(int columna, const QString &texto) const;

private:
    void leer();
    int campo(const QString &nombre) const;
    bool ordenadaPor(int c, bool descendente) const;

    Database m_db;
    DefinicionBrw m_def;
    QString m_origen;
    QStringList m_campos;
    QVector<int> m_tipos;
    QVector<int> m_columnas; // campo de cada columna de la rejilla
    QVector<QVector<QVariant>> m_filas;
    // La columna por la que van ordenadas las filas (se comprueba al leerlas),
    // que se busca partiendo en dos; -1 si no se sabe.
    int m_columnaOrden = -1;
};
