// Los diseños de las cuentas anuales (050 a 054), del 193 y de su certificado
// 007 tienen los campos que leen el depósito, el traspaso de ejercicio y los
// borradores, con la clase que esperan.
#include <functional>
#include <gtest/gtest.h>

#include "officialforms/DisenoImpreso.h"

namespace
{

DisenoImpreso Leer(const char *fichero)
{
    std::vector<ErrorDiseno> errores;
    DisenoImpreso d = LeerDisenoFichero(
        QStringLiteral(VELMORA_SOURCE_DIR "/program/2026/impresos/") + QLatin1String(fichero), errores);
    for (const ErrorDiseno &e : errores)
        ADD_FAILURE() << e.mensaje().toStdString();
    return d;
}

bool EsTexto(const CampoDiseno *c)
{
    return c && (c->fila.TipoCampo == QLatin1String("A") || c->fila.TipoCampo == QLatin1String("F"));
}
bool EsNumero(const CampoDiseno *c)
{
    return c && !EsTexto(c) && c->fila.TipoCampo != QLatin1String("L");
}

// El traspaso de ejercicio: el campo n del año anterior pasa al n + desplazamiento.
struct Traspaso {
    int hoja;
    std::vector<int> campos;
    int desplazamiento;
};
std::vector<int> Desde(int a, int b, int paso = 1)
{
    std::vector<int> v;
    for (int i = a; i <= b; i += paso)
        v.push_back(i);
    return v;
}
std::vector<int> Y(std::vector<int> a, const std::vector<int> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Traspaso> Comunes()
{
    return {{2, Desde(0, 30, 2), 1},
            {3, Desde(3, 69, 3), 1},
            {4, Desde(3, 87, 3), 1},
            {5, Desde(3, 51, 3), 1},
            {6, Desde(3, 90, 3), 1}};
}

void ComprobarTraspaso(const DisenoImpreso &d, const std::vector<Traspaso> &mapa)
{
    for (const Traspaso &t : mapa)
        for (int n : t.campos) {
            const CampoDiseno *de = d.campo(t.hoja, n), *a = d.campo(t.hoja, n + t.desplazamiento);
            ASSERT_TRUE(de && a) << d.modelo.toStdString() << " " << t.hoja << "/" << n << " y "
                                 << n + t.desplazamiento;
            EXPECT_EQ(EsTexto(de), EsTexto(a)) << d.modelo.toStdString() << " " << t.hoja << "/" << n;
        }
}

// Lo que piden el depósito y los borradores a las dos cuentas anuales.
void ComprobarCuentas(const DisenoImpreso &d)
{
    const std::string m = d.modelo.toStdString();
    EXPECT_GE(d.numHojas(), 12) << m;
    const auto todos = [&](int hoja, const std::vector<int> &campos, const std::function<bool(const CampoDiseno *)> &es,
                           const char *que) {
        for (int n : campos)
            EXPECT_TRUE(es(d.campo(hoja, n))) << m << " " << hoja << "/" << n << " ha de ser " << que;
    };
    todos(1, {0, 1, 2}, EsTexto, "texto");
    todos(7, {6, 7}, EsTexto, "texto");
    todos(8, Y(Desde(10, 17), {30}), EsTexto, "texto");
    todos(9, {4, 13, 22, 31, 40, 49, 58, 65, 72, 79, 83, 76, 77}, EsTexto, "texto");
    todos(9, {7, 8, 16, 17, 25, 26, 34, 35, 43, 44, 52, 53}, EsNumero, "número");
    todos(10, Desde(4, 39, 7), EsTexto, "texto");
    // Los huecos en que los borradores escriben PRIMERA, DNI... son enteros, y en la
    // hoja 9 el hueco es el número de campo (los borradores van por hueco, el depósito por número).
    for (int hueco : {2, 6, 15, 24, 33, 42, 51, 60, 67, 74, 81}) {
        const CampoDiseno *c = d.campo(9, hueco);
        ASSERT_NE(c, nullptr) << m << " 9/" << hueco;
        EXPECT_EQ(c->fila.TipoCampo, QStringLiteral("n")) << m << " 9/" << hueco;
    }
    for (const CampoDiseno &c : d.campos) {
        if (c.fila.Hoja == 9)
            EXPECT_EQ(c.fila.TabCampo, c.fila.IndexCampo) << m;
        // El depósito no lee más allá del 110, y fuera de las hojas 2 y 9 el noveno que falta acaba la hoja.
        EXPECT_LE(c.fila.IndexCampo, 110) << m << " " << c.fila.Hoja;
        if (c.fila.Hoja != 2 && c.fila.Hoja != 9) {
            int faltan = 0;
            for (int n = 1; n < c.fila.IndexCampo; ++n)
                faltan += d.campo(c.fila.Hoja, n) == nullptr;
            EXPECT_LT(faltan, 9) << m << " " << c.fila.Hoja << "/" << c.fila.IndexCampo;
        }
    }
}

TEST(DisenosCuentas, El050TieneLoQueLeenElDepositoYElTraspaso)
{
    const DisenoImpreso d = Leer("050E_A.dis");
    ComprobarCuentas(d);
    std::vector<Traspaso> mapa = Comunes();
    mapa.push_back({1, Y(Y(Desde(0, 16), Desde(37, 42)), {63, 64}), 0});
    mapa.push_back({1, {17, 19, 21, 23, 51, 53}, 1});
    mapa.push_back({1, {55, 56, 59, 60}, 2});
    mapa.push_back({1, Desde(25, 30), 6});
    ComprobarTraspaso(d, mapa);
}

TEST(DisenosCuentas, El051TieneLoQueLeenElDepositoYElTraspaso)
{
    const DisenoImpreso d = Leer("051E_A.dis");
    ComprobarCuentas(d);
    EXPECT_TRUE(EsTexto(d.campo(1, 36)));
    std::vector<Traspaso> mapa = Comunes();
    mapa.push_back({1, Y(Y(Desde(0, 12), Desde(33, 36)), {41, 59}), 0});
    mapa.push_back({1, {13, 15, 17, 19, 37, 39}, 1});
    mapa.push_back({1, {51, 52, 55, 56}, 2});
    mapa.push_back({1, Y(Desde(21, 23), Desde(27, 29)), 3});
    ComprobarTraspaso(d, mapa);
}

TEST(DisenosCuentas, MemoriasYAccionesPropiasDanLaFormaJuridica)
{
    for (const char *f : {"052E_A.dis", "053E_A.dis", "054E_A.dis"}) {
        const DisenoImpreso d = Leer(f);
        for (int n : {0, 1, 2})
            EXPECT_TRUE(EsTexto(d.campo(1, n))) << f << " 1/" << n;
    }
}

TEST(DisenosCuentas, El193TieneSieteHojasYEl007SuPerceptorEnElHueco2)
{
    const DisenoImpreso d193 = Leer("193E_A.dis");
    EXPECT_EQ(d193.numHojas(), 7);
    const DisenoImpreso d007 = Leer("007E_A.dis");
    ASSERT_GE(d007.numHojas(), 1);
    for (int h = 1; h <= d007.numHojas(); ++h) {
        const CampoDiseno *hueco2 = nullptr;
        for (const CampoDiseno &c : d007.campos)
            if (c.fila.Hoja == h && c.fila.TabCampo == 2)
                hueco2 = &c;
        EXPECT_TRUE(EsTexto(hueco2)) << "007 hoja " << h;
    }
    for (const DisenoImpreso *d : {&d193, &d007})
        for (const CampoDiseno &c : d->campos)
            EXPECT_FALSE(c.ayuda.trimmed().isEmpty())
                << d->modelo.toStdString() << " " << c.fila.Hoja << "/" << c.fila.IndexCampo;
}

} // namespace
