#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>

#include "core/base/Importe.h"

class Recordset;

// El cálculo del resultado del Impuesto sobre Sociedades en casillas
// numeradas: 1.031 importes en coma fija (0 a 1.030), todos a 0 al empezar.
// Casi todas son importes; la 60 es un porcentaje, la 558 el tipo de gravamen
// en tanto por ciento, y las rutinas de pendientes dejan años en algunas.
inline constexpr int kCasillasResultado = 1031;
using CasillasResultado = std::vector<Importe>;

// La entrada del cálculo: borra la fila del código en Resultados de la base de
// trabajo, calcula las casillas del contribuyente y guarda su fila. Cierto si
// la fila quedó guardada; falso si el código no está en Contribuyentes (no
// queda fila) o si un fallo ya se comunicó con TratarError y no se quiso
// reintentar (tampoco queda fila). No mueve TbContribuyentes.
bool ProcedimientoInicialCalculo(const QString &codigo);

// Las casillas guardadas de un código en Resultados de la base de trabajo;
// vacío si no hay fila o su contenido no son las 1.031 casillas. Lanza
// ErrorVelmora si falla la base de datos.
std::optional<CasillasResultado> LeerResultados(const QString &codigo);

// Las casillas en su forma guardada: 8 bytes por casilla, en orden, cada una
// un entero con signo de 64 bits de diezmilésimas, el byte menos significativo
// primero (8.248 bytes).
QByteArray CasillasEnBytes(const CasillasResultado &casillas);
// Vacío si los bytes no son exactamente las 1.031 casillas.
std::optional<CasillasResultado> CasillasDeBytes(const QByteArray &bytes);

// --- Las partes del cálculo (las usa ProcedimientoInicialCalculo) ---

// Llena las casillas de las tablas del código, aplica las rutinas de bases,
// pendientes y deducciones, el tipo y la cuota, y añade la fila del código al
// recordset abierto de Resultados. Quita los blancos del código. Cada fallo va
// a TratarError ("Rutina Principal "): 99 repite el paso, cualquier otra
// respuesta termina sin guardar nada. Falso si no guardó la fila.
bool CalculoRutinaPrincipal(QString &codigo, CasillasResultado &casillas, Recordset &resultados);

// Las rutinas de bases, pendientes y deducciones. Leen las filas del código en
// la base del ejercicio y trabajan sobre las casillas; un fallo va a
// TratarError con su rótulo (99 repite el paso y las casillas vuelven a como
// estaban antes de él). Falso si terminaron por un fallo no reintentado.
//
// Base imponible (552) desde el resultado contable y las correcciones, con las
// reducciones 549 y 551 y las bases negativas pendientes (clase "1...").
bool CalculoRutinaDirectas(const QString &codigo, CasillasResultado &casillas);
// Las cantidades pendientes de cooperativas (clase "2...") sobre la cuota 562.
bool CalculoCooperativasPendientes(const QString &codigo, CasillasResultado &casillas);
// La doble imposición de ejercicios anteriores (clases "3" a "7") sobre la 582.
bool CalculoDobleImposicionAnteriores(const QString &codigo, CasillasResultado &casillas);
// Las deducciones de tipo "15..." (periodificación o diferimiento) sobre la 592.
bool CalcularPeriodificacion(const QString &codigo, CasillasResultado &casillas);
// Las demás deducciones sobre la 592.
bool CalcularDeduccionesGenerales(const QString &codigo, CasillasResultado &casillas);

// El tipo de gravamen del cálculo (0,325 = 32,5 %) por las dos primeras
// letras de GravamenSociedades. No es la tabla de la función especial 021 de
// los impresos: ésta es la del cálculo de resultados y se guarda aparte.
Importe TipoGravamenResultado(const QString &gravamenSociedades);
// El límite de la base a tipo reducido: 300.000 euros, prorrateado en céntimos
// por los días del periodo impositivo cuando se conocen las dos fechas (un
// periodo de más de 365 días o de menos de uno cuenta como 365).
Importe LimiteBaseReducida(const std::optional<QDate> &inicio, const std::optional<QDate> &fin);
