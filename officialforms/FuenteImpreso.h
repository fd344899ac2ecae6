#pragma once

#include <optional>
#include <vector>
#include <QString>
#include <QVariant>

#include "core/base/Importe.h"

// Una fila de Posiciones (base de datos de referencia): un campo del diseño.
struct FilaPosicion {
    QString Modelo; // "200E"
    QString Tipo;   // "A", "1", ...
    int Hoja = 0;
    int TabCampo = 0;
    int IndexCampo = 0;
    QString TipoCampo;
    int NumCar = 0;
    bool Accesible = false;
    int PCurrX = 0, PCurrY = 0, PAncho = 0, PAlto = 0;
    int IFila = 0, IColumna = 0;
    QString Calculo;
    QString Ayuda;
};

// Una fila de Liquidaciones (base de datos del ejercicio): el valor guardado de un campo.
struct FilaLiquidacion {
    QString Codigo; // prefijo "E" + código del contribuyente
    QString Modelo; // "200E"
    QString Tipo;
    int Hoja = 0;
    int IndexCampo = 0;
    QString TipoCampo;
    double ValorNume = 0.0;
    std::optional<QString> ValorAlfa; // vacío = Null
};

// Una fila de Escalas (base de datos de referencia): un tramo de la escala de un modelo.
struct FilaEscala {
    QString Modelo;
    int Indice = 0;
    std::optional<Importe> base, Cuota, Porcentaje; // vacío = Null
};

// De dónde carga el motor un impreso: las tablas de las bases de datos o, en
// las pruebas, datos en memoria. Los fallos se lanzan como ErrorVelmora con el
// número de Jet (bloqueos, tabla defectuosa, columna inexistente 3265).
class FuenteImpreso {
public:
    virtual ~FuenteImpreso() = default;

    // ¿Hay en Posiciones la fila (modelo, tipo, hoja, tabCampo)?
    virtual bool existePosicion(const QString &modelo, const QString &tipo, int hoja, int tabCampo) = 0;
    // Las filas de Posiciones del modelo ("200E") y tipo, por Hoja y TabCampo.
    virtual std::vector<FilaPosicion> posiciones(const QString &modelo, const QString &tipo) = 0;
    // El texto de ayuda de la clave de ocho caracteres de Ayudas; vacío si no
    // está o es Null.
    virtual QString ayuda(const QString &clave) = 0;
    // Las filas guardadas de un impreso (Codigo, Modelo, Tipo).
    virtual std::vector<FilaLiquidacion> liquidaciones(const QString &codigo, const QString &modelo,
                                                       const QString &tipo) = 0;
    // Los tramos de la escala del modelo ("200E") por Indice.
    virtual std::vector<FilaEscala> escalas(const QString &modelo) = 0;
    // Sitúa el contribuyente del impreso (TbContribuyentes); false si no existe.
    virtual bool situarContribuyente(const QString &codigo) = 0;
    // Una columna del contribuyente situado: QVariant nulo para Null; texto,
    // número o fecha. Una columna que la tabla no tiene lanza el error 3265.
    virtual QVariant datoContribuyente(const QString &columna) = 0;
};
