#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "core/storage/Database.h"

// Copia de las filas de un código de una tabla a otra con una sola
// instrucción INSERT … SELECT en la conexión `db`, de modo que cada valor
// llega con su tipo (sin pasar por texto) y la copia cae dentro de la
// transacción que la conexión tenga abierta. Los ficheros se nombran por su
// alias de adjunto (vacío: el fichero principal de la conexión).

// Una tabla de un fichero de la conexión: su alias y su definición.
struct TablaCopia {
    QString alias;
    TableDef def;
    // El nombre de la tabla para el SQL: "alias.[Tabla]" o "[Tabla]".
    QString nombreSql() const;
};

// Qué lleva una columna numérica del destino que también tiene el origen:
// cierto, el valor de origen; falso, 0.
using ConservarNumero = std::function<bool(const QString &columna)>;

// Añade a `destino` una copia de cada fila de `origen` cuyo Codigo es
// `claveOrigen`, con Codigo = `claveNueva`, en el orden del índice
// "Principal" del origen. Las columnas del destino que el origen no tiene y
// los Null quedan como los deja IniCampos (0 los números, un blanco los
// textos y memos, las fechas en Null); el contador lo pone la tabla. Con
// `conservar` vacío se copian todos los números. Devuelve las filas añadidas.
int CopiarFilasCodigo(Database &db, const TablaCopia &destino, const TablaCopia &origen, const QString &claveNueva,
                      const QString &claveOrigen, const ConservarNumero &conservar = {});

// Borra las filas de la tabla cuyo Codigo es `clave`.
int BorrarFilasCodigo(Database &db, const TablaCopia &tabla, const QString &clave);

// Cierto si el tipo de Jet es numérico (sí/no, byte, entero, largo, moneda, simple, doble).
bool TipoNumerico(int tipo);

// Conexión propia a la base general con otros ficheros adjuntos (con la
// contraseña de las bases), para que una transacción abarque a todos. Al
// destruirse suelta los adjuntos y cierra la conexión.
class ConexionCombinada
{
public:
    explicit ConexionCombinada(const QString &ficheroGeneral);
    ~ConexionCombinada();
    ConexionCombinada(const ConexionCombinada &) = delete;
    ConexionCombinada &operator=(const ConexionCombinada &) = delete;

    void adjuntar(const QString &alias, const QString &fichero);
    Database &db() { return m_db; }
    // La definición de una tabla de un fichero ya abierto, con el alias con que se adjuntó.
    static TablaCopia tabla(const QString &alias, const Database &abierta, const QString &nombre);

    // Ejecuta `trabajo` en una transacción: se confirma si vuelve, se deshace si lanza (y relanza).
    void enTransaccion(const std::function<void()> &trabajo);

private:
    Database m_db;
    QStringList m_alias;
};
