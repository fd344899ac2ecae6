#pragma once

#include <cstdint>
#include <optional>
#include <vector>
#include <QString>
#include <QStringList>

#include "core/base/Importe.h"
#include "officialforms/HojasImpreso.h"

// Las fórmulas del impreso se leen una sola vez, al cargarlo, y se guardan
// compiladas: las referencias a campos ya resueltas a hoja y hueco. Un error
// de la fórmula (dígitos que no lo son, una hoja fuera del impreso) queda
// anotado en la referencia y salta cuando la evaluación la alcanza, en el
// mismo orden en que saltaría leyendo el texto.

// Referencia a un campo: cinco dígitos, hoja (dos) e IndexCampo (tres).
struct RefCampo {
    enum class Estado : std::uint8_t {
        Ok,
        Ausente,     // la hoja no tiene ese campo: se lee vacío y cero, y no se escribe
        NoNumerica,  // no coinciden los tipos (error 13)
        FueraDeRango // hoja o campo fuera del impreso (error 9)
    };
    Estado estado = Estado::NoNumerica;
    std::int16_t hoja = 0;
    std::int16_t hueco = 0;
};

// Resuelve una referencia escrita por sus dígitos de hoja y de campo.
RefCampo ResolverRef(QStringView digitosHoja, QStringView digitosCampo, const IndicesCampo &indices);

struct Condicion {
    RefCampo ref;
    QChar letra; // X B P N 0 D; otra: nunca se cumple
};

// Condiciones unidas por "|": se cumplen todas; la lectura para en la primera que falla.
using CadenaCondiciones = std::vector<Condicion>;
CadenaCondiciones CompilarCadena(const QString &texto, const IndicesCampo &indices);

// Un término de "F=": operador y campo.
struct TerminoF {
    QChar operador;
    RefCampo ref;
};
struct FormulaF {
    bool noNegativa = false;
    std::vector<TerminoF> terminos;
};
FormulaF CompilarF(const QString &carga, const IndicesCampo &indices);

// Un parámetro de "E=": su texto y, por si nombra un campo, la referencia
// leída de sus dos primeros y sus tres últimos caracteres.
struct Parametro {
    QString texto;
    RefCampo ref;
};

enum class ClaseFormula : std::uint8_t {
    Ninguna,       // primera letra que no es D, C, F ni E: nunca se evalúa
    DTipo,         // D=T
    DMarca,        // D=X...
    DPorcentaje,   // D=%...
    DMes,          // D=M
    DDia,          // D=D
    DEjercicio,    // D=E?
    DLiteral,      // D=<texto>
    DatoContribuyente, // C=
    Aritmetica,    // F=
    FuncionTexto,  // E= de las funciones de texto
    FuncionNumerica // E= de ICalcularEspecial
};

struct FormulaCompilada {
    ClaseFormula clase = ClaseFormula::Ninguna;
    QChar letra;   // primera letra de la fórmula
    // F=, y la fórmula de la función 003 (al principio: es lo más recorrido)
    FormulaF f;
    QString carga; // el texto desde el tercer carácter

    // D=X / marca condicional
    QChar letraMarca;
    CadenaCondiciones cadena; // marca de D=X, condición de C=, p1 de 098/099

    // D=%
    RefCampo refPorcentaje;
    QChar indicadorPorcentaje;
    bool tasaDeCampo = false;
    RefCampo refTasa;
    std::optional<Importe> tasa; // sin valor: el resto no es un número (error 13)

    // D=E?
    QChar selectorEjercicio;

    // C=
    bool condicional = false;   // la carga lleva "|"
    bool variasPartes = false;  // la carga lleva "+"
    struct Parte {
        bool literal;
        QString texto;
    };
    std::vector<Parte> partes;

    // E=
    QString numero;             // los tres caracteres del número
    int numeroEntero = -1;
    std::vector<Parametro> parametros;         // tras el número (o antes de la "|")
    std::vector<Parametro> trasBarra;          // tras la "|" en 005 y 011
    bool hayBarra = false;
    QString restoTrasNumero;    // todo lo que sigue a "NNN," (098)
    // 012: hoja y hueco de arranque de la pasada anidada
    std::optional<int> hojaAnidada, huecoAnidado;
    // 080: referencias en sitios fijos
    RefCampo ref080a, ref080b;
};

// Compila el texto de una fórmula contra el mapa de campos del impreso.
FormulaCompilada CompilarFormula(const QString &texto, const IndicesCampo &indices);

// ¿Es el número de una función de texto (IRecalcula)?
bool EsFuncionTexto(QStringView numero);
