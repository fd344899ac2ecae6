/*
 * Answers the engine's requests by filtering vectors and maps that the caller fills in directly,
 * with no database. Each query returns copies and leaves the source data untouched. As with the
 * database version, situarContribuyente chooses the contributor that later datoContribuyente calls
 * read.
 */
#include "officialforms/FuenteImpresoMemoria.h"

#include <algorithm>

#include "core/ErrorVelmora.h"

bool FuenteImpresoMemoria::existePosicion(const QString &modelo, const QString &tipo, int hoja, int tabCampo)
{
    // Texts must match exactly, including case.
    return std::any_of(filasPosiciones.begin(), filasPosiciones.end(), [&](const FilaPosicion &f) {
        return f.Modelo == modelo && f.Tipo == tipo && f.Hoja == hoja && f.TabCampo == tabCampo;
    });
}

std::vector<FilaPosicion> FuenteImpresoMemoria::posiciones(const QString &modelo, const QString &tipo)
{
    std::vector<FilaPosicion> r;
    for (const FilaPosicion &f : filasPosiciones)
        if (f.Modelo == modelo && f.Tipo == tipo)
            r.push_back(f);
    // Rows may be loaded in any order; those with the same sheet and TabCampo keep their loading
    // order.
    std::stable_sort(r.begin(), r.end(), [](const FilaPosicion &a, const FilaPosicion &b) {
        return std::tie(a.Hoja, a.TabCampo) < std::tie(b.Hoja, b.TabCampo);
    });
    return r;
}

QString FuenteImpresoMemoria::ayuda(const QString &clave)
{
    auto it = ayudas.find(clave);
    return it == ayudas.end() ? QString() : it->second;
}

std::vector<FilaLiquidacion> FuenteImpresoMemoria::liquidaciones(const QString &codigo, const QString &modelo,
                                                                 const QString &tipo)
{
    std::vector<FilaLiquidacion> r;
    for (const FilaLiquidacion &f : filasLiquidaciones)
        if (f.Codigo == codigo && f.Modelo == modelo && f.Tipo == tipo)
            r.push_back(f);
    return r;
}

std::vector<FilaEscala> FuenteImpresoMemoria::escalas(const QString &modelo)
{
    std::vector<FilaEscala> r;
    for (const FilaEscala &f : filasEscalas)
        if (f.Modelo == modelo)
            r.push_back(f);
    std::stable_sort(r.begin(), r.end(), [](const FilaEscala &a, const FilaEscala &b) { return a.Indice < b.Indice; });
    return r;
}

bool FuenteImpresoMemoria::situarContribuyente(const QString &codigo)
{
    // The code is kept even if it doesn't exist; datoContribuyente then finds no record and
    // answers from columnas alone.
    m_actual = codigo;
    return contribuyentes.count(codigo) > 0;
}

QVariant FuenteImpresoMemoria::datoContribuyente(const QString &columna)
{
    // Counted before the search, so reads that end in Null or in an error count too.
    ++lecturasContribuyente;
    auto c = contribuyentes.find(m_actual);
    if (c != contribuyentes.end()) {
        auto it = c->second.find(columna);
        if (it != c->second.end())
            return it->second;
    }
    // This check ignores case but the record search above does not: a value stored under "Nif" and
    // requested as "NIF" comes back as Null if columnas lists it.
    if (!columnas.contains(columna, Qt::CaseInsensitive))
        throw ErrorVelmora(NumError::ElementoNoEncontrado, QStringLiteral("Elemento no encontrado en esta colección."));
    return QVariant();
}
