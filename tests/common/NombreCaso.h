#pragma once

#include <gtest/gtest.h>

#include <string>

// Nombre de GoogleTest para el caso `indice` de una tabla: su número y el texto
// que lo distingue, con sólo letras y cifras ASCII y "_" en lugar de lo demás
// ("3_F_01010_01011"). Así un caso que falla se nombra a sí mismo.
inline std::string NombreCaso(size_t indice, const std::string &texto)
{
    std::string n = std::to_string(indice);
    for (const char c : texto) {
        const bool valido = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (valido)
            n += c;
        else if (n.back() != '_')
            n += '_';
    }
    if (n.back() == '_')
        n.pop_back();
    return n;
}

// Generador de nombres de INSTANTIATE_TEST_SUITE_P para las tablas cuyos casos
// tienen una fórmula.
struct NombrePorFormula {
    template <class Caso>
    std::string operator()(const ::testing::TestParamInfo<Caso> &info) const
    {
        return NombreCaso(info.index, std::string("_") + info.param.formula);
    }
};
