/*
 * Decodes the fixed-position texts that describe an input field and its list of values. One group
 * of functions reads the type letter and the lengths; the other searches the alternating texts and
 * values that Pares cuts from the list.
 */
#include "records/DefinicionCampo.h"

namespace
{

QStringList Pares(const QString &lista)
{
    // The first six characters are width and rows, so a list no longer than that has no pairs.
    if (!TieneLista(lista) || lista.size() <= 6)
        return {};
    return lista.mid(6).split(QLatin1Char('|'));
}

int Digitos(const QString &formato, int desde)
{
    // Two blanks trim to an empty text, which toInt turns into 0.
    return formato.mid(desde, 2).trimmed().toInt();
}

} // namespace

QChar LetraFormato(const QString &tag)
{
    return tag.isEmpty() ? QChar() : tag.at(0);
}

std::optional<int> LongitudMaxima(const QString &formato)
{
    switch (LetraFormato(formato).unicode()) {
    case 'M':
    case 'L':
        return 0;
    case 'A':
    case 'n':
    case 'N':
    case 'F':
        return Digitos(formato, 1);
    case 'D':
    case 'S':
        // Example: "D0802" gives 8 + 2 + 1 = 11.
        return Digitos(formato, 1) + Digitos(formato, 3) + 1;
    default:
        return std::nullopt;
    }
}

QString ListaDeTag(const QString &tag)
{
    return tag.size() > 5 ? tag.mid(5) : kSinLista;
}

QString ExpresionMid(const QString &columna, int n)
{
    // mid counts from 1, so n = 3 starts at the fifth character, past the code and one separator.
    return QStringLiteral(",mid([") + columna + QStringLiteral("],") + QString::number(n + 2) +
           QStringLiteral(") as v") + columna;
}

bool TieneLista(const QString &lista)
{
    return !lista.isEmpty() && !lista.startsWith(kSinLista);
}

int FilasLista(const QString &lista)
{
    return lista.mid(4, 2).toInt();
}

int AnchoLista(const QString &lista)
{
    const QString ancho = lista.left(4);
    return ancho == QLatin1String("****") ? -1 : ancho.toInt();
}

QStringList TextosLista(const QString &lista)
{
    const QStringList pares = Pares(lista);
    QStringList textos;
    for (int i = 0; i < pares.size(); i += 2)
        textos << pares.at(i);
    return textos;
}

QString TextoDeValor(const QString &lista, const QString &valor)
{
    const QStringList pares = Pares(lista);
    for (int i = 1; i < pares.size(); i += 2)
        if (pares.at(i) == valor)
            return pares.at(i - 1);
    return {};
}

QString ValorDeTexto(const QString &lista, const QString &texto)
{
    const QStringList pares = Pares(lista);
    // The i + 1 test skips a last text that has no value.
    for (int i = 0; i + 1 < pares.size(); i += 2)
        if (pares.at(i) == texto)
            return pares.at(i + 1);
    return {};
}
