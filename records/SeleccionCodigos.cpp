/*
 * Checks what is typed in the dialogs that ask for taxpayer codes and builds the strings they
 * answer with. Each check starts an empty ComprobacionCodigo, adds faults to it and returns it; it
 * counts as correct while no fault has been added. Existence and the monthly VAT setting are asked
 * of AccesoContribuyentes. The answer builders validate nothing, so the checks have to come before
 * them.
 */
#include "records/SeleccionCodigos.h"

#include "records/AccesoContribuyentes.h"

namespace
{

const int kLargoCodigo = 9;

bool entre(const QString &texto, std::initializer_list<const char *> validos)
{
    // The comparison is exact, so callers trim first and list "1" and "01" separately.
    for (const char *v : validos)
        if (texto == QLatin1String(v))
            return true;
    return false;
}

void anotar(ComprobacionCodigo &c, const char *falta, CampoCodigo campo)
{
    // The literals carry accents and are read as UTF-8. The focus is overwritten each time, so the
    // last fault decides it.
    c.faltas.append(QString::fromUtf8(falta));
    c.foco = campo;
}

// El periodo del modelo 123: mes para quien declara el IVA por meses, si no trimestre.
void comprobarPeriodo123(ComprobacionCodigo &c, const QString &periodo, bool mensual)
{
    const QString p = periodo.trimmed();
    if (mensual) {
        // "3" becomes "03" and "11" stays as it is; "00" and "13" are faults and leave c.periodo
        // as it was typed.
        if (entre(p, {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "01", "02",
                      "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}))
            c.periodo = p.size() == 1 ? QLatin1Char('0') + p : p;
        else
            anotar(c, "- El valor del mes es incorrecto.", CampoCodigo::Periodo);
    } else {
        if (entre(p, {"1", "2", "3", "4"}))
            c.periodo = p;
        else if (entre(p, {"01", "02", "03", "04"}))
            c.periodo = p.mid(1);
        else
            anotar(c, "- El valor del trimestre es incorrecto.", CampoCodigo::Periodo);
    }
}

QString nueveCaracteres(const QString &codigo)
{
    // The final true also cuts longer codes: "AB" gains seven blanks, and a code of twelve
    // characters loses its last three.
    return codigo.leftJustified(kLargoCodigo, QLatin1Char(' '), true);
}

} // namespace

CampoPeriodo ConfigurarPeriodo(const QString &modelo, const QString &etiqueta)
{
    CampoPeriodo campo;
    campo.visible = etiqueta != QLatin1String("A");
    campo.etiqueta = QStringLiteral("Periodo");
    campo.texto = etiqueta;
    // Comes after the general settings to override them: model 210 shows the field even with the
    // label "A".
    if (modelo == QLatin1String("210")) {
        campo.identificador = true;
        campo.visible = true;
        campo.etiqueta = QStringLiteral("Identificador");
        campo.texto = QStringLiteral("0");
    }
    campo.longitud = modelo == QLatin1String("123") ? 2 : 1;
    return campo;
}

ComprobacionCodigo ComprobarSelecCodigo(const QString &modelo, const QString &etiqueta, const QString &codigo,
                                        const QString &periodo, AccesoContribuyentes &contribuyentes)
{
    ComprobacionCodigo c;
    // Starts as typed, so a period that is wrong or needs no rewriting goes back unchanged.
    c.periodo = periodo;
    const QString buscado = codigo.trimmed();
    // Unlike a code that does not exist, an empty one does not end the check, so period faults can
    // be added to it.
    if (buscado.isEmpty()) {
        anotar(c, "- Se ha de informar un Código.", CampoCodigo::Codigo);
    } else if (!contribuyentes.ExisteCodigo(buscado)) {
        c.faltas.append(QStringLiteral("- No existe el código ") + buscado + QLatin1Char('.'));
        c.foco = CampoCodigo::Codigo;
        return c;
    }
    if (modelo == QLatin1String("123")) {
        // Sin contribuyente no hay con qué saber si declara por meses o por
        // trimestres: el periodo se comprobará cuando se informe el código.
        if (!buscado.isEmpty())
            comprobarPeriodo123(c, periodo, contribuyentes.IvaMensual(buscado) == QStringLiteral("Sí"));
    } else if (etiqueta != QLatin1String("A")) {
        // Only one digit is valid here: "01" is refused, though model 123 accepts it.
        if (!entre(periodo.trimmed(), {"1", "2", "3", "4"}))
            anotar(c, "- El valor del trimestre ha de ser  1,2,3 ó 4.", CampoCodigo::Periodo);
    }
    // Separate from the chain above, so a 210 with a label other than "A" and a blank period
    // collects both faults.
    if (modelo == QLatin1String("210") && periodo.trimmed().isEmpty())
        anotar(c, "- Se ha de informar un identificador para el modelo 210.", CampoCodigo::Periodo);
    return c;
}

ComprobacionCodigo ComprobarSelecUnCodigo(const QString &codigo, AccesoContribuyentes &contribuyentes)
{
    ComprobacionCodigo c;
    const QString buscado = codigo.trimmed();
    if (buscado.isEmpty())
        anotar(c, "- Se ha de informar un Código.", CampoCodigo::Codigo);
    else if (!contribuyentes.ExisteCodigo(buscado)) {
        c.faltas.append(QStringLiteral("- No existe el código ") + buscado + QLatin1Char('.'));
        c.foco = CampoCodigo::Codigo;
    }
    return c;
}

ComprobacionCodigo ComprobarLimitesCod(const QString &desde, const QString &hasta)
{
    ComprobacionCodigo c;
    if (desde.trimmed().isEmpty() && hasta.trimmed().isEmpty())
        anotar(c, "- Se ha de informar algún límite.", CampoCodigo::Codigo);
    return c;
}

QString RespuestaSelecCodigo(const QString &periodo, const QString &codigo)
{
    return QStringLiteral("E,") + periodo + QLatin1Char(',') + codigo;
}

QString RangoCodigos(const QString &desde, const QString &hasta)
{
    return nueveCaracteres(desde) + QLatin1Char(',') + nueveCaracteres(hasta);
}

QString ListaCodigos(const QStringList &codigos)
{
    QStringList limpios;
    limpios.reserve(codigos.size());
    // A blank code is not dropped and leaves an empty place: "A1 ", "" and "B2" give "A1||B2".
    for (const QString &c : codigos)
        limpios.append(c.trimmed());
    return limpios.join(QLatin1Char('|'));
}
