#pragma once

// El impreso grande de las mediciones: 32 hojas de 255 campos numéricos con
// 800 fórmulas (sumas, porcentajes y máximos que leen los cuatro campos que
// tienen antes), en cajas de 1800 × 225 twips, tres por fila.
#include "officialforms/FuenteImpresoMemoria.h"

namespace formulario_grande
{

constexpr int kHojas = 32;
constexpr int kCampos = 255;
constexpr int kFormulasPorHoja = 25; // 800 en total

inline QString Ref(int hoja, int campo)
{
    return QString::number(hoja).rightJustified(2, QLatin1Char('0')) +
           QString::number(campo).rightJustified(3, QLatin1Char('0'));
}

// Huecos con fórmula: 5, 15, ..., 245 de cada hoja. Cada fórmula lee los
// cuatro campos que tiene antes; una de cada diez es un porcentaje y otra un
// máximo (función especial).
enum class Clase { Suma, Porcentaje, Maximo };
inline Clase ClaseDe(int k)
{
    return k % 10 == 3 ? Clase::Porcentaje : (k % 10 == 7 ? Clase::Maximo : Clase::Suma);
}

inline FuenteImpresoMemoria &Fuente()
{
    static FuenteImpresoMemoria f = [] {
        FuenteImpresoMemoria fuente;
        for (int h = 1; h <= kHojas; ++h) {
            for (int t = 0; t < kCampos; ++t) {
                FilaPosicion p;
                p.Modelo = QStringLiteral("200E");
                p.Tipo = QStringLiteral("A");
                p.Hoja = h;
                p.TabCampo = t;
                p.IndexCampo = t;
                p.TipoCampo = QStringLiteral("N");
                p.NumCar = 15;
                p.Accesible = true;
                p.PCurrX = 300 + (t % 3) * 3000;
                p.PCurrY = 300 + (t / 3) * 225;
                p.PAncho = 1800;
                p.PAlto = 225;
                if (t % 10 == 5 && t / 10 < kFormulasPorHoja) {
                    const int k = t / 10;
                    switch (ClaseDe(k)) {
                    case Clase::Suma:
                        p.Calculo = QStringLiteral("F=+") + Ref(h, t - 5) + QLatin1Char('+') + Ref(h, t - 4) +
                                    QLatin1Char('-') + Ref(h, t - 3) + QLatin1Char('+') + Ref(h, t - 2);
                        break;
                    case Clase::Porcentaje:
                        p.Calculo = QStringLiteral("D=%") + Ref(h, t - 5) + QStringLiteral("N0,21");
                        break;
                    case Clase::Maximo:
                        p.Calculo = QStringLiteral("E=015,") + Ref(h, t - 5) + QLatin1Char(',') + Ref(h, t - 4);
                        break;
                    }
                }
                fuente.filasPosiciones.push_back(p);
            }
        }
        fuente.contribuyentes[QStringLiteral("B1")] = {};
        return fuente;
    }();
    return f;
}

} // namespace formulario_grande
