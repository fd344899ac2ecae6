// velmora_plantillas: monta las plantillas de las bases de datos del año.
//
//   velmora_plantillas <carpeta de esquemas> <carpeta de filas> <carpeta de salida> [<fuentes del año>]
//
// Cada <carpeta de esquemas>/<Plantilla>.esquema da <carpeta de salida>/<Plantilla>.MDB
// (sin cifrar), con las filas de <carpeta de filas>/<Plantilla>/<Tabla>.tsv.
//
// Con <fuentes del año> (program/2026) lee además:
//   impresos/*.dis            los diseños de los impresos: se comprueban y van a
//                             Posiciones y Ayudas de _LEGAL26.MDB;
//   pgc-2007.csv, pgc-pymes-2007.csv
//                             el plan contable modelo (PGContable de _LEGAL26.MDB),
//                             con las casillas del 200 de impresos/casillas-200.tsv si existe;
//   municipios-ine.csv        la relación de municipios: escribe <salida>/MUNICIPIOS.TAB.
// Una fila rota de cualquiera de ellos se escribe (fichero:línea: regla) y la
// compilación falla sin tocar ninguna plantilla.
#include <cstdio>
#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/ErrorVelmora.h"
#include "core/RutinasGenerales.h"
#include "core/base/Texto1252.h"
#include "core/storage/Database.h"
#include "core/storage/Recordset.h"
#include "core/storage/SchemaScript.h"
#include "officialforms/DisenoImpreso.h"

namespace
{

// Single list that gathers every failure found while reading the year's sources, including those
// LeerDisenosCarpeta adds. main looks at it once, after all readers have run, so one run reports
// them all.
std::vector<ErrorDiseno> g_errores;

void Error(const QString &fichero, int linea, const QString &regla)
{
    g_errores.push_back({fichero, linea, regla});
}

// Filas de un CSV (UTF-8, separador ",", comillas dobles); la primera da las columnas.
struct Csv {
    QStringList columnas;
    // Data rows without the header; filas[i] began on line lineas[i] of the file, so both vectors
    // must grow together.
    std::vector<QStringList> filas;
    std::vector<int> lineas;
    // Looks the column up by name, so column order in the file is free. An unknown column or a
    // short row gives an empty string instead of failing.
    QString valor(size_t fila, const char *columna) const
    {
        return filas[fila].value(columnas.indexOf(QString::fromLatin1(columna)));
    }
};

// Parses the text character by character, because quoted cells may hold commas and line breaks.
// Returns false if the file cannot be opened or a required column is missing. Rows of the wrong
// width are recorded as errors but still return true, so callers keep checking the rest.
bool LeerCsv(const QString &ruta, Csv &csv, const QStringList &exigidas)
{
    const QString nombre = QFileInfo(ruta).fileName();
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        Error(nombre, 0, QStringLiteral("no se puede leer el fichero"));
        return false;
    }
    const QString texto = QString::fromUtf8(f.readAll());
    QStringList fila;
    QString celda;
    // hayAlgo separates a blank line, which is dropped, from a row whose cells are empty, such as
    // a lone comma, which is kept.
    bool comillas = false, hayAlgo = false;
    // linea is the line being read and lineaFila the one where the current row began; they differ
    // when a quoted cell spans several lines.
    int linea = 1, lineaFila = 1;
    auto cerrarFila = [&] {
        fila << celda;
        if (csv.columnas.isEmpty())
            csv.columnas = fila;
        else if (hayAlgo) {
            csv.filas.push_back(fila);
            csv.lineas.push_back(lineaFila);
        }
        fila.clear();
        celda.clear();
        hayAlgo = false;
        lineaFila = linea + 1;
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (comillas) {
            // A doubled quote inside quotes is one literal quote, so "a""b" reads as a"b. The
            // second one is skipped here; otherwise it would close the cell.
            if (c == QLatin1Char('"') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('"')) {
                celda += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                comillas = false;
            } else {
                // Breaks inside quotes belong to the cell but still count as lines, which keeps
                // later error positions right.
                if (c == QLatin1Char('\n'))
                    ++linea;
                celda += c;
            }
        } else if (c == QLatin1Char('"')) {
            // An opening quote counts as content, so a row holding just "" is not taken for a
            // blank line.
            comillas = hayAlgo = true;
        } else if (c == QLatin1Char(',')) {
            fila << celda;
            celda.clear();
            hayAlgo = true;
        } else if (c == QLatin1Char('\n')) {
            cerrarFila();
            // Must follow cerrarFila, which works out the next row's start from the old value.
            ++linea;
        } else if (c != QLatin1Char('\r')) {
            celda += c;
            hayAlgo = true;
        }
    }
    // Stores a last row that has no final line break; after a final break there is nothing pending
    // and no extra row appears.
    if (hayAlgo || !celda.isEmpty())
        cerrarFila();
    for (const QString &c : exigidas)
        if (!csv.columnas.contains(c)) {
            Error(nombre, 1, QStringLiteral("falta la columna ") + c);
            return false;
        }
    for (size_t i = 0; i < csv.filas.size(); ++i)
        if (csv.filas[i].size() != csv.columnas.size())
            Error(nombre, csv.lineas[i], QStringLiteral("la fila no tiene %1 columnas").arg(csv.columnas.size()));
    return true;
}

// --- Plan contable modelo ---

struct CuentaModelo {
    // casillaSoc stays empty unless the casillas file assigns one to the account.
    QString descripcion, casillaSoc;
};

// El plan general con las cuentas que sólo tiene el de pymes: una sola tabla
// sirve a las dos clases de sociedad (las cuentas de ambos llevan el nombre del
// plan general, que es el mismo en los dos).
std::map<QString, CuentaModelo> LeerPlanContable(const QDir &fuentes)
{
    std::map<QString, CuentaModelo> plan;
    for (const char *nombre : {"pgc-2007.csv", "pgc-pymes-2007.csv"}) {
        Csv csv;
        // A failed file does not end the loop, so errors in the other one are reported in the same
        // run.
        if (!LeerCsv(fuentes.filePath(QString::fromLatin1(nombre)), csv,
                     {QStringLiteral("cuenta"), QStringLiteral("descripcion")}))
            continue;
        for (size_t i = 0; i < csv.filas.size(); ++i) {
            const QString cuenta = csv.valor(i, "cuenta").trimmed(),
                          descripcion = csv.valor(i, "descripcion").trimmed();
            if (cuenta.isEmpty() || cuenta.size() > 9 || descripcion.isEmpty()) {
                Error(QString::fromLatin1(nombre), csv.lineas[i],
                      QStringLiteral("cuenta de 1 a 9 caracteres con su nombre"));
                continue;
            }
            // emplace keeps the entry already present, so the first file read supplies the name of
            // a shared account. Swapping the two file names above would change the descriptions.
            plan.emplace(cuenta, CuentaModelo{descripcion, QString()});
        }
    }
    // Las casillas del Modelo 200 que alimenta cada cuenta (las escribe el diseño del 200).
    const QString ruta = fuentes.filePath(QStringLiteral("impresos/casillas-200.tsv"));
    QFile f(ruta);
    // The file is optional: without it the plan is returned with no casillas and no error is
    // recorded.
    if (!f.exists())
        return plan;
    const QString nombre = QStringLiteral("casillas-200.tsv");
    if (!f.open(QIODevice::ReadOnly)) {
        Error(nombre, 0, QStringLiteral("no se puede leer el fichero"));
        return plan;
    }
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    std::map<QString, int> vistas;
    for (int i = 0; i < lineas.size(); ++i) {
        const QString l = lineas[i].trimmed();
        // The heading is accepted on the first line only; further down, a line starting with
        // Cuenta is checked as data.
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')) || (i == 0 && l.startsWith(QLatin1String("Cuenta"))))
            continue;
        const QStringList c = l.split(QLatin1Char('\t'));
        const QString cuenta = c.value(0).trimmed(), casilla = c.value(1).trimmed();
        const auto it = plan.find(cuenta);
        bool okHoja = false, okCampo = false;
        // Splits the casilla into two digits of hoja and three of campo: 01080 gives 1 and 80, the
        // highest campo accepted, while 01081 is rejected.
        const int hoja = casilla.left(2).toInt(&okHoja), campo = casilla.mid(2).toInt(&okCampo);
        // The order of the checks matters: it is dereferenced in the last branch, reached only
        // once the account is known to exist. Each line yields one error at most.
        if (c.size() != 2)
            Error(nombre, i + 1, QStringLiteral("la línea es Cuenta<TAB>CasillaSoc"));
        else if (it == plan.end())
            Error(nombre, i + 1, QStringLiteral("la cuenta %1 no está en el plan contable").arg(cuenta));
        else if (casilla.size() != 5 || !okHoja || !okCampo || hoja < 1 || hoja > 9 || campo < 1 || campo > 80)
            Error(nombre, i + 1,
                  QStringLiteral("la casilla \"%1\" ha de ser ppiii con hoja 01..09 y campo 001..080").arg(casilla));
        else if (vistas.count(cuenta))
            Error(nombre, i + 1,
                  QStringLiteral("la cuenta %1 ya tiene casilla (línea %2)").arg(cuenta).arg(vistas[cuenta]));
        else {
            // Keeps the line number rather than a flag, so that a repeated account can name the
            // line that came first.
            vistas[cuenta] = i + 1;
            it->second.casillaSoc = casilla;
        }
    }
    return plan;
}

// Adds one record per account, in key order, within a single transaction committed after the last
// one.
void CargarPlanContable(Database &db, const std::map<QString, CuentaModelo> &plan)
{
    Recordset rs = db.openRecordset(QStringLiteral("PGContable"), RecordsetType::Table);
    db.beginTrans();
    for (const auto &[cuenta, c] : plan) {
        rs.addNew();
        rs.setValue(QStringLiteral("Cuenta"), cuenta);
        rs.setValue(QStringLiteral("Descripcion"), c.descripcion);
        // CasillaSoc is left unassigned, not set to an empty text, for accounts without a casilla.
        if (!c.casillaSoc.isEmpty())
            rs.setValue(QStringLiteral("CasillaSoc"), c.casillaSoc);
        rs.update();
    }
    db.commitTrans();
}

// --- Municipios ---

// MUNICIPIOS.TAB: código de cinco cifras (provincia y municipio), un blanco y el
// nombre en mayúsculas; Windows-1252 y CR LF.
QString TextoMunicipios(const QString &ruta)
{
    Csv csv;
    const QString nombre = QFileInfo(ruta).fileName();
    // The empty text returned here is never written, because LeerCsv has already recorded an error
    // and main stops on it.
    if (!LeerCsv(ruta, csv, {QStringLiteral("provincia"), QStringLiteral("municipio"), QStringLiteral("nombre")}))
        return QString();
    QString texto;
    for (size_t i = 0; i < csv.filas.size(); ++i) {
        const QString prov = csv.valor(i, "provincia").trimmed(), mun = csv.valor(i, "municipio").trimmed();
        // Province 28, municipality 079 and name Madrid give "28079 MADRID". Upper case is applied
        // first, so the encoding check below sees the final text.
        const QString linea = prov + mun + QLatin1Char(' ') + csv.valor(i, "nombre").trimmed().toUpper();
        bool ok = prov.size() == 2 && mun.size() == 3;
        for (QChar c : prov + mun)
            ok = ok && c.isDigit();
        if (!ok)
            Error(nombre, csv.lineas[i], QStringLiteral("provincia de dos cifras y municipio de tres"));
        else if (desdeWindows1252(aWindows1252(linea)) != linea)
            Error(nombre, csv.lineas[i], QStringLiteral("el nombre no se puede escribir en Windows-1252"));
        // Rejected rows are appended too, but their recorded error makes main return before the
        // text is used.
        texto += linea + QStringLiteral("\r\n");
    }
    return texto;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "uso: velmora_plantillas <esquemas> <filas> <salida> [<fuentes del año>]\n");
        return 2;
    }
    const QDir esquemas(args[1]), filas(args[2]), salida(args[3]);
    QDir().mkpath(salida.path());

    std::vector<DisenoImpreso> disenos;
    std::map<QString, CuentaModelo> plan;
    QString municipios;
    const bool conFuentes = args.size() == 5;
    if (conFuentes) {
        const QDir fuentes(args[4]);
        disenos = LeerDisenosCarpeta(fuentes.filePath(QStringLiteral("impresos")), g_errores);
        plan = LeerPlanContable(fuentes);
        municipios = TextoMunicipios(fuentes.filePath(QStringLiteral("municipios-ine.csv")));
        for (const ErrorDiseno &e : g_errores)
            std::fprintf(stderr, "%s\n", qPrintable(e.mensaje()));
        // This check has to stay ahead of the template loop, since nothing later consults
        // g_errores.
        if (!g_errores.empty()) {
            std::fprintf(stderr, "velmora_plantillas: %zu filas con errores; no se escribe ninguna plantilla\n",
                         g_errores.size());
            return 1;
        }
    }

    int fallos = 0;
    for (const QFileInfo &f : esquemas.entryInfoList({QStringLiteral("*.esquema")}, QDir::Files, QDir::Name)) {
        // Strips only the last extension, so A.B.esquema gives A.B; the same name selects the rows
        // folder and the output file.
        const QString nombre = f.completeBaseName();
        const QString destino = salida.filePath(nombre + QStringLiteral(".MDB"));
        // Stays empty for the other templates. For _LEGAL26 it captures disenos and plan by
        // reference, and both outlive the call.
        std::function<void(Database &)> mas;
        if (conFuentes && nombre == QLatin1String("_LEGAL26"))
            mas = [&](Database &db) {
                CargarDisenosEnBase(db, disenos);
                CargarPlanContable(db, plan);
            };
        // The try is inside the loop, so a template that fails with ErrorVelmora is counted and
        // the remaining ones are still built.
        try {
            buildTemplate(f.filePath(), filas.filePath(nombre), destino, mas);
            std::printf("%s\n", qPrintable(destino));
        } catch (const ErrorVelmora &e) {
            std::fprintf(stderr, "%s: error %d: %s\n", qPrintable(f.fileName()), e.numero(),
                         qPrintable(e.descripcion()));
            ++fallos;
        }
    }
    // Runs even if some template failed; its own failure adds to the same count, which decides the
    // exit code.
    if (conFuentes) {
        try {
            GrabarFichero(salida.filePath(QStringLiteral("MUNICIPIOS.TAB")), municipios);
        } catch (const ErrorVelmora &e) {
            std::fprintf(stderr, "MUNICIPIOS.TAB: error %d: %s\n", e.numero(), qPrintable(e.descripcion()));
            ++fallos;
        }
    }
    return fallos ? 1 : 0;
}
