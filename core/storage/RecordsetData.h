#pragma once

// Estado interno de un recordset; sólo lo usan los .cpp de core/storage.

#include <memory>
#include <vector>

#include "core/storage/Connection.h"
#include "core/storage/Recordset.h"

struct RecordsetData {
    std::shared_ptr<storage_detail::Connection> c;
    RecordsetType type = RecordsetType::Dynaset;
    bool tableMode = false;   // tipo tabla: lista ordenada de rowid, fila leída al situarse
    bool keyed = false;       // las filas se identifican por rowid (se pueden cambiar)
    bool updatable = false;
    TableDef def;
    QStringList columns;
    QVector<int> types;
    QVector<int> defIndex;    // campo de la tabla de cada columna, o -1
    QString selectList;       // columnas de la tabla para el modo tabla

    int indexPos = -1;
    std::vector<qint64> ids;
    bool idsValid = false;
    std::pair<qint64, qint64> idsStamp; // cambios del fichero cuando se leyó la lista
    QVector<QVariant> cur;
    qint64 curId = -1;

    JetSqlTranslation tr;
    QVariantList params;
    QString runSql;
    std::vector<QVector<QVariant>> rows;

    int pos = -1;
    bool pendingFirst = false; // se irá al primero cuando se mire la posición
    bool posKnown = true;
    bool deletedCurrent = false;
    bool noMatch = false;

    EditMode mode = EditMode::None;
    QVector<QVariant> buf;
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
