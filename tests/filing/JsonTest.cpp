/*
 * Checks the JSON reader and writer: the tree that is built, the irregular forms that are
 * accepted, the error given for malformed text and the text written back. The error tests go
 * through errorDe, which turns the exception into its description, and esperaDe, which keeps the
 * last line of it. The closing test mangles valid texts at random and accepts just two outcomes, a
 * tree or the reader's own error.
 */
#include <random>

#include <gtest/gtest.h>

#include "core/ErrorVelmora.h"
#include "filing/Json.h"

namespace
{

const QString kEsperaRaiz = QStringLiteral("Expecting '{' or '['");
const QString kEsperaValor = QStringLiteral("Expecting 'STRING', 'NUMBER', null, true, false, '{', or '['");
const QString kEsperaComillas = QStringLiteral("Expecting '\"' or '''");
const QString kEsperaDosPuntos = QStringLiteral("Expecting ':'");

// El mensaje del error 10001 que da el texto ("" si se lee bien).
QString errorDe(const QString &texto)
{
    try {
        LeerJson(texto);
        return {};
    } catch (const ErrorVelmora &e) {
        EXPECT_EQ(e.numero(), kErrorJson);
        return e.descripcion();
    }
}

// The description has several lines and the last one says what the reader was looking for. If the
// text reads well the description is empty and so is the result, because lastIndexOf gives -1 and
// mid(1) of an empty text is empty.
QString esperaDe(const QString &texto)
{
    const QString m = errorDe(texto);
    return m.mid(m.lastIndexOf(QStringLiteral("\r\n")) + 2);
}

TEST(JsonTest, ObjetosYListasAnidadosEnElOrdenDeLaRespuesta)
{
    const ValorJson v = LeerJson(QStringLiteral(
        "{\"respuesta\": {\"zeta\": 1, \"alfa\": [true, false, null, \"x\", {\"b\": []}], 'simple': 'uno'}}"));
    const DiccionarioJson *r = v.diccionario()->valor(QStringLiteral("respuesta")).diccionario();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->claves(), QStringList({QStringLiteral("zeta"), QStringLiteral("alfa"), QStringLiteral("simple")}));
    EXPECT_EQ(r->valor(QStringLiteral("zeta")).numero(), 1.0);
    EXPECT_EQ(r->valor(QStringLiteral("simple")).texto(), QStringLiteral("uno"));
    const ListaJson *l = r->valor(QStringLiteral("alfa")).lista();
    // Lists count from 1. Positions 0 and 6 of this list of five are outside it and give an
    // undefined value, which is not the same as the JSON null at position 3.
    ASSERT_EQ(l->cuenta(), 5);
    EXPECT_TRUE(l->elemento(1).logico());
    EXPECT_EQ(l->elemento(2).tipo(), ValorJson::Tipo::Logico);
    EXPECT_TRUE(l->elemento(3).esNulo());
    EXPECT_EQ(l->elemento(4).texto(), QStringLiteral("x"));
    EXPECT_EQ(l->elemento(5).diccionario()->valor(QStringLiteral("b")).lista()->cuenta(), 0);
    EXPECT_EQ(l->elemento(0).tipo(), ValorJson::Tipo::Indefinido);
    EXPECT_EQ(l->elemento(6).tipo(), ValorJson::Tipo::Indefinido);
    // Las claves distinguen mayúsculas; una clave repetida cambia el valor en su sitio.
    const ValorJson raiz = LeerJson(QStringLiteral("{\"a\":1,\"A\":2,\"b\":3,\"a\":4}"));
    // The dictionary pointer does not own anything, so raiz has to stay alive while d is used.
    const DiccionarioJson *d = raiz.diccionario();
    EXPECT_EQ(d->claves(), QStringList({QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b")}));
    EXPECT_EQ(d->valor(QStringLiteral("a")).numero(), 4.0);
    EXPECT_EQ(d->valor(QStringLiteral("A")).numero(), 2.0);
}

TEST(JsonTest, EscapesYCadenas)
{
    const auto cadena = [](const char *json) {
        return LeerJson(QStringLiteral("[") + QString::fromUtf8(json) + QStringLiteral("]"))
            .lista()
            ->elemento(1)
            .texto();
    };
    // Raw strings hand the backslashes to the reader untouched, so it is the reader and not the
    // C++ compiler that resolves these escapes.
    EXPECT_EQ(cadena(R"("a\"b\\c\/d\'e")"), QStringLiteral("a\"b\\c/d'e"));
    EXPECT_EQ(cadena(R"("\b\f\r\t")"), QString(QChar(8)) + QChar(12) + QStringLiteral("\r\t"));
    EXPECT_EQ(cadena(R"("uno\ndos")"), QStringLiteral("uno\r\ndos")); // \n da CR LF
    EXPECT_EQ(cadena(R"("\u00e9\u00C1\u0041\u20ac")"), QStringLiteral("éÁA€"));
    EXPECT_EQ(cadena(R"("\q\z")"), QStringLiteral("qz")); // la barra se pierde
    EXPECT_EQ(cadena(R"('con "dobles" dentro')"), QStringLiteral("con \"dobles\" dentro"));
    // Un salto de línea o un tabulador crudo desaparece, también dentro de una cadena.
    EXPECT_EQ(cadena("\"a\r\nb\tc\""), QStringLiteral("abc"));
    EXPECT_EQ(cadena("\"ñandú\""), QStringLiteral("ñandú"));
}

TEST(JsonTest, NumerosLargosQuedanComoTexto)
{
    struct Caso {
        const char *json;
        bool texto;
        double valor;
    };
    // The length is counted in characters: up to 15 without a point, or 16 with one, the value
    // stays a number. Beyond that it is kept as text, since a double guarantees only 15
    // significant decimal digits and a longer identifier could change.
    const Caso casos[] = {
        {"123456789012345", false, 123456789012345.0}, // 15 cifras: número
        {"1234567890123456", true, 0},                 // 16 cifras: texto
        {"1234567890123.45", false, 1234567890123.45}, // 16 caracteres con punto: número
        {"12345678901234.56", true, 0},                // 17 con punto: texto
        {"-12.5e2", false, -1250.0},
        {"+7", false, 7.0},
        {"1.5.3", false, 1.5}, // lo válido del principio
        {"-", false, 0.0},
    };
    for (const Caso &c : casos) {
        // The tree is a temporary that ends with this statement, so the element is copied into v.
        const ValorJson v =
            LeerJson(QStringLiteral("[") + QLatin1String(c.json) + QStringLiteral("]")).lista()->elemento(1);
        SCOPED_TRACE(c.json);
        if (c.texto) {
            ASSERT_TRUE(v.esTexto());
            EXPECT_EQ(v.texto(), QLatin1String(c.json));
        } else {
            ASSERT_EQ(v.tipo(), ValorJson::Tipo::Numero);
            EXPECT_DOUBLE_EQ(v.numero(), c.valor);
        }
    }
}

TEST(JsonTest, FormasToleradas)
{
    // Sin coma entre miembros o elementos, coma al principio, comillas simples,
    // blancos y texto de sobra detrás de la raíz.
    const ValorJson raiz = LeerJson(QStringLiteral("  { 'a' : 1 \"b\":2 , \"c\" :[,1 2]} basura"));
    const DiccionarioJson *d = raiz.diccionario();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cuenta(), 3);
    EXPECT_EQ(d->valor(QStringLiteral("b")).numero(), 2.0);
    EXPECT_EQ(d->valor(QStringLiteral("c")).lista()->cuenta(), 2);
    // Una cadena sin cerrar queda vacía (y lo que la sigue ya no está).
    EXPECT_EQ(esperaDe(QStringLiteral("{\"a\":\"sin cerrar")), kEsperaComillas);
    // The unclosed string uses up the rest of the text, and the error comes from what the reader
    // looks for next: the quote of another key in an object, another value in a list.
    EXPECT_EQ(esperaDe(QStringLiteral("[\"sin cerrar")), kEsperaValor);
}

TEST(JsonTest, CadaFormaMalaConSuError)
{
    struct Caso {
        const char *json;
        QString espera;
    };
    // espera is what the reader wanted at the point where it stopped. A comma promises another
    // member or element, so a bracket right after it is an error, although a comma before the
    // first element is tolerated.
    const Caso casos[] = {
        {"", kEsperaRaiz},
        {"   ", kEsperaRaiz},
        {"\"texto\"", kEsperaRaiz},
        {"{", kEsperaComillas},
        {"{\"a\":1,}", kEsperaComillas}, // coma antes de la llave
        {"{x}", kEsperaComillas},
        {"{\"a\" 1}", kEsperaDosPuntos},
        {"{\"a\":}", kEsperaValor},
        {"[1,]", kEsperaValor},   // coma antes del corchete
        {"[True]", kEsperaValor}, // las palabras distinguen mayúsculas
        {"[nul]", kEsperaValor},
        {"[1, 2", kEsperaValor}, // cortado dentro de una lista
        {"{\"a\":[1,{\"b\":", kEsperaValor},
        {"[.5]", kEsperaValor},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(esperaDe(QString::fromUtf8(c.json)), c.espera) << c.json;
}

TEST(JsonTest, ElMensajeMuestraElTrozoYLaMarca)
{
    // In "{x}" the mark has one space before it and falls under the x. In the longer text below,
    // the ten characters before the x are kept, from the final o of the key to the blank, so the
    // mark follows ten spaces.
    EXPECT_EQ(errorDe(QStringLiteral("{x}")), QStringLiteral("Error parsing JSON:\r\n{x}\r\n ^\r\n") + kEsperaComillas);
    // Diez caracteres a cada lado de la posición, recortados al texto.
    EXPECT_EQ(errorDe(QStringLiteral("{\"clave-larga-uno\":1, \"b\" x}")),
              QStringLiteral("Error parsing JSON:\r\no\":1, \"b\" x}\r\n          ^\r\n") + kEsperaDosPuntos);
}

TEST(JsonTest, DemasiadosNivelesDanElError10001)
{
    // Nesting this deep would exhaust the stack of a reader that makes one call per level, so it
    // has to give up with its normal error. The limit itself is still accepted and one level more
    // is rejected.
    const int n = 100000;
    const QString bomba = QString(n, QLatin1Char('[')) + QString(n, QLatin1Char(']'));
    EXPECT_TRUE(errorDe(bomba).startsWith(QStringLiteral("Error parsing JSON:")));
    QString objetos;
    for (int i = 0; i < n; ++i)
        objetos += QStringLiteral("{\"a\":");
    EXPECT_FALSE(errorDe(objetos).isEmpty());
    // Hasta el límite se lee.
    const int k = kProfundidadMaximaJson;
    EXPECT_TRUE(errorDe(QString(k, QLatin1Char('[')) + QString(k, QLatin1Char(']'))).isEmpty());
    EXPECT_FALSE(errorDe(QString(k + 1, QLatin1Char('[')) + QString(k + 1, QLatin1Char(']'))).isEmpty());
}

TEST(JsonTest, EscritorConYSinSangria)
{
    auto d = std::make_shared<DiccionarioJson>();
    auto l = std::make_shared<ListaJson>();
    l->anadir(ValorJson(1.5));
    l->anadir(ValorJson());
    // A value without content is written as null inside a list, where dropping it would shift the
    // positions, whereas a dictionary member without content is left out altogether.
    l->anadir(ValorJson::nulo());
    d->poner(QStringLiteral("zeta"), ValorJson(QStringLiteral("a\"b\\c/d\n\u00e9\x01")));
    d->poner(QStringLiteral("nada"), ValorJson());                                       // sin valor: no se escribe
    // A long run of digits held as text is written without quotes. The reader returns such numbers
    // as text, so this is what lets them make the round trip without losing digits.
    d->poner(QStringLiteral("importe"), ValorJson(QStringLiteral("12345678901234567"))); // número largo
    d->poner(QStringLiteral("lista"), ValorJson(l));
    d->poner(QStringLiteral("si"), ValorJson(true));
    const ValorJson v(d);
    EXPECT_EQ(EscribirJson(v),
              QStringLiteral("{\"zeta\":\"a\\\"b\\\\c/d\\n\\u00E9\\u0001\",\"importe\":12345678901234567,"
                             "\"lista\":[1.5,null,null],\"si\":true}"));
    auto p = std::make_shared<DiccionarioJson>();
    p->poner(QStringLiteral("a"), ValorJson(l));
    // The second argument is the number of spaces per level. With it the lines end in CR LF and a
    // blank follows the colon; without it everything goes on one line.
    EXPECT_EQ(EscribirJson(ValorJson(p), 2),
              QStringLiteral("{\r\n  \"a\": [\r\n    1.5,\r\n    null,\r\n    null\r\n  ]\r\n}"));
    // Lo escrito se vuelve a leer igual, salvo "\n", que el lector lee como CR LF.
    const ValorJson otra = LeerJson(EscribirJson(v));
    EXPECT_EQ(EscribirJson(otra), EscribirJson(v).replace(QStringLiteral("\\n"), QStringLiteral("\\r\\n")));
}

// Un poco de búsqueda de fallos: variaciones al azar de respuestas válidas
// nunca rompen el lector (sólo el error 10001 o un árbol).
TEST(JsonTest, VariacionesAlAzarNoRompenElLector)
{
    const QByteArray semillas[] = {
        R"({"respuesta":{"errores":["E1 <uno>","E2"],"avisos":[]}})",
        R"({"respuesta":{"correcta":{"csv":"ABC","importe":12345678901234567,"avisos":["a"],"urlpdf":"https://x/y"}}})",
        R"([1,-2.5e3,true,false,null,'x',"\u00e9\n",{"a":[[]]}])",
    };
    // These are the characters that matter to the grammar, plus pieces of escapes, numbers and
    // words. sizeof also counts the closing null of the array, so one is subtracted when drawing.
    const char piezas[] = "{}[]\",:'\\u0e+-.ntfl \r\n\t9";
    // The seed is fixed, so a failing variation appears again on the next run.
    std::mt19937 azar(20261226);
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        QByteArray b = semillas[vuelta % 3];
        const int cambios = 1 + static_cast<int>(azar() % 6);
        // The changes stop once the text is empty, because the position is taken modulo its size
        // and that would divide by zero. Truncating at position 0 is one way to get there.
        for (int c = 0; c < cambios && !b.isEmpty(); ++c) {
            const auto pos = static_cast<qsizetype>(azar() % static_cast<unsigned>(b.size()));
            switch (azar() % 4) {
            case 0:
                b.remove(pos, 1 + azar() % 4);
                break;
            case 1:
                b.insert(pos, piezas[azar() % (sizeof(piezas) - 1)]);
                break;
            case 2:
                b[pos] = static_cast<char>(azar() % 256);
                break;
            default:
                b.truncate(pos);
            }
        }
        try {
            // Every byte becomes one character from 0 to 255, so a random byte reaches the reader
            // and is not replaced during decoding.
            const ValorJson v = LeerJson(QString::fromLatin1(b));
            EXPECT_TRUE(v.esDiccionario() || v.esLista());
            // The written text is ignored; the call is there to show that the writer copes with
            // whatever tree the reader accepted.
            EscribirJson(v, 1);
        } catch (const ErrorVelmora &e) {
            ASSERT_EQ(e.numero(), kErrorJson);
        }
    }
}

} // namespace
