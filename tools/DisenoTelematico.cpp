// velmora_diseno: los diseños de los ficheros telemáticos como texto.
//
//   velmora_diseno guardar <diseño en texto> <fichero guardado>
//       escribe el diseño en la forma guardada que lee el programa (una línea
//       de cabecera y el diseño entero en una sola línea);
//   velmora_diseno texto <fichero guardado> <diseño en texto>
//       deshace la forma guardada (la vuelta es idéntica byte a byte);
//   velmora_diseno filas <fichero> [modelo]
//       comprueba el diseño (en texto o guardado) y lista las filas de cada hoja.
//
// Los ficheros van en Windows-1252, como los del programa.

#include <QFile>
#include <QRegularExpression>
#include <cstdio>

#include "core/base/Texto1252.h"
#include "filing/DisenoFichero.h"

namespace
{

int fallo(const QString &texto)
{
    std::fprintf(stderr, "velmora_diseno: %s\n", texto.toLocal8Bit().constData());
    return 1;
}

bool leer(const QString &ruta, QByteArray &bytes)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}

bool escribir(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

// El texto en Windows-1252, sólo si vuelve a dar los mismos bytes.
bool texto1252(const QByteArray &bytes, QString &texto)
{
    texto = desdeWindows1252(bytes);
    return aWindows1252(texto) == bytes;
}

bool esTextoPlano(const QString &t)
{
    return t.startsWith(QLatin1String("[Hoja ")) || t.contains(QLatin1String("\n[Hoja "));
}

int listar(const QString &texto, const QString &nombre, const QString &modelo)
{
    int hojas = 0, filas = 250;
    if (modelo.isEmpty() || !DimensionesDiseno(modelo, hojas, filas)) {
        static const QRegularExpression cabecera(QStringLiteral("\\[Hoja (\\d{1,3})\\]"));
        for (auto m = cabecera.globalMatch(texto); m.hasNext();)
            hojas = std::max(hojas, m.next().captured(1).toInt());
        filas = 250;
    }
    DisenoFichero d;
    try {
        CargarDisenoDeTexto(texto, nombre, hojas, filas, d);
    } catch (const ErrorVelmora &e) {
        return fallo(e.descripcion());
    }
    for (int p = 1; p <= hojas; ++p) {
        const int n = d.filasUsadas(p);
        std::printf("[Hoja %d] %d filas\n", p, n);
        for (int r = 0; r < n; ++r) {
            const CampoDiseno &c = d.fila(p, r);
            std::printf("  %3d: campo %d, origen \"%s\", tipo \"%s\", índice %d, posición %d, longitud %d%s%s\n", r,
                        c.NumCampo, c.CodigoOrigen.toUtf8().constData(), c.TipoDato.toUtf8().constData(), c.IndexCampo,
                        c.Inicio, c.Longitud, c.Omitir ? ", se omite" : "",
                        c.HojaOrigen.trimmed().isEmpty()
                            ? ""
                            : (QStringLiteral(", de la hoja ") + c.HojaOrigen.trimmed()).toUtf8().constData());
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString orden = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (argc < 3 || (orden != QLatin1String("filas") && argc < 4))
        return fallo(QStringLiteral("uso: velmora_diseno guardar|texto <origen> <destino> | filas <fichero> [modelo]"));
    const QString origen = QString::fromLocal8Bit(argv[2]);
    QByteArray bytes;
    QString texto;
    if (!leer(origen, bytes))
        return fallo(QStringLiteral("no se puede leer ") + origen);
    if (!texto1252(bytes, texto))
        return fallo(origen + QStringLiteral(" no está en Windows-1252"));
    try {
        if (orden == QLatin1String("guardar")) {
            if (!escribir(QString::fromLocal8Bit(argv[3]), aWindows1252(FicheroDisenoGuardado(texto))))
                return fallo(QStringLiteral("no se puede escribir ") + QString::fromLocal8Bit(argv[3]));
            return 0;
        }
        if (orden == QLatin1String("texto")) {
            const QString plano = DecodificarPlantilla(LeerUltimaLinea(origen));
            if (!escribir(QString::fromLocal8Bit(argv[3]), aWindows1252(plano)))
                return fallo(QStringLiteral("no se puede escribir ") + QString::fromLocal8Bit(argv[3]));
            return 0;
        }
        if (orden == QLatin1String("filas")) {
            const QString diseno = esTextoPlano(texto) ? texto : DecodificarPlantilla(LeerUltimaLinea(origen));
            return listar(diseno, origen, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
        }
    } catch (const ErrorVelmora &e) {
        return fallo(e.descripcion());
    }
    return fallo(QStringLiteral("orden desconocida: ") + orden);
}
