/*
 * Swaps in a recording desktop for the object's lifetime, then puts the previous one back.
 */
#include "EscritorioGrabado.h"

EscritorioInstalado::EscritorioInstalado()
{
    auto e = std::make_unique<EscritorioGrabado>();
    m_e = e.get();
    m_anterior = instalarEscritorio(std::move(e));
}

EscritorioInstalado::~EscritorioInstalado()
{
    instalarEscritorio(std::move(m_anterior));
}
