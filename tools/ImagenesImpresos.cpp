// velmora_imagenes: dibuja las imágenes de las hojas de los impresos.
//
//   velmora_imagenes <carpeta de diseños> <carpeta de salida>
//
// Por cada hoja de cada <carpeta de diseños>/*.dis escribe en <carpeta de
// salida> la imagen <modelo>E<variante><hoja>.JPG (200EA01.JPG, 123E101.JPG...),
// A4 vertical a 15 twips por píxel. Funciona sin pantalla (QT_QPA_PLATFORM=offscreen).
#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include "officialforms/DisenoImpreso.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: velmora_imagenes <diseños> <salida>\n");
        return 2;
    }
    std::vector<ErrorDiseno> errores;
    const std::vector<DisenoImpreso> disenos = LeerDisenosCarpeta(args[1], errores);
    for (const ErrorDiseno &e : errores)
        std::fprintf(stderr, "%s\n", qPrintable(e.mensaje()));
    if (!errores.empty())
        return 1;
    const QDir salida(args[2]);
    QDir().mkpath(salida.path());
    int fallos = 0;
    for (const DisenoImpreso &d : disenos)
        for (const HojaDiseno &h : d.hojas) {
            const QString ruta = salida.filePath(NombreImagenHoja(d, h.numero));
            if (!DibujarHojaDiseno(d, h.numero).save(ruta, "JPG", 92)) {
                std::fprintf(stderr, "%s: no se puede escribir\n", qPrintable(ruta));
                ++fallos;
            }
        }
    return fallos ? 1 : 0;
}
