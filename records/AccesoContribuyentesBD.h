#pragma once

#include <functional>

#include "records/AccesoContribuyentes.h"

// AccesoContribuyentes sobre la base general abierta: TbContribuyentes para
// buscar y leer, y la consulta de EdLim sobre Contribuyentes. El buscador lo
// pone la interfaz (el de tipo "EntradaDatos"); sin él BuscarCodigo da "".
// Los errores de la base de datos se lanzan como ErrorVelmora.
class AccesoContribuyentesBD : public AccesoContribuyentes
{
public:
    explicit AccesoContribuyentesBD(std::function<QString()> buscador = {});

    // ExisteCodigo de la base general (TbContribuyentes queda en el código)
    // y, además, que el contribuyente sea de esta aplicación (Apl4 = 1).
    bool ExisteCodigo(const QString &codigo) override;
    // IvaMensual del contribuyente como texto ("" si es Null o no existe);
    // lo lee de TbContribuyentes, situándolo en el código si no está ya en él.
    QString IvaMensual(const QString &codigo) override;
    // HayContribuyentes de la base general: avisa cuando no hay ninguno.
    bool HayContribuyentes() override;
    QString BuscarCodigo() override;
    // ConsultaListaCodigos leída de la base general.
    QVector<FilaCodigo> ListarCodigos(OrdenCodigos orden, bool soloConEmail) override;

private:
    std::function<QString()> m_buscador;
};
