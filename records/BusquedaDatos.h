#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class Recordset;
struct TableDef;

// La búsqueda de un texto en todas las filas de todas las tablas normales de
// una base de datos (la ventana Buscar). Cada fila que lo contiene da una
// línea: el nombre de la tabla en 25 caracteres y el texto de la fila; el
// grupo de líneas de una tabla se cierra con la línea "-".

inline const QString kSeparadorBusqueda = QStringLiteral("-");

// Cierto para toda tabla menos "MSysQueries2" y "CodigosTraspasados"
// (comparación exacta, mayúsculas incluidas).
bool FicheroAceptado(const QString &tabla);
// El valor que se busca: el texto sin blancos a los lados y en mayúsculas.
QString ValorBuscado(const QString &texto);
// Un valor como texto: números sin separador de miles y con coma decimal,
// fechas cortas, sí/no como "Verdadero"/"Falso"; Null y binarios dan "".
QString TextoValorBusqueda(const QVariant &valor);
// El texto de la fila actual: cada campo de la definición, en su orden,
// seguido de "|".
QString TextoFila(const Recordset &rs, const TableDef &tabla);
// La línea de resultado: la tabla completada con blancos o cortada a 25
// caracteres y el texto de la fila.
QString LineaResultado(const QString &tabla, const QString &textoFila);

// Adónde van las líneas y el avance de la búsqueda (la lista de la ventana).
class DestinoBusqueda
{
public:
    virtual ~DestinoBusqueda() = default;
    // La línea de avance ("Buscando en fichero ...  " + tabla; vacía al terminar).
    virtual void avance(const QString &texto) = 0;
    // Añade una línea al final (y la deja seleccionada).
    virtual void anadir(const QString &linea) = 0;
    virtual QStringList lineas() const = 0;
};

// Las líneas en memoria, sin ventana.
class BusquedaEnMemoria final : public DestinoBusqueda
{
public:
    void avance(const QString &texto) override { m_avances << texto; }
    void anadir(const QString &linea) override { m_lineas << linea; }
    QStringList lineas() const override { return m_lineas; }
    const QStringList &avances() const { return m_avances; }

private:
    QStringList m_lineas, m_avances;
};

// Recorre las tablas de `db` en el orden de su colección, sin las de sistema,
// ocultas o vinculadas (algún atributo) ni las que FicheroAceptado rechaza, y
// añade a `destino` las líneas de las filas cuyo texto en mayúsculas contiene
// `valor` (ya como lo da ValorBuscado). Un error va a TratarError ("Buscar",
// "BuscarValor()", la tabla): 99 repite el paso; otra respuesta acaba el
// recorrido de esta base (las líneas ya puestas quedan).
void BuscarValor(Database &db, const QString &valor, DestinoBusqueda &destino);
