// velmora_plantillas: monta las plantillas de las bases de datos del año.
//
//   velmora_plantillas <carpeta de esquemas> <carpeta de filas> <carpeta de salida> [<fuentes del año>]
//
// Cada <carpeta de esquemas>/<Plantilla>.esquema da <carpeta de salida>/<Plantilla>.MDB
// (sin cifrar), con las filas de <carpeta de filas>/<Plantilla>/<Tabla>.tsv.
//
// Con <fuentes del año> (program/2026) lee además:
//   impresos/*.dis            los diseños de los impresos: se comprueban y van a
//                             Posiciones y Ayudas de _LEGAL26.MDB;
//   pgc-2007.csv, pgc-pymes-2007.csv
//                             el plan contable modelo (PGContable de _LEGAL26.MDB),
//                             con las casillas del 200 de impresos/casillas-200.tsv si existe;
//   municipios-ine.csv        la relación de municipios: escribe <salida>/MUNICIPIOS.TAB.
// Una fila rota de cualquiera de ellos se escribe (fichero:línea: regla) y la
// compilación falla sin tocar ninguna plantilla.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>

#include "core/ErrorVelmora.h"
#include "core/RutinasGenerales.h"
#include "core/storage/Database.h"
#include "core/storage/Recordset.h"
#include "core/storage/SchemaScript.h"
#include "officialforms/DisenoImpreso.h"
#include "officialforms/TablasReferencia.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "uso: velmora_plantillas <esquemas> <filas> <salida> [<fuentes del año>]\n");
        return 2;
    }
    const QDir esquemas(args[1]), filas(args[2]), salida(args[3]);
    QDir().mkpath(salida.path());

    std::vector<ErrorDiseno> errores;
    std::vector<DisenoImpreso> disenos;
    std::map<QString, CuentaModelo> plan;
    QString municipios;
    const bool conFuentes = args.size() == 5;
    if (conFuentes) {
        const QDir fuentes(args[4]);
        disenos = LeerDisenosCarpeta(fuentes.filePath(QStringLiteral("impresos")), errores);
        plan = LeerPlanContable(fuentes, errores);
        municipios = TextoMunicipios(fuentes.filePath(QStringLiteral("municipios-ine.csv")), errores);
        for (const ErrorDiseno &e : errores)
            std::fprintf(stderr, "%s\n", qPrintable(e.mensaje()));
        if (!errores.empty()) {
            std::fprintf(stderr, "velmora_plantillas: %zu filas con errores; no se escribe ninguna plantilla\n",
                         errores.size());
            return 1;
        }
    }

    int fallos = 0;
    for (const QFileInfo &f : esquemas.entryInfoList({QStringLiteral("*.esquema")}, QDir::Files, QDir::Name)) {
        const QString nombre = f.completeBaseName();
        const QString destino = salida.filePath(nombre + QStringLiteral(".MDB"));
        std::function<void(Database &)> mas;
        if (conFuentes && nombre == QLatin1String("_LEGAL26"))
            mas = [&](Database &db) {
                CargarDisenosEnBase(db, disenos);
                CargarPlanContable(db, plan);
            };
        try {
            buildTemplate(f.filePath(), filas.filePath(nombre), destino, mas);
            std::printf("%s\n", qPrintable(destino));
        } catch (const ErrorVelmora &e) {
            std::fprintf(stderr, "%s: error %d: %s\n", qPrintable(f.fileName()), e.numero(),
                         qPrintable(e.descripcion()));
            ++fallos;
        }
    }
    if (conFuentes) {
        try {
            GrabarFichero(salida.filePath(QStringLiteral("MUNICIPIOS.TAB")), municipios);
        } catch (const ErrorVelmora &e) {
            std::fprintf(stderr, "MUNICIPIOS.TAB: error %d: %s\n", e.numero(), qPrintable(e.descripcion()));
            ++fallos;
        }
    }
    return fallos ? 1 : 0;
}
