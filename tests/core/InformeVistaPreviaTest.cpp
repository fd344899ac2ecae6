#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/DialogosGuion.h"
#include "core/base/FormatoEs.h"
#include "core/ui/VistaPreviaInforme.h"
#include "tests/common/CarpetaTemporal.h"
#include "tests/core/support/DatosInforme.h"

namespace
{

TEST(InformeVistaPrevia, PaginasConFechaYNumeroDePagina)
{
    auto origen = OrigenListados(60);
    Informe informe = InformeListados(origen.get());
    informe.ventana() = VentanaInforme{10500, 13000, QPoint(1500, 600)};
    VistaPreviaInforme vista(informe);
    EXPECT_EQ(vista.windowTitle(), QStringLiteral("Resultado de Sociedades"));
    EXPECT_EQ(vista.size(), QSize(866, 700));
    EXPECT_EQ(vista.pos(), QPoint(100, 40));

    const ModeloPaginasInforme &m = vista.modelo();
    ASSERT_EQ(m.rowCount(), 2);
    const QString fecha = FechaLargaEs(HoyInforme());
    for (int i = 0; i < 2; ++i) {
        const QStringList textos = m.data(m.index(i), ModeloPaginasInforme::RolTextos).toStringList();
        EXPECT_TRUE(textos.contains(fecha));
        EXPECT_TRUE(textos.contains(QStringLiteral("%1/2").arg(i + 1)));
        EXPECT_EQ(m.data(m.index(i)).toString(), QStringLiteral("Página %1 de 2").arg(i + 1));
        EXPECT_FALSE(m.data(m.index(i), Qt::DecorationRole).value<QImage>().isNull());
    }
    vista.irAPagina(7);
    EXPECT_EQ(vista.paginaActual(), 1);
}

TEST(InformeVistaPrevia, ExportaEnElFormatoDeLaExtensionElegida)
{
    CarpetaTemporal carpeta;
    // Una configuración propia: la carpeta de la última exportación se guarda en ella.
    const QByteArray configuracion = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(carpeta.ruta("config")));
    auto origen = OrigenListados(2, QStringLiteral("Uno & Dos"));
    Informe informe = InformeListados(origen.get());
    VistaPreviaInforme vista(informe);
    GuionInstalado g;
    g->responderRuta(carpeta.ruta("listado.TXT"));
    g->responderRuta(carpeta.ruta("listado"));
    g->responderRuta(QString()); // cancelado
    ASSERT_TRUE(vista.exportar());
    ASSERT_TRUE(vista.exportar());
    EXPECT_FALSE(vista.exportar());
    const auto &r = g->registros();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].tipo, DialogosGuion::Tipo::GuardarFichero);
    EXPECT_EQ(r[0].titulo, QStringLiteral("Exportar"));
    // La primera vez en los documentos del usuario (o su carpeta personal); luego
    // en la carpeta de la última exportación. Nunca en la del programa.
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_TRUE(r[0].texto.startsWith(QFileInfo(documentos).isDir() ? documentos : QDir::homePath()))
        << r[0].texto.toStdString();
    EXPECT_EQ(r[1].texto, QDir(carpeta.ruta("")).filePath(QStringLiteral("Resultado de Sociedades")));
    QFile txt(carpeta.ruta("listado.TXT"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_TRUE(txt.readAll().contains("Uno & Dos"));
    QFile htm(carpeta.ruta("listado.htm")); // sin extensión: el primer formato, HTML
    ASSERT_TRUE(htm.open(QIODevice::ReadOnly));
    EXPECT_TRUE(htm.readAll().contains("Uno &amp; Dos"));
    qputenv("XDG_CONFIG_HOME", configuracion);
}

} // namespace
