#pragma once

#include <array>
#include <vector>

#include "officialforms/CampoImpreso.h"

// Una hoja: 256 huecos; el hueco n guarda el campo cuyo TabCampo es n. Los
// recorridos visitan los huecos 0 a 254 y paran en el primero vacío.
inline constexpr int kHuecosHoja = 256;
inline constexpr int kUltimoHuecoRecorrido = 254;
inline constexpr int kMaxHojas = 32;

using HojaImpreso = std::array<CampoImpreso, kHuecosHoja>;

// El impreso abierto: hojas numeradas desde 1.
class HojasImpreso {
public:
    void dimensionar(int hojas) { m_hojas.assign(static_cast<size_t>(hojas), HojaImpreso{}); }
    void recortar(int hojas) { m_hojas.resize(static_cast<size_t>(hojas)); }
    int numHojas() const { return static_cast<int>(m_hojas.size()); }
    HojaImpreso &operator[](int hoja) { return m_hojas[static_cast<size_t>(hoja - 1)]; }
    const HojaImpreso &operator[](int hoja) const { return m_hojas[static_cast<size_t>(hoja - 1)]; }

private:
    std::vector<HojaImpreso> m_hojas;
};

// Tabla de hoja e índice de campo (IndexCampo, 0 a 255) al hueco que lo guarda.
// Un índice que la hoja no tiene da -1
// (nunca el hueco 0, que es otro campo).
class IndicesCampo {
public:
    static constexpr std::int16_t kSinCampo = -1;
    void dimensionar(int hojas) { m_t.assign(static_cast<size_t>(hojas), vacia()); }
    void recortar(int hojas) { m_t.resize(static_cast<size_t>(hojas)); }
    int numHojas() const { return static_cast<int>(m_t.size()); }
    std::int16_t hueco(int hoja, int indice) const { return m_t[static_cast<size_t>(hoja - 1)][static_cast<size_t>(indice)]; }
    void fijar(int hoja, int indice, std::int16_t hueco) { m_t[static_cast<size_t>(hoja - 1)][static_cast<size_t>(indice)] = hueco; }

private:
    static std::array<std::int16_t, kHuecosHoja> vacia()
    {
        std::array<std::int16_t, kHuecosHoja> a;
        a.fill(kSinCampo);
        return a;
    }
    std::vector<std::array<std::int16_t, kHuecosHoja>> m_t;
};

// Tabla de hoja y hueco al IndexCampo del campo: con ella se graba cada campo
// bajo su número estable.
using TabsCampo = IndicesCampo;
