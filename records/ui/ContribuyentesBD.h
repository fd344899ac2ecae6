#pragma once

#include "records/AccesoContribuyentes.h"

// Los contribuyentes de los diálogos de códigos tomados de la base general
// abierta (TbContribuyentes, BDGeneral) y del buscador.
class ContribuyentesBD final : public AccesoContribuyentes {
public:
    bool ExisteCodigo(const QString &codigo) override;
    QString IvaMensual(const QString &codigo) override;
    bool HayContribuyentes() override;
    QString BuscarCodigo() override;
    QVector<FilaCodigo> ListarCodigos(OrdenCodigos orden, bool soloConEmail) override;
};
