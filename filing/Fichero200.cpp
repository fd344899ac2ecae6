/*
 * Builds the fixed-width text file of form 200 and passes it on. PDFImprime32 loads the file
 * design, has FormarFichero200 assemble the whole text in memory, saves it and lets Repartir200
 * notify, validate or submit according to button and option. FormarFichero200 walks kPaginas,
 * keeps the sheets whose rule passes and gathers amounts from sheets 12 and 13 in S, which feed
 * the calculated 26xxx records once the loop is over. The record of sheet 32 comes last, before
 * the closing tag. An ErrorVelmora raised while forming stops everything before anything is saved.
 */
#include <QFileInfo>

#include "core/Dialogos.h"
#include "core/RutinasGenerales.h"
#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"
#include "filing/FicherosDeclaracion.h"
#include "filing/FormatoFichero.h"
#include "filing/SalidaImpreso.h"
#include "filing/ServiciosAEAT.h"
#include "officialforms/HojasImpreso.h"
#include "officialforms/Impreso.h"

namespace
{

const QString kModelo = QStringLiteral("200");
// This pattern makes FormatearValorFichero give two of an N field's positions to decimals: in 17
// positions, 1234.5 becomes 1234 padded to fifteen digits, followed by 50.
const QString kFormato = QStringLiteral("0.000");
// Has no leading "<" because the same text serves both ends of the file: "<" is put before it at
// the start and "</" at the end.
const QString kEtiquetaFichero = QStringLiteral("T200020250A0000>");

enum class Regla { Siempre, ConDatos, Hoja9, Hoja16, Hoja17, Hoja25 };

// Las hojas del diseño en el orden del fichero, con la longitud, el código y
// el sufijo de su registro y cuándo se escribe.
struct Pagina200 {
    int hoja;
    int longitud;
    const char *codigo;
    Regla regla;
};

// The loop in FormarFichero200 also hangs work on rows 12, 13, 17 and 29, so dropping or moving
// one of them changes the amounts or records that depend on it.
constexpr Pagina200 kPaginas[] = {
    {1, 627, "01000", Regla::Siempre},    {33, 391, "01B00", Regla::Siempre},   {2, 2092, "02000", Regla::Siempre},
    {31, 2723, "02B00", Regla::ConDatos}, {3, 1074, "03000", Regla::Siempre},   {4, 768, "04000", Regla::Siempre},
    {5, 1210, "05000", Regla::Siempre},   {6, 768, "06000", Regla::Siempre},    {7, 1261, "07000", Regla::Siempre},
    {8, 887, "08000", Regla::Siempre},    {9, 581, "09000", Regla::Hoja9},      {10, 2723, "10000", Regla::ConDatos},
    {11, 2502, "11000", Regla::ConDatos}, {12, 1839, "12000", Regla::Siempre},  {13, 1890, "13000", Regla::Siempre},
    {14, 1180, "14000", Regla::Siempre},  {15, 1619, "14B00", Regla::Siempre},  {16, 2825, "15000", Regla::Hoja16},
    {17, 2567, "15B00", Regla::Hoja17},   {18, 2536, "16000", Regla::ConDatos}, {19, 3012, "16B00", Regla::ConDatos},
    {34, 326, "16C00", Regla::ConDatos},  {20, 3114, "17000", Regla::ConDatos}, {21, 2879, "18000", Regla::ConDatos},
    {22, 2706, "18B00", Regla::ConDatos}, {23, 2978, "18C00", Regla::ConDatos}, {24, 4270, "19000", Regla::ConDatos},
    {35, 275, "19B00", Regla::ConDatos},  {25, 2230, "20000", Regla::Hoja25},   {26, 1738, "20B00", Regla::ConDatos},
    {27, 1977, "20D00", Regla::ConDatos}, {30, 812, "21000", Regla::ConDatos},  {28, 2604, "22000", Regla::ConDatos},
    {29, 564, "22B00", Regla::ConDatos},
};
// Kept out of the table because its record goes after the calculated ones. Its rule is not
// consulted: the record is written even without data.
constexpr Pagina200 kPagina32 = {32, 774, "DID00", Regla::Siempre};

// Pone las etiquetas de apertura (1 a 11, y un blanco en 12) y de cierre
// (las 12 últimas posiciones, o las que terminan en `finCierre`).
void PonerEtiquetas(QString &registro, const QString &codigo, int finCierre = 0)
{
    const QString abre = QStringLiteral("<T200") + codigo + QLatin1Char('>');
    registro.replace(0, abre.size(), abre);
    registro[abre.size()] = QLatin1Char(' ');
    const QString cierra = QStringLiteral("</T200") + codigo + QLatin1Char('>');
    // With code 01000 and 627 characters the closing tag fills 616 to 627. With finCierre 1145 in
    // a record of 1146 it fills 1134 to 1145 and the last position stays blank.
    const int fin = finCierre > 0 ? finCierre : static_cast<int>(registro.size());
    registro.replace(fin - cierra.size(), cierra.size(), cierra);
}

// Negative amounts count as well; a field that is not on the form reads as 0 and does not.
bool ConImporte(const CamposImpreso &c, int hoja, std::initializer_list<int> campos)
{
    for (int n : campos)
        if (c.importe(hoja, n) != 0)
            return true;
    return false;
}

bool SeEscribe(Regla regla, bool conDatos, const CamposImpreso &c)
{
    switch (regla) {
    case Regla::Siempre:
        return true;
    case Regla::ConDatos:
        return conDatos;
    case Regla::Hoja9:
        // Unlike the other numbered rules, this one can pass with no data on its own sheet: text
        // in field 103 or 56 of sheet 1 is enough.
        return (conDatos && ConImporte(c, 9, {10, 17})) || !c.texto(1, 103).trimmed().isEmpty() ||
               !c.texto(1, 56).trimmed().isEmpty();
    // Having data is not enough here: one of the listed fields must be non-zero, or the sheet is
    // left out.
    case Regla::Hoja16:
        return conDatos && ConImporte(c, 16, {167, 49});
    case Regla::Hoja17:
        return conDatos && ConImporte(c, 17, {87, 104, 160, 40});
    case Regla::Hoja25:
        return conDatos && ConImporte(c, 25, {16, 32, 44, 25, 3, 7, 2});
    }
    return false;
}

// Un registro calculado: la etiqueta, ceros de la 13 a `ultimoCero`, blancos
// hasta el cierre y los importes (17 caracteres, 15 enteros y 2 decimales).
QString RegistroCalculado(const QString &codigo, int longitud, int ultimoCero, int finCierre,
                          std::initializer_list<std::pair<int, Importe>> importes)
{
    QString r(longitud, QLatin1Char(' '));
    // The order matters: zeros go over the blanks, and the amounts go in last because they fall
    // inside the zero area. An amount that does not fit raises ErrorVelmora instead of being cut.
    r.replace(12, ultimoCero - 12, QString(ultimoCero - 12, QLatin1Char('0')));
    PonerEtiquetas(r, codigo, finCierre);
    for (const auto &[posicion, importe] : importes)
        r.replace(posicion - 1, 17, FormatearValorFichero(importe.aDouble(), QStringLiteral("N"), 17, 0, kFormato));
    return r;
}

// A negative amount becomes 0, so it neither triggers a calculated record nor lowers the sums in
// 26G00.
Importe Positivo(const CamposImpreso &c, int hoja, int campo)
{
    const Importe v = Importe::desdeDouble(c.importe(hoja, campo));
    return v > Importe() ? v : Importe();
}

void PonerImporte(HojasImpreso &hojas, const IndicesCampo &indices, int hoja, int indice, double valor)
{
    // Only the upper bounds are checked, so hoja must be at least 1. A sheet or field that does
    // not exist is skipped silently.
    if (hoja > hojas.numHojas() || hoja > indices.numHojas())
        return;
    const int hueco = indices.hueco(hoja, indice);
    if (hueco >= 0)
        hojas[hoja][static_cast<size_t>(hueco)].ValorNume = valor;
}

} // namespace

QString TipoDeclaracion200(const CamposImpreso &c, bool domiciliaPago)
{
    // Each later test overrides the earlier ones, so the precedence is R, N, D, U, I. A positive
    // field 23 with domiciliaPago gives " U", but text in field 17 still turns it into " R".
    QString tipo = QStringLiteral(" I");
    if (c.importe(32, 23) > 0 && domiciliaPago)
        tipo = QStringLiteral(" U");
    if (c.importe(32, 19) > 0)
        tipo = QStringLiteral(" D");
    if (!c.texto(32, 25).trimmed().isEmpty())
        tipo = QStringLiteral(" N");
    if (!c.texto(32, 17).trimmed().isEmpty())
        tipo = QStringLiteral(" R");
    return tipo;
}

QString FormarFichero200(FicheroTelematico &fichero, HojasImpreso &hojas, const IndicesCampo &indices,
                         const FuenteCamposFichero &fuente, int opcion)
{
    // Holds pointers, so it sees at once what PonerImporte writes into hojas.
    const CamposImpreso c{&hojas, &indices};
    Importe S[10]; // S[1] a S[9]
    QString texto;
    texto.reserve(70000);
    texto += QLatin1Char('<') + kEtiquetaFichero + QStringLiteral("<AUX>") + ContenidoAux() + QStringLiteral("</AUX>");

    const auto formar = [&](const Pagina200 &p) {
        std::int16_t HayDatos = 0;
        QString registro(p.longitud, QLatin1Char(' '));
        // The sheet is formed before its rule is tested because HayDatos comes out of the forming;
        // -1 means there is data. A rejected sheet leaves no trace in texto.
        FormarCamposHoja(fichero, p.hoja, registro, HayDatos, kFormato, opcion, QString(), fuente);
        if (!SeEscribe(p.regla, HayDatos == -1, c))
            return;
        PonerEtiquetas(registro, QLatin1String(p.codigo));
        texto += registro;
    };

    for (const Pagina200 &p : kPaginas) {
        if (p.hoja == 17) {
            // Las casillas 90 y 100 de la hoja 17 toman, si valen 0, el
            // importe de la 31 de la hoja 14; el impreso se queda con ellas.
            const double base = c.importe(14, 31);
            // Each field is tested on its own: with a base of 800, field 90 at 0 and field 100 at
            // 300 end up as 800 and 300.
            if (c.importe(17, 90) == 0)
                PonerImporte(hojas, indices, 17, 90, base);
            if (c.importe(17, 100) == 0)
                PonerImporte(hojas, indices, 17, 100, base);
        } else if (p.hoja == 12) {
            S[1] = Positivo(c, 12, 67);
            S[2] = Positivo(c, 12, 42);
            S[3] = Positivo(c, 12, 64);
        } else if (p.hoja == 13) {
            S[4] = Positivo(c, 13, 30);
            S[5] = Positivo(c, 13, 90);
            S[6] = Positivo(c, 13, 89);
            S[7] = Positivo(c, 13, 60);
            S[8] = Positivo(c, 13, 61);
            S[9] = Positivo(c, 13, 4);
        }
        formar(p);
        // Sheet 29 is the last row, so 25000 lands between the table's sheets and the 26xxx
        // records. It depends on field 44 of sheet 1, not on whether sheet 29 was written.
        if (p.hoja == 29 && !c.texto(1, 44).trimmed().isEmpty()) {
            QString r = RegistroCalculado(QStringLiteral("25000"), 1146, 933, 1145,
                                          {{20, Importe::desdeDouble(c.importe(8, 23))},
                                           {71, Importe::desdeDouble(c.importe(14, 60))},
                                           {88, Importe::desdeDouble(c.importe(14, 24))}});
            // Overwrites the zeros in positions 13 to 19, just before the first amount at 20.
            r.replace(12, 7, QStringLiteral("1000000"));
            texto += r;
        }
    }

    // La hoja 32 se forma antes que los registros calculados, que van delante de ella.
    std::int16_t HayDatos = 0;
    QString registro32(kPagina32.longitud, QLatin1Char(' '));
    FormarCamposHoja(fichero, 32, registro32, HayDatos, kFormato, opcion, QString(), fuente);
    PonerEtiquetas(registro32, QLatin1String(kPagina32.codigo));

    const Importe cero;
    if (S[1] > cero || S[2] > cero || S[3] > cero) {
        texto +=
            RegistroCalculado(QStringLiteral("26C00"), 2230, 2018, 2230, {{1747, S[1]}, {1764, S[2]}, {1781, S[3]}});
        // From here S[1] carries S[2] too, which 26G00 needs for its total and its condition. With
        // 100, 50 and 25, 26C00 shows the three apart, S[1] becomes 150 and position 1237 starts
        // from 175. Folding them earlier would spoil 26C00.
        S[1] = S[1] + S[2];
    }
    if (S[9] > cero)
        texto += RegistroCalculado(QStringLiteral("26E00"), 3301, 3089, 3301, {{2172, S[9]}});
    if (S[7] > cero || S[8] > cero || S[4] > cero)
        texto += RegistroCalculado(QStringLiteral("26F00"), 2655, 2443, 2655, {{370, S[7]}, {455, S[8]}, {1730, S[4]}});
    if (S[4] > cero || S[1] > cero || S[5] > cero || S[6] > cero || S[7] > cero || S[8] > cero || S[9] > cero)
        texto += RegistroCalculado(
            QStringLiteral("26G00"), 1601, 1389, 1601,
            {{1067, S[6]}, {1152, S[5]}, {1237, S[1] + S[3] + S[6] + S[7]}, {1322, S[4] + S[5] + S[8] + S[9]}});
    texto += registro32;
    texto += QStringLiteral("</") + kEtiquetaFichero;
    return texto;
}

namespace
{

// Valida o presenta el fichero ya copiado, según el botón y la opción.
void Repartir200(SalidaImpreso &s, const CamposImpreso &c, int opcion, int boton, const QString &ruta)
{
    // Only button 1 with options 2 to 4 stays out of the last branch; any other combination goes
    // on to ConectarAEAT.
    if (boton == 1 && opcion == 4) {
        AvisarGrabacionTerminada();
    } else if (boton == 1 && opcion == 3) {
        const QString r = ValidacionAEATServValiDos(kModelo, ruta, QStringLiteral("ES"), false, false);
        // Con "HTM" el servicio ya ha abierto la página de errores.
        const QString errores = DirectorioTemporal() + QStringLiteral("Errores.Html");
        if (r == ResultadoValidacion::Error && QFileInfo::exists(errores))
            serviciosAEAT().abrirPagina(errores);
    } else if (boton == 1 && opcion == 2) {
        ValidacionAEAT(ruta, false, QStringLiteral("ES"));
    } else {
        // Stored without its leading blank, " U" as "U", and set before ConectarAEAT is called.
        TipoDeclaracion() = TipoDeclaracion200(c, s.domiciliaPago).trimmed();
        const QString importe = FormatoEs(c.importe(32, 16), QStringLiteral("#,##0.00"));
        ConectarAEAT(ruta, kModelo, 0, importe, QStringLiteral("0A"), &s.presentacionDirecta);
    }
}

} // namespace

void PDFImprime32(SalidaImpreso &s, const QString &modelo, int opcion, int boton)
{
    FicheroTelematico fichero;
    if (!EmpezarFichero(fichero, modelo))
        return;
    const FuenteCamposFichero fuente = s.fuenteCampos();
    // Dispatched before the check below, so the 193 goes ahead even with no form open.
    if (modelo == QLatin1String("193")) {
        GrabarFichero193(s, fichero, fuente, opcion, boton);
        return;
    }
    if (!s.impreso) {
        MsgInformacion(QStringLiteral("No hay ningún impreso abierto."));
        return;
    }
    HojasImpreso &hojasImpreso = s.impreso->hojas();
    const CamposImpreso c{&hojasImpreso, &s.impreso->indicesCampo()};
    QString contenido;
    try {
        // This may fill fields 90 and 100 of sheet 17 in the open form, and they stay filled even
        // if a later sheet throws.
        contenido = FormarFichero200(fichero, hojasImpreso, s.impreso->indicesCampo(), fuente, opcion);
    } catch (const ErrorVelmora &e) {
        MsgInformacion(e.descripcion());
        return;
    }
    const QString ruta = CarpetaInternet() + s.fichero;
    if (!GrabarYCopiarFichero(kModelo, QStringLiteral("PDFImprime32"), contenido, ruta))
        return;
    Repartir200(s, c, opcion, boton, ruta);
}
