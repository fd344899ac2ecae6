#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// Las conversiones entre el valor de una columna y el texto de su caja, por
// la letra del formato del tag de la caja (ver DefinicionCampo.h). Las fechas
// que se teclean las normaliza FormatearFecha (al tomar y dejar el foco).

// El texto de la caja para el valor de la columna al cargar el registro;
// ninguno para una letra que no es de las ocho (la caja no se toca).
std::optional<QString> TextoDeColumna(const QString &tag, const QVariant &valor);

// El texto de una caja "N", "D" o "S" al tomar el foco (`miles` falso: sin
// separador de miles) o al dejarlo (`miles` cierto). Las demás letras y un
// texto que no es un número quedan como estaban.
QString FormatearNumero(const QString &tag, const QString &texto, bool miles);

// Lo que se guarda en la columna para el texto de la caja.
struct ValorColumna {
    enum class Estado { Ignorar, Valor, NoNumerico };
    Estado estado = Estado::Ignorar;
    QVariant valor; // vacío: Null
};
// "A"/"M" el texto; "F" Null si está en blanco, si no el texto (lo convierte
// la base de datos); "n"/"N"/"D"/"S" 0 en blanco, si no el número como
// importe (NoNumerico si no se lee); "L" el valor guardado de la lista (texto,
// o entero de 16 bits con 0 si no está); otra letra Ignorar.
ValorColumna ValorDeCampo(const QString &tag, const QString &texto);
