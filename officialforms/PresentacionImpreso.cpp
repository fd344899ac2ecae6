/*
 * Parses the answer of the code dialog, finds the image file of a sheet and composes the titles.
 * The functions keep no state between calls, and only the image search looks at the disk. That
 * search checks the characters of the model and the variant before composing any name, and may try
 * a second variant when the first has no file.
 */
#include "officialforms/PresentacionImpreso.h"

#include <QStringList>

#include "core/RutinasGenerales.h"

std::optional<RespuestaCodigo> LeerRespuestaCodigo(const QString &respuesta)
{
    // "E,x,y,ab1 " gives prefix "E", Tipo "x,y" and code "AB1". With a single comma both positions
    // coincide and there is no answer.
    const qsizetype primera = respuesta.indexOf(QLatin1Char(','));
    const qsizetype ultima = respuesta.lastIndexOf(QLatin1Char(','));
    if (primera < 0 || ultima == primera)
        return std::nullopt;
    RespuestaCodigo r;
    r.prefijo = respuesta.left(primera);
    r.tipo = respuesta.mid(primera + 1, ultima - primera - 1);
    r.codigo = respuesta.mid(ultima + 1).trimmed().toUpper();
    if (r.codigo.isEmpty())
        return std::nullopt;
    return r;
}

QString VarianteImagen(const QString &modelo, const QString &tipo)
{
    return modelo == QLatin1String("210") ? QStringLiteral("A") : tipo;
}

namespace
{

bool LetrasYCifras(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    return true;
}

QString Imagen(const QString &carpeta, const QString &modelo, const QString &variante, int hoja)
{
    // Model 200, variant "A" and sheet 3 give "200EA03.JPG".
    const QString nombre = modelo + QLatin1Char('E') + variante +
                           QString::number(hoja).rightJustified(2, QLatin1Char('0')) + QStringLiteral(".JPG");
    const QString ruta = RutaSinMayusculas(carpeta, nombre);
    return ExisteFichero(ruta) ? ruta : QString();
}

} // namespace

QString RutaImagenHoja(const QString &carpetaAno, const QString &modelo, const QString &variante, int hoja)
{
    // An invalid model has no substitute, unlike the variant, and gives no image.
    if (!LetrasYCifras(modelo))
        return QString();
    const QString v = LetrasYCifras(variante) ? variante : QStringLiteral("1");
    QString ruta = Imagen(carpetaAno, modelo, v, hoja);
    // "A" has no fallback, and repeating the search for "1" would find nothing new.
    if (ruta.isEmpty() && v != QLatin1String("A") && v != QLatin1String("1"))
        ruta = Imagen(carpetaAno, modelo, QStringLiteral("1"), hoja);
    return ruta;
}

QString TituloHoja200(int hoja)
{
    // Las hojas 20, 22 y 29 se titulan por lo que guardan: los resultados de
    // cooperativas que trae la importación, la transparencia fiscal y el
    // resumen de base, cuota íntegra y cuota líquida del listado de resultados.
    static const char *const kTitulos[] = {
        "Carátula",
        "Administradores",
        "Balance: Activo (I)",
        "Balance: Activo (II)",
        "Balance: Patrimonio neto y pasivo (I)",
        "Balance: Patrimonio neto y pasivo (II)",
        "Cuenta de pérdidas y ganancias (I)",
        "Cuenta de pérdidas y ganancias (II)",
        "Estado de ingresos y gastos del ejercicio",
        "Estado total de cambios patrimonio neto",
        "Estado total de cambios patrimonio neto (cont.)",
        "Liquidación (I)",
        "Liquidación (II)",
        "Liquidación (III)",
        "Liquidación (IV)",
        "B.I. negativas",
        "Ded. doble imposición I",
        "Ded. doble imposición II",
        "Deducciones inversiones en Canarias",
        "Régimen de cooperativas: resultados",
        "Deducciones incentivos a actividades",
        "Transparencia fiscal",
        "Deducción donativos a entidades sin fines de lucro",
        "Deducciones por reinversión ",
        "Limitación deducibilidad de gastos",
        "Reservas y dotaciones ",
        "Aplicación de resultados",
        "Régimen de cooperativas",
        "Resumen de la liquidación",
        "Comunicación del importe neto de la cifra de negocios",
        "Representantes / Secretarios / Identificación del titular real",
        "Documento de ingreso",
    };
    // The limits must match the 32 entries of the table, where sheet 1 is index 0.
    if (hoja < 1 || hoja > 32)
        return QString();
    return QString::fromUtf8(kTitulos[hoja - 1]);
}

QString TituloVentanaImpreso(const QString &base, const QString &variante, const QString &tipo, int hoja)
{
    QString t = base;
    // With base "Modelo 303", variant "1", Tipo "2" and sheet 1 the title is "Modelo 303 -
    // Trimestre 2, hoja 1".
    if (variante != QLatin1String("A"))
        t += QStringLiteral(" - Trimestre ") + tipo;
    return t + QStringLiteral(", hoja ") + QString::number(hoja);
}
