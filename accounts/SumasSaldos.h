#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// El balance de sumas y saldos de una sociedad y un periodo: las sumas del
// debe y del haber del periodo y las acumuladas desde el periodo 1, con el
// saldo (debe menos haber), por grupos de los tres o cuatro primeros dígitos
// de la cuenta o cuenta a cuenta. Se monta en la tabla PGCGrupos de la base
// de trabajo.

// Lo tecleado en la ventana LimitesSumasSaldos.
struct CamposSumasSaldos {
    QString codigo, periodo, desde, hasta, nivel, fechaListado;
};

// Validaciones: las faltas en su orden (cada una empieza por "- "), el índice
// del campo de la primera falta (-1 sin faltas) y el periodo y el nivel como
// han de quedar en sus campos (un periodo que no es de 1 a 4 pasa a "1"; el
// nivel, recortado y en mayúsculas, o "D" si no es 3, 4 ni D).
struct ComprobacionSumasSaldos {
    QStringList faltas;
    int primerCampo = -1;
    QString periodo, nivel;
    bool correcta() const { return faltas.isEmpty(); }
};
ComprobacionSumasSaldos ComprobarSumasSaldos(const CamposSumasSaldos &campos,
                                             const std::function<bool(const QString &)> &existeCodigo,
                                             const QDate &hoy);

// LlenarSumasSaldosTMP: vacía PGCGrupos de `trabajo` y la llena con las filas
// del balance de la sociedad en el periodo (1 a 4) y el nivel ("3", "4" o
// "D"), leídas de "Plan General Contable" de `ejercicio`; se dejan fuera las
// filas con todos sus importes a 0. `alCopiar` recibe la cuenta de cada fila
// que se añade (LbCont). Todo o nada. Devuelve las filas añadidas. Lanza ErrorVelmora.
int LlenarSumasSaldos(Database &ejercicio, Database &trabajo, const QString &codigo, int periodo, const QString &nivel,
                      const std::function<void(const QString &)> &alCopiar = {});
