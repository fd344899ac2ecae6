#include "filing/FormatoFichero.h"

#include <cmath>
#include <stdexcept>

#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"
#include "core/base/Texto1252.h"
#include "officialforms/TextoNumero.h"

namespace
{

[[noreturn]] void noCabe(double valor, int longitud)
{
    throw ErrorVelmora(kErrorImporteNoCabe, QStringLiteral("El importe %1 no cabe en un campo de %2 posiciones.")
                                                .arg(FormatoEs(valor, QStringLiteral("#,##0.00")))
                                                .arg(longitud));
}

// Cifras de |valor| redondeado a `decimales` decimales (mitades lejos del
// cero): la parte entera sin ceros a la izquierda (vacía si es 0) y la decimal.
void cifras(double valor, int decimales, int longitudCampo, QString &entera, QString &fraccion)
{
    Importe i;
    try {
        i = Importe::desdeDouble(valor).redondear(std::min(decimales, 4));
    } catch (const std::exception &) {
        noCabe(valor, longitudCampo);
    }
    std::int64_t v = i.diezmilesimas();
    if (v < 0)
        v = -v;
    entera = v / Importe::kEscala == 0 ? QString() : QString::number(v / Importe::kEscala);
    fraccion = QString::number(v % Importe::kEscala).rightJustified(4, QLatin1Char('0')).left(decimales);
    if (decimales > 4)
        fraccion += QString(decimales - 4, QLatin1Char('0'));
}

// Parte entera de `longitud` cifras con ceros a la izquierda; la primera es
// la marca de signo ("N" negativo; en el tipo Y un blanco si es positivo).
QString parteEntera(double valor, const QString &entera, int longitud, bool marcaSiempre, int longitudCampo)
{
    const bool negativo = valor < 0;
    const bool marca = negativo || marcaSiempre;
    const int sitio = longitud - (marca ? 1 : 0);
    if (sitio < 0 || entera.size() > sitio)
        noCabe(valor, longitudCampo);
    QString r = entera.rightJustified(sitio, QLatin1Char('0'));
    if (marca)
        r.prepend(negativo ? QLatin1Char('N') : QLatin1Char(' '));
    return r;
}

// Un carácter del tipo A: los de Windows-1252 del 32 al 127 quedan; las
// vocales acentuadas pierden el acento; ç y ñ pasan a mayúsculas; el resto, blanco.
QChar caracterAlfa(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 32 && u <= 127)
        return c;
    static const struct {
        const char *de;
        char a;
    } kTabla[] = {{"áàäâ", 'a'}, {"éèëê", 'e'}, {"íìïî", 'i'}, {"óòöô", 'o'},
                  {"úùüû", 'u'}, {"ýÿ", 'y'},   {"º", 'o'},    {"ª", 'a'}};
    if (c == QChar(0xE7) || c == QChar(0xC7))
        return QChar(0xC7);
    if (c == QChar(0xF1) || c == QChar(0xD1))
        return QChar(0xD1);
    for (const auto &f : kTabla)
        if (QString::fromUtf8(f.de).contains(c))
            return QLatin1Char(f.a);
    return QLatin1Char(' ');
}

QString alfa(const QString &texto, int longitud)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        r.append(caracterAlfa(c));
    r = r.toUpper();
    return longitud <= 0 ? QString() : r.leftJustified(longitud, QLatin1Char(' '), true);
}

// El importe como número entero de diezmilésimas cuando el double es
// exactamente el más cercano a ese número (y tiene a lo sumo 15 cifras).
std::optional<std::int64_t> diezmilesimasExactas(double v)
{
    if (!(std::fabs(v) < 1e11))
        return std::nullopt;
    const std::int64_t n = std::llround(v * 10000.0);
    if (static_cast<double>(n) / 10000.0 != v)
        return std::nullopt;
    return n;
}

QString telefono(QString texto)
{
    for (QChar c : {u'-', u' ', u'.', u'*', u'(', u')', u'/'})
        texto.remove(c);
    return EsNumeroFichero(texto) ? texto : QStringLiteral("0");
}

} // namespace

QString TextoNumeroFichero(double valor, const QString &patron)
{
    if (patron.isEmpty())
        return TextoNumero(valor);
    if (patron == QLatin1String("0.000")) {
        // El caso de casi todos los importes de un fichero: un número exacto
        // de diezmilésimas (los del impreso salen de Importe). Da lo mismo
        // que FormatoEs sin pasar por printf.
        const std::optional<std::int64_t> n = diezmilesimasExactas(valor);
        if (n && *n != 0) {
            const std::int64_t a = *n < 0 ? -*n : *n;
            const std::int64_t milesimas = (a + 5) / 10; // mitades lejos del cero
            if (milesimas != 0) {
                QString r = QString::number(milesimas / 1000) + QLatin1Char(',') +
                            QString::number(milesimas % 1000).rightJustified(3, QLatin1Char('0'));
                if (*n < 0)
                    r.prepend(QLatin1Char('-'));
                return r;
            }
        }
    }
    return FormatoEs(valor, patron);
}

std::optional<double> LeerNumeroFichero(const QString &texto)
{
    return LeerNumeroEs(texto);
}

bool EsNumeroFichero(const QString &texto)
{
    return LeerNumeroEs(texto).has_value();
}

QString FormatearValorFichero(const ValorFichero &valor, const QString &tipoRecibido, int longitud, int decimales,
                              const QString &formato)
{
    QString T = tipoRecibido;
    int L = longitud, D = decimales;
    const int longitudCampo = longitud;
    if (L < 3 && T != QLatin1String("A")) {
        T = QStringLiteral("N");
        D = 0;
    } else if (formato == QLatin1String("0.000")) {
        if (T == QLatin1String("N")) {
            T = QStringLiteral("D");
            if (L == 7) {
                L = 3;
                D = 4;
            } else {
                L -= 2;
                D = 2;
            }
        } else if (T == QLatin1String("Y")) {
            L -= 2;
            D = 2;
        } else if (T == QLatin1String("P")) {
            T = QStringLiteral("D");
            L -= 2;
            D = 2;
        } else if (T == QLatin1String("X")) {
            L -= 3;
            D = 3;
        }
    }

    const double *numeroRecibido = std::get_if<double>(&valor);
    // El texto de un número recibido (nunca vacío) sólo se hace para los
    // tipos que lo usan tal cual.
    const QString texto = numeroRecibido ? QString() : std::get<QString>(valor).trimmed().toLower();
    const auto elTexto = [&] { return numeroRecibido ? TextoNumero(*numeroRecibido) : texto; };
    const int ancho = std::max(0, L + D);
    if (!numeroRecibido && texto.isEmpty())
        return QString(ancho, QLatin1Char(' '));
    const std::optional<double> numero = numeroRecibido ? std::optional<double>(*numeroRecibido) : LeerNumeroEs(texto);

    if (T == QLatin1String("A"))
        return alfa(elTexto(), L);
    if (T == QLatin1String("D") || T == QLatin1String("Y") || T == QLatin1String("X")) {
        if (!numero)
            return QString(ancho, QLatin1Char(' '));
        QString entera, fraccion;
        cifras(*numero, D, longitudCampo, entera, fraccion);
        return parteEntera(*numero, entera, L, T == QLatin1String("Y"), longitudCampo) + fraccion;
    }
    if (T == QLatin1String("%")) {
        if (!numero)
            return QString(5, QLatin1Char(' '));
        const QString p = FormatoEs(*numero, QStringLiteral("00.00"));
        if (p.size() > 5)
            noCabe(*numero, 5);
        return p;
    }
    if (T == QLatin1String("P")) {
        if (!numero)
            return QStringLiteral("00000");
        const QString p = FormatoEs(*numero, QStringLiteral("00.00"));
        if (p.size() > 5 || (L == 3 && p[0] != QLatin1Char('0')))
            noCabe(*numero, longitudCampo);
        return L == 3 ? p.mid(1, 1) + p.right(2) : p.left(2) + p.right(2);
    }
    if (T == QLatin1String("P1")) {
        if (!numero)
            return QString(ancho, QLatin1Char('0'));
        QString entera, fraccion;
        cifras(*numero, D, longitudCampo, entera, fraccion);
        if (*numero < 0 || entera.size() > L)
            noCabe(*numero, longitudCampo);
        return entera.rightJustified(L, QLatin1Char('0')) + fraccion;
    }
    if (T == QLatin1String("T"))
        return telefono(elTexto());
    if (T == QLatin1String("N")) {
        if (!numero)
            return QString(std::max(0, L), QLatin1Char(' '));
        QString entera, fraccion;
        cifras(*numero, 0, longitudCampo, entera, fraccion);
        return parteEntera(*numero, entera, L, false, longitudCampo);
    }
    return elTexto();
}
