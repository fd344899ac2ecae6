#pragma once

#include <QString>
#include <functional>

#include "accounts/FicheroTraspaso.h"
#include "core/storage/Database.h"

// La exportación y la importación de un código con las bases abiertas: la
// general (Contribuyentes) y la del ejercicio (las otras 12 tablas).

// El contenido del fichero de traspaso del código, con la nota en la línea 4.
// Lanza ErrorVelmora si no puede leer alguna tabla.
QString ContenidoFicheroTraspaso(Database &general, Database &ejercicio, const QString &codigo,
                                 const QString &nota = QString());
// Escribe carpeta + código + ".KEL" de una vez (temporal y renombrado): si
// algo falla no queda ningún fichero a medias y se lanza ErrorVelmora.
// Devuelve la ruta escrita.
QString ExportarCodigoTraspaso(Database &general, Database &ejercicio, const QString &codigo, const QString &carpeta,
                               const QString &nota = QString());

// Importa ficheros de traspaso. Adjunta la base del ejercicio a la general
// mientras vive, de modo que cada código se importa en una sola transacción
// sobre los dos ficheros: o queda todo el fichero o el código como estaba.
class ImportadorTraspaso
{
public:
    ImportadorTraspaso(Database &general, Database &ejercicio);
    ~ImportadorTraspaso();
    ImportadorTraspaso(const ImportadorTraspaso &) = delete;
    ImportadorTraspaso &operator=(const ImportadorTraspaso &) = delete;

    // Comprueba que cada valor cabe en su columna (textos por su tamaño,
    // enteros por su intervalo); vacío si todo cabe, si no el motivo con la línea.
    QString comprobar(const FicheroTraspasoLeido &fichero) const;
    // Borra las filas del código de las 13 tablas y añade las del fichero
    // (comprobado antes con LeerFicheroTraspaso y comprobar). La fila del
    // contribuyente conserva las marcas de las otras aplicaciones que tenía
    // en esta instalación y lleva la de ésta. Los contadores los pone la base.
    // Si algo falla se deshace todo y se lanza el ErrorVelmora.
    void importar(const QString &codigo, const FicheroTraspasoLeido &fichero);

    // Para las pruebas: se llama tras cada fila añadida, dentro de la transacción.
    std::function<void(int filas)> trasFila;

private:
    QString tablaDestino(int posicion) const;
    Database &m_general;
    Database &m_ejercicio;
    QString m_alias;
};

// Lee el fichero de la ruta, lo comprueba entero (también contra las tablas de
// destino) y lo importa como código `codigo`. Devuelve vacío si se importó; si
// el fichero no vale, el motivo (con la línea) y no cambia nada. Los errores
// de la base llegan como ErrorVelmora, tras deshacer la transacción.
QString ImportarFicheroTraspaso(ImportadorTraspaso &importador, const QString &ruta, const QString &codigo,
                                QString *nota = nullptr);
