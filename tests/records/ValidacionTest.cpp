/*
 * Checks the screen validations and the control digits of Spanish bank accounts. ReglasValidacion
 * gives the rules of a window by its name, FalloValidacion applies one to the text of its box and
 * returns a line only when it fails, and TextoValidaciones joins the lines into the message.
 * ValidarDCBanco compares the typed digits with those of DigitosControlCCC and, if they differ,
 * asks through the scripted dialogs or returns a mark.
 */
#include <gtest/gtest.h>

#include <QHash>

#include "core/DialogosGuion.h"
#include "records/ValidacionPantalla.h"

namespace
{

// Las líneas de fallo de una ventana para los textos de sus cajas.
QStringList Fallos(const QString &ventana, const QHash<int, QString> &textos, const QHash<int, QString> &columnas = {})
{
    // Goes through the rules in their own order, so the lines come out in that order whatever the
    // order of the boxes given. A box missing from the map counts as empty text, which is how
    // required boxes fail.
    QStringList lineas;
    for (const ReglaValidacion &r : ReglasValidacion(ventana))
        if (const auto l = FalloValidacion(r, textos.value(r.indice), columnas.value(r.indice)))
            lineas << *l;
    return lineas;
}

TEST(ValidacionPantalla, MensajeConSusRetornosDeCarro)
{
    // Box 19 holds only blanks and counts as not filled in; box 30 has a month 13. The remaining
    // rules see empty text and add nothing.
    const QStringList lineas =
        Fallos(QStringLiteral("EntradaDatos"), {{19, QStringLiteral("  ")}, {30, QStringLiteral("32-13-2025")}});
    EXPECT_EQ(TextoValidaciones(lineas), QStringLiteral("Verificar los siguientes datos:\r\r"
                                                        "=> Se ha de informar el Nif.\r"
                                                        "=> La fecha del periodo inicial es incorrecta.\r"));
    EXPECT_TRUE(Fallos(QStringLiteral("EntradaDatos"), {{19, QStringLiteral("B12345678")}, {34, QStringLiteral("123")}})
                    .isEmpty());
    // An "X" is enough for the NIF here: this rule looks at whether there is text, so the only
    // failure is the letter in "12A".
    EXPECT_EQ(Fallos(QStringLiteral("EntradaDatos"), {{19, QStringLiteral("X")}, {34, QStringLiteral("12A")}}),
              QStringList{QStringLiteral("=> El codigo de registro mercantil debe ser numerico.")});
    // A window with no rules gives an empty list, so nothing fails in it.
    EXPECT_TRUE(ReglasValidacion(QStringLiteral("Otra")).isEmpty());
}

TEST(ValidacionPantalla, PorcentajesYFechasDeDevengo)
{
    // The message names the column and not the box, so the name has to be passed in along with the
    // text.
    const QHash<int, QString> columnas = {{27, QStringLiteral("PorcentajeParticipacion")}};
    const struct {
        const char *valor;
        // The upper limit is included: 100 passes and 100,01 fails, which also shows that the
        // comma is read as the decimal separator. An empty box passes.
        bool falla;
    } casos[] = {{"150", true}, {"100", false}, {"100,01", true}, {"-5", false}, {"", false}};
    for (const auto &c : casos) {
        const QStringList l = Fallos(QStringLiteral("Representantes"), {{27, QString::fromUtf8(c.valor)}}, columnas);
        EXPECT_EQ(l.size(), c.falla ? 1 : 0) << c.valor;
        if (c.falla) {
            EXPECT_EQ(l.at(0),
                      QStringLiteral("=> El campo PorcentajeParticipacion ha de tener un valor entre 0 y 100."));
        }
    }
    // A valid date that is too early and a text that is not a date give different messages, and
    // only one of them each time.
    EXPECT_EQ(Fallos(QStringLiteral("TipoRenta210"), {{5, QStringLiteral("15-06-2024")}}),
              QStringList{QStringLiteral("=> El año de la fecha de devengo no puede ser menor que 2025")});
    EXPECT_TRUE(Fallos(QStringLiteral("TipoRenta210"), {{5, QStringLiteral("15-06-2025")}}).isEmpty());
    EXPECT_EQ(Fallos(QStringLiteral("TipoRenta210"), {{5, QStringLiteral("junio")}}),
              QStringList{QStringLiteral("=> La fecha de devengo es incorrecta.")});
    // La fecha de compra da el mismo texto que la de adquisición.
    EXPECT_EQ(Fallos(QStringLiteral("TipoRenta210"), {{24, QStringLiteral("x")}}),
              QStringList{QStringLiteral("=> La fecha de adquisición es incorrecta.")});
    // With no box filled in, only the required ones fail.
    EXPECT_EQ(Fallos(QStringLiteral("IngresoDev"), {}),
              (QStringList{QStringLiteral("=> Se ha de informar el NIF."),
                           QStringLiteral("=> Se ha de informar la descripción.")}));
}

TEST(ValidarDCBanco, DigitosDeControl)
{
    GuionInstalado guion;
    const QString banco = QStringLiteral("2100"), oficina = QStringLiteral("0418"),
                  cuenta = QStringLiteral("0200051332");
    // First digit, over 00 + bank + branch with weights 1, 2, 4, 8, 5, 10, 9, 7, 3, 6: the sum is
    // 95, 95 mod 11 = 7 and 11 - 7 = 4. Second digit, over the account: 105 mod 11 = 6, and 11 - 6
    // = 5.
    EXPECT_EQ(DigitosControlCCC(banco, oficina, cuenta), QStringLiteral("45"));
    // En blanco toma los calculados sin preguntar; iguales, se quedan.
    EXPECT_EQ(ValidarDCBanco(banco, oficina, QStringLiteral(" "), cuenta, true), QStringLiteral("45"));
    EXPECT_EQ(ValidarDCBanco(banco, oficina, QStringLiteral("45"), cuenta, true), QStringLiteral("45"));
    EXPECT_TRUE(guion->mensajes().empty());
    // Falta la oficina o no es un número: sin cambio.
    EXPECT_EQ(ValidarDCBanco(banco, QStringLiteral(" "), QStringLiteral("11"), cuenta, true), QStringLiteral("11"));
    EXPECT_EQ(ValidarDCBanco(banco, QStringLiteral("AB"), QStringLiteral("11"), cuenta, true), QStringLiteral("11"));
    // Distintos: se pregunta; No deja los tecleados, Sí pone los calculados; sin preguntar "**".
    guion->responder(Respuesta::No);
    // The answers are used up in order: the first call below receives No and the second Sí.
    guion->responder(Respuesta::Si);
    EXPECT_EQ(ValidarDCBanco(banco, oficina, QStringLiteral("11"), cuenta, true), QStringLiteral("11"));
    EXPECT_EQ(ValidarDCBanco(banco, oficina, QStringLiteral("11"), cuenta, true), QStringLiteral("45"));
    // Only the two questions are counted, so the earlier calls with a blank or non-numeric branch
    // gave no message.
    ASSERT_EQ(guion->mensajes().size(), 2u);
    EXPECT_EQ(guion->mensajes()[0].texto,
              QStringLiteral("El dígito de control 11 de la cuenta bancaria no es correcto.\r"
                             "¿Desea reemplazarlo por 45?"));
    EXPECT_EQ(guion->mensajes()[0].titulo, QStringLiteral("Información"));
    EXPECT_EQ(guion->mensajes()[0].botones, Botones::SiNo);
    // With the last argument false there is no question, and "**" marks that the digits do not
    // match.
    EXPECT_EQ(ValidarDCBanco(banco, oficina, QStringLiteral("11"), cuenta, false), QStringLiteral("**"));
    // Un número con signo o coma no vale como cuenta.
    guion->limpiar();
    EXPECT_EQ(ValidarDCBanco(banco, oficina, QStringLiteral("11"), QStringLiteral("-12"), true), QStringLiteral("11"));
    ASSERT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("La cuenta corriente ha de ser numérica."));
}

TEST(ValidarDCBanco, SoloDeUnaCuentaCompleta)
{
    // Un banco, una oficina o una cuenta cortos (o largos) no se rellenan: no se sabe qué cuenta es.
    EXPECT_EQ(DigitosControlCCC(QStringLiteral("0049"), QStringLiteral("0001"), QStringLiteral("0000000123")),
              QStringLiteral("52"));
    // Short parts are not padded with zeros, although doing so would give the same account as
    // above; the result is empty.
    EXPECT_EQ(DigitosControlCCC(QStringLiteral("49"), QStringLiteral("1"), QStringLiteral("123")), QString());
    // Each case spoils the length of one part or two, by blanks, by missing digits or by one digit
    // too many.
    const std::tuple<const char *, const char *, const char *> incompletas[] = {
        {" 49", "0001 ", "0000000123"},  {"0049", "1", "0000000123"},     {"0049", "0001", "123"},
        {"00049", "0001", "0000000123"}, {"0049", "0001", "00000000123"},
    };
    for (auto [banco, oficina, cuenta] : incompletas) {
        // A new script for each case, so the count of one message belongs to that case alone.
        GuionInstalado guion;
        EXPECT_EQ(ValidarDCBanco(QString::fromUtf8(banco), QString::fromUtf8(oficina), QStringLiteral("  "),
                                 QString::fromUtf8(cuenta), true),
                  QStringLiteral("  "))
            << banco << oficina << cuenta;
        // The blank digits come back untouched, and the notice is the same one given for an
        // account that is not numeric.
        ASSERT_EQ(guion->mensajes().size(), 1u);
        EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("La cuenta corriente ha de ser numérica."));
    }
}

} // namespace
