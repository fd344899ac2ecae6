#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Las comprobaciones de la pantalla de cada ventana de entrada antes de
// grabar, sin ventanas: qué cajas se miran, cuándo fallan y con qué línea.
// La ventana (records/ui/OperacionesMnt) marca las cajas, da el mensaje y
// pone el foco.

struct ReglaValidacion {
    enum class Tipo { Blanco, Fecha, Numerico, Mayor100, AnoDevengo, MayorDias };
    int indice; // caja de Cmp
    Tipo tipo;
    QString linea; // vacía en Mayor100: la línea lleva la columna de la caja
};

// Las comprobaciones de la ventana, en el orden en que se hacen (ninguna
// para una ventana sin ellas).
QList<ReglaValidacion> ReglasValidacion(const QString &ventana);
// La línea del fallo ("=> ...") si el texto de la caja no pasa la regla.
std::optional<QString> FalloValidacion(const ReglaValidacion &regla, const QString &texto, const QString &columna);
// "El campo <columna> ha de tener un valor entre 0 y 100."
QString MsgRango100(const QString &columna);
// El mensaje "Validaciones": cabecera, dos retornos de carro y cada línea
// seguida de su retorno de carro.
QString TextoValidaciones(const QStringList &lineas);

// Los dos dígitos de control de una cuenta española completa: banco y oficina
// de cuatro cifras y cuenta de diez. Texto vacío si falta alguna cifra.
QString DigitosControlCCC(const QString &banco, const QString &oficina, const QString &cuenta);
// Los dígitos de control que se quedan en la caja: sin cambio si falta (o no
// es un número) el banco, la oficina o la cuenta; los calculados si la caja
// estaba en blanco; si no coinciden, con `preguntar` se pregunta si se
// reemplazan (Sí: los calculados; No: los tecleados) y sin él "**". Un número
// con signo, coma o punto, o más corto o más largo que 4 + 4 + 10 cifras,
// avisa "La cuenta corriente ha de ser numérica." y deja los tecleados.
QString ValidarDCBanco(const QString &banco, const QString &oficina, const QString &dc, const QString &cuenta,
                       bool preguntar);
