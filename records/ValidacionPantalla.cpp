/*
 * Screen checks made before saving, plus the control digits of a Spanish bank account.
 * ReglasValidacion gives the ordered rules of a window, and FalloValidacion runs one rule against
 * the text of its box, answering the line to show or nothing; TextoValidaciones joins the lines
 * that failed. Apart from these, ValidarDCBanco decides which control digits stay in their box,
 * with DigitosControlCCC doing the arithmetic. Nothing here touches a window except through the
 * messages of ValidarDCBanco.
 */
#include "records/ValidacionPantalla.h"

#include <QDate>

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/base/FormatoEs.h"

namespace
{

using T = ReglaValidacion::Tipo;

// The same constant that AnoDevengo compares against, so the year named in the message cannot
// drift from the limit applied.
QString Anyo()
{
    return QString::number(EstadoAplicacion::kEjercicio);
}

std::optional<QDate> Fecha(const QString &texto)
{
    return LeerFechaEs(texto.trimmed(), QDate::currentDate());
}

// isDigit also accepts digits of other scripts, hence the upper bound at '9'. An empty text
// passes, so DigitosControlCCC checks the lengths as well.
bool SoloDigitos(const QString &t)
{
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return true;
}

// Weighted sum modulo 11, subtracted from 11; remainders 0 and 1 stay as they are, so the result
// is always one figure. `digitos` needs at least as many figures as there are weights. For
// 21000418 with the bank weights: 8+8+28+3+48 = 95, remainder 7, digit 4.
int DigitoControl(const QString &digitos, const QList<int> &pesos)
{
    int suma = 0;
    for (int i = 0; i < pesos.size(); ++i)
        suma += digitos.at(i).digitValue() * pesos.at(i);
    const int r = suma % 11;
    return r <= 1 ? r : 11 - r;
}

} // namespace

QList<ReglaValidacion> ReglasValidacion(const QString &ventana)
{
    if (ventana == QLatin1String("EntradaDatos"))
        return {{19, T::Blanco, QStringLiteral("=> Se ha de informar el Nif.")},
                {30, T::Fecha, QStringLiteral("=> La fecha del periodo inicial es incorrecta.")},
                {29, T::Fecha, QStringLiteral("=> La fecha del periodo final es incorrecta.")},
                {34, T::Numerico, QStringLiteral("=> El codigo de registro mercantil debe ser numerico.")}};
    if (ventana == QLatin1String("EntradaDatosNR"))
        return {{1, T::Blanco, QStringLiteral("=> Se ha de informar el Nif.")},
                {7, T::Fecha, QStringLiteral("=> La fecha de nacimiento es incorrecta.")}};
    if (ventana == QLatin1String("Representantes"))
        return {{9, T::Fecha, QStringLiteral("=> La fecha poder es incorrecta.")},
                {27, T::Mayor100, {}},
                {32, T::Mayor100, {}},
                {33, T::Mayor100, {}}};
    // Box 5 has two rules: an unreadable date fails only the first, because AnoDevengo passes when
    // there is no date to compare.
    if (ventana == QLatin1String("TipoRenta210"))
        return {{5, T::Fecha, QStringLiteral("=> La fecha de devengo es incorrecta.")},
                {5, T::AnoDevengo, QStringLiteral("=> El año de la fecha de devengo no puede ser menor que ") + Anyo()},
                {61, T::Fecha, QStringLiteral("=> La fecha de adquisición es incorrecta.")},
                {53, T::Mayor100, {}},
                {54, T::MayorDias, QStringLiteral("=> Los días de uso no pueden ser más de 366.")},
                {20, T::Mayor100, {}},
                {23, T::Mayor100, {}},
                {24, T::Fecha, QStringLiteral("=> La fecha de adquisición es incorrecta.")},
                {25, T::Fecha, QStringLiteral("=> La fecha de mejora es incorrecta.")},
                {11, T::Mayor100, {}}};
    if (ventana == QLatin1String("IngresoDev"))
        return {{0, T::Blanco, QStringLiteral("=> Se ha de informar el NIF.")},
                {1, T::Blanco, QStringLiteral("=> Se ha de informar la descripción.")}};
    return {};
}

// A blank box fails only Blanco; the other rules let it through, so a field is compulsory only if
// it has its own Blanco rule. For the two upper limits, a text that is not a number counts as 0.
// The limits themselves pass: 100 is accepted and 100,5 is not.
std::optional<QString> FalloValidacion(const ReglaValidacion &regla, const QString &texto, const QString &columna)
{
    const QString t = texto.trimmed();
    bool falla = false;
    switch (regla.tipo) {
    case T::Blanco: falla = t.isEmpty(); break;
    case T::Fecha: falla = !t.isEmpty() && !Fecha(t); break;
    case T::Numerico: falla = !t.isEmpty() && !LeerNumeroEs(t); break;
    case T::Mayor100: falla = LeerNumeroEs(t).value_or(0) > 100; break;
    // El año cuenta 366 días: más días de uso no se pueden imputar.
    case T::MayorDias: falla = LeerNumeroEs(t).value_or(0) > 366; break;
    case T::AnoDevengo: {
        // Stays empty for a blank or unreadable date, which keeps the next line from asking for
        // its year. A date within kEjercicio itself passes.
        const auto f = t.isEmpty() ? std::nullopt : Fecha(t);
        falla = f && f->year() < EstadoAplicacion::kEjercicio;
        break;
    }
    }
    if (!falla)
        return std::nullopt;
    // Mayor100 rules carry no line of their own, since the text needs the column name that only
    // the caller knows.
    return regla.tipo == T::Mayor100 ? QStringLiteral("=> ") + MsgRango100(columna) : regla.linea;
}

QString MsgRango100(const QString &columna)
{
    return QStringLiteral("El campo ") + columna + QStringLiteral(" ha de tener un valor entre 0 y 100.");
}

QString TextoValidaciones(const QStringList &lineas)
{
    QString texto = QStringLiteral("Verificar los siguientes datos:\r\r");
    for (const QString &l : lineas)
        texto += l + QLatin1Char('\r');
    return texto;
}

QString DigitosControlCCC(const QString &banco, const QString &oficina, const QString &cuenta)
{
    // Sólo de una cuenta completa: un número corto no se rellena, porque no se
    // sabe qué cuenta es.
    if (banco.size() != 4 || oficina.size() != 4 || cuenta.size() != 10 || !SoloDigitos(banco) ||
        !SoloDigitos(oficina) || !SoloDigitos(cuenta))
        return QString();
    const QString entidad = banco + oficina;
    const QString &numero = cuenta;
    // The first digit covers bank and office (8 figures, 8 weights), the second the account (10
    // and 10). The length check above is what keeps both sums within their text. Account
    // 0200051332 adds up to 105, remainder 6, digit 5; with bank 2100 and office 0418 the result
    // is "45".
    const int d1 = DigitoControl(entidad, {4, 8, 5, 10, 9, 7, 3, 6});
    const int d2 = DigitoControl(numero, {1, 2, 4, 8, 5, 10, 9, 7, 3, 6});
    return QString::number(d1) + QString::number(d2);
}

QString ValidarDCBanco(const QString &banco, const QString &oficina, const QString &dc, const QString &cuenta,
                       bool preguntar)
{
    const QString b = banco.trimmed(), o = oficina.trimmed(), c = cuenta.trimmed();
    for (const QString &parte : {b, o, c})
        if (parte.isEmpty() || !LeerNumeroEs(parte))
            return dc;
    // Con signo, coma o punto, o sin todas sus cifras (4 + 4 + 10), no se calculan.
    const QString calculados = DigitosControlCCC(b, o, c);
    if (calculados.isEmpty()) {
        MsgInformacion(QStringLiteral("La cuenta corriente ha de ser numérica."));
        return dc;
    }
    // A blank box is filled in without asking, even with `preguntar`.
    if (dc.trimmed().isEmpty() || dc == calculados)
        return calculados;
    if (!preguntar)
        return QStringLiteral("**");
    Mensaje m;
    m.texto = QStringLiteral("El dígito de control ") + dc +
              QStringLiteral(" de la cuenta bancaria no es correcto.\r") + QStringLiteral("¿Desea reemplazarlo por ") +
              calculados + QStringLiteral("?");
    m.botones = Botones::SiNo;
    return dialogos().mensaje(m) == Respuesta::Si ? calculados : dc;
}
