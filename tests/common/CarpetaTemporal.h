#pragma once

#include <QString>
#include <QTemporaryDir>

// Carpeta nueva para cada prueba. También apunta XDG_CONFIG_HOME dentro de
// ella, de modo que ZOV.INI de la prueba nunca toque el del usuario.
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
    QByteArray m_xdgAnterior;
};
