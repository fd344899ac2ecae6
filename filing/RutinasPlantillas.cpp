/*
 * Cleans and fills line-based templates, hands the filled form to an external program, and reads
 * whole sections of INI files. The line helpers share one convention: a text ends in a line break,
 * so the last element after cutting is an empty remainder that the others skip. ListarPDF225 fills
 * the template through RellenarXfdf, leaves it in the temporary folder beside a copy of the blank
 * PDF, and starts ZovPdf with the numbers from NumerosPDF225. LeerSeccionIni finds the key names
 * and leaves their values to ValoresSeccionIni.
 */
#include "filing/RutinasPlantillas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/Dialogos.h"
#include "core/ErrorVelmora.h"
#include "core/Escritorio.h"
#include "core/EstadoAplicacion.h"
#include "core/Ini.h"
#include "core/RelojArena.h"
#include "core/RutinasGenerales.h"
#include "core/base/Texto1252.h"

QStringList CortarLineas(const QString &texto)
{
    // "a\r\nb\n" gives "a", "b" and "". That last empty element is the one UnirLineas leaves out.
    QStringList r = texto.split(QLatin1Char('\n'));
    for (QString &l : r)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return r;
}

QString UnirLineas(const QStringList &lineas)
{
    QString r;
    // Emptied lines disappear here, which is how VaciarLineasMarcadas deletes: it clears a line
    // and the next join drops it. The last element is not written, so the text has to end in a
    // line break.
    for (int i = 0; i + 1 < lineas.size(); ++i)
        if (!lineas[i].isEmpty())
            r += lineas[i] + QLatin1Char('\n');
    return r;
}

void VaciarLineasMarcadas(QStringList &lineas, const QString &marca)
{
    for (int i = 0; i + 1 < lineas.size(); ++i)
        if (lineas[i].contains(marca))
            lineas[i].clear();
}

void LimpiarEtiquetasVacias(QString &texto)
{
    QStringList l = CortarLineas(texto);
    VaciarLineasMarcadas(l, QStringLiteral("#"));
    texto = UnirLineas(l);
    // Indentation has to go first, because the tags are compared by cutting a fixed number of
    // characters from the start of each line.
    texto.remove(QLatin1Char('\t'));
    // Removing an inner pair can leave its parent empty, so passes go on until one joins nothing.
    // With <p>, <a>, </a>, </p> on four lines, the first pass removes the "a" pair, the second the
    // "p" pair, and the third ends the loop.
    for (bool unido = true; unido;) {
        unido = false;
        l = CortarLineas(texto);
        // "<a>" without 1 character and "</a>" without 2 both give "a>", so they match. The test
        // for an empty next line keeps two blank lines from counting as a pair.
        for (int i = 0; i + 1 < l.size(); ++i) {
            // Una etiqueta que abre seguida de la suya que cierra: "<a>" y "</a>".
            if (!l[i + 1].isEmpty() && l[i].mid(1).toUpper() == l[i + 1].mid(2).toUpper()) {
                l[i] += l[i + 1];
                l[i + 1].clear();
                unido = true;
            }
        }
        texto = UnirLineas(l);
        if (unido) {
            l = CortarLineas(texto);
            VaciarLineasMarcadas(l, QStringLiteral("></"));
            texto = UnirLineas(l);
        }
    }
}

namespace
{
QVector<qint16> Tabla(int ultimo, std::initializer_list<std::pair<int, qint16>> fijos)
{
    // Positions run from 0 to ultimo, hence the extra one, and those not listed stay at 0. The
    // positions in fijos must not go past ultimo.
    QVector<qint16> t(ultimo + 1, 0);
    for (const auto &[i, v] : fijos)
        t[i] = v;
    return t;
}
} // namespace

QVector<qint16> CargarTablaCasillasA()
{
    return Tabla(171, {{3, 25}, {4, 26}, {5, 27}, {6, 835}, {7, 836}});
}

QVector<qint16> CargarTablaCasillasB()
{
    return Tabla(171, {{2, 725}, {3, 640}, {4, 641}, {5, 642}, {6, 726}});
}

QVector<qint16> CargarTablaCasillasC()
{
    return Tabla(88, {{2, 1001}, {3, 1002}, {4, 1003}, {5, 1005}, {6, 1006}});
}

QString RellenarXfdf(const QString &plantilla, const QStringList &valores)
{
    // Six digits at most, so the number fits in an int.
    static const QRegularExpression kNumero(QStringLiteral(">(\\d{1,6})<"));
    QString r;
    qsizetype desde = 0;
    for (auto it = kNumero.globalMatch(plantilla); it.hasNext();) {
        const auto m = it.next();
        const int i = m.captured(1).toInt();
        // The last element of valores is not used: with four elements, >2< is replaced and >3<
        // stays. Skipping leaves desde where it was, so the number is copied with the next stretch
        // of text. Values are escaped, as a "&" or "<" would break the XML.
        if (i + 1 >= valores.size())
            continue; // sin valor: el número se queda
        r += plantilla.mid(desde, m.capturedStart() - desde) + QLatin1Char('>') + valores[i].toHtmlEscaped() +
             QLatin1Char('<');
        desde = m.capturedEnd();
    }
    return r + plantilla.mid(desde);
}

QVector<int> NumerosPDF225(const QString &codigo)
{
    // The order matters, since ListarPDF225 puts these numbers after the file path in one argument
    // separated by commas.
    if (codigo == QLatin1String("22503"))
        return {710, 4, 18, -1, 3, 4};
    if (codigo == QLatin1String("22501") || codigo == QLatin1String("22502"))
        return {655, 7, 18, 0, 8, 10};
    return {1, 4, 18, -1, 1, 4};
}

void ListarPDF225(const QString &codigo, const QStringList &valores)
{
    const QString blanco = RutaSinMayusculas(Estado().carpetaAno(), QStringLiteral("Mod") + codigo + QStringLiteral(".pdf"));
    if (!QFileInfo(blanco).isFile()) {
        MsgInformacion(QStringLiteral("No existe el fichero\r\r") + blanco);
        return;
    }
    QFile plantilla(RutaSinMayusculas(Estado().carpetaAno(), QStringLiteral("Guia") + codigo + QStringLiteral(".xfdf")));
    if (!plantilla.open(QIODevice::ReadOnly))
        throw ErrorVelmora(53, QStringLiteral("No existe el fichero ") + plantilla.fileName());
    // Cada línea de la plantilla seguida de su salto.
    QStringList lineas = CortarLineas(QString::fromUtf8(plantilla.readAll()));
    // The remainder after the final break is dropped so that rebuilding the text does not add a
    // blank line.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    QString texto;
    for (const QString &l : lineas)
        texto += l + QLatin1Char('\n');
    const QDir tmp(DirectorioTemporalOError());
    const QString xfdf = tmp.filePath(QStringLiteral("Mod") + codigo + QStringLiteral(".xfdf"));
    QFile::remove(xfdf);
    QFile salida(xfdf);
    // El XFDF se escribe en UTF-8, como declara su cabecera.
    const QByteArray datos = (RellenarXfdf(texto, valores) + QLatin1Char('\n')).toUtf8();
    if (!salida.open(QIODevice::WriteOnly) || salida.write(datos) != datos.size())
        throw ErrorVelmora(75, QStringLiteral("No se puede escribir ") + xfdf);
    // Closed here so that all the data is on disk before ZovPdf starts.
    salida.close();
    const QString copia = tmp.filePath(QStringLiteral("Mod") + codigo + QStringLiteral(".pdf"));
    // A copy of the same size as the blank form is kept. The existence test is needed because a
    // missing file also reports size 0.
    if (QFileInfo(copia).size() != QFileInfo(blanco).size() || !QFileInfo::exists(copia)) {
        QFile::remove(copia);
        if (!QFile::copy(blanco, copia))
            throw ErrorVelmora(75, QStringLiteral("No se puede copiar ") + blanco);
    }
    if (codigo == QLatin1String("22501") || codigo == QLatin1String("22502"))
        MsgInformacion(QStringLiteral("Después de realizar la impresión recuerde que ha de salir del Acrobat Reader."));
    QStringList partes{xfdf};
    for (int n : NumerosPDF225(codigo))
        partes << QString::number(n);
    const QString programa = QDir(Estado().PathAplicacion).filePath(QStringLiteral("ZovPdf"));
    RelojArena reloj;
    // A program that is missing and one that fails to start end in the same notice.
    if (!QFileInfo(programa).isExecutable() || !escritorio().iniciar(programa, {partes.join(QLatin1Char(','))})) {
        PunteroNormal();
        MsgInformacion(QStringLiteral("No existe el fichero\r\r") + programa);
    }
}

QString LeerIniDefecto(const QString &fichero, const QString &seccion, const QString &clave, const QString &defecto)
{
    // A key with an empty value counts as missing and takes the default.
    const QString v = LeerIniLargo(fichero, seccion, clave);
    return v.isEmpty() ? defecto : v;
}

ClavesIni ValoresSeccionIni(const QStringList &nombres, const QString &fichero, const QString &seccion)
{
    ClavesIni r;
    for (const QString &n : nombres)
        r.append({n, LeerIniDefecto(fichero, seccion, n, QString())});
    return r;
}

void LeerSeccionIni(const QString &fichero, const QString &seccion, ClavesIni &claves)
{
    QFile f(RutaIni(fichero));
    // claves is replaced only when keys are found. With no file, no section or an empty section,
    // the caller keeps what it had.
    if (!f.open(QIODevice::ReadOnly))
        return;
    QStringList nombres;
    bool dentro = false;
    for (QString l : CortarLineas(desdeWindows1252(f.readAll()))) {
        l = l.trimmed();
        if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) {
            // "[ Datos ]" matches "datos", as spaces and case are ignored. Any other heading ends
            // the section.
            dentro = l.mid(1, l.size() - 2).trimmed().compare(seccion, Qt::CaseInsensitive) == 0;
        } else if (dentro && l.contains(QLatin1Char('=')) && !l.startsWith(QLatin1Char(';'))) {
            // Cut at the first "=", so "a=b=c" gives the name "a".
            nombres << l.left(l.indexOf(QLatin1Char('='))).trimmed();
        }
    }
    if (!nombres.isEmpty())
        claves = ValoresSeccionIni(nombres, fichero, seccion);
}
