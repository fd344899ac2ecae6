#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "core/Dialogos.h"

// Respondedor con guion para las pruebas: anota cada mensaje, pregunta,
// diálogo y pitido, y contesta con las respuestas puestas en cola (cuando la
// cola se acaba, con la respuesta por defecto o el texto vacío).
class DialogosGuion final : public Dialogos {
public:
    enum class Tipo { Mensaje, Texto, AbrirFichero, GuardarFichero, Carpeta, Pitido };
    struct Registro {
        Tipo tipo;
        QString texto;
        QString titulo;
        Icono icono = Icono::Ninguno;
        Botones botones = Botones::Aceptar;
        std::optional<Respuesta> defecto;
        bool oculto = false;
    };

    // Respuestas en orden de llegada.
    void responder(Respuesta r) { m_respuestas.push_back(r); }
    void responderTexto(std::optional<QString> t) { m_textos.push_back(std::move(t)); }
    void responderRuta(QString ruta) { m_rutas.push_back(std::move(ruta)); }
    // Se llama con cada mensaje antes de contestarlo (para actuar en medio de un diálogo).
    std::function<void(const Registro &)> alMostrar;

    const std::vector<Registro> &registros() const { return m_registros; }
    std::vector<Registro> mensajes() const;
    int pitidos() const;
    void limpiar() { m_registros.clear(); }

    Respuesta mensaje(const Mensaje &m) override;
    std::optional<QString> pedirTexto(const QString &texto, const QString &titulo, const QString &inicial,
                                      bool oculto) override;
    QString abrirFichero(const QString &titulo, const QString &carpeta, const QString &filtro) override;
    QString guardarFichero(const QString &titulo, const QString &inicial, const QString &filtro) override;
    QString elegirCarpeta(const QString &titulo, const QString &inicial) override;
    void pitido() override;

private:
    QString siguienteRuta();
    void anotar(Registro r);

    std::vector<Registro> m_registros;
    std::deque<Respuesta> m_respuestas;
    std::deque<std::optional<QString>> m_textos;
    std::deque<QString> m_rutas;
};

// Instala un DialogosGuion mientras vive el objeto y restaura el anterior al salir.
class GuionInstalado {
public:
    GuionInstalado();
    ~GuionInstalado();
    GuionInstalado(const GuionInstalado &) = delete;
    GuionInstalado &operator=(const GuionInstalado &) = delete;
    DialogosGuion &operator*() { return *m_guion; }
    DialogosGuion *operator->() { return m_guion; }

private:
    DialogosGuion *m_guion;
    std::unique_ptr<Dialogos> m_anterior;
};
