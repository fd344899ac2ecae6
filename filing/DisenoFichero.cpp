/*
 * Loads the design tables that place each field in a telematic filing, and builds their one-line
 * stored form. A load takes the last line of the stored file, turns its control characters back
 * into line breaks and sheet marks, finds the section of each sheet and parses its rows into a
 * DisenoFichero sized beforehand. Rows keep their order in the text, and one with NumCampo 0 ends
 * its sheet. A malformed row stops the load with an ErrorVelmora that names the place.
 */
#include "filing/DisenoFichero.h"

#include <QFile>

#include "core/Dialogos.h"
#include "core/EstadoAplicacion.h"
#include "core/RutinasGenerales.h"
#include "core/base/Texto1252.h"

namespace
{

// La sustitución con que el diseño, de varias líneas, cabe en una sola línea
// del fichero guardado: cada byte de la tabla está por su texto. El lector y
// la herramienta que escribe los diseños comparten esta tabla.
struct Sustitucion {
    QChar byte;
    QString texto;
};
// Both directions walk the table from top to bottom. When encoding, CR LF has to come before its
// two halves: "a\r\nb" then takes a single byte, 0x01, between the letters instead of two.
const Sustitucion kSustituciones[] = {
    {QChar(0x01), QStringLiteral("\r\n")},
    {QChar(0x02), QStringLiteral("\n")},
    {QChar(0x03), QStringLiteral("\r")},
    {QChar(0x04), QStringLiteral("[Hoja ")},
};

constexpr int kElementosFila = 15;

// Never returns, so callers need nothing after it. `hoja` 0 leaves the place out of the message
// and `fila` -1 names only the sheet.
[[noreturn]] void danado(const QString &nombre, int hoja, int fila, const QString &motivo)
{
    QString donde;
    if (hoja > 0)
        donde = fila >= 0 ? QStringLiteral(" (hoja %1, fila %2)").arg(hoja).arg(fila)
                          : QStringLiteral(" (hoja %1)").arg(hoja);
    const QString cual =
        nombre.isEmpty() ? QStringLiteral("El diseño") : QStringLiteral("El fichero de diseño ") + nombre;
    // The three texts go in through a single arg call, which replaces them in one pass: a "%1"
    // inside `motivo`, which can quote the file, is left as it is.
    throw ErrorVelmora(kErrorDisenoFichero, QStringLiteral("%1 está dañado o incompleto%2: %3. "
                                                           "Reinstale la última versión de la aplicación.")
                                                .arg(cual, donde, motivo));
}

QString unSoloSalto(QString texto)
{
    // CR LF goes first: if lone CRs were replaced before it, each pair would turn into two line
    // breaks and filasSeccion would reject the blank line between rows.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

// Un elemento numérico de la fila: cifras sin signo ni blancos, vacío = 0.
bool leerNumero(QStringView elemento, bool obligatorio, std::int16_t &valor)
{
    if (elemento.isEmpty()) {
        valor = 0;
        return !obligatorio;
    }
    int n = 0;
    for (QChar c : elemento) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        n = n * 10 + (c.unicode() - '0');
        // Checked after each digit, so `n` can't overflow however long the element is: "32768"
        // fails at its last digit, when 3276 * 10 + 8 passes 32767.
        if (n > 32767)
            return false;
    }
    valor = static_cast<std::int16_t>(n);
    return true;
}

// Los elementos de la fila se leen sobre el texto mismo, sin copiarlo trozo a
// trozo (un diseño del 200 tiene miles de filas y se carga en cada fichero).
CampoDiseno leerFila(QStringView valor, const QString &nombre, int hoja, int fila)
{
    QStringView e[kElementosFila];
    int n = 0;
    qsizetype desde = 0;
    // Stops at the fifteenth element and ignores whatever follows its comma. "5,,3" gives "5", ""
    // and "3", so `n` ends at 3 and the row is rejected.
    while (n < kElementosFila) {
        const qsizetype coma = valor.indexOf(QLatin1Char(','), desde);
        e[n++] = valor.mid(desde, coma < 0 ? valor.size() - desde : coma - desde);
        if (coma < 0)
            break;
        desde = coma + 1;
    }
    if (n < kElementosFila)
        danado(nombre, hoja, fila, QStringLiteral("la fila no tiene los %1 elementos").arg(kElementosFila));
    CampoDiseno c;
    // Pairs each numeric element with its member in `c`. Only element 0, NumCampo, must be
    // present; the others may be empty.
    const struct {
        int elemento;
        std::int16_t *destino;
    } numeros[] = {{0, &c.NumCampo}, {1, &c.Elemento1},   {2, &c.Elemento2}, {5, &c.IndexCampo}, {7, &c.MaxCaracteres},
                   {8, &c.Omitir},   {9, &c.IndexCampo2}, {12, &c.Inicio},   {13, &c.Longitud}};
    for (const auto &num : numeros)
        if (!leerNumero(e[num.elemento], num.elemento == 0, *num.destino))
            danado(nombre, hoja, fila,
                   QStringLiteral("el elemento %1 (\"%2\") no es un número de 0 a 32767")
                       .arg(num.elemento)
                       .arg(e[num.elemento]));
    c.CodigoOrigen = e[3].toString();
    c.TipoDato = e[4].toString();
    c.TextoFijo = e[6].toString();
    c.Elemento10 = e[10].toString();
    c.TextoMarca = e[11].toString();
    c.HojaOrigen = e[14].toString();
    return c;
}

// Las filas (clave, valor) de la sección cuya marca está en `i` (-1: no
// está) y tiene `largoMarca` caracteres, como vistas sobre el texto.
void filasSeccion(QStringView texto, qsizetype i, qsizetype largoMarca,
                  std::vector<std::pair<QStringView, QStringView>> &filas, const QString &nombre, int hoja)
{
    filas.clear();
    // Como ExtraerEntre hasta un salto de línea seguido de "[", buscado desde el
    // salto con que acaba la marca: una sección vacía o corta nunca se come la siguiente.
    if (i < 0)
        return;
    const qsizetype desde = i + largoMarca;
    const qsizetype f = texto.indexOf(QStringView(u"\n["), desde - 1);
    // In an empty section f equals desde - 1, so the length would be -1, which mid takes as "to
    // the end"; the max makes it 0. The trim also drops blank lines before the first row.
    const QStringView seccion =
        texto.mid(desde, f < 0 ? texto.size() - desde : std::max<qsizetype>(0, f - desde)).trimmed();
    if (seccion.isEmpty())
        return;
    std::vector<QStringView> lineas;
    for (qsizetype inicio = 0;;) {
        const qsizetype salto = seccion.indexOf(QLatin1Char('\n'), inicio);
        lineas.push_back(seccion.mid(inicio, salto < 0 ? seccion.size() - inicio : salto - inicio));
        if (salto < 0)
            break;
        inicio = salto + 1;
    }
    // Las líneas vacías del final cierran la sección; todas las demás son filas,
    // también la última aunque la sección no acabe en una línea vacía.
    while (!lineas.empty() && lineas.back().trimmed().isEmpty())
        lineas.pop_back();
    filas.reserve(lineas.size());
    for (size_t n = 0; n < lineas.size(); ++n) {
        const QStringView l = lineas[n];
        // Cuts at the first "=", so the value may hold more of them.
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (l.trimmed().isEmpty() || igual < 0)
            danado(nombre, hoja, static_cast<int>(n),
                   l.trimmed().isEmpty() ? QStringLiteral("hay una línea vacía entre las filas")
                                         : QStringLiteral("la línea no tiene \"=\""));
        filas.emplace_back(l.left(igual), l.mid(igual + 1));
    }
}

// Dónde está por primera vez la marca "Hoja N]" + salto de línea de cada hoja
// de 1 a `hojas` (-1 si no está), en una sola pasada por el texto: lo mismo
// que buscar cada marca desde el principio.
std::vector<qsizetype> marcasDeHojas(QStringView texto, int hojas)
{
    std::vector<qsizetype> r(static_cast<size_t>(std::max(0, hojas) + 1), -1);
    const QStringView hoja(u"Hoja ");
    for (qsizetype k = texto.indexOf(hoja); k >= 0; k = texto.indexOf(hoja, k + 1)) {
        const qsizetype d = k + hoja.size();
        qsizetype j = d;
        long long n = 0;
        // The limit of nine digits keeps `n` in range. For "Hoja 12]" at k, d is k + 5, j stops at
        // d + 2 on the "]" and n is 12.
        while (j < texto.size() && j - d < 9 && texto[j] >= QLatin1Char('0') && texto[j] <= QLatin1Char('9'))
            n = n * 10 + (texto[j++].unicode() - '0');
        // Sin ceros delante: "Hoja 03]" no es la marca de la hoja 3.
        if (j == d || texto[d] == QLatin1Char('0') || j + 1 >= texto.size() || texto[j] != QLatin1Char(']') ||
            texto[j + 1] != QLatin1Char('\n'))
            continue;
        if (n >= 1 && n <= hojas && r[static_cast<size_t>(n)] < 0)
            r[static_cast<size_t>(n)] = k;
    }
    return r;
}

void leerSeccion(const QString &texto, const QString &marca, std::vector<std::pair<QString, QString>> &filas,
                 const QString &nombre, int hoja)
{
    std::vector<std::pair<QStringView, QStringView>> vistas;
    filasSeccion(texto, texto.indexOf(marca), marca.size(), vistas, nombre, hoja);
    filas.clear();
    // Copies the rows out of the views, because LeerSeccionClaves passes a temporary text that is
    // gone once the call ends.
    for (const auto &[clave, valor] : vistas)
        filas.emplace_back(clave.toString(), valor.toString());
}

} // namespace

void DisenoFichero::dimensionar(int hojas, int filas)
{
    m_ultimaFila = filas;
    // Both indexes run from 0 to the given limit, hence the + 1. Assigning fresh rows wipes
    // whatever an earlier design left.
    m_filas.assign(static_cast<size_t>(std::max(0, hojas + 1)),
                   std::vector<CampoDiseno>(static_cast<size_t>(std::max(0, filas + 1))));
}

CampoDiseno &DisenoFichero::fila(int hoja, int fila)
{
    // as_const picks the const overload, which holds the range check; without it this method would
    // call itself for ever.
    return const_cast<CampoDiseno &>(std::as_const(*this).fila(hoja, fila));
}

const CampoDiseno &DisenoFichero::fila(int hoja, int fila) const
{
    if (hoja < 0 || hoja > ultimaHoja() || fila < 0 || fila > m_ultimaFila)
        throw ErrorVelmora(9, QStringLiteral("Subíndice fuera del intervalo"));
    return m_filas[static_cast<size_t>(hoja)][static_cast<size_t>(fila)];
}

int DisenoFichero::filasUsadas(int hoja) const
{
    int n = 0;
    while (n <= m_ultimaFila && fila(hoja, n).NumCampo != 0)
        ++n;
    return n;
}

bool DimensionesDiseno(const QString &modelo, int &hojas, int &filas)
{
    if (modelo == QLatin1String("200") || modelo == QLatin1String("193")) {
        hojas = modelo == QLatin1String("200") ? 35 : 7;
        filas = 250;
    } else if (modelo == QLatin1String("202") || modelo == QLatin1String("210") || modelo == QLatin1String("123")) {
        hojas = modelo == QLatin1String("123") ? 1 : 2;
        filas = 190;
    } else {
        return false;
    }
    return true;
}

QString NombreFicheroDiseno(const QString &modelo)
{
    return modelo == QLatin1String("200") ? QStringLiteral("200_pdf") : modelo + QStringLiteral("_Pdf");
}

bool CargarDisenoFichero(const QString &modelo, int hojas, int filas, DisenoFichero &diseno)
{
    const QString nombre = NombreFicheroDiseno(modelo);
    const QString ruta = RutaSinMayusculas(Estado().carpetaAno(), nombre);
    // A missing file is told to the user and returns false with `diseno` untouched; one that can't
    // be read or parsed throws instead, so callers have two kinds of failure to handle.
    if (!QFile::exists(ruta)) {
        Mensaje m;
        m.texto = QStringLiteral("Faltan ficheros necesarios para efectuar el listado.\r\rReinstale la última "
                                 "versión de la aplicación.");
        m.titulo.clear();
        m.icono = Icono::Aviso;
        dialogos().mensaje(m);
        return false;
    }
    CargarDisenoDeFichero(ruta, nombre, hojas, filas, diseno);
    return true;
}

void CargarDisenoDeFichero(const QString &ruta, const QString &nombre, int hojas, int filas, DisenoFichero &diseno)
{
    CargarDisenoDeTexto(DecodificarPlantilla(LeerUltimaLinea(ruta)), nombre, hojas, filas, diseno);
}

void CargarDisenoDeTexto(const QString &textoGuardado, const QString &nombre, int hojas, int filas,
                         DisenoFichero &diseno)
{
    // Sized before parsing, so when a row fails the exception leaves `diseno` with the rows read
    // up to then.
    diseno.dimensionar(hojas, filas);
    const QString texto = unSoloSalto(textoGuardado);
    std::vector<std::pair<QStringView, QStringView>> pares;
    const std::vector<qsizetype> marcas = marcasDeHojas(texto, hojas);
    for (int p = 1; p <= hojas; ++p) {
        const qsizetype marca = marcas[static_cast<size_t>(p)];
        // The position found is that of "Hoja", after the "[", and the length includes the "]" and
        // the line break: 9 for sheet 12. A sheet without a mark gives no rows and stays empty.
        filasSeccion(texto, marca, marca < 0 ? 0 : QStringLiteral("Hoja %1]\n").arg(p).size(), pares, nombre, p);
        // With `filas` at 250 the rows take indexes 0 to 249, and row 250 stays with NumCampo 0 as
        // the end of the sheet.
        if (static_cast<int>(pares.size()) > filas)
            danado(nombre, p, -1, QStringLiteral("la hoja tiene más de %1 filas").arg(filas));
        // The key before the "=" isn't used: the order in the text decides the row number.
        for (size_t r = 0; r < pares.size(); ++r)
            diseno.fila(p, static_cast<int>(r)) = leerFila(pares[r].second, nombre, p, static_cast<int>(r));
    }
}

QString LeerUltimaLinea(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorVelmora(NumError::FicheroNoEncontrado, QStringLiteral("No se puede leer el fichero ") + ruta);
    QString texto = unSoloSalto(desdeWindows1252(f.readAll()));
    // Drops just the final line break; otherwise the last line would be the empty text after it.
    // In a text of one line lastIndexOf gives -1, and mid(0) returns it whole.
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    return texto.mid(texto.lastIndexOf(QLatin1Char('\n')) + 1);
}

QString DecodificarPlantilla(const QString &texto)
{
    QString r = texto;
    for (const Sustitucion &s : kSustituciones)
        r.replace(s.byte, s.texto);
    return r;
}

QString CodificarPlantilla(const QString &texto)
{
    // A control character already in the text would be read back as a line break or a sheet mark,
    // so it is refused before anything is replaced.
    for (const Sustitucion &s : kSustituciones)
        if (texto.contains(s.byte))
            throw ErrorVelmora(kErrorDisenoFichero,
                               QStringLiteral("El diseño lleva el carácter de control %1, que no se puede guardar.")
                                   .arg(s.byte.unicode()));
    QString r = texto;
    for (const Sustitucion &s : kSustituciones)
        r.replace(s.texto, QString(s.byte));
    return r;
}

QString FicheroDisenoGuardado(const QString &texto)
{
    // The design must be the last line, as LeerUltimaLinea takes that one and skips the header;
    // the closing CR LF is the single break it drops.
    return QStringLiteral("Diseño de fichero telemático de Velmora (se genera con velmora_diseno)\r\n") +
           CodificarPlantilla(texto) + QStringLiteral("\r\n");
}

QString ExtraerEntre(const QString &texto, const QString &inicio, const QString &fin)
{
    const int i = texto.indexOf(inicio);
    if (i < 0)
        return QString();
    const int desde = i + inicio.size();
    int hasta = texto.size();
    if (!fin.isEmpty()) {
        // Desde el principio del contenido: una sección corta no se come la siguiente.
        const int f = texto.indexOf(fin, desde);
        if (f >= 0)
            hasta = f;
    }
    int a = desde, b = hasta;
    while (a < b && texto[a] == QLatin1Char(' '))
        ++a;
    while (b > a && texto[b - 1] == QLatin1Char(' '))
        --b;
    return texto.mid(a, b - a);
}

void LeerSeccionClaves(const QString &texto, const QString &marca, std::vector<std::pair<QString, QString>> &filas)
{
    leerSeccion(unSoloSalto(texto), marca, filas, QString(), 0);
}

std::int16_t TrocearCadena(const QString &texto, QChar separador, QStringList &trozos, int primero)
{
    // Leaves exactly `primero` entries before the new pieces, cutting old ones or adding empty
    // ones. With an empty list, `primero` 1 and "a;b" cut at ";", the list becomes "", "a", "b"
    // and 3 is returned.
    while (trozos.size() > primero)
        trozos.removeLast();
    while (trozos.size() < primero)
        trozos.append(QString());
    // Splitting an empty text would give one empty piece, so it is handled apart and adds none.
    if (texto.isEmpty())
        return static_cast<std::int16_t>(primero);
    trozos.append(texto.split(separador));
    return static_cast<std::int16_t>(std::min<qsizetype>(trozos.size(), 32767));
}

QString QuitarCaracter(QString &texto, QChar caracter)
{
    texto.remove(caracter);
    return texto;
}

QString QuitarEspacios(const QString &texto)
{
    QString r = texto;
    r.remove(QLatin1Char(' '));
    return r;
}
