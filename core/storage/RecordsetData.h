#pragma once

// Estado interno de un recordset; sólo lo usan los .cpp de core/storage.

#include <memory>
#include <vector>

#include "core/storage/Connection.h"
#include "core/storage/Recordset.h"

// Una consulta de un paso del tipo tabla y qué valores de la clave enlaza
// (el último, el rowid).
struct TableStep {
    QString sql;
    QVector<int> binds;
};

struct RecordsetData {
    std::shared_ptr<storage_detail::Connection> c;
    RecordsetType type = RecordsetType::Dynaset;
    bool tableMode = false;   // tipo tabla: se recorre por la clave del índice, fila leída al situarse
    bool keyed = false;       // las filas se identifican por rowid (se pueden cambiar)
    bool updatable = false;
    TableDef def;
    QStringList columns;
    QVector<int> types;
    QVector<int> defIndex;    // campo de la tabla de cada columna, o -1
    QString selectList;       // columnas de la tabla para el modo tabla

    int indexPos = -1;
    QVector<int> keyColumns;  // columna de cada campo del índice actual
    std::vector<qint64> ids;  // rowid de cada fila leída (recordsets de SQL con rowid)
    QVector<QVariant> cur;
    qint64 curId = -1;
    bool atBof = false, atEof = false; // tipo tabla: antes del primero o tras el último
    int rowCount = -1;                  // tipo tabla: recuento guardado
    std::pair<qint64, qint64> countStamp; // cambios del fichero cuando se contó
    QHash<quint64, std::vector<TableStep>> stepSql; // consultas de un paso por sentido y nulos de la clave

    JetSqlTranslation tr;
    QVariantList params;
    QString runSql;
    std::vector<QVector<QVariant>> rows;

    int pos = -1;
    bool pendingFirst = false; // se irá al primero cuando se mire la posición
    bool deletedCurrent = false;
    bool noMatch = false;

    EditMode mode = EditMode::None;
    QVector<QVariant> buf;
    QVector<QVariant> defaults; // valores por defecto de AddNew
    QVector<bool> changed;
    qint64 lastModified = -1;
    QHash<QByteArray, QString> insertSql; // INSERT por juego de columnas cambiadas
    QHash<QString, QString> seekSql;      // SELECT de Seek por comparación y largo de clave
};

std::shared_ptr<RecordsetData> openTableData(std::shared_ptr<storage_detail::Connection> c, const TableDef &def,
                                             bool readOnly);
std::shared_ptr<RecordsetData> openSqlData(std::shared_ptr<storage_detail::Connection> c,
                                           const JetSqlTranslation &tr, const QVariantList &params,
                                           RecordsetType type, bool readOnly);
