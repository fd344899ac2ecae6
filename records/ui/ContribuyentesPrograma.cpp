/*
 * Builds one shared object on the first call and returns that same one afterwards.
 */
#include "records/ui/ContribuyentesPrograma.h"

#include "records/ui/BrwMnt.h"

AccesoContribuyentesBD &ContribuyentesPrograma()
{
    static AccesoContribuyentesBD c(
        [] { return BrwLlamada(QStringLiteral("EntradaDatos"), QString(), QString(), QString(), QString()); });
    return c;
}
