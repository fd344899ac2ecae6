/*
 * Keeps a report's rows in memory and answers for cells and child rows by index. m_filas and
 * m_hijos grow together, so one index serves both, and an index out of range yields a null value
 * or nullptr.
 */
#include "core/informes/OrigenDatos.h"

const OrigenDatos *OrigenDatos::hijos(int) const
{
    return nullptr;
}

int OrigenDatos::indiceColumna(const QString &nombre) const
{
    const QStringList cols = columnas();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

OrigenMemoria::OrigenMemoria(QStringList columnas) : m_columnas(std::move(columnas)) {}

int OrigenMemoria::anadirFila(const QVariantList &valores)
{
    // Extra values are cut off and missing ones padded, so valor() need only check the column
    // against m_columnas.
    QVariantList fila = valores.mid(0, m_columnas.size());
    while (fila.size() < m_columnas.size())
        fila.append(QVariant());
    m_filas.push_back(std::move(fila));
    m_hijos.emplace_back();
    return int(m_filas.size()) - 1;
}

void OrigenMemoria::ponerHijos(int fila, std::unique_ptr<OrigenMemoria> hijos)
{
    if (fila >= 0 && fila < filas())
        m_hijos[size_t(fila)] = std::move(hijos);
}

QVariant OrigenMemoria::valor(int fila, int columna) const
{
    if (fila < 0 || fila >= filas() || columna < 0 || columna >= m_columnas.size())
        return {};
    return m_filas[size_t(fila)][columna];
}

const OrigenDatos *OrigenMemoria::hijos(int fila) const
{
    if (fila < 0 || fila >= filas())
        return nullptr;
    return m_hijos[size_t(fila)].get();
}
