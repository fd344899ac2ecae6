// Las funciones especiales de texto (IRecalcula): su texto va a ValorAlfa.
#include "core/TratarError.h"
#include "core/EstadoAplicacion.h"
#include "officialforms/ErroresImpreso.h"
#include "officialforms/Impreso.h"
#include "officialforms/TextoNumero.h"

namespace {

const Parametro &param(const FormulaCompilada &f, size_t i)
{
    // A formula with fewer parameters than its function reads ends in this error, which IRecalcula
    // reports.
    if (i >= f.parametros.size())
        throw ErrorSubindice();
    return f.parametros[i];
}

// Un número de una cifra lleva un "0" delante.
QString dosCifras(const QString &t)
{
    return t.size() == 1 ? QLatin1Char('0') + t : t;
}

} // namespace

// Evaluates the function and repeats it while the answer to the error is to retry, each time from
// an empty text. `r` is passed by reference, so when the error is not retried the field receives
// whatever was assigned before the failure, often nothing.
QString Impreso::IRecalcula(const FormulaCompilada &f)
{
    for (;;) {
        QString r;
        try {
            funcionTexto(f, r);
            return r;
        } catch (const ErrorVelmora &e) {
            if (informar(QStringLiteral("IRecalcula"), e) != RespuestaError::Reintentar)
                return r;
        } catch (const std::exception &e) {
            if (informar(QStringLiteral("IRecalcula"), ErrorDeExcepcion(e)) != RespuestaError::Reintentar)
                return r;
        }
    }
}

void Impreso::funcionTexto(const FormulaCompilada &f, QString &r)
{
    const auto texto = [&](size_t i) -> const QString & { return leer(param(f, i).ref).ValorAlfa; };
    const auto recortado = [&](size_t i) { return texto(i).trimmed(); };
    const auto blanco = [&](size_t i) { return recortado(i).isEmpty(); };
    const auto valor = [&](size_t i) { return leer(param(f, i).ref).ValorNume; };
    const auto columna = [&](const char *nombre) { return TextoDeValor(dato(QLatin1String(nombre))); };

    // A function that returns without touching `r` gives the empty text, and evaluar writes it in
    // the field: a condition that is no longer met clears what was there.
    switch (f.numeroEntero) {
    case 0:
        r = texto(0);
        return;
    case 50:
        r = recortado(0) + QLatin1Char(' ') + recortado(1);
        return;
    case 51: {
        const QString t = recortado(0);
        // Only a text of exactly five characters counts: "28013" gives "28" and "2801" gives
        // nothing.
        if (t.size() == 5)
            r = t.left(2);
        return;
    }
    case 52:
        if (!blanco(0))
            r = QStringLiteral("TE");
        return;
    case 54:
        if (!(texto(0) + texto(1)).trimmed().isEmpty())
            r = QStringLiteral("1");
        return;
    // Composes a code of fixed length, 23 characters with an "E" in position 13, so each branch
    // must add exactly one character. With only parameters 0 and 1 filled in, and parameter 10
    // other than "Pyme", it gives "220000000000E0000000000".
    case 55: {
        bool b[11] = {};
        for (size_t k = 0; k < 9; ++k)
            b[k] = !blanco(k);
        leer(param(f, 9).ref); // debe ser una referencia válida; no se lee
        // This digit is also the one used for parameter 1, so with parameter 0 blank both
        // positions are "0".
        const QChar c = !b[0] ? QLatin1Char('0')
                              : (param(f, 10).texto.trimmed() == QLatin1String("Pyme") ? QLatin1Char('3')
                                                                                       : QLatin1Char('2'));
        const auto uno = [&](size_t k) { return b[k] ? QLatin1Char('1') : QLatin1Char('0'); };
        QString s;
        s += c;
        s += b[1] ? c : QLatin1Char('0');
        // Parameter 3 takes precedence over parameter 2 when both are filled in.
        s += b[3] ? QLatin1Char('3') : (b[2] ? QLatin1Char('2') : QLatin1Char('0'));
        s += QLatin1String("00");
        s += uno(4);
        s += QLatin1String("00");
        s += uno(5);
        s += QLatin1String("00");
        s += uno(6);
        s += QLatin1Char('E');
        s += QLatin1String("000");
        s += uno(7);
        s += QLatin1Char('0');
        s += uno(8);
        s += QLatin1String("0000");
        r = s;
        return;
    }
    // Up to three characters of the text and two digits per number: "ABCD" with 5, 12 and 0 gives
    // "ABC051200". A number with more than two digits is not cut and lengthens the result.
    case 56: {
        QString s = recortado(0).left(3);
        for (size_t k = 1; k <= 3; ++k) {
            const double v = valor(k);
            s += v > 0 ? dosCifras(TextoNumero(v).trimmed()) : QStringLiteral("00");
        }
        r = s;
        return;
    }
    case 57:
        if (!blanco(0) || !blanco(1) || !blanco(2))
            r = QStringLiteral("X");
        return;
    case 58: {
        // The text is looked at without trimming, so a blank in front of the "1" or the "S" leaves
        // the box unmarked.
        const QString &t = texto(0);
        if (t.startsWith(QLatin1Char('1')) || t.startsWith(QLatin1Char('S'), Qt::CaseInsensitive))
            r = QStringLiteral("X");
        return;
    }
    case 60: {
        const double v1 = valor(0), v2 = valor(1), v3 = valor(2);
        // Both the second and the third number must be positive; otherwise nothing is shown, not
        // even the first one.
        if (v2 > 0 && v3 > 0)
            r = TextoNumero(v1).trimmed().left(3) + QLatin1Char('.') + dosCifras(TextoNumero(v2)) +
                QLatin1Char('.') + dosCifras(TextoNumero(v3));
        return;
    }
    case 61:
        r = QString::number(EstadoAplicacion::kEjercicio);
        return;
    case 62:
        r = QString::number(EstadoAplicacion::kEjercicio - 1);
        return;
    case 63:
        r = QString::number(EstadoAplicacion::kEjercicio - 2);
        return;
    case 79:
        if (valor(0) > 0) {
            // Assigned before reading the column, so it stays if that reading fails. Then a
            // "Devolucion" of fewer than two characters clears it and one starting with "2"
            // replaces it.
            r = QStringLiteral("Ingreso en cuenta");
            const QString dev = columna("Devolucion").trimmed();
            if (dev.size() < 2)
                r.clear();
            else if (dev.startsWith(QLatin1Char('2')))
                r = QStringLiteral("Domicilia pago");
        }
        return;
    case 98: {
        // The condition comes first; after it, the text of the field in parameter 1 wins over the
        // bank data.
        if (IMarcaCondicional(QLatin1Char('*'), f.cadena) != QLatin1String("*"))
            return;
        if (!blanco(1)) {
            r = texto(1);
            return;
        }
        const QString p3 = param(f, 2).texto.trimmed();
        // Una columna vacía (Null) da el texto vacío.
        if (p3 == QLatin1String("1"))
            r = columna("BancoEntidad").trimmed();
        else if (p3 == QLatin1String("2"))
            r = columna("BancoOficina").trimmed();
        else if (p3 == QLatin1String("3"))
            r = columna("BancoDC").trimmed();
        else if (p3 == QLatin1String("4"))
            r = columna("BancoCuenta").trimmed();
        else
            r = f.restoTrasNumero.trimmed();
        return;
    }
    case 99: {
        if (IMarcaCondicional(QLatin1Char('*'), f.cadena) != QLatin1String("*"))
            return;
        if (!blanco(1)) {
            r = texto(1);
            return;
        }
        const bool m200 = m_modelo.endsWith(QLatin1String("200"));
        // Las casillas fijas de las hojas 12 y 32 se leen vacías en un impreso
        // que no llega a esas hojas.
        if (numHojas() > 1 && TextoDeValor(dato(QStringLiteral("Devolucion"))).trimmed().startsWith(QLatin1Char('1'))) {
            if (leer(refFija(12, 26, true)).ValorNume > 0)
                return;
            if (m200 && leer(refFija(32, 16, true)).ValorNume < 0)
                return;
        }
        const QString iban = columna("BancoIBAN");
        const QVariant partes[] = {dato(QStringLiteral("BancoEntidad")), dato(QStringLiteral("BancoOficina")),
                                   dato(QStringLiteral("BancoDC")), dato(QStringLiteral("BancoCuenta"))};
        QString cuenta = iban + QLatin1Char(' ');
        bool completa = true;
        // The account is added only when its four parts have a value; if one is Null, the IBAN is
        // left alone with its trailing blank.
        for (const QVariant &p : partes)
            completa = completa && p.isValid() && !p.isNull();
        if (completa)
            cuenta += TextoDeValor(partes[0]) + QLatin1Char(' ') + TextoDeValor(partes[1]) + QLatin1Char(' ') +
                      TextoDeValor(partes[2]) + QLatin1Char(' ') + TextoDeValor(partes[3]);
        // `r` is assigned at the very end, so this exit and any earlier failure leave the field
        // without an account.
        if (m200 && !leer(refFija(1, 50, true)).ValorAlfa.trimmed().isEmpty())
            return;
        r = cuenta;
        return;
    }
    case 999:
        if (!blanco(0))
            r = QStringLiteral("X");
        // Either reason is enough: text in parameter 0, or both numbers at zero.
        if (valor(1) == 0 && valor(2) == 0)
            r = QStringLiteral("X");
        return;
    default:
        return;
    }
}
