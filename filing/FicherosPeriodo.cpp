/*
 * Forms and sends the files of forms 202, 123 and 210. PDFImprime first has
 * DecidirDeclaracionPeriodo work out type, payment method and amount, then FormarFicheroPeriodo
 * uses them to build the text, and only a complete text is saved and passed to ConectarAEAT. The
 * DeclaracionPeriodo links the steps: forming a 202 rewrites its period, so the submission must
 * read it afterwards.
 */
#include "core/Dialogos.h"
#include "core/base/FormatoEs.h"
#include "filing/FicherosDeclaracion.h"
#include "filing/SalidaImpreso.h"
#include "filing/ServiciosAEAT.h"
#include "officialforms/Impreso.h"

namespace
{

const QString kAno = QStringLiteral("2026");
const QString kFormato = QStringLiteral("0.000");

// Dónde está el resultado y la cuenta de cargo de cada modelo.
struct Casillas {
    int hojaResultado, campoResultado, hojaCuenta, campoCuenta;
};

Casillas CasillasModelo(const QString &modelo)
{
    if (modelo == QLatin1String("202"))
        return {2, 17, 2, 35};
    if (modelo == QLatin1String("123"))
        return {1, 27, 1, 30};
    // Any form other than 202 and 123 gets the fields of the 210.
    return {2, 8, 2, 13};
}

// Positions count from 1. The text must fit inside the record, or the record would grow.
void Poner(QString &registro, int posicion, const QString &texto)
{
    registro.replace(posicion - 1, texto.size(), texto);
}

} // namespace

DeclaracionPeriodo DecidirDeclaracionPeriodo(const QString &modelo, const CamposImpreso &campos,
                                             const std::function<QString(const QString &)> &contribuyente,
                                             bool domiciliaPago, int opcion, const QString &periodo)
{
    const auto columna = [&](const char *c) {
        // Without a contribuyente function every column reads as blank, so neither the current
        // account nor the refund tests apply.
        return contribuyente ? contribuyente(QLatin1String(c)).trimmed() : QString();
    };
    const Casillas k = CasillasModelo(modelo);
    const double resultado = campos.importe(k.hojaResultado, k.campoResultado);
    const bool cct = columna("CuentaCorrienteTributaria") == QStringLiteral("Sí");
    const QString devolucion = columna("Devolucion");
    const bool telematica = opcion == 4;

    DeclaracionPeriodo d;
    d.periodo = periodo.trimmed();
    // The last test that holds wins, and the order differs by form: with both cct and
    // domiciliaPago and a result of 300, the 202 gives "U" but the 123 gives " G". A zero result
    // gives N in both.
    if (modelo == QLatin1String("202")) {
        d.tipo = QStringLiteral("I");
        if (cct)
            d.tipo = QStringLiteral("G");
        if (domiciliaPago)
            d.tipo = QStringLiteral("U");
        if (resultado == 0)
            d.tipo = QStringLiteral("N");
    } else if (modelo == QLatin1String("123")) {
        d.tipo = QStringLiteral(" I");
        if (domiciliaPago)
            d.tipo = QStringLiteral(" U");
        if (cct)
            d.tipo = QStringLiteral(" G");
        if (resultado == 0)
            d.tipo = QStringLiteral(" N");
    } else {
        d.tipo = QStringLiteral(" I");
        if (telematica && devolucion.startsWith(QLatin1Char('2')))
            d.tipo = QStringLiteral(" U");
        // A result of zero or less discards the type chosen above. Zero with option 4 ends as "
        // D", or " X" if field 41 of sheet 2 has text; with another option it ends as " N".
        if (!(resultado > 0)) {
            d.tipo = QStringLiteral(" D");
            if (!campos.texto(2, 41).trimmed().isEmpty())
                d.tipo = QStringLiteral(" X");
            if (resultado == 0 && !telematica)
                d.tipo = QStringLiteral(" N");
        }
    }
    // Stays 0 unless the result is positive. Otherwise it is 1 with a blank account and 2 with
    // one, and option 4 changes it to 3 when the Devolucion column starts with 2 and has more text
    // after it.
    if (resultado > 0) {
        d.formaPago = campos.texto(k.hojaCuenta, k.campoCuenta).trimmed().isEmpty() ? 1 : 2;
        if (telematica && devolucion.size() > 1 && devolucion.startsWith(QLatin1Char('2')))
            d.formaPago = 3;
    }
    if (modelo != QLatin1String("210"))
        d.importe = FormatoEs(resultado, QStringLiteral("#,##0.00"));
    return d;
}

QString FormarFicheroPeriodo(FicheroTelematico &fichero, const CamposImpreso &campos, const FuenteCamposFichero &fuente,
                             int opcion, DeclaracionPeriodo &d)
{
    const QString &modelo = fichero.modelo;
    fichero.FormaPagoFichero = d.formaPago;
    const auto campos_ = [&](int hoja, QString &registro) {
        // HayDatos is ignored: these records are written whether or not the sheet has data.
        std::int16_t HayDatos = 0;
        FormarCamposHoja(fichero, hoja, registro, HayDatos, kFormato, opcion, d.tipo, fuente);
    };
    const QString aux = QStringLiteral("<AUX>") + ContenidoAux() + QStringLiteral("</AUX>");

    if (modelo == QLatin1String("123")) {
        QString registro(600, QLatin1Char(' '));
        campos_(1, registro);
        // Placed after the fields, so tag and type prevail in positions 1 to 13.
        Poner(registro, 1, QStringLiteral("<T12301000>") + d.tipo.right(2).rightJustified(2, QLatin1Char(' ')));
        Poner(registro, 589, QStringLiteral("</T12301000>"));
        // A one-character period gains a T, "1" becoming "1T"; longer ones stay as they are.
        const QString codigo = d.periodo.size() == 1 ? d.periodo + QLatin1Char('T') : d.periodo;
        return QStringLiteral("<T1230") + kAno + codigo + QStringLiteral("0000>") + aux + registro +
               QStringLiteral("</T1230") + kAno + codigo + QStringLiteral("0000>");
    }
    if (modelo == QLatin1String("202")) {
        QString r1(700, QLatin1Char(' ')), r2(900, QLatin1Char(' '));
        Poner(r1, 1, QStringLiteral("<T20201000> "));
        Poner(r1, 689, QStringLiteral("</T20201000>"));
        Poner(r2, 1, QStringLiteral("<T20202000> "));
        Poner(r2, 889, QStringLiteral("</T20202000>"));
        campos_(1, r1);
        campos_(2, r2);
        QChar marca = QLatin1Char(' ');
        // The last field with text wins: if both 12 and 20 are filled, the mark is 3.
        const std::pair<int, char> marcas[] = {{12, '1'}, {21, '2'}, {20, '3'}, {22, '4'}};
        for (const auto &[campo, letra] : marcas)
            if (!campos.texto(1, campo).trimmed().isEmpty())
                marca = QLatin1Char(letra);
        // Index 513 is position 514. Mark and period are written after the fields so that the
        // forming cannot overwrite them.
        r1[513] = marca;
        if (marca == QLatin1Char('2') || marca == QLatin1Char('3') || marca == QLatin1Char('4')) {
            d.periodo = QStringLiteral("0A");
            Poner(r1, 107, d.periodo);
        } else {
            // Mark 1 or none: the first character is kept and P added, so "2T" becomes "2P".
            d.periodo = d.periodo.left(1) + QLatin1Char('P');
        }
        return QStringLiteral("<T2020") + kAno + d.periodo + QStringLiteral("0000>") + aux + r1 + r2 +
               QStringLiteral("</T2020") + kAno + d.periodo + QStringLiteral("0000>");
    }
    // The 210 has no file header or AUX block, just its two records one after the other.
    QString r1(2700, QLatin1Char(' ')), r2(1400, QLatin1Char(' '));
    const QString tipo = d.tipo.right(2).rightJustified(2, QLatin1Char(' '));
    Poner(r1, 1, QStringLiteral("<T21001>") + tipo);
    Poner(r1, 2692, QStringLiteral("</T21001>"));
    Poner(r2, 1, QStringLiteral("<T21002>") + tipo);
    Poner(r2, 1392, QStringLiteral("</T21002>"));
    campos_(1, r1);
    campos_(2, r2);
    return r1 + r2;
}

void PDFImprime(SalidaImpreso &s, const QString &modelo, int opcion, const QString &periodo, int boton)
{
    FicheroTelematico fichero;
    if (!EmpezarFichero(fichero, modelo))
        return;
    if (!s.impreso) {
        MsgInformacion(QStringLiteral("No hay ningún impreso abierto."));
        return;
    }
    const CamposImpreso campos{&s.impreso->hojas(), &s.impreso->indicesCampo()};
    DeclaracionPeriodo d = DecidirDeclaracionPeriodo(modelo, campos, s.contribuyente, s.domiciliaPago, opcion, periodo);
    QString contenido;
    try {
        contenido = FormarFicheroPeriodo(fichero, campos, s.fuenteCampos(), opcion, d);
    } catch (const ErrorVelmora &e) {
        MsgInformacion(e.descripcion());
        return;
    }
    TipoDeclaracion() = d.tipo.trimmed();
    FormaPagoDeclaracion() = d.formaPago;
    // Changed only after the file is formed, so the contents still follow the original option.
    // Option 4 with button 2 therefore skips the notice below and goes on to ConectarAEAT.
    if (boton == 2)
        opcion = 5;
    const QString ruta = CarpetaInternet() + s.fichero;
    if (!GrabarYCopiarFichero(modelo, QStringLiteral("PDFImprime"), contenido, ruta))
        return;
    if (opcion == 4) {
        AvisarGrabacionTerminada();
        return;
    }
    int modo = opcion;
    // The 202 sends only mode 2 or 1: option 2 keeps its number, and any other, including the 5
    // set above, becomes 1.
    if (modelo == QLatin1String("202"))
        modo = opcion == 2 ? 2 : 1;
    ConectarAEAT(ruta, modelo, modo, d.importe, d.periodo, &s.presentacionDirecta);
}
