/*
 * Builds predictable report inputs, namely a fixed date, an in-memory table and a loaded design,
 * and reads finished PDFs back as text so tests can compare exact values.
 */
#include "tests/core/support/DatosInforme.h"

#include <QProcess>

QDate HoyInforme()
{
    return QDate(2026, 3, 5);
}

std::unique_ptr<OrigenMemoria> OrigenListados(int filas, const QString &nombrePrimera)
{
    auto o =
        std::make_unique<OrigenMemoria>(QStringList{"Codigo", "Nif", "RazonSocial", "ResultadoContable",
                                                    "BaseImponible", "CuotaIntegra", "Deducciones", "ImporteLiquido"});
    for (int i = 0; i < filas; ++i) {
        // Deducciones is derived as cuota - liquido: row 0 gives 100.25, 10 and 90.25, row 1 gives
        // 200.5, 20 and 180.5.
        const double cuota = (i + 1) * 100.25, liquido = (i + 1) * 10.0;
        // Codigo is zero-padded to three digits (A000) while Nif is not (B0); the null QVariant
        // leaves ResultadoContable without a value.
        o->anadirFila({QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("B%1").arg(i),
                       i == 0 ? nombrePrimera : QStringLiteral("Sociedad %1").arg(i), QVariant(), 1000.0, cuota,
                       cuota - liquido, liquido});
    }
    return o;
}

Informe InformeListados(const OrigenDatos *origen)
{
    Informe informe = Informe::cargar(QStringLiteral(VELMORA_SOURCE_DIR "/tests/core/datos/InformeListados.json"));
    informe.ponerOrigen(origen);
    informe.ponerReloj(&HoyInforme);
    return informe;
}

QStringList PaginasDePdf(const QString &fichero)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
    p.waitForFinished(30000);
    // pdftotext ends each page with a form feed, so "a\fb\f" splits into three parts and the blank
    // last one is dropped.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    while (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}
