/*
 * Turns formula text such as "F=+01005-01006" into a FormulaCompilada. CompilarFormula takes the
 * first letter as the kind, drops the two-character prefix and parses the rest according to that
 * kind. Condition chains, sums and parameter lists find their fields through ResolverRef, which
 * looks up a sheet and field number in IndicesCampo. A reference that cannot be resolved is
 * recorded as a state in its RefCampo and does not stop the compilation. No field value is read
 * here.
 */
#include "officialforms/FormulaCompilada.h"

#include <stdexcept>

#include "core/RutinasGenerales.h"

namespace {

// Accepts plain digits only, with no sign or blanks. The callers here pass at most three
// characters, so v cannot overflow.
std::optional<int> LeerDigitos(QStringView t)
{
    if (t.isEmpty())
        return std::nullopt;
    int v = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// The sheet is the first two characters and the field the last three, so "01005" is sheet 1, field
// 5. Parameters that are not references go through here too and come out as NoNumerica; their text
// is kept beside the reference.
RefCampo RefDeParametro(const QString &t, const IndicesCampo &indices)
{
    return ResolverRef(QStringView(t).left(2), QStringView(t).right(3), indices);
}

std::vector<Parametro> Parametros(const QString &texto, const IndicesCampo &indices)
{
    std::vector<Parametro> r;
    for (const QString &t : Trocear(texto, QLatin1Char(',')))
        r.push_back({t, RefDeParametro(t, indices)});
    return r;
}

void CompilarFuncion(FormulaCompilada &f, const IndicesCampo &indices)
{
    const QString &carga = f.carga;
    f.numero = carga.left(3);
    // A number that is not all digits gives -1, which falls into the default branch below.
    f.numeroEntero = LeerDigitos(f.numero).value_or(-1);
    f.restoTrasNumero = carga.mid(4);
    if (EsFuncionTexto(f.numero)) {
        f.clase = ClaseFormula::FuncionTexto;
        QStringList trozos = Trocear(carga, QLatin1Char(','));
        // Piece 0 is the function number itself, so the parameters start at 1.
        for (int i = 1; i < trozos.size(); ++i)
            f.parametros.push_back({trozos[i], RefDeParametro(trozos[i], indices)});
        // For these two functions the first parameter is also a condition chain, compiled in
        // addition to being kept as text.
        if ((f.numero == QLatin1String("098") || f.numero == QLatin1String("099")) && !f.parametros.empty())
            f.cadena = CompilarCadena(f.parametros[0].texto, indices);
        return;
    }
    f.clase = ClaseFormula::FuncionNumerica;
    const QString args = carga.mid(4);
    switch (f.numeroEntero) {
    case 3:
    case 5:
    case 11: {
        // These functions may carry a second part after "|". For 3 it is a sum, and mid(2) removes
        // its two-character prefix just as CompilarFormula does; for 5 and 11 it is another
        // parameter list.
        const qsizetype barra = args.indexOf(QLatin1Char('|'));
        f.hayBarra = barra >= 0;
        f.parametros = Parametros(f.hayBarra ? args.left(barra) : args, indices);
        if (f.hayBarra) {
            const QString tras = args.mid(barra + 1);
            if (f.numeroEntero == 3)
                f.f = CompilarF(tras.mid(2), indices);
            else
                f.trasBarra = Parametros(tras, indices);
        }
        break;
    }
    case 80: {
        // The two references sit at fixed positions: "080,01005,02010" gives "01005" and "02010".
        const QString a = carga.mid(4, 5), b = carga.mid(10, 5);
        f.ref080a = RefDeParametro(a, indices);
        f.ref080b = RefDeParametro(b, indices);
        break;
    }
    default:
        f.parametros = Parametros(args, indices);
        // The third parameter of function 12 is also kept as bare sheet and field numbers, without
        // looking them up in the indices.
        if (f.numeroEntero == 12 && f.parametros.size() > 2) {
            const QString &p = f.parametros[2].texto;
            f.hojaAnidada = LeerDigitos(QStringView(p).left(2));
            f.huecoAnidado = LeerDigitos(QStringView(p).right(3));
        }
        break;
    }
}

} // namespace

RefCampo ResolverRef(QStringView digitosHoja, QStringView digitosCampo, const IndicesCampo &indices)
{
    RefCampo r;
    const auto hoja = LeerDigitos(digitosHoja);
    const auto campo = LeerDigitos(digitosCampo);
    if (!hoja || !campo) {
        r.estado = RefCampo::Estado::NoNumerica;
        return r;
    }
    // The range is checked before the lookup. The sheet is stored ahead of it, so an Ausente
    // reference still tells which sheet it named.
    if (*hoja < 1 || *hoja > indices.numHojas() || *campo > 255) {
        r.estado = RefCampo::Estado::FueraDeRango;
        return r;
    }
    r.hoja = static_cast<std::int16_t>(*hoja);
    const std::int16_t hueco = indices.hueco(*hoja, *campo);
    if (hueco == IndicesCampo::kSinCampo) {
        r.estado = RefCampo::Estado::Ausente;
        return r;
    }
    r.estado = RefCampo::Estado::Ok;
    r.hueco = hueco;
    return r;
}

CadenaCondiciones CompilarCadena(const QString &texto, const IndicesCampo &indices)
{
    CadenaCondiciones c;
    qsizetype pos = 0;
    for (;;) {
        // Each condition takes six characters: sheet, field and letter. In "01005X|02010X" the "|"
        // at position 6 moves pos to 7 for the second one. Empty text still yields one condition,
        // with a NoNumerica reference and a null letter.
        const QStringView cond = QStringView(texto).mid(pos, 6);
        Condicion k;
        k.ref = ResolverRef(cond.mid(0, 2), cond.mid(2, 3), indices);
        k.letra = cond.size() > 5 ? cond[5] : QChar();
        c.push_back(k);
        if (texto.size() > pos + 6 && texto[pos + 6] == QLatin1Char('|'))
            pos += 7;
        else
            break;
    }
    return c;
}

FormulaF CompilarF(const QString &carga, const IndicesCampo &indices)
{
    FormulaF f;
    QStringView t(carga);
    // A leading "N" is a flag and must be removed before cutting into groups of six, or each term
    // would be shifted by one. "N+01005-01006" gives "+" with sheet 1, field 5 and "-" with sheet
    // 1, field 6.
    if (t.startsWith(QLatin1Char('N'))) {
        f.noNegativa = true;
        t = t.mid(1);
    }
    for (qsizetype i = 0; i < t.size(); i += 6) {
        const QStringView termino = t.mid(i, 6);
        f.terminos.push_back({termino[0], ResolverRef(termino.mid(1, 2), termino.right(3), indices)});
    }
    return f;
}

bool EsFuncionTexto(QStringView numero)
{
    // The comparison is by text, so the leading zeros count: "050" matches and "50" does not.
    static const char *const kTexto[] = {"000", "050", "051", "052", "054", "055", "056", "057", "058",
                                         "060", "061", "062", "063", "079", "098", "099", "999"};
    for (const char *n : kTexto)
        if (numero == QLatin1String(n))
            return true;
    return false;
}

FormulaCompilada CompilarFormula(const QString &texto, const IndicesCampo &indices)
{
    FormulaCompilada f;
    f.letra = texto.isEmpty() ? QChar() : texto[0];
    f.carga = texto.mid(2);
    const QString &carga = f.carga;
    switch (f.letra.unicode()) {
    case 'D': {
        // The first character selects the case, and whatever matches none of them, an empty
        // payload included, is a literal.
        const QChar sel = carga.isEmpty() ? QChar() : carga[0];
        if (sel == QLatin1Char('T')) {
            f.clase = ClaseFormula::DTipo;
        } else if (sel == QLatin1Char('X')) {
            f.clase = ClaseFormula::DMarca;
            f.letraMarca = sel;
            f.cadena = CompilarCadena(carga.mid(1), indices);
        } else if (sel == QLatin1Char('%')) {
            f.clase = ClaseFormula::DPorcentaje;
            // Fixed layout: "%", two digits of sheet, three of field, one indicator character,
            // then the rate. "%01005XC02010" takes the rate from sheet 2, field 10, while without
            // a "C" the remainder is the rate itself.
            f.refPorcentaje = ResolverRef(QStringView(carga).mid(1, 2), QStringView(carga).mid(3, 3), indices);
            f.indicadorPorcentaje = carga.size() > 6 ? carga[6] : QChar();
            const QString resto = carga.mid(7);
            const qsizetype c = resto.indexOf(QLatin1Char('C'));
            if (c >= 0) {
                f.tasaDeCampo = true;
                const QStringView r = QStringView(resto).mid(c + 1, 5);
                f.refTasa = ResolverRef(r.left(2), r.mid(2, 3), indices);
            } else {
                try {
                    f.tasa = Importe::desdeTexto(resto);
                } catch (const std::overflow_error &) {
                    // A rate too large for Importe leaves tasa unset instead of aborting the
                    // compilation.
                    f.tasa.reset();
                }
            }
        } else if (sel == QLatin1Char('M')) {
            f.clase = ClaseFormula::DMes;
        } else if (sel == QLatin1Char('D')) {
            f.clase = ClaseFormula::DDia;
        } else if (sel == QLatin1Char('E')) {
            f.clase = ClaseFormula::DEjercicio;
            // The payload has at least the "E" that led here, so back() is valid; with nothing
            // after it, the selector is that same "E".
            f.selectorEjercicio = carga.back();
        } else {
            f.clase = ClaseFormula::DLiteral;
        }
        break;
    }
    case 'C': {
        f.clase = ClaseFormula::DatoContribuyente;
        QString base = carga;
        // What follows "|" is a condition chain; it is split off first so that a "+" inside it
        // cannot divide the base into parts.
        const qsizetype barra = carga.indexOf(QLatin1Char('|'));
        if (barra >= 0) {
            f.condicional = true;
            f.letraMarca = QLatin1Char('*');
            f.cadena = CompilarCadena(carga.mid(barra + 1), indices);
            base = carga.left(barra);
        }
        // "10+@/+11" gives "10", a flagged "/" and "11". The "@" is only interpreted when there is
        // a "+"; a single part keeps it in its text.
        f.variasPartes = base.contains(QLatin1Char('+'));
        if (f.variasPartes) {
            for (const QString &p : Trocear(base, QLatin1Char('+'))) {
                if (p.startsWith(QLatin1Char('@')))
                    f.partes.push_back({true, p.mid(1)});
                else
                    f.partes.push_back({false, p});
            }
        } else {
            f.partes.push_back({false, base});
        }
        break;
    }
    case 'F':
        f.clase = ClaseFormula::Aritmetica;
        f.f = CompilarF(carga, indices);
        break;
    case 'E':
        CompilarFuncion(f, indices);
        break;
    default:
        // Empty text or an unknown letter also ends here, without raising an error.
        f.clase = ClaseFormula::Ninguna;
        break;
    }
    return f;
}
