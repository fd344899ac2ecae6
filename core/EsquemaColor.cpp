/*
 * Turns a scheme number into a full palette and keeps the one in use. RetornaColorAPL reads the
 * number from the configuration, and AsignaColorAPL builds the palette and overwrites the shared
 * object behind ColoresApl. Copies of colours taken earlier do not follow the change.
 */
#include "core/EsquemaColor.h"

#include "core/EstadoAplicacion.h"
#include "core/Ini.h"

namespace {

struct ValoresEsquema {
    quint32 principal, fondo, fondo2, fondo3, letra;
};

// Columnas de los cuatro esquemas, en el orden de su número.
constexpr ValoresEsquema kEsquemas[4] = {
    {0x00B77D59, 0x00E7C6A8, 0x00E7C6A8, 0x00F4EFE0, 0x004B1C01},
    {0x0028AC47, 0x005EE882, 0x00AFF2BF, 0x00CBFCCE, 0x00008000},
    {0x0031AAF0, 0x005DCAFF, 0x009BD4FF, 0x00D5EEFC, 0x009A6863},
    {0x006E21BE, 0x00A474EA, 0x00DCC8F3, 0x00EADEFA, 0x00610B75},
};

} // namespace

EsquemaColor &ColoresApl()
{
    // Hasta que el arranque lea el esquema de la configuración, el de siempre.
    static EsquemaColor c = ColoresDeEsquema(1);
    return c;
}

QColor ColorVB(quint32 bgr)
{
    // 0x00B77D59 gives red 0x59, green 0x7D and blue 0xB7; the top byte is ignored.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QString ClaveColor()
{
    return QStringLiteral("Color") + QString::number(EstadoAplicacion::kAnoPrograma);
}

int RetornaColorAPL()
{
    QString v = LeerIni(Estado().FicheroIni, QStringLiteral("General"), ClaveColor()).trimmed();
    if (v.isEmpty())
        v = QStringLiteral("1");
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n >= 0 && n <= 3 ? n : 1;
}

EsquemaColor ColoresDeEsquema(int esquema)
{
    // Must come before the table is indexed, since kEsquemas has just the rows 0 to 3.
    if (esquema < 0 || esquema > 3)
        esquema = 1;
    EsquemaColor c;
    const ValoresEsquema &v = kEsquemas[esquema];
    c.ColorApl = esquema;
    c.ColorPrincipal = ColorVB(v.principal);
    c.ColorFondo = ColorVB(v.fondo);
    c.ColorLetra = ColorVB(v.letra);
    c.ColorFondo2 = ColorVB(v.fondo2);
    c.ColorFondo3 = ColorVB(v.fondo3);
    c.ColorLetra2 = QColor(Qt::black);
    c.ColorLetra3 = QColor(Qt::white);
    c.ColorGris = ColorVB(0x00E0E0E0);
    // Borders and the fourth background have no column of their own and repeat colours already set
    // above, so the order matters.
    c.ColorBorde = c.ColorPrincipal;
    c.ColorBorde2 = c.ColorPrincipal;
    c.ColorFondo4 = c.ColorFondo;
    // Scheme 2 alone has its own highlight, red 0xFF and green 0x84; the others reuse the letter
    // colour.
    c.ColorResalte = esquema == 2 ? ColorVB(0x000084FF) : c.ColorLetra;
    return c;
}

void AsignaColorAPL(int esquema)
{
    ColoresApl() = ColoresDeEsquema(esquema);
}
