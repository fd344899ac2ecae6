/*
 * Builds the program's error and groups its numbers, so that callers can treat related codes
 * alike.
 */
#include "core/ErrorVelmora.h"

// The text is kept twice: as UTF-8 for what() and as QString for descripcion().
ErrorVelmora::ErrorVelmora(int numero, const QString &descripcion)
    : std::runtime_error(descripcion.toStdString()), m_numero(numero), m_descripcion(descripcion)
{
}

int TipoError(int numero)
{
    switch (numero) {
    case 3000: case 3006: case 3008: case 3009: case 3045:
    case 3185: case 3186: case 3187: case 3188: case 3189:
    case 3197: case 3260: case 3261: case 3262: case 3356:
        return 1;
    case 3049: case 3051: case 3343:
        return 2;
    default:
        return numero;
    }
}
