/*
 * Decodes the bytes of an incident file and lays its lines out for a viewer. DecodificarTexto and
 * TextoIncidencias are separate steps that the caller chains, so TextoIncidencias expects text
 * already decoded; it finishes by passing the joined result through CambiarLosAcentos.
 */
#include "filing/TextoIncidencias.h"

#include <QStringDecoder>
#include <QStringList>

#include "core/base/Texto1252.h"

QString DecodificarTexto(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString is what runs the conversion, so hasError() has to be asked
    // after this line.
    QString t = utf8.decode(bytes);
    if (!utf8.hasError())
        return t;
    return desdeWindows1252(bytes);
}

QString CambiarLosAcentos(const QString &texto)
{
    QString t = texto;
    t.replace(QString::fromUtf8("Ã¡"), QString::fromUtf8("á"));
    t.replace(QString::fromUtf8("Ã©"), QString::fromUtf8("é"));
    t.replace(QString::fromUtf8("Ã") + QChar(0xAD), QString::fromUtf8("í"));
    t.replace(QString::fromUtf8("Ã³"), QString::fromUtf8("ó"));
    t.replace(QString::fromUtf8("Ãº"), QString::fromUtf8("ú"));
    return t;
}

QString TextoIncidencias(const QString &texto, const QString &titulo)
{
    const bool cuentas = titulo.right(7) == QLatin1String("CUENTAS");
    QStringList lineas = texto.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    QString r;
    for (QString l : lineas) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (cuentas) {
            // A missing mark gives -1, so the maximum is the later of the first "|" and the first
            // "#": "12|3#X" gives 4 and leaves "X", while "a|b|c" leaves "b|c".
            const int corte = std::max(l.indexOf(QLatin1Char('|')), l.indexOf(QLatin1Char('#')));
            if (corte >= 0)
                l = l.mid(corte + 1);
        }
        r += QStringLiteral("     ") + l + QLatin1Char('\n');
    }
    return CambiarLosAcentos(r);
}
