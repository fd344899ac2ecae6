// velmora_plantillas: monta las plantillas de las bases de datos del año.
//
//   velmora_plantillas <carpeta de esquemas> <carpeta de filas> <carpeta de salida>
//
// Cada <carpeta de esquemas>/<Plantilla>.esquema da <carpeta de salida>/<Plantilla>.MDB
// (sin cifrar), con las filas de <carpeta de filas>/<Plantilla>/<Tabla>.tsv.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/ErrorVelmora.h"
#include "core/storage/SchemaScript.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "uso: velmora_plantillas <esquemas> <filas> <salida>\n");
        return 2;
    }
    const QDir esquemas(args[1]), filas(args[2]), salida(args[3]);
    QDir().mkpath(salida.path());
    int fallos = 0;
    for (const QFileInfo &f : esquemas.entryInfoList({QStringLiteral("*.esquema")}, QDir::Files, QDir::Name)) {
        const QString nombre = f.completeBaseName();
        const QString destino = salida.filePath(nombre + QStringLiteral(".MDB"));
        try {
            buildTemplate(f.filePath(), filas.filePath(nombre), destino);
            std::printf("%s\n", qPrintable(destino));
        } catch (const ErrorVelmora &e) {
            std::fprintf(stderr, "%s: error %d: %s\n", qPrintable(f.fileName()), e.numero(), qPrintable(e.descripcion()));
            ++fallos;
        }
    }
    return fallos ? 1 : 0;
}
