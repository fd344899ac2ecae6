/*
 * Forms the fixed-width records of a tax return file: each design row takes its value from the
 * form, the taxpayer's data, the clock or a constant, and that value is formatted and laid over
 * the blanks of the record. FormarRegistroHoja makes the blank record, FormarCamposHoja walks the
 * rows of a sheet in order, and ValorCampoFichero places one row with a FormadorCampo of its own.
 * Row order matters, because some codes read what earlier rows left in the record or in the
 * FicheroTelematico. A row that cannot be formed throws, and GrabarFicheroTelematico turns that
 * into a message before it reaches the writing step.
 */
#include "filing/CampoFichero.h"

#include <stdexcept>

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/base/FormatoEs.h"
#include "core/base/Texto1252.h"
#include "filing/FormatoFichero.h"
#include "officialforms/HojasImpreso.h"
#include "officialforms/TextoNumero.h"

namespace
{

// Some of these letters are compared with the row type and also written out as text: kT and kP are
// the suffixes put by C202, for example. Changing one of them changes the contents of the file.
const QString kA = QStringLiteral("A"), kT = QStringLiteral("T"), kN = QStringLiteral("N"), kD = QStringLiteral("D"),
              kP = QStringLiteral("P"), kF = QStringLiteral("F"), kC001 = QStringLiteral("C001");

// Throws the bare reason only. ValorCampoFichero catches it and adds the model, sheet and row, so
// the texts passed here need not name them.
[[noreturn]] void fallo(const QString &motivo)
{
    throw ErrorVelmora(kErrorCampoFichero, motivo);
}

// El valor de una fila mientras se forma: un texto o un importe del impreso
// (con el texto que le daría su patrón, para el corte y la marca de datos).
struct Valor {
    // Filled for amounts as well, because the length check and the data mark work on the text.
    QString texto;
    // Set only by the amount branch of formar. When present, the final formatting starts from this
    // number and not from the text; values that come from a code never set it.
    std::optional<double> importe;
};

// Works out the value of a single design row. It keeps references to the caller's arguments, so it
// must not outlive the call that creates it. Type and code are copies, since porCodigo may replace
// them and the design itself must stay as it is.
class FormadorCampo
{
public:
    FormadorCampo(FicheroTelematico &f, int hoja, const CampoDiseno &fila, QString &registro, int opcion,
                  const QString &tipoDeclaracion, const FuenteCamposFichero &fuente)
        : m_f(f), m_hoja(hoja), m_fila(fila), m_registro(registro), m_opcion(opcion), m_tipoDecl(tipoDeclaracion),
          m_fuente(fuente), m_tipo(fila.TipoDato), m_codigo(fila.CodigoOrigen)
    {
        // A blank source sheet means the sheet being written; "3" reads the values from sheet 3,
        // and text that is not a whole number stops the file.
        const QString origen = fila.HojaOrigen.trimmed();
        m_hojaOrigen = hoja;
        if (!origen.isEmpty()) {
            bool ok = false;
            m_hojaOrigen = origen.toInt(&ok);
            if (!ok)
                fallo(QStringLiteral("la hoja de origen \"%1\" no es un número").arg(origen));
        }
    }

    // Forma el valor; false si la fila no pone nada.
    bool formar(Valor &v, const QString &formato);
    // To be read after formar, because porCodigo may have turned the row into another type or an
    // integer code.
    const QString &tipo() const { return m_tipo; }
    const QString &codigo() const { return m_codigo; }

private:
    // Finds a form field by sheet and design index. The index is first translated into a slot of
    // the sheet; a negative slot means that the sheet lacks that field, which is an error if it is
    // mandatory and an empty field if not. A sheet or index out of range throws in both cases.
    const CampoImpreso &campo(int hoja, int indice, bool obligatorio) const
    {
        // Static because the method returns a reference: a local object would be gone by the time
        // the caller reads it.
        static const CampoImpreso vacio;
        const HojasImpreso *hojas = m_fuente.hojas;
        // The pointers are tested first, so a source without sheets or indices ends in an error
        // message and is not dereferenced.
        if (!hojas || !m_fuente.indices || hoja < 1 || hoja > hojas->numHojas() || hoja > m_fuente.indices->numHojas())
            fallo(QStringLiteral("el impreso no tiene la hoja %1").arg(hoja));
        if (indice < 0 || indice >= kHuecosHoja)
            fallo(QStringLiteral("el impreso no tiene el campo %1 en la hoja %2").arg(indice).arg(hoja));
        const int hueco = m_fuente.indices->hueco(hoja, indice);
        if (hueco < 0) {
            if (obligatorio)
                fallo(QStringLiteral("el impreso no tiene el campo %1 en la hoja %2").arg(indice).arg(hoja));
            return vacio;
        }
        return (*hojas)[hoja][static_cast<size_t>(hueco)];
    }
    const CampoImpreso &el() const { return campo(m_hojaOrigen, m_fila.IndexCampo, true); }
    // The second field is optional: if the sheet lacks it, it reads as empty text and zero.
    const CampoImpreso &el2() const { return campo(m_hojaOrigen, m_fila.IndexCampo2, false); }
    // Asks whether the second field is there without throwing, which is why it repeats the sheet
    // range test before calling hueco.
    bool existe2() const
    {
        return m_fila.IndexCampo2 > 0 && m_fuente.indices && m_hojaOrigen >= 1 &&
               m_hojaOrigen <= m_fuente.indices->numHojas() &&
               m_fuente.indices->hueco(m_hojaOrigen, m_fila.IndexCampo2) >= 0;
    }
    const CampoImpreso &fijo(int hoja, int indice) const { return campo(hoja, indice, true); }
    QString texto() const { return el().ValorAlfa; }
    QString texto2() const { return el2().ValorAlfa; }
    bool conTexto(const CampoImpreso &c) const { return !c.ValorAlfa.trimmed().isEmpty(); }
    // Without a taxpayer function every column reads as empty, the same as a Null one.
    QString dato(const QString &columna) const
    {
        return m_fuente.contribuyente ? m_fuente.contribuyente(columna) : QString();
    }
    // Only a text that begins with "1" counts, so an empty column means no.
    bool renunciaDevolucion() const { return dato(QStringLiteral("Devolucion")).startsWith(QLatin1Char('1')); }
    QDate hoy() const { return m_fuente.hoy ? m_fuente.hoy() : QDate::currentDate(); }
    // Makes ValorCampoFichero format the value with the "#" pattern instead of the one for
    // amounts, since that choice depends on the code being C001.
    void modoEntero() { m_codigo = kC001; }
    QString telefono(const QString &t) const
    {
        return FormatearValorFichero(t.trimmed(), kT, m_fila.Longitud, 0, QStringLiteral("#"));
    }
    QString porCodigo();

    FicheroTelematico &m_f;
    // m_hoja is the sheet being written and m_hojaOrigen the one the values come from. Only the
    // "qqq" code reads a field from m_hoja.
    int m_hoja, m_hojaOrigen = 0;
    const CampoDiseno &m_fila;
    QString &m_registro;
    int m_opcion;
    const QString &m_tipoDecl;
    const FuenteCamposFichero &m_fuente;
    QString m_tipo, m_codigo;
    // Set by "Salt" to make formar return false; an empty text alone would not skip a coded row.
    bool m_nadaQuePoner = false;
};

// Pads on the left and keeps the last n characters: "0000" with "26" and n = 4 gives "0026", while
// a longer text loses its first characters.
QString Derecha(const QString &relleno, const QString &t, int n)
{
    return (relleno + t).right(n);
}

// Un importe ya escrito en el registro (15 posiciones desde `posicion`) es distinto de 0.
bool ImporteEscrito(const QString &registro, int posicion)
{
    // Positions count from 1, as in the design. Blanks, zeros and signs do not make the amount
    // different from 0, and neither does a record that ends before this position.
    const QString t = registro.mid(posicion - 1, 15);
    for (QChar c : t)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return true;
    return false;
}

// Gives the text for the row's code, and may change the type or code that the later formatting
// uses. An unknown code gives empty text, but the row still goes on through ValorCampoFichero,
// where type N turns it into "0".
QString FormadorCampo::porCodigo()
{
    // This is a reference to m_codigo, so after modoEntero it reads C001. Each branch that calls
    // modoEntero must therefore return without comparing the code again.
    const QString &c = m_codigo;
    const QString modelo = m_f.modelo;
    // Splits the text at its first comma: "UNO, DOS" gives "UNO" for A001 and "DOS" for A002.
    // Without a comma A001 takes it all and A002 is empty.
    if (c == QLatin1String("A001") || c == QLatin1String("A002")) {
        const QString t = texto().trimmed();
        const int coma = t.indexOf(QLatin1Char(','));
        if (c == QLatin1String("A001"))
            return coma < 0 ? t : t.left(coma).trimmed();
        return coma < 0 ? QString() : t.mid(coma + 1).trimmed();
    }
    // The second field stands in when the first is blank and the sheet has it.
    if (c == QLatin1String("A003")) {
        QString t = QuitarEspacios(texto());
        if (t.trimmed().isEmpty() && existe2())
            t = QuitarEspacios(texto2());
        return t;
    }
    if (c == QLatin1String("A004")) {
        const QString t = QuitarEspacios(texto());
        // Except in model 200, a blank field turns the row into an integer zero of type N,
        // whatever type the design gives it.
        if (modelo != QLatin1String("200") && t.trimmed().isEmpty()) {
            m_tipo = kN;
            modoEntero();
            return QStringLiteral("0");
        }
        return t;
    }
    // The mark is written if either field has text. Testing IndexCampo2 > 0 keeps a row without a
    // second field from looking at index 0.
    if (c == QLatin1String("A005")) {
        if (conTexto(el()) || (m_fila.IndexCampo2 > 0 && conTexto(el2())))
            return m_fila.TextoMarca;
        return QString();
    }
    if (c == QLatin1String("A006"))
        return texto().trimmed() + QLatin1Char(' ') + texto2().trimmed();
    // Here IndexCampo is not a form field but picks the part of the date. For 5 March 2026, 1 to 5
    // give "5", "MARZO", "2026", "26" and "6".
    if (c == QLatin1String("F001")) {
        static const char *const kMeses[] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                                             "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
        const QDate d = hoy();
        switch (m_fila.IndexCampo) {
        case 1:
            return QString::number(d.day());
        case 2:
            return QString::fromLatin1(kMeses[d.month() - 1]);
        case 3:
            return QString::number(d.year());
        case 4:
            return QString::number(d.year()).right(2);
        case 5:
            return QString::number(d.year()).right(1);
        default:
            return QString();
        }
    }
    // The text of the first field counts only while the second one holds a positive number.
    if (c == QLatin1String("0001"))
        return el2().ValorNume > 0 ? QuitarEspacios(texto()) : QStringLiteral("0");
    if (c == QLatin1String("Ejer"))
        return m_fila.IndexCampo == 1 ? QStringLiteral("01") : QString::number(EstadoAplicacion::kEjercicio);
    if (c == QLatin1String("C001")) {
        const QString t = TextoNumeroFichero(el().ValorNume, QStringLiteral("#"));
        return t.isEmpty() ? QStringLiteral("0") : t;
    }
    // A single digit gets a leading zero: 7 gives "07".
    if (c == QLatin1String("C002")) {
        const QString t = TextoNumeroFichero(el().ValorNume, QStringLiteral("#"));
        return t.size() == 1 ? QLatin1Char('0') + t : t;
    }
    if (c == QLatin1String("C003") || c == QLatin1String("Tele")) {
        const QString t = telefono(texto());
        modoEntero();
        return t;
    }
    // In model 202 a positive number in field 3 of sheet 1 overrides this field with "0".
    if (c == QLatin1String("C004")) {
        if (modelo == QLatin1String("202") && fijo(1, 3).ValorNume > 0)
            return QStringLiteral("0");
        return texto().trimmed();
    }
    if (c == QLatin1String("bbbb"))
        return QStringLiteral(" ");
    if (c == QLatin1String("Prov")) {
        m_tipo = kN;
        modoEntero();
        return texto().left(2);
    }
    // Turns a month name into two digits, ignoring case and outer blanks: "Marzo" gives "03". A
    // text that matches no name keeps the initial "01".
    if (c == QLatin1String("Mes")) {
        static const char *const kMeses[] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                                             "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
        const QString t = texto().toUpper().trimmed();
        QString r = QStringLiteral("01");
        for (int m = 0; m < 12; ++m)
            if (t == QLatin1String(kMeses[m]))
                r = QString::number(m + 1).rightJustified(2, QLatin1Char('0'));
        modoEntero();
        return r;
    }
    if (c == QLatin1String("0000")) {
        modoEntero();
        return QStringLiteral("0");
    }
    // As many zeros as the field is long, with a negative length taken as 0. ValorCampoFichero
    // leaves this code out of the data mark, since the zeros are only filler.
    if (c == QLatin1String("0"))
        return QString(std::max<int>(0, m_fila.Longitud), QLatin1Char('0'));
    // Model 193 always writes something, with thirteen zeros for a blank field. In the others the
    // length tells two rows apart: the one of 16 is filled with option 4 and the one of 13 with
    // option 0, and any other combination is left empty.
    if (c == QLatin1String("Comp")) {
        if (modelo == QLatin1String("193")) {
            const QString t = texto().trimmed();
            modoEntero();
            return t.isEmpty() ? QStringLiteral("0000000000000") : t;
        }
        if ((m_fila.Longitud == 16 && m_opcion == 4) || (m_fila.Longitud == 13 && m_opcion == 0))
            return texto();
        return QString();
    }
    if (c == QLatin1String("Ing")) {
        if (!(campo(m_hojaOrigen, 23, true).ValorNume > 0))
            return QString();
        return m_fuente.domiciliaPago ? QStringLiteral("U") : QStringLiteral("I");
    }
    if (c == QLatin1String("Dev")) {
        if (!(campo(m_hojaOrigen, 19, true).ValorNume > 0))
            return QString();
        return renunciaDevolucion() ? QStringLiteral("R") : QStringLiteral("D");
    }
    // Later tests override earlier ones, so their order is the priority: with text in fields 30
    // and 32 the result is "3", and a renounced refund gives "0" in any case.
    if (c == QLatin1String("Sepa")) {
        if (!(campo(m_hojaOrigen, 19, true).ValorNume > 0))
            return QStringLiteral("0");
        QString r = QStringLiteral("1");
        if (conTexto(campo(m_hojaOrigen, 30, true)))
            r = QStringLiteral("2");
        if (conTexto(campo(m_hojaOrigen, 32, true)))
            r = QStringLiteral("3");
        if (renunciaDevolucion())
            r = QStringLiteral("0");
        return r;
    }
    // Reads sheet 32 whatever source sheet the row names. Text in field 25 decides first; after
    // that the sign of field 16 does, and zero gives "N". For a negative amount, text in field 30
    // or 32 replaces the refund letter with "X".
    if (c == QLatin1String("TDec")) {
        if (conTexto(fijo(32, 25)))
            return QStringLiteral("N");
        const double importe = fijo(32, 16).ValorNume;
        if (importe > 0)
            return m_fuente.domiciliaPago ? QStringLiteral("U") : QStringLiteral("I");
        if (importe < 0) {
            QString r = renunciaDevolucion() ? QStringLiteral("R") : QStringLiteral("D");
            if (conTexto(fijo(32, 30)) || conTexto(fijo(32, 32)))
                r = QStringLiteral("X");
            return r;
        }
        return QStringLiteral("N");
    }
    if (c == QLatin1String("C202"))
        return TextoNumero(el().ValorNume) + (modelo == QLatin1String("202") ? kP : kT);
    if (c == QLatin1String("Pag"))
        return QString::number(m_f.FormaPagoFichero);
    // Five characters with zeros on the left: "123" gives "00123".
    if (c == QLatin1String("CAdm"))
        return Derecha(QStringLiteral("00000"), dato(QStringLiteral("CodigoAdministracion")).trimmed(), 5);
    if (c == QLatin1String("Etiq"))
        return dato(QStringLiteral("LetrasEtiqueta"));
    // What is written on the form goes before the taxpayer's data; "Telc" looks in the opposite
    // order.
    if (c == QLatin1String("Pers")) {
        const QString t = texto().trimmed();
        return t.isEmpty() ? dato(QStringLiteral("PersonaContacto")).trimmed() : t;
    }
    if (c == QLatin1String("Telc")) {
        QString t = dato(QStringLiteral("TelefonoContacto")).trimmed();
        if (t.isEmpty())
            t = texto();
        t = telefono(t);
        modoEntero();
        return t;
    }
    if (c == QLatin1String("Obse"))
        return dato(QStringLiteral("Observaciones"));
    if (c == QLatin1String("q")) {
        modoEntero();
        return conTexto(el()) ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (c == QLatin1String("qq"))
        return conTexto(el()) ? QStringLiteral("X") : QString();
    // With "R" as the row's mark this is a 1 or 0 flag. Otherwise text in the second field, looked
    // up in the sheet being written and not in the source sheet, gives "O".
    if (c == QLatin1String("qqq")) {
        const QString t = texto().toUpper();
        if (m_fila.TextoMarca == QLatin1String("R"))
            return t.trimmed() == QLatin1String("R") ? QStringLiteral("1") : QStringLiteral("0");
        return conTexto(campo(m_hoja, m_fila.IndexCampo2, false)) ? QStringLiteral("O") : t;
    }
    if (c == QLatin1String("Bal"))
        return conTexto(el()) ? QStringLiteral("2") : conTexto(el2()) ? QStringLiteral("3") : QStringLiteral("0");
    if (c == QLatin1String("Per"))
        return QStringLiteral("0A");
    // Unless the taxpayer's column is exactly "Sí", a "T" is added: "1" gives "1T". With "Sí", the
    // number is padded to two digits: "3" gives "03".
    if (c == QLatin1String("Peri")) {
        const QString t = texto().trimmed();
        if (dato(QStringLiteral("IvaMensual")) != QStringLiteral("Sí"))
            return t + kT;
        return t.size() == 1 ? QLatin1Char('0') + t : t;
    }
    // Keeps the last two digits of a four-digit year, 2026 giving "26"; any other length gives
    // "00".
    if (c == QLatin1String("Feje")) {
        const QString t = TextoNumero(el().ValorNume);
        return t.size() == 4 ? t.right(2) : QStringLiteral("00");
    }
    if (c == QLatin1String("Movi")) {
        QString t = dato(QStringLiteral("Movil")).trimmed();
        t = telefono(t.isEmpty() ? QStringLiteral("000000000") : t);
        modoEntero();
        return t;
    }
    if (c == QLatin1String("Mail"))
        return dato(QStringLiteral("Email"));
    if (c == QLatin1String("Cons"))
        return m_fila.TextoFijo.trimmed();
    // The second field is tested first, so it wins when both have text.
    if (c == QLatin1String("Junt"))
        return conTexto(el2()) ? QStringLiteral("V") : conTexto(el()) ? QStringLiteral("L") : QString();
    if (c == QLatin1String("Salt")) {
        m_nadaQuePoner = true;
        return QString();
    }
    // The last digit of the code picks the row of the table, and the column depends on whether the
    // first field, only the second, or neither has text. D003 with only the second gives "B".
    if (c == QLatin1String("D001") || c == QLatin1String("D002") || c == QLatin1String("D003")) {
        static const char *const kMarcas[3][3] = {{"1", "2", "0"}, {"2", "3", "0"}, {"A", "B", " "}};
        const auto &m = kMarcas[c.right(1).toInt() - 1];
        return QLatin1String(conTexto(el()) ? m[0] : conTexto(el2()) ? m[1] : m[2]);
    }
    if (c == QLatin1String("Mass"))
        return m_tipoDecl;
    // Looks at the record as written so far, so the amounts at positions 175 and 220 must come
    // from earlier rows of the design. Both zero gives "S", a nonzero one at 220 gives a blank,
    // and one only at 175 gives empty text. The result is kept for B193, which must be formed
    // afterwards.
    if (c == QLatin1String("E193")) {
        const bool en175 = ImporteEscrito(m_registro, 175), en220 = ImporteEscrito(m_registro, 220);
        QString r;
        if (!en175 && !en220)
            r = QStringLiteral("S");
        else if (en220)
            r = QStringLiteral(" ");
        m_f.MarcaE193 = r;
        return r;
    }
    if (c == QLatin1String("B193"))
        return m_f.MarcaE193;
    // Slashes are removed and four characters are taken as they are. Two get "00" added, so "21"
    // gives "2100", but the fields of sheet 1 tested next can still replace that with "2000".
    if (c == QLatin1String("GRAV")) {
        QString t = texto().trimmed();
        t.remove(QLatin1Char('/'));
        if (t.size() == 4)
            return t;
        if (t.size() == 2)
            t += QStringLiteral("00");
        if (conTexto(fijo(1, 34)) && (conTexto(fijo(1, 25)) || conTexto(fijo(1, 24))))
            t = QStringLiteral("2000");
        return t;
    }
    return QString();
}

// A code takes precedence over the type; a row without one is formed by its type from the source
// field. Returning false leaves the record untouched.
bool FormadorCampo::formar(Valor &v, const QString &formato)
{
    if (!m_codigo.isEmpty()) {
        v.texto = porCodigo();
        return !m_nadaQuePoner;
    }
    if (m_tipo == kA || m_tipo == kT) {
        v.texto = texto();
        // The second index only acts as a switch here: its field is not read, but its presence
        // removes the spaces from the text.
        if (m_fila.IndexCampo2 > 0)
            v.texto = QuitarEspacios(v.texto);
        return !v.texto.isEmpty();
    }
    // Day, month and year sit in three consecutive fields starting at IndexCampo, and come out in
    // reverse order: 5, 3 and 2026 give "20260305". A day of 0 means no date and gives eight
    // zeros.
    if (m_tipo == kF) {
        const double dia = el().ValorNume;
        if (dia == 0) {
            v.texto = QStringLiteral("00000000");
            return true;
        }
        const double mes = campo(m_hojaOrigen, m_fila.IndexCampo + 1, true).ValorNume;
        const double ano = campo(m_hojaOrigen, m_fila.IndexCampo + 2, true).ValorNume;
        v.texto = Derecha(QStringLiteral("0000"), TextoNumero(ano), 4) +
                  Derecha(QStringLiteral("00"), TextoNumero(mes), 2) +
                  Derecha(QStringLiteral("00"), TextoNumero(dia), 2);
        return true;
    }
    // The pattern shapes the text used for the length check and the data mark. Types not listed, D
    // among them, put nothing unless the row has a code.
    QString patron;
    if (m_tipo == kP)
        patron = QStringLiteral("#,##0.00");
    else if (m_tipo == QLatin1String("X"))
        patron = QStringLiteral(".000");
    else if (m_tipo == kN || m_tipo == QLatin1String("Y"))
        patron = formato;
    else
        return false;
    v.importe = el().ValorNume;
    v.texto = TextoNumeroFichero(*v.importe, patron);
    if (v.texto.trimmed().isEmpty())
        v.texto = QStringLiteral("0");
    return true;
}

} // namespace

// Replaces characters one for one, so the text keeps its length and the following fields keep
// their positions.
void LimpiarTextoFichero(QString &texto)
{
    // Los 27 caracteres de Windows-1252 entre 0x80 y 0x9F que no son de control.
    static const QString kExtra = QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    for (QChar &c : texto) {
        // Characters from 0xA0 to 0xFF have the same code in Unicode and Windows-1252 and pass.
        // The extra ones of Windows-1252 have Unicode codes above 0xFF, hence the separate list.
        const char16_t u = c.unicode();
        const bool control = u < 32 || u == 127 || (u >= 0x80 && u <= 0x9F);
        if (control || u == u'<' || u == u'>' || (u > 0xFF && !kExtra.contains(c)))
            c = QLatin1Char(' ');
    }
}

QString NifDesarrollador()
{
    return LeerIni(Estado().FicheroIni, QStringLiteral("General"), kClaveNifDesarrollador).trimmed().left(9);
}

// Forms the value, checks that it fits, marks whether there is data, formats it and lays it over
// the record. The record is touched only in the last step, but HayDatos and the mark of E193 may
// already have changed when a row fails.
void ValorCampoFichero(FicheroTelematico &fichero, int hoja, int fila, QString &registro, std::int16_t &HayDatos,
                       const QString &formato, int opcion, const QString &tipoDeclaracion,
                       const FuenteCamposFichero &fuente)
{
    const CampoDiseno *filaDiseno = nullptr;
    try {
        filaDiseno = &fichero.diseno.fila(hoja, fila);
        const CampoDiseno &d = *filaDiseno;
        FormadorCampo f(fichero, hoja, d, registro, opcion, tipoDeclaracion, fuente);
        Valor v;
        if (!f.formar(v, formato))
            return;
        const QString &tipo = f.tipo();
        const bool recortable = tipo == kN || tipo == kD || tipo == kP;

        // El corte a MaxCaracteres: un importe no se corta (perdería cifras).
        if (recortable && d.MaxCaracteres > 0 && v.texto.trimmed().size() > d.MaxCaracteres) {
            // An amount that is too long stops the file. Text without an amount behind it is cut
            // instead, keeping its left part.
            if (v.importe)
                throw ErrorVelmora(kErrorImporteNoCabe, QStringLiteral("El importe %1 no cabe en %2 caracteres.")
                                                            .arg(FormatoEs(*v.importe, QStringLiteral("#,##0.00")))
                                                            .arg(d.MaxCaracteres));
            v.texto = v.texto.left(d.MaxCaracteres);
        }

        // La marca de que el registro lleva datos (nunca las filas 0 y 1).
        const QString recortado = v.texto.trimmed();
        if (fila > 1 && !recortado.isEmpty()) {
            if (tipo == kD && recortado == QLatin1String("0,00")) {
                // Type D skips the formatting below, so emptying the text here leaves the field
                // blank in the record.
                v.texto.clear();
            } else if (tipo == kN || tipo == kF) {
                // For numbers and dates only a value other than 0 counts as data: the "00000000"
                // of an empty date does not, nor does text that cannot be read as a number.
                const std::optional<double> n = v.importe ? v.importe : LeerNumeroFichero(recortado);
                if (n && *n != 0)
                    HayDatos = -1;
            } else if (recortado != QLatin1String("0") && f.codigo() != QLatin1String("0")) {
                HayDatos = -1;
            }
        }
        // A numeric field is never left blank: it goes on to the formatting as "0".
        if (tipo == kN && v.texto.trimmed().isEmpty()) {
            v.texto = QStringLiteral("0");
            v.importe.reset();
        }

        QString puesto;
        // Type D arrives already laid out and is copied as is. The others are formatted to the
        // field length, with "#" if the code is, or has become, C001.
        if (tipo == kD)
            puesto = v.texto;
        else
            puesto = FormatearValorFichero(v.importe ? ValorFichero(*v.importe) : ValorFichero(v.texto), tipo,
                                           d.Longitud, 0, f.codigo() == kC001 ? QStringLiteral("#") : formato);
        puesto.truncate(std::max<int>(0, d.Longitud));
        if (puesto.isEmpty())
            return;
        LimpiarTextoFichero(puesto);
        // Inicio counts from 1 and the whole declared length must fit, even if the value is
        // shorter. In a record of 500, position 490 admits a length of 11 (489 + 11 = 500) but not
        // 12.
        if (d.Inicio < 1 || d.Inicio - 1 + d.Longitud > registro.size())
            fallo(QStringLiteral("el campo (posición %1, longitud %2) no cabe en el registro de %3 posiciones")
                      .arg(d.Inicio)
                      .arg(d.Longitud)
                      .arg(registro.size()));
        // Replaces as many characters as it puts in, so the record never changes length.
        registro.replace(d.Inicio - 1, puesto.size(), puesto);
    } catch (const ErrorVelmora &e) {
        // Whatever its original number, the error leaves as kErrorCampoFichero. The final full
        // stop is removed because the reason goes inside parentheses.
        QString motivo = e.descripcion();
        if (motivo.endsWith(QLatin1Char('.')))
            motivo.chop(1);
        // The reason is the last argument filled in, so a "%1" inside it would not be taken for a
        // placeholder.
        throw ErrorVelmora(kErrorCampoFichero,
                           QStringLiteral("No se ha podido formar el fichero del modelo %1: la fila %2 de la hoja %3 "
                                          "del diseño no se puede poner (%4). No se ha grabado el fichero.")
                               .arg(fichero.modelo)
                               .arg(fila)
                               .arg(hoja)
                               .arg(motivo));
    }
}

// HayDatos is not reset here. The caller must set it to 0 first, or it will carry over the mark of
// an earlier record.
QString FormarRegistroHoja(FicheroTelematico &fichero, int hoja, int longitud, std::int16_t &HayDatos,
                           const QString &formato, int opcion, const QString &tipoDeclaracion,
                           const FuenteCamposFichero &fuente)
{
    QString registro(longitud, QLatin1Char(' '));
    FormarCamposHoja(fichero, hoja, registro, HayDatos, formato, opcion, tipoDeclaracion, fuente);
    return registro;
}

void FormarCamposHoja(FicheroTelematico &fichero, int hoja, QString &registro, std::int16_t &HayDatos,
                      const QString &formato, int opcion, const QString &tipoDeclaracion,
                      const FuenteCamposFichero &fuente)
{
    const int filas = fichero.diseno.filasUsadas(hoja);
    // The order of the design is kept because a row may read what earlier ones wrote, and on
    // overlapping positions the later one prevails.
    for (int r = 0; r < filas; ++r) {
        const CampoDiseno &d = fichero.diseno.fila(hoja, r);
        if (d.Omitir != 0 || d.Inicio == 0)
            continue;
        ValorCampoFichero(fichero, hoja, r, registro, HayDatos, formato, opcion, tipoDeclaracion, fuente);
    }
}

bool GrabarFicheroTelematico(const QString &ruta, const std::function<QString()> &formar)
{
    try {
        // The whole content is formed before the file is opened for writing, so a failing row
        // leaves an existing file as it was. Only ErrorVelmora is handled here; other exceptions
        // reach the caller.
        const QString contenido = formar();
        GrabarFichero(ruta, contenido);
        return true;
    } catch (const ErrorVelmora &e) {
        MsgInformacion(e.descripcion());
        return false;
    }
}
