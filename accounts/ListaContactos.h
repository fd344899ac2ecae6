#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class Database;

// La lista de teléfonos y correos de la ventana TelEmail: los contribuyentes
// de la base general y los representantes y socios de transparencia fiscal de
// la base del ejercicio, con su clase, en una sola lista por orden alfabético.

struct Contacto {
    QString nombre; // Apellido1 + " " + Apellido2 + " " + Nombre
    QString nif;
    QString telefono; // sólo las cifras y lo demás que no sea blanco, ".", "-", "(" o ")"
    QString email;
    QString tipo; // "Empresa", "Representantes" o "Socio (TF)"
};

// El nombre de una fila: los tres trozos unidos por blancos; vacío cuando
// falta (Null) cualquiera de ellos, como la suma de textos de la base.
QString NombreContacto(const QVariant &apellido1, const QVariant &apellido2, const QVariant &nombre);
// El teléfono recortado y sin blancos, ".", "-", "(" ni ")".
QString LimpiarTelefono(const QString &telefono);

// Lee las tres tablas en orden; una fila sin nombre (recortado) no entra.
// Devuelve las líneas "nombre|nif|teléfono|email|tipo" ordenadas. Lanza
// ErrorVelmora con la tabla en `tablaFallida` si una lectura falla (las
// tablas siguientes no se leen).
QStringList LineasContactos(const Database &general, const Database &ejercicio, QString *tablaFallida = nullptr);
// Las columnas de cada línea (las cinco de la rejilla).
std::vector<Contacto> ContactosDeLineas(const QStringList &lineas);
