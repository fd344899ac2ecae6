#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "core/base/Importe.h"

// Cálculos de las rentas de no residentes (modelo 210): de los datos de un
// registro de TipoRenta a su liquidación. No leen ni escriben ventanas ni
// tablas: reciben los valores de los campos y devuelven los que hay que
// escribir. Todo importe, tipo y porcentaje va en coma fija de cuatro
// decimales; los comentarios citan el número de campo de la ventana de rentas.
namespace CalculosRenta210 {

enum class TipoRenta { I, R, G, H };

// El tipo de renta de un texto ("210 I", "210 R", "210 G", "210 H"), comparado
// sin blancos alrededor; vacío para cualquier otro texto.
std::optional<TipoRenta> TipoRentaDeTexto(const QString &texto);

// Lo que leen los cálculos. Una fecha vacía es una fecha no válida o sin poner.
struct Entrada {
    TipoRenta tipo = TipoRenta::I;
    std::optional<QDate> fechaDevengo; // 5
    Importe tipoGravamen;              // 7, en tanto por ciento
    Importe donativos;                 // 9
    Importe limiteConvenio;            // 12
    Importe retenciones;               // 15
    // 210 I
    Importe valorInmueble;       // 51
    Importe porcentajePropiedad; // 53
    Importe diasUso;             // 54
    QString revisado;            // 55: "Sí" aplica el coeficiente reducido
    // 210 R
    Importe rendimientos; // 57
    Importe exencion;     // 58
    Importe gastos;       // 59
    // 210 G
    std::optional<QDate> fechaAdquisicion; // 61
    Importe valorAdquisicion;              // 62
    Importe valorTransmision;              // 63
    Importe valorPatrimonial2005;          // 64
    // 210 H
    std::optional<QDate> fechaCompra; // 24
    std::optional<QDate> fechaMejora; // 25
    Importe valorCompra;              // 26
    Importe valorCompraMejora;        // 2
    Importe valorVenta;               // 27
    Importe valorVentaMejora;         // 31
};

// Liquidación común. Un campo sin valor no se escribe (se deja como está).
struct Liquidacion {
    Importe baseImponible;                    // 6
    Importe cuotaIntegra;                     // 8
    Importe cuotaLey;                         // 10
    std::optional<Importe> reduccionConvenio; // 13 (la 210 I no lo toca)
    Importe cuotaIntegraReducida;             // 14
    Importe resultado;                        // 16
};

// Ganancia de un tramo (adquisición o mejora) de la 210 H, o de la 210 G.
struct Ganancia {
    std::optional<Importe> valorActualizado; // 28 / 32: sólo con las dos fechas
    Importe diferencia;                      // 29 / 33
    Importe ganancia;                        // 30 / 34
};

struct Resultado {
    // Texto del motivo cuando los datos no se pueden liquidar; entonces no se
    // escribe ningún campo.
    QString rechazo;
    Liquidacion liquidacion;
    std::optional<Ganancia> compra; // 28 a 30 (210 H, tramo de adquisición)
    std::optional<Ganancia> mejora; // 32 a 34 (210 H, tramo de mejora)
    bool calculado() const { return rechazo.isEmpty(); }
};

inline constexpr int kMaxDiasUso = 366;
inline const QString kRechazoDiasUso = QStringLiteral("Los días de uso no pueden ser más de 366.");
inline const QString kRechazoDesbordamiento =
    QStringLiteral("Los importes son demasiado grandes para calcular la liquidación.");

// El cálculo del tipo de renta de la entrada. Nunca lanza: unos días de uso
// por encima de 366 o un importe que desborda dan un rechazo.
Resultado Calcular(const Entrada &e);

// Las piezas del cálculo, por separado.

// Liquidación de una base con el tipo, los donativos, el límite del convenio y
// las retenciones de la entrada. Un límite negativo cuenta como ninguno.
Liquidacion LiquidacionDe(Importe base, const Entrada &e);
// 210 I: renta imputada de inmuebles urbanos (sin convenio ni retenciones).
Resultado Calcula214(const Entrada &e);
// 210 R: otros rendimientos (la exención, como mucho 1.500,00).
Resultado Calcula210R(const Entrada &e);
// 210 G: ganancias patrimoniales salvo inmuebles.
Resultado Calcula210G(const Entrada &e);
// 210 H: transmisiones de inmuebles, tramo de adquisición y tramo de mejora.
Resultado Calcula210H(const Entrada &e);

// Clase de la ganancia: inmueble ("I"), con valor patrimonial de 2005 ("A"), otra ("O").
enum class ClaseGanancia { I, A, O };

// Ganancia de una transmisión. `transmision` es la fecha de devengo; sin ella
// o sin la de adquisición la ganancia es la diferencia sin más.
Ganancia CalculaGanPer(ClaseGanancia clase, std::optional<QDate> adquisicion, std::optional<QDate> transmision,
                       Importe valorAdquisicion, Importe valorTransmision, Importe valor2005);

// Años entre dos fechas contados sobre aaaammdd: la diferencia entre 10.000
// redondeada hacia arriba; la misma fecha cuenta uno; una anterior, ninguno.
int AnosEntre(const QDate &desde, const QDate &hasta);

// Coeficiente de actualización de la tabla (transmisiones de 2010 a 2014): el
// del año de adquisición o, si no tiene fila, el de "los demás años". Vacío
// para un año de transmisión sin filas.
std::optional<Importe> IniTab(int anoTransmision, int anoAdquisicion);

// Lo que vale el texto de un campo numérico: el número en formato español, o
// 0 cuando está vacío o no es un número.
Importe ImporteDeCampo(const QString &texto);
// El texto de un importe escrito en un campo: "#,##0.00".
QString CampoDeImporte(Importe valor);

} // namespace CalculosRenta210
