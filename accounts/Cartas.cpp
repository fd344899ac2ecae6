/*
 * Looks after the letter documents and fills them in: RTF with marks in square brackets goes in,
 * and the same RTF with one taxpayer's data comes out. The page settings live in five globals that
 * CargarMargenes fills and GrabarMargenesIni writes back. CombinarCarta works on bytes in memory
 * and gets its data through the functions in DatosCarta; field and casilla values pass through
 * TextoRtf so that braces and backslashes in them are not read as RTF. ValorCasilla finds the text
 * of one casilla in two recordsets.
 */
#include "accounts/Cartas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RutinasGenerales.h"
#include "core/base/FormatoEs.h"
#include "core/base/Texto1252.h"
#include "core/storage/Recordset.h"

const QByteArray kRtfNuevoDocumento =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082\\deftab708{\\fonttbl{\\f0\\froman\\fcharset0 Times New "
    "Roman;}}\\viewkind4\\uc1\\pard\\f0\\fs20\\par\\par}\r\n";

// These starting values match the defaults in CargarMargenes, so code that runs before it sees the
// same page; change both together.
qint16 EditorOrientacion = 1;
qint32 EditorMargenIzq = 567, EditorMargenDcho = 567, EditorMargenSup = 567, EditorMargenInf = 567;

namespace
{

const QString kEditor = QStringLiteral("Editor");

// Empty or non-numeric text gives the default, while a stored 0 is a number and is returned as 0.
int LeerMargen(const QString &clave, int defecto)
{
    const QString v = LeerIni(Estado().FicheroIni, kEditor, clave).trimmed();
    bool ok = false;
    const int n = v.toInt(&ok);
    return v.isEmpty() || !ok ? defecto : n;
}

// Las columnas de Contribuyentes que no se ofrecen en las cartas.
bool CampoExcluido(const QString &columna)
{
    // Entries have to be in lower case, because the column name is lowered before the comparison.
    static const QStringList excluidos = {
        QStringLiteral("apl1"), QStringLiteral("apl2"), QStringLiteral("apl3"), QStringLiteral("apl4"),
        QStringLiteral("apl5"), QStringLiteral("notas"), QStringLiteral("forzarimprimirpatrimonio"),
        QStringLiteral("fraccionapago"), QStringLiteral("iglesia"), QStringLiteral("ivatrimestre4"),
        QStringLiteral("moneda"), QStringLiteral("discapacidad"), QStringLiteral("periodoimpositivo"),
        QStringLiteral("regimeneconomico"), QStringLiteral("sociedadcivil"), QStringLiteral("tributacion")};
    const QString l = columna.toLower();
    return excluidos.contains(l) || l.contains(QStringLiteral("representante"));
}

QString Texto(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

void CambiarTodos(QByteArray &rtf, const QByteArray &marca, const QByteArray &valor)
{
    rtf.replace(marca, valor);
}

} // namespace

void CargarMargenes()
{
    EditorOrientacion = qint16(LeerMargen(QStringLiteral("Orientacion"), 1));
    EditorMargenIzq = LeerMargen(QStringLiteral("MargenIzq"), 567);
    EditorMargenDcho = LeerMargen(QStringLiteral("MargenDcho"), 567);
    EditorMargenSup = LeerMargen(QStringLiteral("MargenSup"), 567);
    EditorMargenInf = LeerMargen(QStringLiteral("MargenInf"), 567);
}

bool GrabarMargenesIni()
{
    const QString &f = Estado().FicheroIni;
    bool ok = GrabarIni(f, kEditor, QStringLiteral("Orientacion"), QString::number(EditorOrientacion));
    // GrabarIni stands to the left of && so that it runs even after an earlier write failed; with
    // ok first, one failure would skip the remaining values.
    ok = GrabarIni(f, kEditor, QStringLiteral("MargenIzq"), QString::number(EditorMargenIzq)) && ok;
    ok = GrabarIni(f, kEditor, QStringLiteral("MargenDcho"), QString::number(EditorMargenDcho)) && ok;
    ok = GrabarIni(f, kEditor, QStringLiteral("MargenSup"), QString::number(EditorMargenSup)) && ok;
    ok = GrabarIni(f, kEditor, QStringLiteral("MargenInf"), QString::number(EditorMargenInf)) && ok;
    return ok;
}

QString CarpetaCartas()
{
    return Estado().PathDatos + QStringLiteral("CARTAS/");
}

bool PrepararCarpetaCartas(const QString &carpeta)
{
    if (QFileInfo(carpeta).isDir())
        return true;
    if (!QDir().mkpath(carpeta))
        return false;
    // Las cartas que trae el programa, copiadas la primera vez.
    const QDir origen(Estado().PathAplicacion + QStringLiteral("CARTAS"));
    // carpeta must end in a slash, since the name is simply appended. The source folder passes the
    // same filter as the list, so read-only or hidden letters are not copied.
    for (const QString &nombre : DocumentosCarta(origen.path() + QLatin1Char('/')))
        QFile::copy(origen.filePath(nombre), carpeta + nombre);
    return true;
}

QStringList DocumentosCarta(const QString &carpeta)
{
    QStringList nombres;
    const QFileInfoList ficheros = QDir(carpeta).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : ficheros) {
        if (!f.fileName().toUpper().endsWith(QStringLiteral(".MEM")))
            continue;
        if (!(f.permissions() & QFile::WriteOwner) || f.isHidden())
            continue;
        nombres << f.fileName();
    }
    std::sort(nombres.begin(), nombres.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return nombres;
}

QString NombreDocumento(const QString &nombre)
{
    return nombre.right(3).toUpper() == QStringLiteral("MEM") ? nombre : nombre + QStringLiteral(".Mem");
}

bool CrearDocumento(const QString &carpeta, const QString &nombre)
{
    const QString ruta = carpeta + nombre;
    if (QFileInfo::exists(ruta))
        return true;
    QFile f(ruta);
    // NewOnly makes the open fail if the file has appeared since the check above, so existing text
    // is not truncated.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    return f.write(kRtfNuevoDocumento) == kRtfNuevoDocumento.size();
}

QStringList ListaCamposCarta(const QStringList &columnas)
{
    QStringList lista;
    for (const QString &c : columnas)
        if (!CampoExcluido(c))
            lista << c;
    // These three are not columns: CombinarCarta builds them from several, and the spelling has to
    // match the one it compares with.
    lista << QStringLiteral("Apellidos+Nombre") << QStringLiteral("Nombre+Apellidos")
          << QStringLiteral("NumCuentaCorriente");
    std::sort(lista.begin(), lista.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return lista;
}

QStringList ListaComponentes()
{
    return {QStringLiteral("Fecha corta (dd-mm-aa)"),
            QStringLiteral("Fecha corta (dd-mm-aaaa)"),
            QStringLiteral("Fecha larga (12 de enero del 2001)"),
            QStringLiteral("Fecha larga (Lunes, 12 de enero del 2001)"),
            QStringLiteral("Hora actual (hh:mm:ss)"),
            QStringLiteral("Nombre del mes"),
            QStringLiteral("Día de la semana")};
}

QStringList ListaCasillas()
{
    return {QStringLiteral("Descripcion Casilla (001)"), QStringLiteral("Descripcion Casilla (002)"),
            QStringLiteral("Descripcion Casilla (003)"), QStringLiteral("Descripcion Casilla (004)")};
}

QByteArray TextoRtf(const QString &texto)
{
    QByteArray r;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            r += '\\';
            r += char(u);
        } else if (u == '\n') {
            // The blank ends the control word; without it a following letter would be read as part
            // of it. As \r is dropped, a CR LF pair gives one \line.
            r += "\\line ";
        } else if (u == '\r') {
            continue;
        } else if (u >= 0x20 && u < 0x80) {
            r += char(u);
        } else {
            // The Windows-1252 byte is tried first: ñ is F1 and becomes \'f1. A real question mark
            // has already left through the ASCII branch, so a ? here is taken as having no
            // equivalent.
            const QByteArray b = aWindows1252(QString(c));
            if (b.size() == 1 && b != "?")
                r += "\\'" + QByteArray::number(uchar(b[0]), 16).rightJustified(2, '0');
            else
                r += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return r;
}

QByteArray CombinarCarta(const QByteArray &rtf, const QStringList &campos, const DatosCarta &datos,
                         const QDateTime &ahora)
{
    QByteArray t = rtf;
    // Fechas y hora.
    const QDate hoy = ahora.date();
    const QString mes = NombreMes(hoy.month()).toLower();
    const QString dia = NombreDiaSemana(hoy.dayOfWeek());
    const QString larga = hoy.toString(QStringLiteral("dd")) + QStringLiteral(" de ") + mes + QStringLiteral(" del ") +
                          hoy.toString(QStringLiteral("yyyy"));
    // The brackets are part of each mark, so [dd-mm-aa] cannot match inside [dd-mm-aaaa] and the
    // order of these replacements does not matter.
    CambiarTodos(t, "[dd-mm-aaaa]", hoy.toString(QStringLiteral("dd-MM-yyyy")).toLatin1());
    CambiarTodos(t, "[dd-mm-aa]", hoy.toString(QStringLiteral("dd-MM-yy")).toLatin1());
    CambiarTodos(t, "[dd de mmmm del aaaa]", TextoRtf(larga));
    CambiarTodos(t, "[dddd, dd de mmmm del aaaa]", TextoRtf(dia + QStringLiteral(", ") + larga));
    CambiarTodos(t, "[HoraActual]", ahora.time().toString(QStringLiteral("hh:mm:ss")).toLatin1());
    CambiarTodos(t, "[NombreMes]", TextoRtf(mes));
    CambiarTodos(t, "[DiaSemana]", TextoRtf(dia));

    // Campos del contribuyente; la marca se busca como la guarda el editor
    // (la "ñ" de "AñoNacimiento" como \'f1).
    const auto columna = [&](const QString &nombre) -> QString {
        const QVariant v = datos.campo(nombre);
        // An invalid value means that the column does not exist, which is reported if faltaCampo
        // is set; a Null in an existing column gives empty text without notice.
        if (!v.isValid()) {
            if (datos.faltaCampo)
                datos.faltaCampo(nombre);
            return QString();
        }
        return Texto(v);
    };
    for (const QString &nombre : campos) {
        const QByteArray marca = '[' + TextoRtf(nombre) + ']';
        // Columns are read only for marks that the letter uses, so faltaCampo is not called for
        // the others.
        if (!t.contains(marca))
            continue;
        QString valor;
        // The composite names must not reach the last branch, as they are not columns. EstadoCivil
        // and EstadoDeclaracion lose their first two characters, so a value of two or fewer comes
        // out empty.
        if (nombre == QStringLiteral("Apellidos+Nombre"))
            valor = columna(QStringLiteral("Apellido1")) + QLatin1Char(' ') + columna(QStringLiteral("Apellido2")) +
                    QStringLiteral(", ") + columna(QStringLiteral("Nombre"));
        else if (nombre == QStringLiteral("Nombre+Apellidos"))
            valor = columna(QStringLiteral("Nombre")) + QLatin1Char(' ') + columna(QStringLiteral("Apellido1")) +
                    QLatin1Char(' ') + columna(QStringLiteral("Apellido2"));
        else if (nombre == QStringLiteral("NumCuentaCorriente"))
            valor = columna(QStringLiteral("BancoEntidad")) + columna(QStringLiteral("BancoOficina")) +
                    columna(QStringLiteral("BancoDC")) + columna(QStringLiteral("BancoCuenta"));
        else if (nombre == QStringLiteral("EstadoCivil") || nombre == QStringLiteral("EstadoDeclaracion"))
            valor = columna(nombre).mid(2);
        else
            valor = columna(nombre);
        CambiarTodos(t, marca, TextoRtf(valor));
    }

    // Casillas: "[Casilla nnn]".
    static const QByteArray prefijo = "[Casilla ";
    qsizetype pos = t.indexOf(prefijo);
    while (pos >= 0) {
        const QByteArray tres = t.mid(pos + prefijo.size(), 3);
        bool ok = false;
        const int n = tres.size() == 3 ? QString::fromLatin1(tres).trimmed().toInt(&ok) : 0;
        if (ok) {
            const QByteArray valor = TextoRtf(datos.casilla ? datos.casilla(n) : QString());
            // 13 is the whole mark: 9 for the prefix, 3 digits and the closing bracket. With the
            // mark at 40 and a value of 5 bytes, bytes 40 to 52 go and the search resumes at 45,
            // past the inserted text.
            t.replace(pos, 13, valor);
            pos = t.indexOf(prefijo, pos + valor.size());
        } else {
            // Text that is not a number leaves the mark as it is; moving one byte on keeps the
            // loop from finding it again.
            pos = t.indexOf(prefijo, pos + 1);
        }
    }
    return t;
}

QString ValorCasilla(Recordset &posiciones, Recordset &liquidaciones, const QString &codigo, int n)
{
    const QString modelo = QStringLiteral("201E");
    // Posiciones turns the casilla number into a sheet and a field index, and these complete the
    // key in Liquidaciones, where the code carries its E prefix.
    posiciones.seek(QStringLiteral("="), QVariantList{modelo, QStringLiteral("A"), n});
    if (posiciones.noMatch())
        return QString();
    liquidaciones.seek(QStringLiteral("="), QVariantList{QStringLiteral("E") + codigo, modelo, QStringLiteral("A"),
                                                         posiciones.value(QStringLiteral("Hoja")),
                                                         posiciones.value(QStringLiteral("IndexCampo"))});
    if (liquidaciones.noMatch())
        return QString();
    const QString tipo = Texto(liquidaciones.value(QStringLiteral("TipoCampo")));
    if (tipo == QStringLiteral("A") || tipo == QStringLiteral("F"))
        return Texto(liquidaciones.value(QStringLiteral("ValorAlfa")));
    const double v = liquidaciones.value(QStringLiteral("ValorNume")).toDouble();
    // The comparison is case-sensitive. Type n gives 1234.5 as 1234.5, with no padding; the
    // remaining types get two decimals and blanks on the left up to 13 characters, so an
    // 8-character figure gets 5.
    if (tipo == QStringLiteral("n"))
        return QString::number(v, 'g', 15);
    return FormatoEs(v, QStringLiteral("#,##0.00")).rightJustified(13, QLatin1Char(' '));
}
