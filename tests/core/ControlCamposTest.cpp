/*
 * Checks the helpers that validate identity numbers and bank accounts and those that filter keys
 * while a field is being typed. Much of the contract lies in arguments that are changed in place:
 * ValidarDNI rewrites the caller's string, and the key filters rewrite the key code, where 0 means
 * that the key was swallowed. The tests are mostly tables of input and expected output, with the
 * text and cursor of the box compared as well when a filter may edit them. ValidarDNI can also
 * beep and ask a question, so it runs under a dialog script that supplies the answer and records
 * what was shown.
 */
#include <gtest/gtest.h>

#include <Qt>

#include "core/ControlCampos.h"
#include "core/DialogosGuion.h"

namespace {

TEST(ValidarDNI, LetraDeControlSinPregunta)
{
    // The letter comes from the number modulo 23: 12345678 leaves 14, which is Z, and 00000000
    // leaves 0, which is T. Inputs that do not start with eight digits come back trimmed and in
    // upper case, with no letter worked out.
    const std::pair<const char *, const char *> casos[] = {
        {"12345678", "12345678Z"},     // se le pone la letra
        {" 12345678z ", "12345678Z"},  // limpio y en mayúsculas: la letra es la buena
        {"12345678Z99", "12345678Z"},  // 10 o más: cortado, sin pregunta
        {"00000000", "00000000T"},
        {"x1234567l", "X1234567L"},    // extranjeros y sociedades: sin comprobar
        {"B12345678", "B12345678"},
        {"1234567", "1234567"},        // 7 caracteres: igual
        {"", ""},
        {"1234567A8", "1234567A8"},    // los 8 primeros no son todos dígitos
    };
    for (auto [entrada, salida] : casos) {
        GuionInstalado g;
        QString nif = QString::fromUtf8(entrada);
        EXPECT_EQ(ValidarDNI(nif), QString::fromUtf8(salida)) << entrada;
        // The result is delivered twice, as the return value and in the argument, and both must
        // agree.
        EXPECT_EQ(nif, QString::fromUtf8(salida)) << "la variable del que llama";
        EXPECT_TRUE(g->mensajes().empty()) << entrada;
        EXPECT_EQ(g->pitidos(), 0) << entrada;
    }
}

TEST(ValidarDNI, LetraEquivocadaPitaYPreguntaSiSeCambia)
{
    const std::pair<Respuesta, const char *> casos[] = {{Respuesta::Si, "12345678Z"}, {Respuesta::No, "12345678A"}};
    for (auto [respuesta, salida] : casos) {
        GuionInstalado g;
        // The answer has to be queued before ValidarDNI runs, since the question is put inside
        // that call.
        g->responder(respuesta);
        // The lower case "a" is raised before it is compared and shown, so the message quotes 'A'
        // and answering No still leaves "12345678A" and not the text as typed.
        QString nif = QStringLiteral("12345678a");
        EXPECT_EQ(ValidarDNI(nif), QString::fromUtf8(salida));
        EXPECT_EQ(nif, QString::fromUtf8(salida));
        EXPECT_EQ(g->pitidos(), 1);
        const auto m = g->mensajes();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].texto, QStringLiteral("El dígito de control  'A'  de este Dni es erróneo, el correcto es  'Z'. "
                                             "¿Desea cambiarlo?"));
        EXPECT_EQ(m[0].titulo, QStringLiteral("Información"));
        EXPECT_EQ(m[0].icono, Icono::Informacion);
        EXPECT_EQ(m[0].botones, Botones::SiNo);
    }
}

TEST(IBAN, DigitosDeControl)
{
    // The check digits are 98 minus the remainder modulo 97 of the account followed by the country
    // digits. In the first case 12345678901234567890 followed by 142800 leaves 0, hence ES98.
    // Spaces in the account are ignored. An account without exactly the expected twenty digits, or
    // a country that is not two plain letters, yields an empty string, not an error.
    const std::tuple<const char *, const char *, const char *> casos[] = {
        {"ES", "1234 5678 90 1234567890", "ES98"},
        {"es", "2100 0418 45 0200051332", "ES91"},    // ES91 2100 0418 4502 0005 1332
        {"ES", "0049 1500 05 1234567890", "ES17"},
        {"DE", "370400440532013000", ""},               // menos de 20 cifras
        {"ES", "1234567890123456789", ""},              // 19 cifras
        {"ES", "1234 5678 90 123456789X", ""},          // no es un número
        {"E1", "12345678901234567890", ""},
        {"12", "12345678901234567890", ""},
        {"ESP", "12345678901234567890", ""},
        {"ñA", "12345678901234567890", ""},
    };
    for (auto [pais, cuenta, esperado] : casos)
        EXPECT_EQ(ValidarIBAN(QString::fromUtf8(pais), QString::fromUtf8(cuenta)), QString::fromUtf8(esperado))
            << pais << " " << cuenta;
}

TEST(IBAN, ValoresDeLasLetrasDelPais)
{
    // Letters count from A = 10 to Z = 35 and two zeros are appended in the place of the check
    // digits: E = 14 and S = 28 give "142800". Case does not matter.
    EXPECT_EQ(DigitosIBAN(QStringLiteral("ES")), QStringLiteral("142800"));
    EXPECT_EQ(DigitosIBAN(QStringLiteral("az")), QStringLiteral("103500"));
    // One letter, digits or a symbol all give an empty result, so the caller can detect a bad
    // country by testing for emptiness.
    EXPECT_EQ(DigitosIBAN(QStringLiteral("E")), QString());
    EXPECT_EQ(DigitosIBAN(QStringLiteral("99")), QString());
    EXPECT_EQ(DigitosIBAN(QStringLiteral("E-")), QString());
}

TEST(FiltrosTeclas, CerosMascaraYSoloDigitos)
{
    // The end of the mask sets how many zeros are returned: 02 gives two and 04 gives four. A mask
    // ending in 00 and one too short to hold a count both give an empty string.
    EXPECT_EQ(CerosMascara(QStringLiteral("D1202")), QStringLiteral("00"));
    EXPECT_EQ(CerosMascara(QStringLiteral("D1204")), QStringLiteral("0000"));
    EXPECT_EQ(CerosMascara(QStringLiteral("D1200")), QString());
    EXPECT_EQ(CerosMascara(QStringLiteral("D")), QString());
    // Codes 8 and 27 are Backspace and Escape, which must get through for the field to be
    // editable; Enter, 13, is swallowed like the letters and the punctuation.
    const std::pair<int, int> casos[] = {{'5', '5'}, {8, 8}, {27, 27}, {'a', 0}, {',', 0}, {13, 0}, {'-', 0}};
    for (auto [tecla, queda] : casos) {
        int t = tecla;
        SoloDigitos(t);
        EXPECT_EQ(t, queda) << tecla;
    }
}

// State of a box and its key before and after the filter. The cursor counts the characters to its
// left, and a final key of 0 means that the filter has dealt with the key and nothing more should
// be inserted.
struct CasoImporte {
    const char *texto;
    int cursor;
    int tecla;
    const char *textoFinal;
    int cursorFinal;
    int teclaFinal;
};

TEST(FiltrosTeclas, TeclaImporte)
{
    // An accepted character is not inserted by the filter: the text stays the same and the key is
    // left for the box to write. A separator in an empty box fills in "0,00" and puts the cursor
    // at 2, ready for the decimals. The sign is toggled wherever the cursor is, and the cursor
    // moves with its digit: from 2 to 3 when the minus goes in, from 3 to 2 when it comes out.
    const CasoImporte casos[] = {
        {"12", 2, '7', "12", 2, '7'},
        {"", 0, '.', "0,00", 2, 0},            // campo vacío de 2 decimales
        {"", 0, ',', "0,00", 2, 0},
        {"12,5", 1, ',', "12,5", 3, 0},        // sólo lleva el cursor tras la coma
        {"12,5", 4, '.', "12,5", 3, 0},
        {"12", 2, '.', "12", 2, ','},          // el punto se escribe como coma
        {"12", 2, '-', "-12", 3, 0},           // pone el signo
        {"-12", 3, '-', "12", 2, 0},           // y lo quita
        {"-12", 0, '-', "12", 0, 0},           // cursor al principio: se queda
        {"12-", 1, '-', "12", 1, 0},           // quita el menos, no el primer carácter
        {"", 0, '-', "", 0, 0},
        {"12", 2, 'a', "12", 2, 0},
        {"12", 2, 8, "12", 2, 8},
        {"12", 2, 13, "12", 2, 0},
    };
    for (const auto &c : casos) {
        // The tag gives the two decimals that the empty box cases rely on.
        CajaTexto caja{QString::fromUtf8(c.texto), c.cursor, QStringLiteral("D1202")};
        int tecla = c.tecla;
        TeclaImporte(caja, tecla);
        EXPECT_EQ(caja.texto, QString::fromUtf8(c.textoFinal)) << c.texto << " " << char(c.tecla);
        EXPECT_EQ(caja.cursor, c.cursorFinal) << c.texto << " " << char(c.tecla);
        EXPECT_EQ(tecla, c.teclaFinal) << c.texto << " " << char(c.tecla);
    }
}

TEST(FiltrosTeclas, TeclaDecimal)
{
    // A separator needs something before it and may appear once: it is refused in "" and in "3,1",
    // and in "3" a point turns into a comma. Unlike the amount filter, this one receives the text
    // by itself, with no cursor, and refuses the minus.
    const std::tuple<const char *, int, int> casos[] = {
        {"", ',', 0}, {"", '.', 0}, {"3", '.', ','}, {"3", ',', ','}, {"3,1", ',', 0}, {"3", '7', '7'}, {"3", '-', 0},
    };
    for (auto [texto, tecla, queda] : casos) {
        int t = tecla;
        TeclaDecimal(QString::fromUtf8(texto), t);
        EXPECT_EQ(t, queda) << texto << " " << char(tecla);
    }
}

TEST(FiltrosTeclas, ControlTeclaSegunElFormato)
{
    // {formato del argumento, tag de la caja, tecla, tecla que queda}
    const std::tuple<const char *, const char *, int, int> casos[] = {
        {"", "L0100", '5', 0},    // lista: todo se traga, también los dígitos
        {"", "L0100", 'a', 0},
        {"", "N0900", 'a', 0},
        {"", "n0900", '4', '4'},
        {"", "A4000", 'a', 'a'},
        {"", "F1000", '/', '/'},
        {"", "X0100", '?', '?'},
        {"N0900", "A4000", 'a', 0},  // el argumento manda sobre el tag
        {"", "D1202", '.', ','},
        {"", "A4000", 13, 0},       // Intro se traga en todos
        {"", "D1202", 13, 0},
        {"", "", 13, 0},
    };
    for (auto [formato, tag, tecla, queda] : casos) {
        // The box already holds a number with the cursor at its end, so under a D tag a point is
        // merely turned into a comma instead of filling the field with zeros.
        CajaTexto caja{QStringLiteral("12"), 2, QString::fromUtf8(tag)};
        int t = tecla;
        // An empty format leaves the choice to the tag of the box; a given one replaces it, which
        // is why "N0900" blocks the letter that "A4000" would let through.
        ControlTecla(caja, t, QString::fromUtf8(formato));
        EXPECT_EQ(t, queda) << formato << "/" << tag << " " << tecla;
    }
    // The call below omits the format and so depends on the tag: three decimals turn the point
    // into "0,000" in an empty box.
    CajaTexto vacia{QString(), 0, QStringLiteral("D1203")};
    int t = '.';
    ControlTecla(vacia, t);
    EXPECT_EQ(vacia.texto, QStringLiteral("0,000"));
}

TEST(FiltrosTeclas, TeclasNavegacion)
{
    // One key press with its modifiers, the movement it should ask for and the key code left
    // afterwards.
    struct Caso {
        int tecla;
        bool mayus, control, alt;
        Navegacion accion;
        int queda;
    };
    const Caso casos[] = {
        {Qt::Key_Return, false, false, false, Navegacion::Siguiente, 0},
        {Qt::Key_Enter, false, false, false, Navegacion::Siguiente, 0},
        {Qt::Key_Down, false, false, false, Navegacion::Siguiente, 0},
        {Qt::Key_Up, false, false, false, Navegacion::Anterior, 0},
        {Qt::Key_F1, false, false, false, Navegacion::Ayuda, Qt::Key_F1},
        {Qt::Key_A, false, false, false, Navegacion::Nada, Qt::Key_A},
        // Con Mayúsculas, Control o Alt no hace nada: Mayúsculas + Intro ni mueve ni se traga.
        {Qt::Key_Return, true, false, false, Navegacion::Nada, Qt::Key_Return},
        {Qt::Key_Down, false, true, false, Navegacion::Nada, Qt::Key_Down},
        {Qt::Key_Up, false, false, true, Navegacion::Nada, Qt::Key_Up},
    };
    for (const auto &c : casos) {
        // The filter works on a copy because it writes to its argument. Keys that move the focus
        // are zeroed so the field does not act on them as well, whereas F1 asks for help and keeps
        // its code.
        int t = c.tecla;
        EXPECT_EQ(TeclasNavegacion(t, c.mayus, c.control, c.alt), c.accion) << c.tecla;
        EXPECT_EQ(t, c.queda) << c.tecla;
    }
}

TEST(FiltrosTeclas, CamposQueSeSaltan)
{
    // The range takes in the neighbours of the skipped indexes, so a shift by one would show. The
    // same numbers in another form are not skipped: the form name and the index decide together.
    for (int i = 0; i <= 20; ++i) {
        const bool calculado = i == 6 || i == 8 || i == 10 || i == 13 || i == 14 || i == 16;
        EXPECT_EQ(EsCampoQueSeSalta(QStringLiteral("TipoRenta210"), i), calculado) << i;
        EXPECT_FALSE(EsCampoQueSeSalta(QStringLiteral("EntradaDatos"), i)) << i;
    }
}

} // namespace
