#pragma once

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

JetSqlTranslation translateJetSql(const QString &jet);
// Igual, pero cada nombre de `columns` pasa a ser el parámetro "?n" (n = su
// posición + 1), comparado sin distinguir mayúsculas: así se evalúa un
// criterio sobre una fila que ya está en memoria.
JetSqlTranslation translateJetCriterion(const QString &jet, const QStringList &columns);

// Nombre de una tabla o campo entre comillas de identificador.
QString quoteIdentifier(const QString &name);
// Texto entre comillas simples (sólo para el SQL que genera la propia capa).
QString quoteLiteral(const QString &text);
