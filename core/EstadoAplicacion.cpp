/*
 * Creates the one state object on first use and hands out that same object afterwards.
 */
#include "core/EstadoAplicacion.h"

EstadoAplicacion &Estado()
{
    static EstadoAplicacion e;
    return e;
}
