#pragma once

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

// Datos de un informe: columnas con nombre y filas de QVariant (un QVariant
// nulo es un Null de la base de datos). Un origen jerárquico (los comandos
// agrupados del entorno de datos) da, para cada fila, el origen de sus filas
// hijas; los grupos del diseño sin columna de ruptura recorren esos niveles.
class OrigenDatos
{
public:
    virtual ~OrigenDatos() = default;

    virtual QStringList columnas() const = 0;
    virtual int filas() const = 0;
    // Valor de la fila y columna dadas (índices desde 0).
    virtual QVariant valor(int fila, int columna) const = 0;
    // Filas hijas de una fila; nullptr cuando el origen no tiene nivel inferior.
    // El origen devuelto es del padre y vive tanto como él.
    virtual const OrigenDatos *hijos(int fila) const;

    // Índice de una columna buscada sin distinguir mayúsculas; -1 si no está.
    int indiceColumna(const QString &nombre) const;
};

// Origen en memoria: las pruebas y los listados que calculan sus filas.
class OrigenMemoria final : public OrigenDatos
{
public:
    explicit OrigenMemoria(QStringList columnas);

    // Añade una fila (se completa con nulos si trae menos valores que columnas)
    // y devuelve su índice.
    int anadirFila(const QVariantList &valores);
    // Da a la fila sus filas hijas (el origen pasa a ser jerárquico).
    void ponerHijos(int fila, std::unique_ptr<OrigenMemoria> hijos);

    QStringList columnas() const override { return m_columnas; }
    int filas() const override { return int(m_filas.size()); }
    QVariant valor(int fila, int columna) const override;
    const OrigenDatos *hijos(int fila) const override;

private:
    QStringList m_columnas;
    std::vector<QVariantList> m_filas;
    std::vector<std::unique_ptr<OrigenMemoria>> m_hijos;
};
