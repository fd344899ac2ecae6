#pragma once

#include <map>
#include <memory>

#include "officialforms/FuenteImpresoMemoria.h"
#include "officialforms/Impreso.h"

// Un impreso pequeño hecho en la prueba: se añaden campos hoja a hoja (cada
// uno en el hueco siguiente de su hoja), se abre y se recalcula.
class FormularioPrueba {
public:
    FormularioPrueba();

    QString modelo = QStringLiteral("200");
    QString tipoDiseno = QStringLiteral("A");
    QString codigo = QStringLiteral("C1");
    FuenteImpresoMemoria fuente;
    std::unique_ptr<Impreso> impreso;

    // Añade el campo `indice` a la hoja con el tipo y la fórmula dados.
    FilaPosicion &campo(int hoja, int indice, const char *tipo, const QString &calculo = QString(), int numCar = 30);
    // Columna del contribuyente de la prueba.
    void contribuyente(const QString &columna, const QVariant &valor);
    // Valor guardado en Liquidaciones.
    void guardado(int hoja, int indice, double nume, const QString &alfa = QString(),
                  const QString &tipo = QStringLiteral("A"));

    bool abrir(const QString &tipo = QStringLiteral("A"));
    CampoImpreso &c(int hoja, int indice);
    void recalcular();

    static const QDate kHoy;

private:
    std::map<QString, int> m_siguiente; // por Tipo y hoja
};
