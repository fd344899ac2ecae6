#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "common/CarpetaTemporal.h"
#include "core/storage/Database.h"

// Las bases del programa montadas como en una instalación, en una carpeta
// temporal: la carpeta del programa con las plantillas hechas de los guiones
// de program/2026/esquemas, la carpeta de datos con sus dos bases cifradas
// (CrearPathDatos) y la carpeta temporal del usuario (TMPDIR) dentro. Al
// destruirse cierra las bases y deja el estado como estaba.
class BasesPrueba
{
public:
    BasesPrueba();
    ~BasesPrueba();
    BasesPrueba(const BasesPrueba &) = delete;
    BasesPrueba &operator=(const BasesPrueba &) = delete;

    const CarpetaTemporal &carpeta() const { return m_carpeta; }
    // La base de referencia de la carpeta del programa, con permiso de
    // escritura, para poner sus filas antes de abrir(); se ha de cerrar antes.
    Database referencia() const;
    // Abre las bases como el arranque (AbrirBDs y la base de trabajo).
    bool abrir();

    // Añade una fila con los valores dados por columna.
    static void fila(Database &db, const QString &tabla, const QList<QPair<QString, QVariant>> &valores);

private:
    CarpetaTemporal m_carpeta;
    QString m_pathAplicacion, m_pathDatos;
    QByteArray m_tmpdir;
};
