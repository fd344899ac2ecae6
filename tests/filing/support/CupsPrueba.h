#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// Un cupsd propio de la prueba: configuración, socket, cola y registros en una
// carpeta temporal, y una cola en crudo "velmora-crudo" que guarda cada
// trabajo al final de un fichero (con un backend de la prueba). Mientras
// vive, CUPS_SERVER apunta a su socket.
class CupsPrueba
{
public:
    CupsPrueba();
    ~CupsPrueba();
    // Vacío si arrancó; si no, por qué (la prueba se salta con ese texto).
    const QString &error() const { return m_error; }
    QString cola() const { return QStringLiteral("velmora-crudo"); }
    // Lo que la cola ha guardado hasta ahora; espera a que no quede ningún trabajo.
    QByteArray salida();
    // El registro de errores de cupsd (para explicar un fallo).
    QByteArray registro() const;

private:
    bool arrancar();
    QString ruta(const QString &n) const { return m_dir.filePath(n); }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QByteArray m_servidorAnterior;
    bool m_habiaServidor = false;
    QString m_error;
};
