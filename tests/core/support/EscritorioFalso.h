#pragma once

#include <QStringList>
#include <QUrl>
#include <memory>
#include <vector>

#include "core/Escritorio.h"

// Escritorio de las pruebas: anota lo que se abre y lo que se ejecuta, y da
// el código de salida previsto.
class EscritorioFalso final : public Escritorio
{
public:
    struct Programa {
        QString programa;
        QStringList argumentos;
    };
    std::vector<QUrl> abiertos;
    std::vector<Programa> ejecutados;
    std::vector<Programa> iniciados;
    int codigoSalida = 0;
    bool abrirResponde = true;

    bool abrir(const QUrl &u) override
    {
        abiertos.push_back(u);
        return abrirResponde;
    }
    int ejecutarYEsperar(const QString &p, const QStringList &a, int) override
    {
        ejecutados.push_back({p, a});
        return codigoSalida;
    }
    bool iniciar(const QString &p, const QStringList &a) override
    {
        iniciados.push_back({p, a});
        return true;
    }
};

// Instala un EscritorioFalso mientras vive y deja el real al salir.
class EscritorioInstalado
{
public:
    EscritorioInstalado()
    {
        auto e = std::make_unique<EscritorioFalso>();
        m_falso = e.get();
        m_anterior = instalarEscritorio(std::move(e));
    }
    ~EscritorioInstalado() { instalarEscritorio(std::move(m_anterior)); }
    EscritorioFalso *operator->() { return m_falso; }

private:
    EscritorioFalso *m_falso;
    std::unique_ptr<Escritorio> m_anterior;
};
