#pragma once

#include <functional>
#include <QString>
#include <QStringList>

// Traducción de las instrucciones SQL de Jet al SQL del motor, en un solo
// sitio: "+" y "&" entre textos a "||" con Null como texto vacío, IIf a CASE,
// Mid/Left/Len/UCase/LCase/Nz a sus equivalentes, fechas #mm/dd/aaaa#,
// "DELETE * FROM", Between con los límites en cualquier orden, comodines de
// Like, True/False y "parameters …;" a parámetros con nombre (":nombre").
struct JetSqlTranslation {
    QString sql;
    QStringList parameters; // en el orden de la cláusula parameters
};

// Los importes (moneda) se guardan en diezmilésimas: `currencyColumns` da los
// campos de moneda de las tablas que nombra la instrucción, y la traducción
// los lee en euros en las expresiones ("(Importe/10000.0)", salvo una columna
// suelta de la lista del SELECT, que la capa convierte al leerla) y guarda en
// diezmilésimas lo que se asigna a ellos en INSERT … VALUES/SELECT y UPDATE … SET.
using CurrencyLookup = std::function<QStringList(const QStringList &tables)>;
JetSqlTranslation translateJetSql(const QString &jet, const CurrencyLookup &currencyColumns = {});
// Igual, pero cada nombre de `columns` pasa a ser el parámetro "?n" (n = su
// posición + 1), comparado sin distinguir mayúsculas: así se evalúa un
// criterio sobre una fila que ya está en memoria.
JetSqlTranslation translateJetCriterion(const QString &jet, const QStringList &columns);

// Nombre de una tabla o campo entre comillas de identificador.
QString quoteIdentifier(const QString &name);
// Texto entre comillas simples (sólo para el SQL que genera la propia capa).
QString quoteLiteral(const QString &text);
