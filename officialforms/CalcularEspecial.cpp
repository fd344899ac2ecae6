// Las funciones especiales numéricas (ICalcularEspecial): su resultado va a
// ValorNume tal cual; algunas escriben además en otros campos.
#include <cmath>
#include <QDate>

#include "core/base/FormatoEs.h"
#include "officialforms/ErroresImpreso.h"
#include "officialforms/Impreso.h"
#include "officialforms/TextoNumero.h"

namespace {

Importe I(double v) { return Importe::desdeDouble(v); }
Importe euros(std::int64_t v) { return Importe::desdeEntero(v); }

// El tanto por ciento `pc` de un importe, en céntimos.
Importe enCentimos(Importe x, double pc)
{
    return Redondear2(x * Importe::desdeDouble(pc / 100.0));
}

const Parametro &arg(const std::vector<Parametro> &v, size_t i)
{
    if (i >= v.size())
        throw ErrorSubindice();
    return v[i];
}

// Un día hecho de tres valores de campo (día, mes, año), redondeados a enteros.
QDate fechaDeValores(double d, double m, double a)
{
    // Values are rounded before the date is built, and halves go to the even number in the default
    // mode: a day of 2.5 is 2. A date that doesn't exist, such as 31 February, is an error.
    const QDate f(static_cast<int>(std::nearbyint(a)), static_cast<int>(std::nearbyint(m)),
                  static_cast<int>(std::nearbyint(d)));
    if (!f.isValid())
        throw ErrorTipos();
    return f;
}

// Empty and wrong are kept apart: a null or blank column gives no date, so the caller can use its
// default, while text that reads neither as an ISO nor as a Spanish date throws ErrorTipos. ISO is
// tried first.
std::optional<QDate> fechaDeColumna(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto iso = LeerFechaIso(t))
        return iso->date();
    if (auto es = LeerFechaEs(t, QDate::currentDate()))
        return es;
    throw ErrorTipos();
}

// Tramo en dos tipos: pc1 hasta el umbral, pc2 del exceso, cada parte en céntimos.
Importe dosTramos(Importe b, Importe umbral, double pc1, double pc2)
{
    // With 60000, a threshold of 50000 and rates 18 and 19: 9000 + 1900 = 10900. With a positive
    // threshold, a negative amount takes only the first rate.
    if (b <= umbral)
        return enCentimos(b, pc1);
    return enCentimos(umbral, pc1) + enCentimos(b - umbral, pc2);
}

} // namespace

// Runs the special function whose number the formula carries. V, T and W reach a parameter only
// when called, so a missing one throws ErrorSubindice only on the path that uses it. V gives the
// number, T the trimmed text and W the field to write, which can be null and is checked before
// use. A number without a case gives 0.
double Impreso::ICalcularEspecial(const FormulaCompilada &f)
{
    const std::vector<Parametro> &P = f.parametros;
    const auto V = [&](size_t i) { return leer(arg(P, i).ref).ValorNume; };
    const auto T = [&](size_t i) { return leer(arg(P, i).ref).ValorAlfa.trimmed(); };
    const auto blanco = [&](size_t i) { return T(i).isEmpty(); };
    const auto W = [&](size_t i) { return escribible(arg(P, i).ref); };

    switch (f.numeroEntero) {
    case 1: {
        const double r0 = V(0), r1 = V(1);
        double v[6];
        for (size_t k = 0; k < 6; ++k) {
            v[k] = std::nearbyint(V(2 + k));
            if (v[k] == 0)
                return 0.0;
        }
        const double a = r0 < 0 ? 0.0 : r0 * 0.3;
        const QDate ini = fechaDeValores(v[0], v[1], v[2]), fin = fechaDeValores(v[3], v[4], v[5]);
        // Both ends count: 1 January to 31 December of a common year is 364 + 1 = 365.
        const std::int64_t d = ini.daysTo(fin) + 1;
        const Importe l = d >= 365 ? euros(1000000) : euros(d * 1000000) / euros(365);
        // With 73 days the limit is 200000. For r0 = 500000 and r1 = 300000, min(300000, 200000) =
        // 200000 beats 30 % of r0, which is 150000.
        return std::max(a, std::min(I(r1), l).aDouble());
    }
    case 2:
        return std::min(V(0), V(1) + V(2));
    case 3: {
        // Sólo al pasar de calculado a tecleable se vacía el campo: si ya era
        // tecleable, lo que el usuario acaba de escribir en él se conserva.
        CampoImpreso *r0 = W(0);
        // Has to be read before Accesible is overwritten just below. It is true only if the field
        // exists, which is why r0 needs no check further down.
        const bool eraCalculado = r0 && r0->Accesible == 0;
        if (r0)
            r0->Accesible = -1;
        double r = V(0);
        bool conmutado = false;
        for (size_t i = 1; i < P.size(); ++i) {
            // One switch other than 0 makes the field calculated again; its value then comes from
            // the formula if there is a bar, or stays as read if not.
            if (V(i) != 0) {
                conmutado = true;
                if (r0)
                    r0->Accesible = 0;
                if (f.hayBarra)
                    r = ICalcularFormula(f.f, QLatin1Char('N'));
            }
        }
        if (!conmutado && eraCalculado) {
            r0->ValorNume = 0.0;
            r = 0.0;
        }
        return r;
    }
    case 4: {
        const Importe importe = I(V(0));
        Importe base, cuota, pc;
        EscalaGraBuscar(m_escala, importe, base, cuota, pc);
        const Importe exceso = importe - base;
        const double salidas[4] = {cuota.aDouble(), exceso.aDouble(), pc.aDouble(),
                                   Redondear2(exceso * pc / euros(100)).aDouble()};
        for (size_t k = 0; k < 4; ++k)
            if (CampoImpreso *c = W(1 + k))
                c->ValorNume = salidas[k];
        // The result is the base; the four parameters after the first get the fee, the excess, the
        // rate and the rate applied to the excess. With a base of 10000, a rate of 8 and an amount
        // of 12000, the excess is 2000 and the last one 160.
        return base.aDouble();
    }
    case 5: {
        int n = 0;
        for (size_t i = 0; i < P.size(); ++i)
            if (!blanco(i))
                ++n;
        for (const Parametro &p : f.trasBarra)
            if (CampoImpreso *c = escribible(p.ref))
                c->ValorNume = n;
        return n;
    }
    case 6:
        return std::min(V(0) + V(1), V(2) + V(3));
    case 10: {
        const double v = V(0);
        for (size_t i = 1; i < P.size(); ++i)
            if (CampoImpreso *c = W(i))
                c->ValorNume = v;
        return 0.0;
    }
    case 11: {
        if (!f.hayBarra)
            throw ErrorSubindice();
        const double v = V(0);
        bool alguna = false;
        // One non-blank text after the bar is enough to copy the value; with none, the targets are
        // set to 0, so an old copy doesn't remain.
        for (const Parametro &p : f.trasBarra)
            if (!leer(p.ref).ValorAlfa.trimmed().isEmpty()) {
                alguna = true;
                break;
            }
        for (size_t i = 1; i < P.size(); ++i)
            if (CampoImpreso *c = W(i))
                c->ValorNume = alguna ? v : 0.0;
        return 0.0;
    }
    case 12: {
        const double v = V(0);
        CampoImpreso *destino = W(1);
        arg(P, 2);
        // Un destino que la hoja no tiene no se escribe: no hay nada que volver a calcular.
        if (!destino || destino->ValorNume == v)
            return 0.0;
        // Written before the nested recalculation, which can then read it. The comparison above
        // also cuts the chain: once the value no longer changes, nothing is recalculated.
        destino->ValorNume = v;
        if (!f.hojaAnidada || !f.huecoAnidado)
            throw ErrorTipos();
        if (*f.hojaAnidada < 1)
            throw ErrorSubindice();
        // Recalculating a sheet can reach this case again, so the depth is limited and going
        // beyond it ends in ErrorPila.
        if (m_anidamiento >= kMaxAnidamiento)
            throw ErrorPila();
        ++m_anidamiento;
        bool dibujar = false;
        try {
            IRecalcularModelo(*f.hojaAnidada, *f.huecoAnidado, dibujar, nullptr, 0, 0);
        } catch (...) {
            // The counter has to go back on errors too, or later calculations would start with
            // less depth available.
            --m_anidamiento;
            throw;
        }
        --m_anidamiento;
        return 0.0;
    }
    case 13: {
        for (size_t i = 0; i < 8; ++i)
            if (!blanco(i))
                return 0.0;
        return V(8) + V(10) - V(9);
    }
    case 14: {
        const Importe e = I(V(0));
        if (e.esCero())
            return 0.0;
        if (blanco(1) && blanco(2) && blanco(3))
            return 0.0;
        const QString clase = T(4);
        static const QStringList kSinCuota = {QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("10"),
                                              QStringLiteral("00"), QStringLiteral("0")};
        if (kSinCuota.contains(clase))
            return 0.0;
        // An amount of 1000 with class 30 and 100 and 50 to subtract gives 250 - 150 = 100. Any
        // other class that gets this far, blank included, takes 23.
        const Importe r = enCentimos(e, clase == QLatin1String("30") ? 25 : 23) - (I(V(5)) + I(V(6)));
        return r < Importe() ? 0.0 : r.aDouble();
    }
    case 15:
        return std::max(V(0), V(1));
    case 20: {
        const double pc = (!blanco(2) || !blanco(3) || !blanco(4)) ? 23 : 18;
        const Importe r = enCentimos(I(V(0)), pc) - I(V(1));
        return r < Importe() ? 0.0 : r.aDouble();
    }
    case 21: {
        // The base starts as the first parameter, and each later candidate replaces it if it isn't
        // 0: the second parameter, then two fixed fields of sheet 14.
        Importe b = I(V(0));
        if (V(1) != 0)
            b = I(V(1));
        if (const double v = leer(refFija(14, 26, false)).ValorNume; v != 0)
            b = I(v);
        if (const double v = leer(refFija(14, 27, false)).ValorNume; v != 0)
            b = I(v);
        Importe s;
        const QString &tasaTexto = leer(arg(P, 2).ref).ValorAlfa;
        const bool porTramos = !leer(refFija(1, 72, false)).ValorAlfa.trimmed().isEmpty() ||
                               !leer(refFija(1, 2, false)).ValorAlfa.trimmed().isEmpty();
        if (porTramos) {
            if (tasaTexto == QLatin1String("18/19")) {
                // The brackets are applied to the absolute value and the sign is put back: -60000
                // gives -10900, the mirror of 60000.
                const bool negativa = b < Importe();
                s = dosTramos(negativa ? -b : b, euros(50000), 18, 19);
                if (negativa)
                    s = -s;
            } else if (!leer(refFija(arg(P, 2).ref.hoja, 2, false)).ValorAlfa.trimmed().isEmpty()) {
                s = dosTramos(b, euros(300000), 15, 20);
            } else {
                s = dosTramos(b, euros(50000), 21, 22);
            }
        } else {
            double tasa = 0.0;
            if (!tasaTexto.isEmpty()) {
                const auto n = LeerNumeroEs(tasaTexto);
                if (!n)
                    throw ErrorTipos();
                tasa = *n / 100.0;
            }
            Importe limite = euros(300000);
            const auto ini = fechaDeColumna(dato(QStringLiteral("FechaPeriodoInicial")));
            const auto fin = fechaDeColumna(dato(QStringLiteral("FechaPeriodoFinal")));
            if (ini && fin) {
                std::int64_t d = ini->daysTo(*fin) + 1;
                // A period outside 1 to 365 days counts as a full year. 73 days give a limit of
                // 60000; with a date missing it stays at 300000.
                if (d > 365 || d < 1)
                    d = 365;
                limite = Redondear2(euros(d * 300000) / euros(365));
            }
            bool hecho = false;
            const QString clase = TextoDeValor(dato(QStringLiteral("GravamenSociedades")));
            // The column decides only when the rate text gave 0, and only its first two characters
            // matter; a code not listed leaves the rate at 0.
            if (tasa == 0 && !clase.isEmpty()) {
                const QString c2 = clase.left(2);
                if (c2 == QLatin1String("01") || c2 == QLatin1String("02"))
                    tasa = 0.24;
                else if (c2 == QLatin1String("03"))
                    tasa = 0.25;
                else if (c2 == QLatin1String("04"))
                    tasa = 0.10;
                else if (c2 == QLatin1String("06") || c2 == QLatin1String("07")) {
                    s = c2 == QLatin1String("06") ? dosTramos(b, limite, 20, 25) : dosTramos(b, limite, 15, 20);
                    if (s < Importe())
                        s = Importe();
                    hecho = true;
                }
            }
            if (!hecho)
                s = Redondear2(b * I(tasa));
        }
        // This is the text of the parameter itself, not the value of its field. Its last three
        // characters must be digits, so one ending in 034 gives 34.
        const QString &sel = arg(P, 6).texto;
        const QStringView ultimas = QStringView(sel).right(3);
        bool ok = !ultimas.isEmpty();
        for (QChar ch : ultimas)
            ok = ok && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        if (!ok)
            throw ErrorTipos();
        const int selector = ultimas.toInt();
        // 34 with some text replaces the result by four parameters added and four subtracted;
        // another selector without text sets it to 0. In the two remaining cases the amount worked
        // out above stays.
        const bool algunTexto = !(T(3) + T(4) + T(5)).isEmpty();
        if (selector == 34 && algunTexto)
            s = I(V(7)) + I(V(8)) + I(V(9)) + I(V(10)) - I(V(11)) - I(V(12)) - I(V(13)) - I(V(14));
        else if (selector != 34 && !algunTexto)
            s = Importe();
        return s.aDouble();
    }
    case 53: {
        const QString t = TextoDeValor(dato(QStringLiteral("CodigoRegistroMercantil"))).trimmed();
        if (t.isEmpty())
            return 0.0;
        const auto n = LeerNumeroEs(t);
        if (!n)
            throw ErrorTipos();
        return *n;
    }
    case 70:
        return blanco(0) ? enCentimos(I(V(1)), 30).aDouble() : 0.0;
    case 71:
        return blanco(0) ? V(1) : 0.0;
    case 72:
        return blanco(0) && V(1) > 0 ? V(1) : 0.0;
    // Functions 70 to 72 need the first parameter blank; this one, on the contrary, needs text in
    // it.
    case 73:
        return !blanco(0) ? V(1) + V(2) - V(3) + V(4) - V(5) : 0.0;
    case 74: {
        const double k = V(0), a = V(1), b = V(2);
        const Importe d = I(V(3));
        const double e = V(4);
        if (k == 0)
            return 0.0;
        // With a = 80, b = 0, d = 100 and e = 30 the result is 100 - (80 - 30) = 50.
        if (a > 0)
            return b > 0 ? 0.0 : (d - (I(a) - I(e))).aDouble();
        if (a < 0 && b < 0)
            return e <= 0 ? a : (I(a) - I(e) - d - I(b)).aDouble();
        return 0.0;
    }
    case 75: {
        const double suma = V(0) + V(1);
        Importe l = euros(1000000);
        if (V(2) == 3) {
            const QDate ini = fechaDeValores(V(3), V(4), V(5)), fin = fechaDeValores(V(6), V(7), V(8));
            // Without a 3 in the third parameter the limit is the full 1000000. With it, 73 days
            // give 200000, and a sum of 150000 is raised to that.
            l = Redondear2(euros((ini.daysTo(fin) + 1) * 1000000) / euros(365));
        }
        return l.aDouble() >= suma ? l.aDouble() : suma;
    }
    case 76: {
        leer(arg(P, 0).ref);
        const double r1 = V(1), r2 = V(2);
        return r1 > 0 && r2 >= 0 ? 0.0 : -r1;
    }
    case 80: {
        const double a = leer(f.ref080a).ValorNume;
        if (a <= 0)
            return 0.0;
        const double b = leer(f.ref080b).ValorNume;
        // With a = 30, b = 100 gives 70 and b = 20 gives 20. Both values come from references kept
        // in the formula, not from its parameter list.
        return b - a < 0 ? b : b - a;
    }
    default:
        return 0.0;
    }
}
