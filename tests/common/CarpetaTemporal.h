#pragma once

#include <QString>
#include <QTemporaryDir>

// Carpeta nueva para cada prueba. También apunta XDG_CONFIG_HOME ("config") y
// XDG_DATA_HOME ("compartido") dentro de ella, de modo que ZOV.INI y la
// carpeta de datos de la prueba nunca toquen las del usuario.
class CarpetaTemporal {
public:
    CarpetaTemporal();
    ~CarpetaTemporal();
    // Ruta de la carpeta, terminada en "/".
    QString ruta() const;
    QString ruta(const QString &nombre) const { return ruta() + nombre; }
    // Escribe un fichero dentro de la carpeta (creando las subcarpetas).
    void escribir(const QString &nombre, const QByteArray &contenido) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_xdgAnterior, m_datosAnterior;
};
