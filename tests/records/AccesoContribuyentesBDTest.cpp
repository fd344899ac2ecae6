/*
 * Checks the taxpayer lookups that AccesoContribuyentesBD makes on the general database:
 * existence, monthly VAT flag, sorted lists and the pluggable code finder. The fixture opens test
 * databases, contribuyente inserts the rows a test needs, and m_acceso then queries them. Rows
 * whose Apl4 is not 1 are there to prove that they stay out of the results.
 */
#include <gtest/gtest.h>

#include "common/BasesPrueba.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "records/AccesoContribuyentesBD.h"
#include "records/SeleccionCodigos.h"

namespace
{

class AccesoContribuyentesBDTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no query runs on databases that
    // did not open.
    void SetUp() override { ASSERT_TRUE(m_bases.abrir()); }

    // apellido2 is a QVariant so that a row can hold a real Null, which an empty string would not
    // reproduce.
    void contribuyente(const QString &codigo, int apl4, const QString &nif, const QString &apellido1,
                       const QVariant &apellido2, const QString &email = QString(), const QString &mensual = QString())
    {
        BasesPrueba::fila(BDGeneral(), QStringLiteral("Contribuyentes"),
                          {{QStringLiteral("Codigo"), codigo},
                           {QStringLiteral("Apl4"), apl4},
                           {QStringLiteral("Nif"), nif},
                           {QStringLiteral("Apellido1"), apellido1},
                           {QStringLiteral("Apellido2"), apellido2},
                           {QStringLiteral("Nombre"), QStringLiteral("Ana")},
                           {QStringLiteral("EMail"), email},
                           {QStringLiteral("IvaMensual"), mensual}});
    }

    BasesPrueba m_bases;
    AccesoContribuyentesBD m_acceso;
};

TEST_F(AccesoContribuyentesBDTest, SoloCuentanLosCodigosDeEstaAplicacion)
{
    // Has to exist before the first query, because HayContribuyentes shows a message when it finds
    // nobody.
    GuionInstalado g;
    EXPECT_FALSE(m_acceso.HayContribuyentes());
    ASSERT_EQ(g->mensajes().size(), 1u);
    contribuyente(QStringLiteral("PEÑA"), 1, QStringLiteral("B2"), QStringLiteral("Peña"), QVariant(),
                  QStringLiteral("a@b.es"), QStringLiteral("Sí"));
    contribuyente(QStringLiteral("OTRA"), 0, QStringLiteral("B9"), QStringLiteral("De otra aplicación"), QVariant());
    EXPECT_TRUE(m_acceso.HayContribuyentes());
    // The lookup ignores case, ñ included, and leaves the shared TbContribuyentes on the row
    // found, which the next line reads.
    EXPECT_TRUE(m_acceso.ExisteCodigo(QStringLiteral("peña")));
    EXPECT_EQ(TbContribuyentes().value(QStringLiteral("Codigo")).toString(), QStringLiteral("PEÑA"));
    EXPECT_FALSE(m_acceso.ExisteCodigo(QStringLiteral("OTRA")));
    EXPECT_FALSE(m_acceso.ExisteCodigo(QStringLiteral("NADIE")));
    EXPECT_EQ(m_acceso.IvaMensual(QStringLiteral("OTRA")), QString());
    EXPECT_EQ(m_acceso.IvaMensual(QStringLiteral("Peña")), QStringLiteral("Sí"));
    EXPECT_EQ(m_acceso.IvaMensual(QStringLiteral("NADIE")), QString());
    // Still the one message from the empty table: the failed lookups above stay silent.
    EXPECT_EQ(g->mensajes().size(), 1u);

    // La comprobación de SelecCodigo sobre la base: mensual, el mes con dos cifras.
    const ComprobacionCodigo c =
        ComprobarSelecCodigo(QStringLiteral("123"), QString(), QStringLiteral("peña "), QStringLiteral("3"), m_acceso);
    // "peña " passes in spite of its lower case and trailing space.
    EXPECT_TRUE(c.correcta()) << c.faltas.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(c.periodo, QStringLiteral("03"));
    // A code that belongs to another application is reported just like one that does not exist.
    EXPECT_EQ(ComprobarSelecUnCodigo(QStringLiteral("OTRA"), m_acceso).faltas,
              QStringList{QStringLiteral("- No existe el código OTRA.")});
}

TEST_F(AccesoContribuyentesBDTest, ListaEnElOrdenPedidoYConCorreo)
{
    // The rows are chosen so that every order differs: by code A,B,C; by NIF B1,B2,B3, that is
    // C,B,A; by name alvarez, Mora, Zapata, that is B,A,C. Code X has Apl4 = 2, so being non-zero
    // is not enough to be listed.
    contribuyente(QStringLiteral("C"), 1, QStringLiteral("B1"), QStringLiteral("Zapata"), QStringLiteral("Gil"),
                  QStringLiteral("c@c.es"));
    contribuyente(QStringLiteral("A"), 1, QStringLiteral("B3"), QStringLiteral("Mora"), QVariant(),
                  QStringLiteral("  "));
    contribuyente(QStringLiteral("B"), 1, QStringLiteral("B2"), QStringLiteral("alvarez"), QStringLiteral("Ruiz"),
                  QStringLiteral("b@b.es"));
    contribuyente(QStringLiteral("X"), 2, QStringLiteral("B0"), QStringLiteral("Ajena"), QVariant(),
                  QStringLiteral("x@x.es"));
    const auto codigos = [](const QVector<FilaCodigo> &filas) {
        QStringList r;
        for (const FilaCodigo &f : filas)
            r << f.codigo;
        return r.join(QLatin1Char(','));
    };
    EXPECT_EQ(codigos(m_acceso.ListarCodigos(OrdenCodigos::Codigo, false)), QStringLiteral("A,B,C"));
    EXPECT_EQ(codigos(m_acceso.ListarCodigos(OrdenCodigos::Nif, false)), QStringLiteral("C,B,A"));
    EXPECT_EQ(codigos(m_acceso.ListarCodigos(OrdenCodigos::Nombre, false)), QStringLiteral("B,A,C")); // sin mayúsculas
    // A drops out because its address is just two spaces, which counts as having no mail.
    EXPECT_EQ(codigos(m_acceso.ListarCodigos(OrdenCodigos::Codigo, true)), QStringLiteral("B,C"));
    const QVector<FilaCodigo> filas = m_acceso.ListarCodigos(OrdenCodigos::Codigo, false);
    EXPECT_EQ(filas[0].nif, QStringLiteral("B3"));
    // Both separators remain around the empty surname, hence the two spaces.
    EXPECT_EQ(filas[0].nombre, QStringLiteral("Mora  Ana")); // Apellido2 Null queda vacío
    EXPECT_EQ(filas[1].nombre, QStringLiteral("alvarez Ruiz Ana"));
}

TEST_F(AccesoContribuyentesBDTest, ElBuscadorEsElQueSePone)
{
    // With no finder supplied the answer is an empty string.
    EXPECT_EQ(m_acceso.BuscarCodigo(), QString());
    int veces = 0;
    AccesoContribuyentesBD conBuscador([&] {
        ++veces;
        return QStringLiteral("B7");
    });
    EXPECT_EQ(conBuscador.BuscarCodigo(), QStringLiteral("B7"));
    // One request must call the finder exactly once, since each call could open a dialog.
    EXPECT_EQ(veces, 1);
}

} // namespace
