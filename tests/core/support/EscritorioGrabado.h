#pragma once

#include <vector>
#include <QStringList>
#include <QUrl>

#include "core/Escritorio.h"

// Escritorio de las pruebas: anota lo que se le pide y no abre nada.
class EscritorioGrabado final : public Escritorio {
public:
    struct Programa {
        QString programa;
        QStringList argumentos;
    };
    std::vector<QUrl> urls;
    std::vector<Programa> programas;
    bool respuesta = true;

    bool abrir(const QUrl &url) override
    {
        urls.push_back(url);
        return respuesta;
    }
    bool iniciar(const QString &programa, const QStringList &argumentos) override
    {
        programas.push_back({programa, argumentos});
        return respuesta;
    }
    int ejecutarYEsperar(const QString &programa, const QStringList &argumentos, int) override
    {
        programas.push_back({programa, argumentos});
        return respuesta ? 0 : -1;
    }
};

// Instala un EscritorioGrabado mientras vive el objeto.
class EscritorioInstalado {
public:
    EscritorioInstalado();
    ~EscritorioInstalado();
    EscritorioGrabado *operator->() { return m_e; }

private:
    EscritorioGrabado *m_e;
    std::unique_ptr<Escritorio> m_anterior;
};
