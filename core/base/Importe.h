#pragma once

#include <cstdint>
#include <optional>
#include <QString>

// Importe: cantidad en coma fija con cuatro decimales (diezmilésimas en un
// entero de 64 bits), como la moneda de VB. Es el único tipo con el que el
// programa calcula en euros.
//
// Conversión desde double: redondeo a cuatro decimales con las mitades al par.
// Redondeo a céntimos (Redondear2): mitades lejos del cero.
// Los productos y cocientes pasan por un intermedio de 128 bits; un resultado
// que no cabe en 64 bits lanza std::overflow_error (el "Desbordamiento" de VB).
class Importe {
public:
    static constexpr std::int64_t kEscala = 10000;

    constexpr Importe() = default;

    static constexpr Importe desdeDiezmilesimas(std::int64_t v) { Importe i; i.m_v = v; return i; }
    static Importe desdeEntero(std::int64_t euros);
    // Redondea a cuatro decimales con las mitades al par (conversión CCur).
    static Importe desdeDouble(double v);
    // Lee un texto en formato español ("1.234,50", "-2,345", "12"); vacío si no es
    // un número o no cabe en un importe.
    static std::optional<Importe> desdeTexto(const QString &texto);

    constexpr std::int64_t diezmilesimas() const { return m_v; }
    double aDouble() const { return static_cast<double>(m_v) / kEscala; }

    // Redondeo a céntimos con las mitades lejos del cero (el formato "0.00").
    Importe redondear2() const;
    // Redondeo a n decimales (0 a 4), mitades lejos del cero.
    Importe redondear(int decimales) const;
    // Parte entera (hacia cero), como Fix.
    Importe truncado() const;

    Importe operator+(Importe o) const;
    Importe operator-(Importe o) const;
    Importe operator-() const;
    // Producto de dos importes: el resultado se redondea a cuatro decimales (mitades al par).
    Importe operator*(Importe o) const;
    // Cociente: lanza std::domain_error si el divisor es cero; mitades al par.
    Importe operator/(Importe o) const;
    Importe &operator+=(Importe o) { return *this = *this + o; }
    Importe &operator-=(Importe o) { return *this = *this - o; }

    auto operator<=>(const Importe &) const = default;
    bool esCero() const { return m_v == 0; }

private:
    std::int64_t m_v = 0;
};

// Redondear2 de la biblioteca general: el double se lleva primero a cuatro
// decimales (mitades al par) y luego a céntimos (mitades lejos del cero).
double Redondear2(double v);
Importe Redondear2(Importe v);
