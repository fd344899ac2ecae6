/*
 * Presents composed pages as a flat, read-only list, drawing each thumbnail the first time a view
 * asks for it.
 */
#include "core/informes/ModeloPaginasInforme.h"

ModeloPaginasInforme::ModeloPaginasInforme(PaginasInforme paginas, QObject *padre)
    : QAbstractListModel(padre), m_paginas(std::move(paginas))
{
}

int ModeloPaginasInforme::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : m_paginas.paginas();
}

QVariant ModeloPaginasInforme::data(const QModelIndex &indice, int rol) const
{
    const int i = indice.row();
    if (!indice.isValid() || i < 0 || i >= m_paginas.paginas())
        return {};
    switch (rol) {
    case Qt::DisplayRole:
        return QStringLiteral("Página %1 de %2").arg(i + 1).arg(m_paginas.paginas());
    case Qt::DecorationRole: {
        // Thumbnails are kept by row because views ask for them repeatedly. The pages are not
        // replaced after construction, so no entry goes stale.
        auto it = m_miniaturas.constFind(i);
        if (it == m_miniaturas.constEnd())
            it = m_miniaturas.insert(i, m_paginas.imagen(i, 1.0 / 150));
        return *it;
    }
    case RolTextos:
        return m_paginas.textos(i);
    default:
        return {};
    }
}
