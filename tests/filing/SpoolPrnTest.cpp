/*
 * Checks the print queue list twice: first the pure text functions, then the real window against a
 * fake job source. The window test keeps the queue in a local variable that the fake reads through
 * a pointer, so changing that variable and calling refrescar() plays out a new state of the
 * printer. Its checks run from a signal while the modal window is open.
 */
#include <gtest/gtest.h>

#include <QTableWidget>
#include <QTimer>

#include "core/DialogosGuion.h"
#include "core/ImpresoraActual.h"
#include "filing/ListaCola.h"
#include "filing/ui/SpoolPrn.h"

namespace
{

// Los trabajos que la prueba pone en la cola; sin trabajos puestos, la impresora no se puede leer.
class OrigenFalso final : public OrigenTrabajos
{
public:
    // Not owned: it points at the test's local variable, which must outlive the time this source
    // stays installed.
    std::optional<std::vector<TrabajoCola>> *cola;
    std::optional<std::vector<TrabajoCola>> trabajos(const QString &) override { return *cola; }
};

TEST(ListaCola, TextosDeEstadoComparadosEnteros)
{
    // Codes are matched whole, not bit by bit: 16 and 8 each have a text, but 24 (16 + 8) gives an
    // empty one, and so does 3 (2 + 1).
    const std::pair<quint32, const char *> casos[] = {
        {0, "En cola"}, {8, "En cola"},  {4, "Eliminando"}, {2, "Error"},    {32, "Fuera de línea"},
        {64, "Falta papel"}, {1, "En pausa"}, {128, "Listado"}, {16, "Listando"}, {65536, "Error"},
        {24, ""}, {3, ""}};
    for (const auto &[codigo, texto] : casos)
        EXPECT_EQ(TextoEstadoCola(codigo), QString::fromUtf8(texto)) << codigo;
    EXPECT_EQ(EstadoDesdeCups(3), 0u);   // pendiente
    EXPECT_EQ(EstadoDesdeCups(5), 16u);  // imprimiendo
    EXPECT_EQ(EstadoDesdeCups(4), 1u);   // retenido
    // An empty queue still yields one row of five blank cells, which is why the window below keeps
    // rowCount() at 1 with no jobs.
    EXPECT_EQ(FilasCola({}), QVector<QStringList>{QStringList(5, QString())});
    EXPECT_EQ(PieCola(0), QStringLiteral(" 0 documentos en cola."));
}

TEST(SpoolPrn, MuestraLosTrabajosYElErrorUnaSolaVez)
{
    GuionInstalado guion;
    FijarImpresoraActual(QStringLiteral("Matricial"));
    TrabajoCola t;
    t.documento = QStringLiteral("Listado modelo 202 (continuo)");
    t.usuario = QStringLiteral("ana");
    t.estado = 16;
    t.paginas = 3;
    t.enviado = QDateTime(QDate(2026, 3, 5), QTime(9, 5, 7));
    std::optional<std::vector<TrabajoCola>> cola = std::vector<TrabajoCola>{t};
    auto origen = std::make_unique<OrigenFalso>();
    origen->cola = &cola;
    auto anterior = instalarOrigenTrabajos(std::move(origen));

    SpoolPrn v;
    // Connected before mostrarModal(), which blocks until the reject() at the end of this lambda
    // closes the window.
    QObject::connect(&v, &VentanaBase::primeraActivacionHecha, &v, [&] {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Matricial - Lista de Documentos"));
        QTableWidget *g = v.rejilla();
        ASSERT_EQ(g->rowCount(), 1);
        EXPECT_EQ(g->horizontalHeaderItem(3)->text(), QStringLiteral(" Nº de páginas"));
        EXPECT_EQ(g->item(0, 0)->text(), t.documento);
        EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("Listando"));
        EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("ana"));
        EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("3 páginas"));
        EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("09:05:07  del  05-03-2026"));
        EXPECT_EQ(v.pie(), QStringLiteral(" 1 documentos en cola."));

        // La impresora deja de poder leerse: un aviso, no uno en cada vuelta.
        cola.reset();
        v.refrescar();
        v.refrescar();
        EXPECT_EQ(guion->mensajes().size(), 1u);
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(v.pie(), QStringLiteral(" 0 documentos en cola."));

        // Dos trabajos con el segundo elegido; al irse uno, queda elegido el último.
        TrabajoCola u = t;
        u.documento = QStringLiteral("Carta");
        cola = std::vector<TrabajoCola>{t, u};
        v.refrescar();
        g->setCurrentCell(1, 0);
        cola = std::vector<TrabajoCola>{t};
        v.refrescar();
        EXPECT_EQ(g->currentRow(), 0);
        v.reject();
    });
    v.mostrarModal();
    // Still one: the two later refreshes with a readable queue added no message.
    EXPECT_EQ(guion->mensajes().size(), 1u);
    EXPECT_EQ(guion->mensajes()[0].texto, QStringLiteral("Error al acceder a la Impresora."));
    instalarOrigenTrabajos(std::move(anterior));
}

} // namespace
