#pragma once

#include <cstdint>
#include <QChar>
#include <QString>

// Un campo del impreso abierto. El tipo (TipoCampo) dice qué miembro guarda
// el valor: "N", "P", "D", "X", "n" y "L" en ValorNume; "A" (texto) y "F"
// (fecha tecleada) en ValorAlfa. Un TipoCampo vacío (QChar nulo) marca el
// hueco sin campo que cierra la hoja.
struct CampoImpreso {
    QChar TipoCampo;
    double ValorNume = 0.0;
    // En un campo numérico con fórmula, "F" mientras el usuario ha tecleado
    // un valor en lugar del resultado de la fórmula.
    QString ValorAlfa;
    std::int16_t NumCar = 0;
    std::int16_t Accesible = 0; // -1 cierto, 0 falso
    std::int16_t IndFormula = -1;
    std::int16_t PCurrX = 0, PCurrY = 0, PAncho = 0, PAlto = 0; // twips sobre la imagen de la hoja
    std::int16_t IndAyuda = -1;
    std::uint8_t IFila = 0, IColumna = 0;
    // Tipo del campo en el diseño (Posiciones): el de TipoCampo salvo mientras
    // el diálogo de impresión pone un rótulo en un campo "n".
    QChar TipoDiseno;

    bool vacio() const { return TipoCampo.isNull(); }
    bool esTexto() const { return TipoCampo == QLatin1Char('A') || TipoCampo == QLatin1Char('F'); }
    bool esNumerico() const;
};

inline bool CampoImpreso::esNumerico() const
{
    switch (TipoCampo.unicode()) {
    case 'N': case 'D': case 'P': case 'X': case 'n':
        return true;
    default:
        return false;
    }
}
