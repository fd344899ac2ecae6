#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "common/BasesPrueba.h"
#include "common/TextoPdf.h"
#include "core/informes/Informe.h"

// Las bases del programa de una instalación de prueba (BasesPrueba), abiertas,
// con los diseños de los listados de la compilación; con `planReal`, el plan
// modelo es el que lleva el programa (_LEGAL26.MDB de la compilación).
class BasesContables
{
public:
    explicit BasesContables(bool planReal = false);
    // Suelta el entorno de los informes, que apunta a estas bases (como CerrarBDs del programa).
    ~BasesContables();

    const CarpetaTemporal &carpeta() const { return m_b.carpeta(); }
    // Un contribuyente de la aplicación.
    void contribuyente(const QString &codigo, const QString &nombre, const QString &nif = QStringLiteral("B12345678"));
    // Una cuenta del plan de la sociedad con sus importes ("DebePeriodo1" → 10.5...).
    void cuenta(const QString &codigo, const QString &cuenta, const QString &descripcion,
                const QList<QPair<QString, double>> &importes = {});

private:
    BasesPrueba m_b;
};
