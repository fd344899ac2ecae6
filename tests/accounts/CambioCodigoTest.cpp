/*
 * Checks the renaming and duplication of a contributor's code against test databases, first
 * through the class and at the end through its window. Each environment seeds the code OLD in the
 * tables of TablasDeCodigo; most checks take a photo of the rows per code, run the operation and
 * compare photos. Free space and progress are injected, which lets a test sit on the space limit
 * or throw halfway through the copy.
 */
#include <gtest/gtest.h>

#include <map>

#include "accounts/CambioCodigo.h"
#include "accounts/support/FilasCodigo.h"
#include "accounts/support/PruebasContables.h"
#include "accounts/ui/CambiarDuplicarCodigo.h"
#include "core/BasesDatos.h"
#include "core/DialogosGuion.h"
#include "core/ErrorVelmora.h"
#include "records/TablasDeCodigo.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace
{

using Foto = std::map<QString, QList<QVariantList>>;

// Contribuyentes lives in the general database and the other tables in that of the fiscal year, so
// the helpers that walk the table list ask here for the right one.
Database &BaseDe(const QString &tabla)
{
    return tabla == QLatin1String("Contribuyentes") ? BDGeneral() : BDEjercicio();
}

// Un contribuyente con una fila (dos en las tablas de subregistros) en cada una de las 13 tablas.
void CodigoCompleto(const QString &codigo, int variante)
{
    for (const QString &t : TablasDeCodigo()) {
        // The key is not always the bare code: Liquidaciones stores NEW as ENEW.
        const QString clave = ClaveCodigoTabla(t, codigo);
        FilaCompleta(BaseDe(t), t, clave, variante);
        // A table with a Contador column takes several rows per code, so a second one with the
        // next variant checks that the copy doesn't stop at the first.
        if (BaseDe(t).tableDef(t).fieldIndex(QStringLiteral("Contador")) >= 0)
            FilaCompleta(BaseDe(t), t, clave, variante + 1);
    }
    // Apl4 de la aplicación, sin otras aplicaciones.
    BDGeneral().execute(
        QStringLiteral("UPDATE Contribuyentes SET Apl1=0, Apl2=0, Apl3=0, Apl4=1, Apl5=0 WHERE Codigo=?"), {codigo});
}

Foto FotoCodigo(const QString &codigo)
{
    // Keyed by table name, not by code. Photos of OLD and NEW are compared with ==, so they have
    // to match although their keys differ.
    Foto f;
    for (const QString &t : TablasDeCodigo())
        f[t] = FilasGuardadas(BaseDe(t), t, ClaveCodigoTabla(t, codigo));
    return f;
}

// Member order matters: bases comes before cambio, whose initialiser calls BDGeneral() and
// BDEjercicio(). The lambdas capture this and read libre and alProgreso when called, so a test can
// set them after construction, but an Entorno must not be copied or moved.
struct Entorno {
    BasesContables bases;
    GuionInstalado guion;
    std::int64_t libre = 50000000;
    QStringList progreso;
    std::function<void(const QString &)> alProgreso;
    CambioCodigo cambio{BDGeneral(),
                        BDEjercicio(),
                        {[this](const QString &) { return libre; },
                         [this](const QString &t) {
                             // Recorded before the hook runs, so a message whose hook throws is
                             // still in the list.
                             progreso << t;
                             if (alProgreso)
                                 alProgreso(t);
                         }}};
    Entorno()
    {
        CodigoCompleto(QStringLiteral("OLD"), 0);
        // TipoRenta is outside the tables that follow the code; this row serves to show that a
        // change leaves it alone.
        BasesPrueba::fila(BDEjercicio(), QStringLiteral("TipoRenta"),
                          {{QStringLiteral("Codigo"), QStringLiteral("OLD")}});
    }
};

TEST(CambioCodigo, DuplicarCopiaLasTreceTablasConSusValores)
{
    Entorno e;
    // Restos de un código sin ficha: se quitan antes de la copia.
    e.bases.cuenta(QStringLiteral("NEW"), QStringLiteral("5700"), QStringLiteral("Resto"));
    const Foto antes = FotoCodigo(QStringLiteral("OLD"));
    ASSERT_TRUE(e.cambio.CambiarDuplicar(CambioCodigo::Modo::Duplicar, QStringLiteral("OLD"), QStringLiteral("NEW")));
    const Foto nuevo = FotoCodigo(QStringLiteral("NEW"));
    for (const QString &t : TablasDeCodigo()) {
        // Without this, two empty lists would compare equal and a table that was never seeded
        // would pass.
        ASSERT_FALSE(antes.at(t).isEmpty()) << t.toStdString();
        EXPECT_EQ(nuevo.at(t), antes.at(t)) << t.toStdString();
    }
    EXPECT_EQ(FotoCodigo(QStringLiteral("OLD")), antes);
    EXPECT_EQ(FilasGuardadas(BDEjercicio(), QStringLiteral("Liquidaciones"), QStringLiteral("ENEW")).size(), 1);
    EXPECT_TRUE(e.progreso.contains(QStringLiteral("Traspasando ... Representantes")));
    // The last progress message is empty, which is what clears the label in the window.
    EXPECT_TRUE(e.progreso.last().isEmpty());
}

TEST(CambioCodigo, CambiarMueveTodasLasFilasYDejaLasRentas)
{
    Entorno e;
    const Foto antes = FotoCodigo(QStringLiteral("OLD"));
    ASSERT_TRUE(e.cambio.CambiarDuplicar(CambioCodigo::Modo::Cambiar, QStringLiteral("OLD"), QStringLiteral("NEW")));
    EXPECT_EQ(FotoCodigo(QStringLiteral("NEW")), antes);
    for (const auto &[t, filas] : FotoCodigo(QStringLiteral("OLD")))
        EXPECT_TRUE(filas.isEmpty()) << t.toStdString();
    EXPECT_EQ(FilasGuardadas(BDEjercicio(), QStringLiteral("TipoRenta"), QStringLiteral("OLD")).size(), 1);
}

// Un fallo en la sexta tabla deja los dos códigos como estaban, al cambiar y al duplicar.
TEST(CambioCodigo, FalloEnLaSextaTablaNoCambiaNada)
{
    for (auto modo : {CambioCodigo::Modo::Cambiar, CambioCodigo::Modo::Duplicar}) {
        Entorno e;
        e.bases.cuenta(QStringLiteral("NEW"), QStringLiteral("5700"), QStringLiteral("Resto"));
        const Foto viejo = FotoCodigo(QStringLiteral("OLD")), nuevo = FotoCodigo(QStringLiteral("NEW"));
        // Index 5 is the sixth table. The check ties the message awaited below to that position,
        // so five tables have had their turn when the exception is thrown.
        ASSERT_EQ(TablasDeCodigo().at(5), QStringLiteral("ActivoPasivo"));
        e.alProgreso = [](const QString &t) {
            if (t == QLatin1String("Traspasando ... ActivoPasivo"))
                throw ErrorVelmora(3044, QStringLiteral("fallo provocado"));
        };
        EXPECT_FALSE(e.cambio.CambiarDuplicar(modo, QStringLiteral("OLD"), QStringLiteral("NEW")));
        EXPECT_EQ(FotoCodigo(QStringLiteral("OLD")), viejo);
        // NEW had leftovers that a duplication removes first, so their deletion has to be undone
        // too.
        EXPECT_EQ(FotoCodigo(QStringLiteral("NEW")), nuevo);
        EXPECT_FALSE(e.guion->mensajes().empty()); // el error se ha mostrado
    }
}

TEST(CambioCodigo, FaltaDeEspacioAlDuplicar)
{
    // The limit is strict: 999999 and 1000000 bytes are refused, 1000001 is enough.
    for (std::int64_t libre : {999999LL, 1000000LL, 1000001LL}) {
        Entorno e;
        e.libre = libre;
        const bool hace =
            e.cambio.CambiarDuplicar(CambioCodigo::Modo::Duplicar, QStringLiteral("OLD"), QStringLiteral("NEW"));
        EXPECT_EQ(hace, libre > 1000000) << libre;
        EXPECT_EQ(FotoCodigo(QStringLiteral("NEW")).at(QStringLiteral("Contribuyentes")).isEmpty(), !hace);
        if (!hace) {
            ASSERT_EQ(e.guion->mensajes().size(), 1u);
            const QString t = e.guion->mensajes()[0].texto;
            EXPECT_TRUE(t.startsWith(QStringLiteral("Falta espacio en la unidad  "))) << t.toStdString();
            EXPECT_TRUE(
                t.endsWith(QStringLiteral(" para poder duplicar el código.\rEl espacio disponible es sólo de ") +
                           (libre == 999999 ? QStringLiteral("999.999") : QStringLiteral("1.000.000")) +
                           QStringLiteral(" bytes.")))
                << t.toStdString();
        }
    }
}

TEST(CambioCodigo, ValidarCodigos)
{
    Entorno e;
    e.bases.contribuyente(QStringLiteral("OTRO"), QStringLiteral("Otra"));
    e.bases.contribuyente(QStringLiteral("COMPART"), QStringLiteral("Compartida"));
    // Apl2=1 marks the code as used by another application: that blocks a change but not a
    // duplication, as the two COMPART cases below show.
    BDGeneral().execute(QStringLiteral("UPDATE Contribuyentes SET Apl2=1 WHERE Codigo=?"), {QStringLiteral("COMPART")});
    using M = CambioCodigo::Modo;
    struct Caso {
        M modo;
        const char *actual, *nuevo;
        const char *mensaje; // vacío: vale
        const char *actualVisto;
    } casos[] = {
        {M::Duplicar, "  old ", "OLD", "El código nuevo y el actual no puede ser el mismo.", "OLD"},
        {M::Duplicar, "", "NEW", "Se ha de informar el código actual.", ""},
        {M::Duplicar, "OLD", "  ", "Se ha de informar el nuevo código.", "OLD"},
        {M::Duplicar, "OLD", "A B", "El nuevo código sólo puede tener de 1 a 9 letras, cifras o guiones.", "OLD"},
        {M::Duplicar, "OLD", "A'B", "El nuevo código sólo puede tener de 1 a 9 letras, cifras o guiones.", "OLD"},
        {M::Duplicar, "OLD", "ABCDEFGHIJ", "El nuevo código sólo puede tener de 1 a 9 letras, cifras o guiones.",
         "OLD"},
        {M::Duplicar, "NADA", "NEW", "No existe el código actual seleccionado.", "NADA"},
        {M::Duplicar, "OLD", "otro", "El nuevo código seleccionado ya existe.", "OLD"},
        {M::Cambiar, "COMPART", "NEW",
         "El código actual está siendo utilizado en otras aplicaciones.\rNo se permite cambiarlo sólo duplicarlo.",
         "COMPART"},
        {M::Duplicar, "compart", "NEW-1", "", "COMPART"},
        {M::Cambiar, "old", "new", "", "OLD"},
    };
    for (const Caso &c : casos) {
        e.guion->limpiar();
        QString actual = QString::fromUtf8(c.actual), nuevo = QString::fromUtf8(c.nuevo);
        // Both codes go by reference, and the current one is checked after the call: "  old "
        // comes back as OLD even though validation fails, because it equals the new code once
        // trimmed and upper-cased.
        const bool vale = e.cambio.ValidarCodigos(c.modo, actual, nuevo);
        const QString mensaje = QString::fromUtf8(c.mensaje);
        EXPECT_EQ(vale, mensaje.isEmpty()) << c.actual << " " << c.nuevo;
        EXPECT_EQ(actual, QString::fromUtf8(c.actualVisto));
        if (!mensaje.isEmpty()) {
            ASSERT_EQ(e.guion->mensajes().size(), 1u) << c.nuevo;
            EXPECT_EQ(e.guion->mensajes()[0].texto, mensaje);
        }
    }
}

// La ventana en modo "D": Ctrl+A duplica y lo dice; la etiqueta de progreso acaba vacía.
TEST(CambiarDuplicarCodigo, VentanaDuplica)
{
    Entorno e;
    // 1 << 40 bytes of free space keep the space check out of the way.
    CambiarDuplicarCodigo w(nullptr, {[](const QString &) { return std::int64_t(1) << 40; }, {}});
    w.setTag(QStringLiteral("D"));
    QSignalSpy activada(&w, &VentanaBase::primeraActivacionHecha);
    w.show();
    // The signal may arrive during show(), and wait() would miss it, so the count is looked at
    // first.
    ASSERT_TRUE(activada.count() > 0 || activada.wait(2000));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Duplicar un Código"));
    w.campo(0)->setText(QStringLiteral(" old"));
    w.campo(1)->setText(QStringLiteral("new"));
    // Return in the second field starts the process at once; the text is upper-cased on the way.
    QTest::keyClick(w.campo(1), Qt::Key_Return);
    EXPECT_EQ(w.campo(1)->text(), QStringLiteral("NEW"));
    ASSERT_EQ(e.guion->mensajes().size(), 1u);
    EXPECT_EQ(e.guion->mensajes()[0].texto, QStringLiteral("El proceso ha finalizado correctamente."));
    EXPECT_EQ(FotoCodigo(QStringLiteral("NEW")), FotoCodigo(QStringLiteral("OLD")));
    EXPECT_TRUE(w.lbMsg()->text().isEmpty());
    w.close();
}

} // namespace
