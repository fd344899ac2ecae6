/*
 * Opens a test installation for the accounting tests and adds taxpayers and accounts to it. The
 * constructor first places the real plan if asked, then opens the databases, and only then points
 * the application path at the compiled program folder; BasesPrueba restores that path at the end.
 */
#include "accounts/support/PruebasContables.h"

#include <QFile>

#include "core/BasesDatos.h"
#include "core/EstadoAplicacion.h"
#include "core/base/Importe.h"
#include "core/informes/EntornoDatos.h"

BasesContables::BasesContables(bool planReal)
{
    if (planReal) {
        const QString destino = m_b.carpeta().ruta(QStringLiteral("prog/2026/_LEGAL26.MDB"));
        // QFile::copy does not overwrite, so the template already built there has to go first.
        // This must happen before the databases are opened.
        QFile::remove(destino);
        QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/2026/_LEGAL26.MDB"), destino);
    }
    if (!m_b.abrir())
        throw std::runtime_error("no se abren las bases de prueba");
    // Los diseños de los listados, de la carpeta del programa de la compilación.
    Estado().PathAplicacion = QStringLiteral(VELMORA_PROGRAM_DIR "/");
}

BasesContables::~BasesContables()
{
    // Runs before m_b is destroyed, so the report environment is released while its databases are
    // still open.
    LiberarEntornoDatos();
}

void BasesContables::contribuyente(const QString &codigo, const QString &nombre, const QString &nif)
{
    BasesPrueba::fila(BDGeneral(), QStringLiteral("Contribuyentes"),
                      {{QStringLiteral("Codigo"), codigo},
                       {QStringLiteral("Nif"), nif},
                       {QStringLiteral("Apellido1"), nombre},
                       {QStringLiteral("Apl4"), 1}});
}

void BasesContables::cuenta(const QString &codigo, const QString &cuenta, const QString &descripcion,
                            const QList<QPair<QString, double>> &importes)
{
    QList<QPair<QString, QVariant>> v{{QStringLiteral("Codigo"), codigo},
                                      {QStringLiteral("Cuenta"), cuenta},
                                      {QStringLiteral("Descripcion"), descripcion}};
    // Amounts are converted to Importe, the type used for currency columns.
    for (const auto &[columna, importe] : importes)
        v.append({columna, QVariant::fromValue(Importe::desdeDouble(importe))});
    BasesPrueba::fila(BDEjercicio(), QStringLiteral("Plan General Contable"), v);
}
