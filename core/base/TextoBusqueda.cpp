/*
 * Reduces texts to a common form without case or accents, so that a search is a plain substring
 * test between two texts reduced in the same way, and flattens line breaks for single-line views.
 */
#include "core/base/TextoBusqueda.h"

namespace {

bool EsMarca(QChar c)
{
    const QChar::Category cat = c.category();
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

} // namespace

QString TextoParaBuscar(const QString &texto)
{
    // "ñ" y "ç" son letras propias (las ordena así también la base de datos):
    // se quedan; las demás marcas (tildes, diéresis, acentos graves) se quitan.
    const QString compuesto = texto.normalized(QString::NormalizationForm_C);
    QString r;
    r.reserve(compuesto.size());
    for (const QChar c : compuesto) {
        const QChar minuscula = c.toLower();
        // Composing first matters: an "n" followed by a separate tilde is already "ñ" here and
        // escapes the stripping below.
        if (minuscula == QChar(0x00F1) || minuscula == QChar(0x00E7)) {
            r.append(minuscula);
            continue;
        }
        for (const QChar d : QString(c).normalized(QString::NormalizationForm_KD))
            if (!EsMarca(d))
                r.append(d);
    }
    return r.toCaseFolded();
}

bool ContieneParaBuscar(const QString &texto, const QString &buscado)
{
    // An empty search text is contained in any text, so it filters nothing out.
    return TextoParaBuscar(texto).contains(TextoParaBuscar(buscado));
}

QString TextoEnUnaLinea(const QString &texto)
{
    if (!texto.contains(QLatin1Char('\r')) && !texto.contains(QLatin1Char('\n')))
        return texto;
    QString r = texto;
    // The pair goes first; otherwise CR LF would show two marks.
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\u00B6"));
    r.replace(QLatin1Char('\r'), QChar(0x00B6));
    r.replace(QLatin1Char('\n'), QChar(0x00B6));
    return r;
}
