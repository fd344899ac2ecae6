#pragma once

class Database;

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <Qt>
#include <optional>

class Recordset;

// Lo que las operaciones de registro saben de cada ventana, y las búsquedas
// que usan otros subsistemas.

// La tabla de la ventana (para los informes de error); vacía si no tiene.
QString TablaDeFormulario(const QString &ventana);
// El tipo de ficha del listado de la ventana (0, 1, 10, 11, 12); -1 si no tiene.
int TipoFichaDeFormulario(const QString &ventana);

// Los valores de una fila nueva de una ventana relacionada ("Representantes",
// "TipoRenta210"), que se ponen tras rellenar sus Null; ninguno en otra.
QList<QPair<QString, QVariant>> ValoresNuevoRegistro(const QString &ventana);
// Los de un contribuyente nuevo (las dos ventanas de contribuyentes), además del código.
QList<QPair<QString, QVariant>> ValoresNuevoContribuyente();
// Pone los valores en el registro en edición; las columnas que la tabla no tiene se saltan.
void PonerValores(Recordset &rs, const QList<QPair<QString, QVariant>> &valores);

// Lo que hace un atajo de teclado de las ventanas de entrada: pulsar la
// etiqueta de movimiento o de opción de ese número.
struct AccionMnt {
    bool movimiento = false;
    int indice = 0;
};
// Control+A/B/E/F/G/N (sólo Control) y F5 a F8 (con cualquier modificador).
std::optional<AccionMnt> AccionTeclaMnt(int tecla, Qt::KeyboardModifiers mods);

// Contribuyentes de esta aplicación (Apl4 = 1) de la base general; 0 tras un error.
int NumContri();
// Cierto si el código tiene un representante con ese NIF (uno en blanco: no).
// Cierto si el contribuyente ya tiene un representante con ese NIF (sin
// contar la fila de contador `salvoContador`), en `db` o en la base del
// ejercicio. Un error va a TratarError; si se abandona, responde falso.
bool ExisteRepresentante(const QString &codigo, const QString &nif, qint64 salvoContador = -1,
                         Database *db = nullptr);
// Apellido1 recortado de la fila actual.
QString LeerApellido1(const Recordset &rs);
// "Esta opción no está disponible en estos momentos." titulado "Zov Información".
void OpcionNoDisponible();
