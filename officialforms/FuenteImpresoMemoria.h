#pragma once

#include <map>
#include <tuple>

#include "officialforms/FuenteImpreso.h"

// FuenteImpreso sobre datos en memoria: los diseños, valores y escalas que le
// dan las pruebas y las mediciones. Un contribuyente es un mapa de columnas.
class FuenteImpresoMemoria : public FuenteImpreso {
public:
    std::vector<FilaPosicion> filasPosiciones;
    std::vector<FilaLiquidacion> filasLiquidaciones;
    std::vector<FilaEscala> filasEscalas;
    std::map<QString, std::map<QString, QVariant>> contribuyentes; // código -> columna -> valor
    std::map<QString, QString> ayudas;
    // Columnas de Contribuyentes (las que no estén aquí ni en el registro dan 3265).
    QStringList columnas;

    bool existePosicion(const QString &modelo, const QString &tipo, int hoja, int tabCampo) override;
    std::vector<FilaPosicion> posiciones(const QString &modelo, const QString &tipo) override;
    QString ayuda(const QString &clave) override;
    std::vector<FilaLiquidacion> liquidaciones(const QString &codigo, const QString &modelo,
                                               const QString &tipo) override;
    std::vector<FilaEscala> escalas(const QString &modelo) override;
    bool situarContribuyente(const QString &codigo) override;
    QVariant datoContribuyente(const QString &columna) override;

    int lecturasContribuyente = 0;

private:
    QString m_actual;
};
