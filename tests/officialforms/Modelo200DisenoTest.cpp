// El diseño de pantalla del Modelo 200 (program/2026/impresos/200E_A.dis) y
// las casillas de las cuentas (casillas-200.tsv): los campos que usan la
// importación, los listados y la presentación existen con su tipo, y la
// liquidación da la cuota y el resultado que salen a mano.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QTextStream>
#include <gtest/gtest.h>

#include "core/EstadoAplicacion.h"

#include "officialforms/DisenoImpreso.h"
#include "officialforms/EdicionCampo.h"
#include "officialforms/PresentacionImpreso.h"
#include "officialforms/support/FormularioPrueba.h"
#include "officialforms/support/VentanaPrueba.h"

namespace
{

QString Carpeta()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/impresos/");
}

const DisenoImpreso &Diseno200()
{
    static const DisenoImpreso d = [] {
        std::vector<ErrorDiseno> errores;
        DisenoImpreso r = LeerDisenoFichero(Carpeta() + QStringLiteral("200E_A.dis"), errores);
        for (const ErrorDiseno &e : errores)
            ADD_FAILURE() << e.mensaje().toStdString();
        return r;
    }();
    return d;
}

// Clase de tipo que pide cada campo: texto ("A"), número entero ("n"),
// importe ("N" o "P") o cualquier valor numérico.
enum class Clase { Texto, Entero, Importe, Numero };

bool Admite(Clase k, const QString &t)
{
    switch (k) {
    case Clase::Texto:
        return t == QLatin1String("A");
    case Clase::Entero:
        return t == QLatin1String("n");
    case Clase::Importe:
        return t == QLatin1String("N") || t == QLatin1String("P");
    case Clase::Numero:
        return QStringLiteral("NPDXnL").contains(t) && t.size() == 1;
    }
    return false;
}

struct Esperado {
    int hoja;
    std::vector<int> campos;
    Clase clase;
};

// Los grupos repetidos: inicios con su paso y desplazamientos por clase.
void Grupos(std::vector<Esperado> &v, int hoja, int primero, int paso, int veces,
            std::initializer_list<std::pair<int, Clase>> desplazamientos)
{
    for (int k = 0; k < veces; ++k)
        for (const auto &[d, clase] : desplazamientos)
            v.push_back({hoja, {primero + k * paso + d}, clase});
}

std::vector<Esperado> CamposUsados()
{
    const Clase T = Clase::Texto, E = Clase::Entero, I = Clase::Importe, V = Clase::Numero;
    std::vector<Esperado> v = {
        {1, {2, 14, 24, 25, 26, 34, 44, 50, 56, 72, 101, 103}, T},
        {1, {3, 4, 5, 6, 7, 8, 9, 10, 11, 67, 68}, E},
        {2, {156, 157}, V},
        {4, {10}, V},
        {8, {23}, I},
        {9, {10, 17}, I},
        {12, {2, 42, 64, 67}, I},
        {12, {26}, V},
        {13, {4, 30, 60, 61, 89, 90}, I},
        {14, {24, 26, 27, 60}, I},
        {14, {31}, T},
        {15, {26}, I},
        {16, {49, 167}, I},
        {17, {40, 87, 90, 100, 104, 160}, I},
        {20, {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20}, V},
        {22, {2, 5, 7, 8, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29}, V},
        {22, {6, 9, 12, 15}, T},
        {25, {2, 3, 7, 16, 25, 32, 44}, I},
        {29, {14, 15, 16}, I},
        {31, {1, 2}, T},
        {32, {16, 19, 23}, I},
        {32, {17, 25, 30, 32}, T},
    };
    Grupos(v, 2, 2, 6, 6, {{0, T}, {1, T}, {2, T}, {3, T}});                                    // administradores
    Grupos(v, 2, 38, 19, 4, {{0, T}, {1, T}, {4, T}, {5, V}, {6, V}});                          // primera relación
    Grupos(v, 2, 114, 7, 6, {{0, T}, {1, T}, {2, T}, {3, T}, {4, T}, {5, V}, {6, V}});          // segunda relación
    Grupos(v, 22, 30, 8, 11, {{0, T}, {1, T}, {2, T}, {3, T}, {4, T}, {5, E}, {6, V}, {7, V}}); // socios
    Grupos(v, 31, 81, 6, 3, {{0, T}, {1, T}, {2, E}, {3, E}, {4, E}, {5, T}});                  // representantes
    return v;
}

TEST(Modelo200Diseno, CumpleLasReglasConLasTreintaYDosHojasDelMenu)
{
    const DisenoImpreso &d = Diseno200();
    ASSERT_EQ(d.numHojas(), 32);
    for (int h = 1; h <= 32; ++h) {
        const HojaDiseno *hoja = d.hoja(h);
        ASSERT_NE(hoja, nullptr) << h;
        EXPECT_EQ(hoja->titulo, TituloHoja200(h)) << "hoja " << h;
    }
    // La casilla en que se pone el editor al mostrar la hoja (la primera
    // accesible, o la primera si no hay) avisa de que el resto del diseño
    // oficial no está en esta edición.
    std::map<int, const CampoDiseno *> primera;
    for (const CampoDiseno &c : d.campos) { // en orden de hueco
        const auto [it, nueva] = primera.emplace(c.fila.Hoja, &c);
        if (!nueva && !it->second->fila.Accesible && c.fila.Accesible)
            it->second = &c;
    }
    QSet<int> avisadas;
    for (const auto &[h, c] : primera) {
        EXPECT_TRUE(QString(c->ayuda)
                        .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                        .contains(QStringLiteral("no forman parte de esta edición")))
            << "hoja " << h;
        avisadas.insert(h);
    }
    EXPECT_GE(avisadas.size(), 20);
}

TEST(Modelo200Diseno, LosCamposQueUsanImportacionListadosYPresentacionTienenSuTipo)
{
    const DisenoImpreso &d = Diseno200();
    for (const Esperado &e : CamposUsados())
        for (int i : e.campos) {
            const CampoDiseno *c = d.campo(e.hoja, i);
            ASSERT_NE(c, nullptr) << e.hoja << "/" << i;
            EXPECT_TRUE(Admite(e.clase, c->fila.TipoCampo))
                << e.hoja << "/" << i << " es " << c->fila.TipoCampo.toStdString();
            EXPECT_FALSE(c->ayuda.trimmed().isEmpty()) << e.hoja << "/" << i;
        }
    // 4/10 es el interruptor de la importación: nadie teclea en él.
    EXPECT_FALSE(d.campo(4, 10)->fila.Accesible);
}

// Cada cuenta con casilla nombra un campo numérico de las hojas 3 a 9 (1 a
// 80), con el código de cinco caracteres que la importación admite.
TEST(Modelo200Diseno, LasCasillasDeLasCuentasNombranCamposDelBalanceYLaCuenta)
{
    QFile f(Carpeta() + QStringLiteral("casillas-200.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    EXPECT_EQ(in.readLine(), QStringLiteral("Cuenta\tCasillaSoc"));
    std::map<QString, QString> casillas;
    while (!in.atEnd()) {
        const QStringList p = in.readLine().split(QLatin1Char('\t'));
        ASSERT_EQ(p.size(), 2);
        ASSERT_EQ(p[1].size(), 5) << p[0].toStdString();
        const int hoja = p[1].left(2).toInt(), indice = p[1].mid(2).toInt();
        EXPECT_TRUE(hoja >= 3 && hoja <= 9 && indice >= 1 && indice <= 80)
            << p[0].toStdString() << " " << p[1].toStdString();
        const CampoDiseno *c = Diseno200().campo(hoja, indice);
        ASSERT_NE(c, nullptr) << p[0].toStdString() << " " << p[1].toStdString();
        EXPECT_EQ(c->fila.TipoCampo, QStringLiteral("N")) << p[1].toStdString();
        EXPECT_TRUE(c->fila.Calculo.isEmpty()) << p[1].toStdString() << ": una fórmula taparía lo importado";
        EXPECT_TRUE(casillas.emplace(p[0], p[1]).second) << "cuenta repetida " << p[0].toStdString();
    }
    const std::pair<const char *, const char *> muestras[] = {
        {"20", "03001"},  {"2811", "03005"}, {"572", "04015"}, {"430", "04005"}, {"129", "05009"}, {"170", "06002"},
        {"400", "06016"}, {"700", "07001"},  {"62", "07013"},  {"630", "08011"}, {"8300", "09009"}};
    for (const auto &[cuenta, casilla] : muestras)
        EXPECT_EQ(casillas[QString::fromLatin1(cuenta)], QString::fromLatin1(casilla)) << cuenta;
    // Un grupo o subgrupo que reparte sus cuentas entre varias casillas no lleva ninguna.
    for (const char *agregado : {"2", "28", "53", "64", "70"})
        EXPECT_EQ(casillas.count(QString::fromLatin1(agregado)), 0u) << agregado;
}

// El impreso abierto con el diseño de verdad, y lo tecleado campo a campo como
// en la ventana.
class Liquidacion200 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const CampoDiseno &c : Diseno200().campos) {
            f.fuente.filasPosiciones.push_back(c.fila);
            if (!c.ayuda.isEmpty())
                f.fuente.ayudas[Diseno200().claveAyuda(c)] = c.ayuda;
        }
        ASSERT_TRUE(f.abrir());
    }
    void teclear(int hoja, int indice, const QString &texto)
    {
        CampoImpreso *c = f.impreso->campo(hoja, indice);
        ASSERT_NE(c, nullptr) << hoja << "/" << indice;
        const int hueco = static_cast<int>(c - &f.impreso->hojas()[hoja][0]);
        f.impreso->CambioDelEditor(hoja, hueco, texto);
    }
    double v(int hoja, int indice) { return f.c(hoja, indice).ValorNume; }
    // Una cuenta de resultados, sus correcciones, reservas y bases negativas.
    void teclearEmpresa()
    {
        teclear(7, 1, QStringLiteral("500.000"));   // ventas
        teclear(7, 5, QStringLiteral("200.000"));   // compras
        teclear(7, 13, QStringLiteral("100.000"));  // servicios exteriores
        teclear(7, 18, QStringLiteral("20.000"));   // amortización
        teclear(8, 3, QStringLiteral("10.000"));    // gastos financieros
        teclear(8, 11, QStringLiteral("40.000"));   // impuesto sobre beneficios
        teclear(12, 42, QStringLiteral("5.000"));   // multas y sanciones
        teclear(12, 6, QStringLiteral("15.000"));   // dividendos exentos
        teclear(13, 30, QStringLiteral("10.000"));  // reserva de capitalización
        teclear(16, 167, QStringLiteral("30.000")); // bases negativas aplicadas
        teclear(14, 33, QStringLiteral("1.000"));   // bonificaciones
        teclear(17, 87, QStringLiteral("2.000"));   // doble imposición
        teclear(14, 35, QStringLiteral("500"));     // incentivos
        teclear(15, 4, QStringLiteral("20.000"));   // pagos fraccionados
    }
    FormularioPrueba f;
};

TEST_F(Liquidacion200, DelResultadoContableALaCuotaYAlResultadoAIngresar)
{
    teclearEmpresa();
    teclear(14, 31, QStringLiteral("25"));
    teclear(15, 3, QStringLiteral("3.000"));
    // Explotación 500.000 - 200.000 - 100.000 - 20.000 = 180.000; financiero
    // -10.000; antes de impuestos 170.000; resultado 130.000.
    EXPECT_DOUBLE_EQ(v(12, 2), 130000);
    // Previa: 130.000 + (40.000 + 5.000) - 15.000 = 160.000; base: 160.000 -
    // 10.000 - 30.000 = 120.000; cuota íntegra al 25 %: 30.000.
    EXPECT_DOUBLE_EQ(v(12, 27), 160000);
    EXPECT_DOUBLE_EQ(v(13, 5), 120000);
    EXPECT_DOUBLE_EQ(v(14, 32), 30000);
    // Cuota líquida: 30.000 - 1.000 - 2.000 - 500 = 26.500; menos 3.000 de
    // retenciones 23.500 (la base del 202); menos 20.000 de pagos: 3.500.
    EXPECT_DOUBLE_EQ(v(14, 36), 26500);
    EXPECT_DOUBLE_EQ(v(15, 26), 23500);
    EXPECT_DOUBLE_EQ(v(32, 16), 3500);
    EXPECT_DOUBLE_EQ(v(32, 23), 3500);
    EXPECT_DOUBLE_EQ(v(32, 19), 0);
    EXPECT_TRUE(f.c(32, 25).ValorAlfa.trimmed().isEmpty());
    // Lo que lee el listado de resultados, y el tipo que guarda su texto y
    // lleva en el importe la cuota íntegra para las casillas 17/90 y 17/100.
    EXPECT_DOUBLE_EQ(v(29, 14), 120000);
    EXPECT_DOUBLE_EQ(v(29, 15), 30000);
    EXPECT_DOUBLE_EQ(v(29, 16), 26500);
    EXPECT_EQ(f.c(14, 31).ValorAlfa, QStringLiteral("25"));
    EXPECT_DOUBLE_EQ(v(14, 31), 30000);
    EXPECT_DOUBLE_EQ(v(12, 26), 0);
}

TEST_F(Liquidacion200, EscalaPorTramosYResultadoADevolver)
{
    teclearEmpresa();
    teclear(1, 34, QStringLiteral("X"));
    teclear(1, 72, QStringLiteral("X"));
    TextoCasilla31Hoja14(*f.impreso); // lo que hace la ventana al mostrar una hoja
    f.recalcular();
    EXPECT_EQ(f.c(14, 31).ValorAlfa, QStringLiteral("21/22"));
    // 21 % de 50.000 más 22 % de 70.000: 10.500 + 15.400 = 25.900.
    EXPECT_DOUBLE_EQ(v(14, 32), 25900);
    EXPECT_DOUBLE_EQ(v(14, 31), 25900);
    // Con 40.000 de retenciones: 22.400 - 40.000 - 20.000 = -37.600, a devolver.
    teclear(15, 3, QStringLiteral("40.000"));
    EXPECT_DOUBLE_EQ(v(14, 36), 22400);
    EXPECT_DOUBLE_EQ(v(32, 16), -37600);
    EXPECT_DOUBLE_EQ(v(32, 19), 37600);
    EXPECT_DOUBLE_EQ(v(32, 23), 0);
    // Una entidad de nueva creación: 15 % hasta 300.000.
    teclear(1, 72, QString());
    teclear(1, 2, QStringLiteral("X"));
    TextoCasilla31Hoja14(*f.impreso);
    f.recalcular();
    EXPECT_EQ(f.c(14, 31).ValorAlfa, QStringLiteral("15/20"));
    EXPECT_DOUBLE_EQ(v(14, 32), 18000);
}

TEST_F(Liquidacion200, UnaPerdidaFiscalNoDaCuotaNiResultado)
{
    teclear(7, 13, QStringLiteral("50.000"));
    teclear(14, 31, QStringLiteral("25"));
    EXPECT_DOUBLE_EQ(v(12, 27), -50000);
    EXPECT_DOUBLE_EQ(v(12, 26), 50000);
    EXPECT_DOUBLE_EQ(v(14, 3), 0);
    EXPECT_DOUBLE_EQ(v(14, 32), 0);
    EXPECT_DOUBLE_EQ(v(32, 16), 0);
    EXPECT_EQ(f.c(32, 25).ValorAlfa, QStringLiteral("X"));
}

// La ventana con el diseño y las imágenes de verdad: se recorren las 32 hojas,
// se teclea por el editor, se graba y al volver a abrir sigue todo.
class Ventana200 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const DisenoImpreso &d = Diseno200();
        for (const CampoDiseno &c : d.campos) {
            v.fuente.filasPosiciones.push_back(c.fila);
            if (!c.ayuda.isEmpty())
                v.fuente.ayudas[d.claveAyuda(c)] = c.ayuda;
        }
        // Las columnas de Contribuyentes que leen la cuota íntegra y la cuenta.
        v.fuente.columnas << QStringLiteral("FechaPeriodoInicial") << QStringLiteral("FechaPeriodoFinal")
                          << QStringLiteral("GravamenSociedades") << QStringLiteral("Devolucion")
                          << QStringLiteral("BancoIBAN") << QStringLiteral("BancoEntidad")
                          << QStringLiteral("BancoOficina") << QStringLiteral("BancoDC")
                          << QStringLiteral("BancoCuenta");
        for (int h = 1; h <= d.numHojas(); ++h)
            ASSERT_TRUE(DibujarHojaDiseno(d, h).save(Estado().carpetaAno() + NombreImagenHoja(d, h)));
    }
    // Lleva el editor al campo: a su hoja con F5 y F7 y, dentro, con Intro.
    void irA(ImpresosPan &w, int hoja, int indice)
    {
        QTest::keyClick(w.editorEnUso(), Qt::Key_F5);
        while (w.hojaActual() < hoja)
            QTest::keyClick(w.editorEnUso(), Qt::Key_F7);
        const CampoImpreso *c = w.impreso()->campo(hoja, indice);
        ASSERT_NE(c, nullptr);
        const int hueco = static_cast<int>(c - &w.impreso()->hojas()[hoja][0]);
        for (int n = 0; n < 255 && w.huecoActual() != hueco; ++n)
            QTest::keyClick(w.editorEnUso(), Qt::Key_Return);
        ASSERT_EQ(w.huecoActual(), hueco) << hoja << "/" << indice;
    }
    void teclear(ImpresosPan &w, int hoja, int indice, const QString &texto)
    {
        irA(w, hoja, indice);
        w.editorEnUso()->selectAll();
        QTest::keyClicks(w.editorEnUso(), texto);
    }
    VentanaPrueba v;
};

TEST_F(Ventana200, SeRecorreSeTecleaSeGrabaYSeVuelveAAbrir)
{
    ImpresosPan *w = &v.abrir(QStringLiteral("A200"));
    ASSERT_TRUE(w->isVisible());
    ASSERT_EQ(w->impreso()->numHojas(), 32);
    const QByteArray capturas = qgetenv("VELMORA_CAPTURAS"); // carpeta para mirar las hojas
    for (int h = 1; h <= 32; ++h) {
        EXPECT_EQ(w->hojaActual(), h);
        if (!capturas.isEmpty())
            w->grab().save(QString::fromLocal8Bit(capturas) +
                           QStringLiteral("/hoja%1.png").arg(h, 2, 10, QLatin1Char('0')));
        QTest::keyClick(w->editorEnUso(), Qt::Key_F7);
    }
    EXPECT_TRUE(v.guion->mensajes().empty()); // ninguna hoja sin imagen

    teclear(*w, 7, 1, QStringLiteral("500000"));
    // La ayuda del campo sale al llegar a él: su etiqueta y lo que guarda.
    EXPECT_TRUE(w->findChild<QLabel *>(QStringLiteral("lbInfo"))
                    ->text()
                    .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                    .startsWith(QStringLiteral("Ventas y prestaciones de servicios. Saldo de las cuentas 700")));
    teclear(*w, 7, 13, QStringLiteral("380000"));
    teclear(*w, 14, 31, QStringLiteral("25"));
    EXPECT_DOUBLE_EQ(w->impreso()->campo(7, 81)->ValorNume, 120000);
    EXPECT_DOUBLE_EQ(w->impreso()->campo(13, 5)->ValorNume, 120000);
    EXPECT_DOUBLE_EQ(w->impreso()->campo(14, 32)->ValorNume, 30000);
    EXPECT_DOUBLE_EQ(w->impreso()->campo(32, 16)->ValorNume, 30000);
    if (!capturas.isEmpty()) {
        irA(*w, 14, 31);
        w->grab().save(QString::fromLocal8Bit(capturas) + QStringLiteral("/tecleado14.png"));
    }
    ASSERT_EQ(w->OpAceptar(), QStringLiteral("S"));
    v.guion->responder(Respuesta::Si); // "¿Salir del modelo 200?"
    w->close();
    ASSERT_FALSE(w->isVisible());

    w = &v.abrir(QStringLiteral("A200"));
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->impreso()->campo(14, 31)->ValorAlfa, QStringLiteral("25"));
    EXPECT_DOUBLE_EQ(w->impreso()->campo(14, 31)->ValorNume, 30000);
    EXPECT_DOUBLE_EQ(w->impreso()->campo(7, 1)->ValorNume, 500000);
    EXPECT_DOUBLE_EQ(w->impreso()->campo(29, 16)->ValorNume, 30000);
    irA(*w, 14, 31);
    EXPECT_EQ(w->editorEnUso()->text(), QStringLiteral("25"));

    // Las marcas de la carátula cambian el tipo al mostrar una hoja, y la
    // cuota sigue al tipo nuevo sin esperar a otra tecla: 18 % de 50.000 más
    // 19 % de 70.000.
    teclear(*w, 1, 34, QStringLiteral("X"));
    teclear(*w, 1, 72, QStringLiteral("X"));
    teclear(*w, 1, 24, QStringLiteral("X"));
    QTest::keyClick(w->editorEnUso(), Qt::Key_F7);
    EXPECT_EQ(w->impreso()->campo(14, 31)->ValorAlfa, QStringLiteral("18/19"));
    EXPECT_DOUBLE_EQ(w->impreso()->campo(14, 32)->ValorNume, 22300);
    EXPECT_DOUBLE_EQ(w->impreso()->campo(29, 15)->ValorNume, 22300);
}

} // namespace
