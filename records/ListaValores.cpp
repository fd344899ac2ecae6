/*
 * Supplies the options of the drop-down fields as one text of shown and stored values separated by
 * "|". ListaValores compares the name with the known lists in turn; short lists are written out as
 * pairs, while those that store what they show are built by ComoSeMuestran. The separator cannot
 * be escaped, so no option may contain "|", and the pieces must stay even in number or every later
 * pair would be misread.
 */
#include "records/ListaValores.h"

#include <QStringList>

#include "core/Dialogos.h"

namespace
{

// Pares de textos que se guardan tal como se muestran.
QString ComoSeMuestran(const QStringList &textos)
{
    // Each text is added twice, once as shown and once as stored: "210 I" and "210 R" become "210
    // I|210 I|210 R|210 R".
    QStringList pares;
    for (const QString &t : textos)
        pares << t << t;
    return pares.join(QLatin1Char('|'));
}

QString Divisas()
{
    // The number in front is part of both the shown and the stored text, so rewording an option
    // also changes what is stored for it.
    return ComoSeMuestran({QStringLiteral("954-Euro"), QStringLiteral("840-Dólar USA"),
                           QStringLiteral("040-Chelín austríaco"), QStringLiteral("208-Corona danesa"),
                           QStringLiteral("578-Corona noruega"), QStringLiteral("752-Corona sueca"),
                           QStringLiteral("036-Dólar australiano"), QStringLiteral("124-Dólar canadiense"),
                           QStringLiteral("554-Dólar neozelandés"), QStringLiteral("756-Franco suizo"),
                           QStringLiteral("826-Libra esterlina"), QStringLiteral("392-Yen japonés"),
                           QStringLiteral("999-Otras monedas")});
}

QString Clases210()
{
    // The codes have a gap, since 32 follows 30, so an option's position cannot be used to work
    // out its code: "32" is the 31st option. Commas inside a text do no harm because only "|"
    // separates.
    return ComoSeMuestran({
        QStringLiteral("01-Inmuebles arrendados y subarrendados"),
        QStringLiteral("02-Rentas imputadas de inmuebles urbanos y/o rústicos"),
        QStringLiteral("03-Rentas de actividades empresariales"),
        QStringLiteral("04-Dividendos"),
        QStringLiteral("05-Intereses y otros rendimientos"),
        QStringLiteral("06-Exentos"),
        QStringLiteral("07-Bonificados"),
        QStringLiteral("08-Propiedad industrial"),
        QStringLiteral("09-Propiedad intelectual"),
        QStringLiteral("10-Arrendamiento bienes muebles,negocios o minas"),
        QStringLiteral("11-Know-how y transferencias de tecnología"),
        QStringLiteral("12-Otros cánones"),
        QStringLiteral("13-Asistencia técnica"),
        QStringLiteral("14-Rentas de actividades artísticas"),
        QStringLiteral("15-Rentas de actividades deportivas"),
        QStringLiteral("16-Rentas de actividades profesionales"),
        QStringLiteral("17-Rentas del trabajo"),
        QStringLiteral("18-Pensiones y haberes pasivos"),
        QStringLiteral("19-Reaseguros"),
        QStringLiteral("20-Entidades de navegación marítima o aérea"),
        QStringLiteral("21-Servicios de apoyo a la gestión"),
        QStringLiteral("22-Otras rentas"),
        QStringLiteral("23-Ingresos con deducción gastos (artículo 24.2TR)"),
        QStringLiteral("24-Acciones admitidas a negociación"),
        QStringLiteral("25-Instituciones de Inversión Colectiva (Fondos)"),
        QStringLiteral("26-Otras ganancias"),
        QStringLiteral("27-Imposición complementaria (artículo 19.2TR)"),
        QStringLiteral("28-Transmisiones bienes inmuebles(Excepto tipo renta 33 y 34)"),
        QStringLiteral("29-Dividendos de Fondos de Pensiones"),
        QStringLiteral("30-Dividendos de Instituciones de Inv.Colectiva"),
        QStringLiteral("32-Solicitud devolución Propiedad Intelectual"),
        QStringLiteral("33-Transmisión inmuebles (reinversión antes de la transmisión)"),
        QStringLiteral("34-Transmisión inmuebles (reinversión después de la transmisión)"),
    });
}

} // namespace

QString ListaValores(const QString &nombre)
{
    // Only this copy is in upper case; the notice at the end shows the name as it was received.
    const QString n = nombre.toUpper();
    if (n == QLatin1String("SINO"))
        return QStringLiteral("No|No|Sí|Sí");
    // The stored text can differ completely from the shown one: here "Pesetas" is kept as "P" and
    // "Euros" as "E".
    if (n == QLatin1String("MONEDA"))
        return QStringLiteral("Pesetas|P|Euros|E");
    if (n == QLatin1String("TIPOEJER"))
        return QStringLiteral("Año natural|1-Año natural|No año natural|2-No año natural|"
                              "Inferior a 12 meses|3-Inferior a 2 meses");
    // The first option shows a blank and stores ".", so choosing it still leaves a non-empty
    // value.
    if (n == QLatin1String("DEVOLUCION"))
        return QStringLiteral(" |.|Renuncia devolución|1-Renuncia devolución|Domicilia pago|2-Domicilia pago");
    if (n == QLatin1String("CLASEREPRE"))
        return QStringLiteral("Secretario|1-Presentador|Representante|2-Representante|"
                              "Otras participaciones|3-participaciones|Administrador|4-Administrador");
    // The options are not in code order, as 06 comes before 05. The code belongs to the pair and
    // not to its position, so the shown and stored halves must be moved together.
    if (n == QLatin1String("GRAVAMENSOC"))
        return QStringLiteral("Carácter general|01-Carácter general|Reducida dimensión|02-Reducida dimensión|"
                              "Ent.parcialmente exentas|03-Ent.parcialmente exentas|"
                              "Régimen fiscal 49/2002|04-Régimen fiscal 49/2002|"
                              "Creación empleo|06-Creación empleo|Resto entidades|05-Resto entidades|"
                              "Entidades nueva creación|07-Entidades nueva creación");
    if (n == QLatin1String("TIPORENTA"))
        return ComoSeMuestran(
            {QStringLiteral("210 I"), QStringLiteral("210 R"), QStringLiteral("210 G"), QStringLiteral("210 H")});
    if (n == QLatin1String("DIVISA_NR"))
        return Divisas();
    if (n == QLatin1String("CLASE210"))
        return Clases210();
    // Execution continues after the notice with empty text. Lista in
    // records/DefinicionesCampos.cpp then returns just its prefix, for example "****02", and the
    // field is still created, with no options.
    MsgInformacion(QStringLiteral("Lista ") + nombre + QStringLiteral(" no encontrada."));
    return {};
}
