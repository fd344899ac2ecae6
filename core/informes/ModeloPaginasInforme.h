#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QImage>

#include "core/informes/PaginasInforme.h"

// Lista de las páginas de un informe compuesto, para la vista previa: una fila
// por página con su rótulo ("Página 1 de 3"), su miniatura y sus textos.
class ModeloPaginasInforme final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Rol { RolTextos = Qt::UserRole + 1 };

    explicit ModeloPaginasInforme(PaginasInforme paginas, QObject *padre = nullptr);

    const PaginasInforme &paginas() const { return m_paginas; }

    int rowCount(const QModelIndex &padre = QModelIndex()) const override;
    // DisplayRole: el rótulo; DecorationRole: la miniatura; RolTextos: QStringList
    // con los textos de la página ya resueltos.
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;

private:
    PaginasInforme m_paginas;
    mutable QHash<int, QImage> m_miniaturas;
};
