#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class Recordset;

// Lo que las ventanas de sociedades y de no residentes hacen con una fila de
// Contribuyentes sin ventanas de por medio: los valores de un contribuyente
// nuevo, el borrado de todas sus filas, los movimientos que pasan por alto a
// los contribuyentes de otras aplicaciones y los textos que componen.

// Número de esta aplicación entre las de Zov (la columna Apl4).
inline constexpr int kAplicacionKel = 4;
// Clave de la sección "General" de ZOV.INI con el último código usado en las dos ventanas.
inline const QString kUltimoCodigoKel = QStringLiteral("UltimoCodigoKEL");

// Cierto si el carácter se puede teclear en un código de contribuyente.
bool CaracterCodigoValido(QChar c);

// Las tablas de la base del ejercicio de las que se quitan las filas de un
// contribuyente borrado (además de Liquidaciones), en su orden: las de
// TablasDeCodigo y después TipoRenta e IngresoDevolucion.
QStringList TablasBorradoContribuyente();
// Borra el contribuyente del registro actual de `rs` (de la base `general`)
// con todas sus filas de la base `ejercicio`: sus impresos de Liquidaciones
// ("E" + código) y sus filas de TablasBorradoContribuyente(). Todo en una
// transacción en cada base; si algo falla se deshacen las dos y el error se
// lanza (ErrorVelmora). El código siempre va como parámetro.
void BorrarContribuyente(Database &general, Database &ejercicio, Recordset &rs, const QString &codigo);

// Mueve el recordset de contribuyentes: 0 el primero, 1 el anterior, 3 el
// siguiente y 4 el último. El anterior y el siguiente pasan por alto las
// filas con Apl4 a 0; al salirse por un extremo se quedan en la primera o en
// la última fila de la tabla (sea de la aplicación que sea).
void SituarContribuyente(int como, Recordset &rs);

// Dirección de la página de datos fiscales de la sociedad en la sede de la
// Agencia Tributaria (`sede`: esquema y servidor).
QString DireccionDatosFiscales(const QString &sede);
// El nombre del no residente para su ficha: apellidos y nombre, como la línea del dueño.
QString NombreNoResidente(const QString &apellido1, const QString &apellido2, const QString &nombre);
// El nombre del representante de una fila de Representantes: Apellido1,
// Apellido2 y Nombre separados por un blanco, recortado.
QString NombreRepresentante(const Recordset &rs);
