// El depósito digital de las cuentas anuales para el Registro Mercantil.
#include "filing/Deposito.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/TratarError.h"
#include "core/base/Texto1252.h"
#include "filing/Archivos.h"
#include "filing/SalidaImpreso.h"
#include "officialforms/Impreso.h"

namespace
{

const QString kRutina = QStringLiteral("GenerarTelematica_05x");
const QString kTituloGeneracion = QStringLiteral("Generación depósito digital");
const QString kIncidencias = QStringLiteral("INCIDENCIAS DEPOSITO DE CUENTAS");
const QString kRecomendadas = QStringLiteral("INCIDENCIAS QUE NO IMPIDEN LA GENERACIÓN DEL DEPOSITO DE CUENTAS");
// This year goes into both the deposit folder and the ZIP name. The MEMORIAS file takes its year
// from kAnoPrograma instead, so changing one does not move the other.
const QString kEjercicio = QStringLiteral("2025");

// Sheets count from 1. A sheet outside either container, or an index without a slot, gives
// nullptr. The pointer refers into `hojas` and is valid only while that is alive and unchanged.
const CampoImpreso *Campo(const HojasImpreso &hojas, const IndicesCampo &indices, int hoja, int indice)
{
    if (hoja < 1 || hoja > hojas.numHojas() || hoja > indices.numHojas())
        return nullptr;
    const int hueco = indices.hueco(hoja, indice);
    return hueco < 0 ? nullptr : &hojas[hoja][static_cast<size_t>(hueco)];
}

// A field that does not exist and one holding only blanks both come back empty, so callers cannot
// tell them apart.
QString TextoCampo(const HojasImpreso &hojas, const IndicesCampo &indices, int hoja, int indice)
{
    const CampoImpreso *c = Campo(hojas, indices, hoja, indice);
    return c ? c->ValorAlfa.trimmed() : QString();
}

// El número en notación decimal llana, con "." y sólo los decimales que tiene.
QString NumeroLlano(double v)
{
    if (v == 0.0)
        return QStringLiteral("0");
    // Ten fixed decimals are written and the trailing zeros cut: 1234.5 goes from
    // "1234.5000000000" to "1234.5". For 100 the cut stops at the point, which is then removed
    // too, so the zeros of the integer part survive.
    QString t = QString::number(v, 'f', 10);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

bool En(int k, std::initializer_list<int> lista)
{
    return std::find(lista.begin(), lista.end(), k) != lista.end();
}

// Las reglas de los campos de texto y fecha (el valor ya va en mayúsculas).
QString ReglaTexto(const QString &modelo, int p, int k, const QString &valor, bool hoja8Campo13Blanco)
{
    // The first rule that matches wins, so the order of the tests matters. `p` is the sheet and
    // `k` the field index; a value made only of blanks counts as not filled.
    const bool lleno = !valor.trimmed().isEmpty();
    const bool m5051 = modelo == QLatin1String("050") || modelo == QLatin1String("051");
    const QString uno = QStringLiteral("1");
    if (p == 1 && k <= 2)
        return lleno ? uno : QString();
    if (p == 1 && k == 36 && modelo == QLatin1String("051"))
        return lleno ? uno : QStringLiteral("0");
    if (!m5051 && p == 9 && k == 76)
        return lleno ? valor : (hoja8Campo13Blanco ? QStringLiteral("2") : QString());
    // Models other than 050 and 051 leave here with the value untouched, so the rules below apply
    // to those two only.
    if (!m5051)
        return valor;
    if (p == 7 && (k == 6 || k == 7))
        return lleno ? uno : QString();
    if (p == 8 && ((k >= 10 && k <= 17) || k == 30))
        return lleno ? uno : QStringLiteral("0");
    if ((p == 9 && En(k, {4, 13, 22, 31, 40, 49, 58, 65, 72, 79, 83})) || (p == 10 && En(k, {4, 11, 18, 25, 32, 39})))
        return lleno ? ConvertirFecha(valor) : QString();
    // Relies on the value being in upper case already: "SI" gives "1", and other text, such as
    // "NO", gives "2".
    const QString siNo = valor.startsWith(QLatin1Char('S')) ? uno : QStringLiteral("2");
    // With field 13 of sheet 8 blank, field 76 becomes "2" and field 77 empty whatever was typed
    // in them. In the other models, handled above, a typed field 76 takes precedence over that
    // blank.
    if (p == 9 && k == 76)
        return hoja8Campo13Blanco ? QStringLiteral("2") : (lleno ? siNo : QString());
    if (p == 9 && k == 77)
        return hoja8Campo13Blanco || !lleno ? QString() : siNo;
    return valor;
}

// Texto para XML en Windows-1252: los caracteres reservados como entidades y
// los que el juego de caracteres no tiene como referencia numérica.
QString EscaparXml(const QString &t)
{
    QString r;
    r.reserve(t.size());
    for (const QChar c : t) {
        switch (c.unicode()) {
        case '&':
            r += QLatin1String("&amp;");
            break;
        case '<':
            r += QLatin1String("&lt;");
            break;
        case '>':
            r += QLatin1String("&gt;");
            break;
        case '"':
            r += QLatin1String("&quot;");
            break;
        case '\'':
            r += QLatin1String("&apos;");
            break;
        default:
            // A character stays as it is only if it survives the trip to Windows-1252 and back:
            // "ñ" does, while "Ω" is written as "&#937;".
            if (c.unicode() < 0x80 || desdeWindows1252(aWindows1252(QString(c))) == QString(c))
                r += c;
            else
                r += QStringLiteral("&#%1;").arg(c.unicode());
        }
    }
    return r;
}

// Keys (two digits of sheet, three of field) whose "0" is left blank even when it comes from a
// text field; the wider rule for sheets 09 to 12 in LlenarPlantilla looks only at numeric values.
const QSet<QString> &ClavesCeroVacio()
{
    static const QSet<QString> claves = {QStringLiteral("09007"), QStringLiteral("09008"), QStringLiteral("09016"),
                                         QStringLiteral("09017"), QStringLiteral("09025"), QStringLiteral("09026"),
                                         QStringLiteral("09034"), QStringLiteral("09035"), QStringLiteral("09043"),
                                         QStringLiteral("09044"), QStringLiteral("09052"), QStringLiteral("09053")};
    return claves;
}

void Informar(const QString &texto, const QString &titulo = QStringLiteral("Información"))
{
    PunteroNormal();
    MsgInformacion(texto, titulo);
}

// False only when the file is there and cannot be removed; a file that was already missing counts
// as success.
bool BorrarSiEsta(const QString &ruta)
{
    return !QFileInfo::exists(ruta) || QFile::remove(ruta);
}

// Only ASCII letters and digits pass, so accented letters and "ñ" are dropped together with spaces
// and punctuation.
QString SoloLetrasYCifras(const QString &t)
{
    QString r;
    for (const QChar c : t.trimmed())
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            r += c;
    return r;
}

// `existe` is reported apart from the list because a file that is present but cannot be opened
// also gives an empty list.
QStringList LeerErrores(const QString &ruta, bool *existe)
{
    QFile f(ruta);
    *existe = f.exists();
    if (!*existe || !f.open(QIODevice::ReadOnly))
        return {};
    return CamposErrores(f.readAll());
}

// Una pasada del cliente: false, tras decirlo, si no arrancó o se canceló; con
// `juzgarSalida`, también si terminó con un código distinto de cero.
bool Pasada(const QString &programa, const QStringList &args, const QString &carpeta, bool juzgarSalida)
{
    const EjecucionCliente e =
        serviciosDeposito().ejecutar ? serviciosDeposito().ejecutar(programa, args, carpeta) : EjecucionCliente{};
    if (!e.arranco)
        Informar(QStringLiteral("No se ha podido ejecutar el cliente del depósito digital:\r") + programa +
                     QStringLiteral("\rEl depósito no se ha generado."),
                 kTituloGeneracion);
    else if (e.cancelada)
        Informar(QStringLiteral("Se ha cancelado la ejecución del cliente del depósito digital.\r"
                                "El depósito no se ha generado."),
                 kTituloGeneracion);
    else if (juzgarSalida && e.codigo != 0)
        Informar(QStringLiteral("El cliente del depósito digital ha terminado con el código %1.\r"
                                "El depósito no se ha generado.")
                     .arg(e.codigo),
                 kTituloGeneracion);
    else
        return true;
    return false;
}

void VerIncidencias(const QString &titulo, const QString &fichero)
{
    PunteroNormal();
    if (serviciosDeposito().verIncidencias)
        serviciosDeposito().verIncidencias(titulo, fichero);
}

// Escribe el XML del depósito; false, tras decirlo, si no se pudo.
bool GenerarXML(SalidaImpreso &s, const QString &modelo, const QString &ruta, const QString &nombre)
{
    // Emptied before anything can fail, so an aborted run does not leave the values of an earlier
    // one in the session.
    s.lsOrden.clear();
    const QString plantilla = RutaSinMayusculas(Estado().carpetaAno(), modelo + QStringLiteral(".XML"));
    try {
        if (!s.impreso)
            throw ErrorVelmora(5, QStringLiteral("No hay ningún impreso abierto."));
        const HojasImpreso &hojas = s.impreso->hojas();
        const IndicesCampo &indices = s.impreso->indicesCampo();
        s.lsOrden = ValoresDeposito(modelo, hojas, indices);
        QFile f(plantilla);
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorVelmora(53, QStringLiteral("No se puede leer la plantilla ") + plantilla);
        const XmlDeposito xml = LlenarPlantilla(f.readAll(), s.lsOrden, nombre, hojas, indices);
        // A mark without a value stops the deposit here, before the output file is touched.
        if (!xml.sinValor.isEmpty()) {
            Informar(QStringLiteral("La plantilla ") + QFileInfo(plantilla).fileName() +
                     QStringLiteral(" tiene marcas que el impreso no llena:\r") +
                     xml.sinValor.join(QStringLiteral(", ")) + QStringLiteral("\rEl depósito no se ha generado."));
            return false;
        }
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
        // leaves no half-written XML at `ruta`.
        QSaveFile salida(ruta);
        if (!salida.open(QIODevice::WriteOnly) || salida.write(xml.bytes) != xml.bytes.size() || !salida.commit())
            throw ErrorVelmora(75, QStringLiteral("No se puede escribir ") + ruta);
        FicheroSoloDelDueno(ruta);
        return true;
    } catch (const ErrorVelmora &e) {
        PunteroNormal();
        TratarError(ruta, QStringLiteral("Generar XML"), e);
        return false;
    }
}

} // namespace

QString FicheroMemorias()
{
    return Estado().PathDatos + QStringLiteral("MEMORIAS") + QString::number(EstadoAplicacion::kAnoPrograma) +
           QStringLiteral(".INI");
}

// For the name "ABC" this gives PathDatos + "Deposito2025/ABC/". PathDatos is joined as it is, so
// it has to end in a separator already.
QString CarpetaDeposito(const QString &nombre)
{
    return Estado().PathDatos + QStringLiteral("Deposito") + kEjercicio + QLatin1Char('/') + nombre + QLatin1Char('/');
}

// The name becomes a folder in CarpetaDeposito and the client's /NOMBRE: argument; slashes, dots
// and spaces do not match. An empty name fails too, which covers an INI without "Descripcion".
bool NombreDepositoValido(const QString &nombre)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,8}$"));
    return re.match(nombre).hasMatch();
}

// One shared, modifiable set of hooks for the whole program. Without `pedirDatos` the deposit ends
// as cancelled, and without `verIncidencias` the incidents are simply not shown.
ServiciosDeposito &serviciosDeposito()
{
    static ServiciosDeposito s;
    return s;
}

// With hyphens only the separator changes. Otherwise separators are removed and reinserted:
// "31/12/2025" becomes "31122025" and then "31.12.2025", and the seven-character "1022025" first
// gains a zero and ends as "01.02.2025". Anything that is not eight characters long once stripped
// is returned without separators.
QString ConvertirFecha(const QString &texto)
{
    if (texto.contains(QLatin1Char('-')))
        return QString(texto).replace(QLatin1Char('-'), QLatin1Char('.'));
    QString t = texto.size() == 7 ? QLatin1Char('0') + texto : texto;
    if (t.contains(QLatin1Char('/')))
        t.remove(QLatin1Char('/'));
    else
        t.remove(QLatin1Char('.'));
    if (t.size() != 8)
        return t;
    return t.left(2) + QLatin1Char('.') + t.mid(2, 2) + QLatin1Char('.') + t.mid(4, 4);
}

// Line ends become separators, so the lines run together in one flat list and a final line end
// adds an empty last field: "a;b\r\nc\r\n" gives "a", "b", "c" and "". GenerarTelematica_05x
// counts on that extra field in its limits.
QStringList CamposErrores(const QByteArray &contenido)
{
    QString t = desdeWindows1252(contenido);
    t.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
    return t.split(QLatin1Char(';'));
}

// Builds one entry per field as key, sign and value separated by tabs, which LlenarPlantilla
// splits again. Field 7 of sheet 9 with -12.5 gives "09007", "-" and "-12.5": the minus is in the
// value as well as in the sign. Text fields carry "A" as their sign.
QStringList ValoresDeposito(const QString &modelo, const HojasImpreso &hojas, const IndicesCampo &indices)
{
    QStringList lista;
    const bool blanco8 = TextoCampo(hojas, indices, 8, 13).isEmpty();
    const int ultima = std::min(hojas.numHojas(), indices.numHojas());
    for (int p = 1; p <= ultima; ++p) {
        int ausentes = 0;
        for (int k = 0; k <= 110; ++k) {
            int hueco = indices.hueco(p, k);
            if (hueco < 0) {
                // On sheets other than 2 and 9, missing indices are skipped and the ninth one ends
                // the sheet. The count covers the whole sheet: fields found in between do not
                // reset it.
                if (k > 0 && p != 2 && p != 9) {
                    if (++ausentes >= 9)
                        break;
                    continue;
                }
                // Reached for index 0 of any sheet and for every missing index of sheets 2 and 9:
                // the entry keeps its own key but takes the content of slot 0. The sheet must
                // therefore have at least one slot.
                hueco = 0;
            }
            const CampoImpreso &c = hojas[p][static_cast<size_t>(hueco)];
            // A field that reports itself empty ends the whole sheet, not just its own entry;
            // later indices produce nothing.
            if (c.vacio())
                break;
            QString signo, valor;
            if (c.esTexto()) {
                signo = QStringLiteral("A");
                valor = ReglaTexto(modelo, p, k, c.ValorAlfa.toUpper(), blanco8);
            } else {
                signo = c.ValorNume < 0 ? QStringLiteral("-") : QStringLiteral("+");
                valor = NumeroLlano(c.ValorNume);
            }
            const QString clave =
                QStringLiteral("%1%2").arg(p, 2, 10, QLatin1Char('0')).arg(k, 3, 10, QLatin1Char('0'));
            lista << clave + QLatin1Char('\t') + signo + QLatin1Char('\t') + valor;
        }
    }
    return lista;
}

XmlDeposito LlenarPlantilla(const QByteArray &plantilla, const QStringList &valores, const QString &nombre,
                            const HojasImpreso &hojas, const IndicesCampo &indices)
{
    QHash<QString, QString> marcas;
    for (const QString &entrada : valores) {
        const QStringList t = entrada.split(QLatin1Char('\t'));
        if (t.size() < 3)
            continue;
        const QString &clave = t[0], &signo = t[1];
        QString valor = t[2];
        const bool numerico = signo != QLatin1String("A");
        // Key 03005 is blanked whatever it holds, and 03070 only when it is zero. The key still
        // enters `marcas` with an empty value, so its mark counts as filled.
        if ((clave == QLatin1String("03070") && valor.trimmed() == QLatin1String("0")) ||
            clave == QLatin1String("03005"))
            valor.clear();
        if (ClavesCeroVacio().contains(clave) && valor == QLatin1String("0"))
            valor.clear();
        static const QRegularExpression hojas9a12(QStringLiteral("^(09|10|11|12)"));
        if (numerico && valor == QLatin1String("0") && hojas9a12.match(clave).hasMatch())
            valor.clear();
        marcas.insert(clave, EscaparXml(valor));
        // Numeric fields get a second mark with the sign, such as "S09007". It is kept even when
        // the value was blanked above, so a zero on sheets 09 to 12 gives an empty value and a
        // "+".
        if (numerico)
            marcas.insert(QLatin1Char('S') + clave, signo);
    }
    marcas.insert(QStringLiteral("DESCRIPCION"), EscaparXml(nombre));
    const QString c0 = TextoCampo(hojas, indices, 1, 0), c1 = TextoCampo(hojas, indices, 1, 1);
    // The first filled field of sheet 1 decides: field 0 gives 01011 with "01", and field 1 gives
    // 01012 with "23". With both blank the type is 01013 and the value is the text of field 2, the
    // only one of the three that needs escaping.
    if (!c0.isEmpty()) {
        marcas.insert(QStringLiteral("TIPOEMP"), QStringLiteral("01011"));
        marcas.insert(QStringLiteral("VALOREMP"), QStringLiteral("01"));
    } else if (!c1.isEmpty()) {
        marcas.insert(QStringLiteral("TIPOEMP"), QStringLiteral("01012"));
        marcas.insert(QStringLiteral("VALOREMP"), QStringLiteral("23"));
    } else {
        marcas.insert(QStringLiteral("TIPOEMP"), QStringLiteral("01013"));
        marcas.insert(QStringLiteral("VALOREMP"), EscaparXml(TextoCampo(hojas, indices, 1, 2)));
    }

    // Una sola pasada sobre la plantilla: un valor que traiga algo parecido a
    // una marca nunca se vuelve a sustituir.
    static const QRegularExpression marca(QStringLiteral("#(S?[0-9]{5}|DESCRIPCION|TIPOEMP|VALOREMP)#"));
    const QString texto = desdeWindows1252(plantilla);
    XmlDeposito r;
    QString salida;
    qsizetype desde = 0;
    for (auto it = marca.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        salida += QStringView(texto).mid(desde, m.capturedStart() - desde);
        // A key that is present with an empty value is replaced by nothing. Only an absent key
        // leaves its mark in the text and goes, once, into `sinValor`, which makes GenerarXML
        // refuse the result.
        const auto v = marcas.constFind(m.captured(1));
        if (v != marcas.constEnd()) {
            salida += *v;
        } else {
            salida += m.captured(0);
            if (!r.sinValor.contains(m.captured(0)))
                r.sinValor << m.captured(0);
        }
        desde = m.capturedEnd();
    }
    salida += QStringView(texto).mid(desde);
    r.bytes = aWindows1252(salida);
    return r;
}

// Runs in strict order: check the registry code, ask for the data, write the XML, copy the report
// beside it, pack both and, if a client is configured, have it delete, load and generate the
// deposit. Each step returns on failure, so the later ones can rely on the files of the earlier
// ones.
void RutinasSalida::GenerarTelematica_05x(SalidaImpreso &s, const QString &modelo)
{
    const auto fila = [&](const char *columna) {
        return s.contribuyente ? s.contribuyente(QString::fromLatin1(columna)).trimmed() : QString();
    };
    const QString registro = fila("CodigoRegistroMercantil");
    if (registro.isEmpty()) {
        MsgInformacion(QStringLiteral("Para la presentación telemática se ha de informar el código del Registro "
                                      "Mercantil que se encuentra en el mantenimiento de sociedades."));
        return;
    }
    QString codigo = fila("Codigo");
    if (codigo.isEmpty())
        codigo = s.codigo().trimmed();
    if (!serviciosDeposito().pedirDatos || !serviciosDeposito().pedirDatos(codigo)) {
        // Only this exit marks the deposit as cancelled; the other early returns leave
        // `depositoCancelado` as it was.
        s.depositoCancelado = QStringLiteral("1");
        return;
    }
    RelojArena reloj;
    // The INI is read after `pedirDatos` has returned, so whatever that step stores under this
    // code is what gets used. Moving the reads above it would pick up the earlier values.
    const QString ini = FicheroMemorias();
    const QString pathMemoria = ConBarra(LeerIni(ini, codigo, QStringLiteral("PathMemoria")));
    const QString nombreMemoria = LeerIni(ini, codigo, QStringLiteral("NombreMemoria"));
    const QString nombre = LeerIni(ini, codigo, QStringLiteral("Descripcion"));
    const QString carpetaCliente = LeerIni(ini, kSeccionD2, QStringLiteral("Exe"));
    const QString programa = LeerIni(ini, kSeccionD2, QStringLiteral("Programa"));
    if (!NombreDepositoValido(nombre)) {
        Informar(QStringLiteral("El nombre del depósito debe tener de 1 a 8 letras, cifras, \"_\" o \"-\"."));
        return;
    }
    if (!HayDirectorioTemporal())
        return;
    const QString tmp = DirectorioTemporal();

    // El XML: nunca se empaqueta el de un depósito anterior.
    const QString xml = tmp + QStringLiteral("Deposito.XML");
    if (!BorrarSiEsta(xml)) {
        Informar(QStringLiteral("No se puede borrar el fichero ") + xml + QLatin1Char('.'));
        return;
    }
    if (!GenerarXML(s, modelo, xml, nombre))
        return;

    // La memoria, como "MEMORIA." + extensión.
    const QString extension = nombreMemoria.section(QLatin1Char('.'), 1, 1).toUpper();
    const QString memoria = QStringLiteral("MEMORIA.") + extension;
    const QString origen = pathMemoria + nombreMemoria;
    if (!QFileInfo(origen).isFile()) {
        Informar(QStringLiteral("No se encuentra la memoria de la sociedad:\r") + origen);
        return;
    }
    // QFile::copy does not overwrite, so a copy left from another run has to go first or the new
    // one would fail.
    if (!BorrarSiEsta(tmp + memoria) || !QFile::copy(origen, tmp + memoria)) {
        TratarError(tmp + memoria, kRutina, ErrorVelmora(75, QStringLiteral("No se puede copiar ") + origen));
        return;
    }
    // Removes the temporary copy on every return from here on, whether the deposit succeeds or
    // not. The ZIP is not covered, since it is the result handed to the user or the client.
    struct BorrarMemoria {
        QString ruta;
        ~BorrarMemoria() { QFile::remove(ruta); }
    } borrarMemoria{tmp + memoria};

    // With registry code "28-001" and Nif "B-1234" the name is "28001B123420250.ZIP": both codes
    // without punctuation, then the year and a fixed "0".
    const QString zip =
        tmp + SoloLetrasYCifras(registro) + SoloLetrasYCifras(fila("Nif")) + kEjercicio + QStringLiteral("0.ZIP");
    if (!ComprimirFicheros(zip, {QStringLiteral("Deposito.XML"), memoria}, true)) {
        Informar(QStringLiteral("No se ha podido crear el archivo del depósito:\r") + zip +
                 QStringLiteral("\rEl depósito no se ha generado."));
        return;
    }

    // Sin cliente de los Registradores en esta máquina, el paquete queda hecho.
    if (programa.isEmpty()) {
        Informar(QStringLiteral("El paquete del depósito se ha generado en:\r") + zip +
                     QStringLiteral("\rNo hay ningún cliente del depósito digital configurado: cárguelo con el "
                                    "cliente de los Registradores."),
                 kTituloGeneracion);
        return;
    }
    if (carpetaCliente.isEmpty() || !QFileInfo(carpetaCliente).isDir()) {
        Informar(QStringLiteral("La carpeta del cliente del depósito digital no existe:\r") + carpetaCliente);
        return;
    }

    // Carga: borrar el depósito del mismo nombre y cargar el paquete. El
    // borrado de un depósito que aún no existe puede acabar mal: de esa
    // pasada sólo cuenta que arranque y no se cancele.
    const QString errores = tmp + QStringLiteral("ERRORES.TXT");
    const QString salida = CarpetaDeposito(nombre);
    const QString dNombre = QStringLiteral("/NOMBRE:") + nombre, dErrores = QStringLiteral("/ERRORES:") + errores;
    BorrarSiEsta(errores);
    if (!Pasada(programa, {kClienteD2, QStringLiteral("/BORRAR"), dNombre}, carpetaCliente, false))
        return;
    // LeerErrores goes by whether the file exists, so one left from before would be read as the
    // outcome of the pass about to run. The same deletion precedes the generation.
    BorrarSiEsta(errores);
    // The exit code is not judged here either; whether the load went well is decided from the
    // errors file just below.
    const bool cargada = Pasada(
        programa, {kClienteD2, QStringLiteral("/CARGAR"), dNombre, QStringLiteral("/DATOSENTRADA:") + zip, dErrores},
        carpetaCliente, false);
    if (!cargada)
        return;
    bool hay = false;
    QStringList campos = LeerErrores(errores, &hay);
    // Six or more fields mean there is content beyond the first four and the empty one at the end.
    // "a;b;c;d\r\n" gives five and goes on; "a;b;c;d\r\n205\r\n" gives six and stops. Unlike after
    // the generation, the kind of incident is not examined.
    if (hay && campos.size() >= 6) {
        VerIncidencias(kIncidencias, errores);
        return;
    }

    // Generación.
    BorrarSiEsta(errores);
    // This is the one pass whose exit code counts: anything but zero ends the process before the
    // errors file is read.
    if (!Pasada(programa,
                {kClienteD2, QStringLiteral("/ENVIAR"), dNombre, QStringLiteral("/DIRSALIDA:") + salida, dErrores},
                carpetaCliente, true))
        return;
    PunteroNormal();
    campos = LeerErrores(errores, &hay);
    if (hay) {
        bool examinado = false;
        // Skips the first four fields and the last one. Fields starting with "1" do not block the
        // deposit; the first that starts otherwise, even an empty one, shows the incidents and
        // returns without announcing the files. With "a;b;c;d\r\n101\r\n205\r\n", "101" passes and
        // "205" stops.
        for (int i = 4; i < campos.size() - 1; ++i) {
            if (!campos[i].startsWith(QLatin1Char('1'))) {
                VerIncidencias(kIncidencias, errores);
                return;
            }
            examinado = true;
        }
        // The question is put only if at least one field was examined, so a file with just the
        // first four fields goes straight to the final message.
        if (examinado && Preguntar(QStringLiteral("Se han detectado errores recomendados, ¿Desea visualizarlos?"),
                                   kTituloGeneracion))
            VerIncidencias(kRecomendadas, errores);
        Informar(QStringLiteral("Los ficheros se han generado en:\r") + salida, kTituloGeneracion);
    }
}
