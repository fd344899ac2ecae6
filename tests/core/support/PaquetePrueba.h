#pragma once

#include <QByteArray>

// Un paquete de actualización (ZIP) con "actualizador" y "actualizador.sig";
// una parte nula no se incluye.
QByteArray PaquetePrueba(const QByteArray &programa, const QByteArray &firma);

#include <QString>

// La carpeta del programa de una prueba (PathAplicacion) con la clave del
// editor que trae el programa (EDITOR.PEM, de sólo lectura). Al destruirse
// deja PathAplicacion como estaba.
class ProgramaConClaveEditor
{
public:
    ProgramaConClaveEditor(const QString &carpeta, const QByteArray &pem);
    ~ProgramaConClaveEditor();
    ProgramaConClaveEditor(const ProgramaConClaveEditor &) = delete;
    ProgramaConClaveEditor &operator=(const ProgramaConClaveEditor &) = delete;
    // Quita la clave que trae el programa.
    void quitarClave() const;
    // Escribe VELMORA.INI de la carpeta del programa con PermitirClaveAdicional.
    void permitirClaveAdicional(const QString &valor) const;

private:
    QString m_carpeta, m_anterior;
};
